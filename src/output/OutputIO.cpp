#include "OutputIO.h"

#include "ConversionError.h"
#include "OutputNaming.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>
#include <QtConcurrent>
#include <exception>

namespace OutputIO {

namespace {

QString upperCaseUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// Creates the folder that will hold `destination`, with any missing parents.
void makeParentFolder(const QString &destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw SystemError(QStringLiteral("Could not create the folder %1.").arg(folder));
    }
}

// Removes a file or link that stands at `destination`. A folder there is refused rather than
// deleted with everything in it.
void removeExisting(const QString &destination)
{
    const QFileInfo info(destination);
    if (!info.exists() && !info.isSymLink()) {
        return;
    }
    if (info.isDir() && !info.isSymLink()) {
        throw SystemError(QStringLiteral("%1 is a folder.").arg(destination));
    }
    QFile existing(destination);
    if (!existing.remove()) {
        throw SystemError(existing.errorString());
    }
}

// Runs blocking work on the thread pool and rethrows its exception, whatever its type, on the
// awaiting thread. QFuture alone would only carry QException types intact.
//
// Only named objects are awaited here and in the callers: GCC 12 destroys some temporaries of a
// co_await expression twice.
template<typename Work>
QCoro::Task<void> onThreadPool(Work work)
{
    QFuture<std::exception_ptr> future = QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
            return nullptr;
        } catch (...) {
            return std::current_exception();
        }
    });
    const std::exception_ptr failure = co_await future;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace

QString temporaryFile(const QString &extension)
{
    // QDir::tempPath() is empty when TMPDIR names no folder; a relative name would then land in
    // whatever the working directory is, so the system's usual folder stands in.
    QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        folder = QStringLiteral("/tmp");
    }
    return QDir(folder).filePath(QStringLiteral("brevlin-") + upperCaseUuid() + u'.' + extension);
}

void write(const QByteArray &data, const QString &url)
{
    write(QList<QByteArray>{data}, url);
}

void write(const QList<QByteArray> &parts, const QString &url)
{
    QString extension = OutputNaming::pathExtension(QFileInfo(url).fileName());
    if (extension.isEmpty()) {
        extension = QStringLiteral("tmp");
    }
    const QString temporary = temporaryFile(extension);
    QSaveFile file(temporary);
    if (!file.open(QIODevice::WriteOnly)) {
        throw SystemError(file.errorString());
    }
    for (const QByteArray &part : parts) {
        if (file.write(part) != part.size()) {
            throw SystemError(file.errorString());
        }
    }
    if (!file.commit()) {
        throw SystemError(file.errorString());
    }
    try {
        promote(temporary, url);
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void promote(const QString &temporary, const QString &destination)
{
    promoteBlocking(temporary, destination, std::stop_token());
}

void promoteBlocking(const QString &temporary, const QString &destination, std::stop_token stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    try {
        makeParentFolder(destination);
        removeExisting(destination);
    } catch (const SystemError &) {
        throw ConversionError::outputNotWritable();
    }

    try {
        copyInChunksBlocking(temporary, destination, stop);
    } catch (...) {
        // Whatever stopped the copy, the final name must not keep a partial file.
        QFile::remove(destination);
        try {
            throw;
        } catch (const Cancelled &) {
            throw ConversionError::cancelled();
        } catch (const SystemError &) {
            throw ConversionError::outputNotWritable();
        }
    }

    if (!QFile::remove(temporary)) {
        throw ConversionError::outputNotWritable();
    }
    // Hidden files on Linux are those whose names begin with "."; output names never do, so
    // there is no hidden flag to clear.
}

QCoro::Task<void> promote(QString temporary, QString destination, std::stop_token stop)
{
    auto work = [temporary, destination, stop] { promoteBlocking(temporary, destination, stop); };
    QCoro::Task<void> task = onThreadPool(std::move(work));
    co_await task;
}

void copyInChunksBlocking(const QString &from, const QString &to, std::stop_token stop)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        throw SystemError(source.errorString());
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        throw SystemError(target.errorString());
    }
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    for (;;) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const qint64 count = source.read(chunk.data(), kChunkSize);
        if (count < 0) {
            throw SystemError(source.errorString());
        }
        if (count == 0) {
            return;
        }
        if (target.write(chunk.constData(), count) != count) {
            throw SystemError(target.errorString());
        }
    }
}

QCoro::Task<void> copyInChunks(QString from, QString to, std::stop_token stop)
{
    auto work = [from, to, stop] { copyInChunksBlocking(from, to, stop); };
    QCoro::Task<void> task = onThreadPool(std::move(work));
    co_await task;
}

bool canWrite(const QString &folder)
{
    const QString probe = QDir::cleanPath(folder + QStringLiteral("/.brevlin-write-") + upperCaseUuid());
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return false;
    }
    file.close();
    return file.remove();
}

} // namespace OutputIO
