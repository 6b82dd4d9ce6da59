/*
 * Takes a file's device, inode, size and modification time from one stat call that does not follow
 * links, and compares two such readings.
 */
#include "FileIdentity.h"

#include <fcntl.h>

FileIdentity FileIdentity::of(const struct stat &status)
{
    // The time becomes one count of nanoseconds: 2 s and 5 ns give 2000000005.
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                        qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

std::optional<FileIdentity> FileIdentity::at(int folder, const QByteArray &name)
{
    struct stat status
    {};
    if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        return std::nullopt;
    }
    return of(status);
}

std::optional<FileIdentity> FileIdentity::atPath(const QByteArray &path)
{
    // AT_FDCWD resolves a relative path against the working directory.
    return at(AT_FDCWD, path);
}

bool FileIdentity::sameFile(const FileIdentity &other, bool sameDevice) const
{
    return (!sameDevice || device == other.device) && inode == other.inode && size == other.size &&
           modifiedNs == other.modifiedNs;
}
