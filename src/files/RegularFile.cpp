#include "RegularFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace RegularFile {

bool isRegular(const QString &path)
{
    struct stat status;
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &status) == 0 &&
           S_ISREG(status.st_mode);
}

FileDescriptor openForReading(const QString &path)
{
    if (!isRegular(path)) {
        return FileDescriptor();
    }
    const QByteArray native = QFile::encodeName(path);
    int fd;
    do {
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    FileDescriptor file(fd);
    struct stat status;
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileDescriptor();
    }
    // Reads from here on may wait for the disk as usual; O_NONBLOCK only kept the open from
    // waiting, and means nothing for a regular file's reads.
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags >= 0) {
        ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK);
    }
    return file;
}

bool isReadable(const QString &path)
{
    return openForReading(path).isOpen();
}

} // namespace RegularFile
