#include "OutputIO.h"

#include "ConversionError.h"
#include "FileDescriptor.h"
#include "RegularFile.h"
#include "OutputJournal.h"
#include "OutputNaming.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>
#include <QtConcurrent>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace OutputIO {

namespace {

// Names of at most this many free-name attempts are tried before a promotion gives up.
constexpr int kMaxNameAttempts = 1000;

// Space left in a folder below which a failed write is taken for a full disk.
constexpr qint64 kFullBelowBytes = 1024 * 1024;

QString upperCaseUuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int openFile(const QString &path, int flags, mode_t mode = 0666)
{
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Creates the folder that will hold `destination`, with any missing parents.
void makeParentFolder(const QString &destination)
{
    const QString folder = QFileInfo(destination).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
}

// Writes every byte or throws WriteError.
void writeAll(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw WriteError(systemText(errno));
        }
        data += written;
        size -= written;
    }
}

// Flushes a file's data to the disk, so that the rename that follows never publishes a name
// whose data a power cut could still lose.
void syncFile(const QString &path)
{
    FileDescriptor file(openFile(path, O_RDONLY));
    if (!file.isOpen() || ::fsync(file.get()) != 0) {
        throw ConversionError::outputNotWritable();
    }
}

// Flushes a folder's entries, so the new name itself survives a power cut. File systems that
// cannot sync a folder say so with EINVAL; the rename has happened either way.
void syncFolder(const QString &folder)
{
    FileDescriptor directory(openFile(folder, O_RDONLY | O_DIRECTORY));
    if (directory.isOpen()) {
        ::fsync(directory.get());
    }
}

std::optional<dev_t> deviceOf(const QString &path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_dev;
}

enum class Placed
{
    done,
    taken,
    failed,
};

// Gives `from` the new name `to` without ever replacing a file there. renameat2 does this in one
// step; on file systems without it a hard link and the removal of the old name do the same.
Placed placeWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        return Placed::done;
    }
    if (errno == EEXIST) {
        return Placed::taken;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return Placed::failed;
    }
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return Placed::done;
    }
    if (errno == EEXIST) {
        return Placed::taken;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) {
        return Placed::failed;
    }
    // A file system with neither (some FUSE and network ones) gets a plain rename after a check
    // that the name is free: the only way to place a file there at all, with a window of a few
    // microseconds in which a new file under that name would be replaced.
    struct stat status
    {};
    if (::lstat(target.constData(), &status) == 0) {
        return Placed::taken;
    }
    return ::rename(source.constData(), target.constData()) == 0 ? Placed::done : Placed::failed;
}

// Runs blocking work on the thread pool and hands back its result, or rethrows its exception,
// whatever its type, on the awaiting thread. QFuture alone would only carry QException types
// intact.
//
// Only named objects are awaited here and in the callers: GCC 12 destroys some temporaries of a
// co_await expression twice.
template<typename Result, typename Work>
QCoro::Task<Result> onThreadPool(Work work)
{
    auto result = std::make_shared<std::optional<Result>>();
    QFuture<std::exception_ptr> future =
        QtConcurrent::run([work = std::move(work), result]() -> std::exception_ptr {
            try {
                result->emplace(work());
                return nullptr;
            } catch (...) {
                return std::current_exception();
            }
        });
    const std::exception_ptr failure = co_await future;
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return std::move(**result);
}

// Copies with ordinary reads and writes, for file systems that cannot copy inside the kernel.
void copyByReading(int in, int out, std::stop_token stop)
{
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    for (;;) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const ssize_t count = ::read(in, chunk.data(), static_cast<size_t>(kChunkSize));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError(systemText(errno));
        }
        if (count == 0) {
            return;
        }
        writeAll(out, chunk.constData(), count);
    }
}

bool isTargetErrno(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EROFS || error == EACCES ||
           error == EPERM;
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

QString createBeside(const QString &destination)
{
    makeParentFolder(destination);
    QString extension = OutputNaming::pathExtension(QFileInfo(destination).fileName());
    if (extension.isEmpty()) {
        extension = QStringLiteral("tmp");
    }
    const QString folder = QFileInfo(destination).absolutePath();
    const QString path =
        QDir(folder).filePath(QStringLiteral(".brevlin-") + upperCaseUuid() + u'.' + extension);
    OutputJournal::creating(path);
    FileDescriptor file(openFile(path, O_WRONLY | O_CREAT | O_EXCL));
    if (!file.isOpen()) {
        OutputJournal::discarded(path);
        throw ConversionError::outputNotWritable();
    }
    return path;
}

void discard(const QString &temporary)
{
    if (temporary.isEmpty()) {
        return;
    }
    ::unlink(QFile::encodeName(temporary).constData());
    OutputJournal::discarded(temporary);
}

OutputStream::OutputStream(const QString &temporary)
    : m_file(openFile(temporary, O_WRONLY | O_TRUNC))
{
    if (!m_file.isOpen()) {
        throw WriteError(systemText(errno));
    }
}

void OutputStream::append(const char *data, qint64 size)
{
    writeAll(m_file.get(), data, size);
    m_written += size;
    if (m_written - m_flushedUpTo >= kWriteBehindBytes) {
        // Only starts the writing; a file system that cannot do this still gets the full flush.
        ::sync_file_range(m_file.get(), m_flushedUpTo, m_written - m_flushedUpTo, SYNC_FILE_RANGE_WRITE);
        m_flushedUpTo = m_written;
    }
}

void OutputStream::close()
{
    if (!m_file.close()) {
        throw WriteError(systemText(errno));
    }
}

QString write(const QByteArray &data, const QString &url)
{
    return write(QList<QByteArray>{data}, url);
}

QString write(const QList<QByteArray> &parts, const QString &url)
{
    const QString temporary = createBeside(url);
    try {
        OutputStream file(temporary);
        for (const QByteArray &part : parts) {
            file.append(part.constData(), part.size());
        }
        file.close();
    } catch (const SystemError &) {
        discard(temporary);
        throw ConversionError::outputNotWritable();
    }
    return promote(temporary, url);
}

QString promote(const QString &temporary, const QString &destination)
{
    return promoteBlocking(temporary, destination, std::stop_token());
}

QString promoteBlocking(const QString &temporary, const QString &destination, std::stop_token stop)
{
    if (stop.stop_requested()) {
        discard(temporary);
        throw Cancelled();
    }
    QString source = temporary;
    try {
        makeParentFolder(destination);
        const QString folder = QFileInfo(destination).absolutePath();
        const std::optional<dev_t> sourceDevice = deviceOf(temporary);
        if (!sourceDevice) {
            throw ConversionError::outputNotWritable();
        }
        // A rename cannot cross file systems: a file written elsewhere is copied beside the
        // destination first, under a hidden name too.
        if (sourceDevice != deviceOf(folder)) {
            const QString beside = createBeside(destination);
            try {
                copyInChunksBlocking(temporary, beside, stop);
            } catch (...) {
                discard(beside);
                throw;
            }
            discard(temporary);
            source = beside;
        }
        syncFile(source);

        const QString preferredName = QFileInfo(destination).fileName();
        QSet<QString> tried;
        QString target = destination;
        for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
            OutputJournal::placing(source, target);
            const Placed placed = placeWithoutReplacing(source, target);
            if (placed == Placed::done) {
                syncFolder(folder);
                OutputJournal::placed(source, target);
                return target;
            }
            if (placed == Placed::failed) {
                break;
            }
            // Another program took the name after it was chosen: its file stays, and this
            // output takes the next free name.
            tried.insert(target);
            target = OutputNaming::uniqueURL(folder, preferredName, tried);
        }
        throw ConversionError::outputNotWritable();
    } catch (const Cancelled &) {
        discard(source);
        throw ConversionError::cancelled();
    } catch (const ConversionError &) {
        discard(source);
        throw;
    } catch (const SystemError &) {
        discard(source);
        throw ConversionError::outputNotWritable();
    }
}

QCoro::Task<QString> promote(QString temporary, QString destination, std::stop_token stop)
{
    auto work = [temporary, destination, stop] { return promoteBlocking(temporary, destination, stop); };
    QCoro::Task<QString> task = onThreadPool<QString>(std::move(work));
    co_return co_await task;
}

namespace {

// Copies everything `source` still holds into a new file at `to`.
void copyDescriptorBlocking(const FileDescriptor &source, const QString &to, std::stop_token stop)
{
    FileDescriptor target(openFile(to, O_WRONLY | O_CREAT | O_TRUNC));
    if (!target.isOpen()) {
        throw WriteError(systemText(errno));
    }
    qint64 copied = 0;
    for (;;) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const ssize_t count = ::copy_file_range(source.get(), nullptr, target.get(), nullptr,
                                                static_cast<size_t>(kChunkSize), 0);
        if (count > 0) {
            copied += count;
            continue;
        }
        if (count == 0) {
            break;
        }
        const int error = errno;
        if (error == EINTR) {
            continue;
        }
        // Some file systems (and older kernels across file systems) cannot copy inside the
        // kernel; nothing has been copied yet then, so plain reads and writes take over.
        if (copied == 0 &&
            (error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL || error == EBADF)) {
            copyByReading(source.get(), target.get(), stop);
            break;
        }
        if (isTargetErrno(error)) {
            throw WriteError(systemText(error));
        }
        throw SystemError(systemText(error));
    }
    if (!target.close()) {
        throw WriteError(systemText(errno));
    }
}

} // namespace

void copyInChunksBlocking(const QString &from, const QString &to, std::stop_token stop)
{
    const FileDescriptor source(openFile(from, O_RDONLY));
    if (!source.isOpen()) {
        throw SystemError(systemText(errno));
    }
    copyDescriptorBlocking(source, to, stop);
}

QCoro::Task<void> copyInChunks(QString from, QString to, std::stop_token stop)
{
    auto work = [from, to, stop] {
        copyInChunksBlocking(from, to, stop);
        return true;
    };
    QCoro::Task<bool> task = onThreadPool<bool>(std::move(work));
    co_await task;
}

QString placeCopyBlocking(const QString &source, const QString &destination, std::stop_token stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    // The original is a person's file: it is read only when it is a regular file, so a FIFO or
    // device under its name never holds the copy.
    const FileDescriptor original = RegularFile::openForReading(source);
    if (!original.isOpen()) {
        throw SystemError(systemText(errno != 0 ? errno : EINVAL));
    }
    return placeCopyBlocking(original, destination, stop);
}

QString placeCopyBlocking(const FileDescriptor &source, const QString &destination, std::stop_token stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    const QString temporary = createBeside(destination);
    try {
        copyDescriptorBlocking(source, temporary, stop);
    } catch (const WriteError &) {
        discard(temporary);
        throw ConversionError::outputNotWritable();
    } catch (...) {
        discard(temporary);
        throw;
    }
    return promoteBlocking(temporary, destination, stop);
}

QCoro::Task<QString> placeCopy(QString source, QString destination, std::stop_token stop)
{
    auto work = [source, destination, stop] { return placeCopyBlocking(source, destination, stop); };
    QCoro::Task<QString> task = onThreadPool<QString>(std::move(work));
    co_return co_await task;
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

bool isOutputWriteFailure(const QString &folder, const QString &message)
{
    for (const int error : {ENOSPC, EDQUOT, EROFS, EFBIG}) {
        if (message.contains(systemText(error), Qt::CaseInsensitive)) {
            return true;
        }
    }
    struct statvfs space
    {};
    if (::statvfs(QFile::encodeName(folder).constData(), &space) != 0) {
        return false;
    }
    if (space.f_flag & ST_RDONLY) {
        return true;
    }
    return static_cast<qint64>(space.f_bavail) * static_cast<qint64>(space.f_frsize) < kFullBelowBytes;
}

} // namespace OutputIO
