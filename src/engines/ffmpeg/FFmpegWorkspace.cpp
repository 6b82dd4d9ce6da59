#include "FFmpegWorkspace.h"

#include "ConversionError.h"
#include "MediaKind.h"
#include "OutputIO.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace FFmpegWorkspace {

WorkFolder::WorkFolder()
    : m_path(QDir(QDir::tempPath())
                 .filePath(QStringLiteral("brevlin-") +
                           QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()))
{
    if (!QDir().mkpath(m_path)) {
        throw SystemError(QStringLiteral("Could not create the folder %1.").arg(m_path));
    }
}

WorkFolder::~WorkFolder()
{
    QDir(m_path).removeRecursively();
}

FileGuard::~FileGuard()
{
    reset();
}

// The old file is discarded before the new path is taken over, so one guard can serve several
// files in turn.
void FileGuard::reset(QString path)
{
    // discard also forgets the path in the output journal when it was a hidden output.
    OutputIO::discard(m_path);
    m_path = std::move(path);
}

QString FileGuard::release()
{
    // Leaves the member empty, so the destructor no longer holds the name of the kept file.
    return std::exchange(m_path, QString());
}

LiteralOutput::LiteralOutput(const QString &output)
    : m_path(output)
{
    const QFileInfo info(output);
    if (!info.absolutePath().contains(u'%')) {
        return;
    }
    const QString link = OutputIO::temporaryFile(QStringLiteral("folder"));
    // The target is absolute because a symbolic link resolves a relative one from its own folder.
    // For "/data/50%/a.jpg" ffmpeg gets the link's path plus "/a.jpg", and the file still lands in
    // "/data/50%".
    if (!QFile::link(info.absolutePath(), link)) {
        throw SystemError(QStringLiteral("Could not prepare %1 for writing.").arg(info.fileName()));
    }
    // The guard takes the link only once it exists, so a failed attempt leaves it empty.
    m_link.reset(link);
    m_path = link + u'/' + info.fileName();
}

LiteralInput::LiteralInput(const QString &source)
    : m_path(source)
{
    if (!source.contains(u'%')) {
        return;
    }
    const QString link = OutputIO::temporaryFile(lowercasedExtension(source));
    // The link stores the source as given, so a path holding "%" must be absolute to resolve from
    // the temporary folder.
    if (!QFile::link(source, link)) {
        throw SystemError(QStringLiteral("Could not prepare %1 for reading.").arg(lastPathComponent(source)));
    }
    m_link.reset(link);
    m_path = link;
}

void checkStop(const std::stop_token &stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
}

void makeFolderFor(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw SystemError(QStringLiteral("Could not create the folder %1.").arg(folder));
    }
}

QString absolutePath(const QString &path)
{
    // With "/home" as the working folder, "-a/../b.mp4" becomes "/home/b.mp4".
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isReadableFile(const QString &path)
{
    return RegularFile::isReadable(path);
}

QString lastPathComponent(const QString &path)
{
    return QFileInfo(path).fileName();
}

bool isCancellation(const std::exception_ptr &failure)
{
    // An exception_ptr can be examined only by throwing it again, so the catch clauses do the type
    // test. The pointer must not be null, as rethrowing a null one is undefined.
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        return true;
    } catch (const ConversionError &error) {
        return error.errorCase() == ConversionError::Case::cancelled;
    } catch (...) {
        return false;
    }
}

} // namespace FFmpegWorkspace
