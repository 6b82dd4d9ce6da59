/*
 * Turns statx results into the attributes and fingerprints used to recognise a file. A path read
 * and an open-descriptor read share one helper, so both fill the fields by the same rules and
 * their fingerprints can be compared. Failure of the system call comes back as an empty optional,
 * not as an exception.
 */
#include "DuplicateFinderAttributes.h"

#include <QFile>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Drops anything finer than a millisecond. The nanoseconds count forward even before 1970: -1 s
// and 500000000 ns give -1000 + 500 = -500 ms.
QDateTime dateOf(const struct statx_timestamp &stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.tv_sec * 1000 + stamp.tv_nsec / 1000000, Qt::UTC);
}

} // namespace

namespace DuplicateFinder {

namespace {

std::optional<FileAttributes> attributesAt(int folder, const char *path, int flags)
{
    struct statx status = {};
    if (::statx(folder, path, flags, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) {
        return std::nullopt;
    }
    FileAttributes attributes;
    // The kernel sets a mask bit for each field it filled in; a field without its bit keeps its
    // default instead of a meaningless zero from the buffer.
    if (status.stx_mask & STATX_TYPE) {
        attributes.isRegularFile = S_ISREG(status.stx_mode);
        attributes.isSymbolicLink = S_ISLNK(status.stx_mode);
    }
    if (status.stx_mask & STATX_SIZE) {
        attributes.bytes = static_cast<qint64>(status.stx_size);
    }
    if (status.stx_mask & STATX_MTIME) {
        attributes.modified = dateOf(status.stx_mtime);
    }
    if (status.stx_mask & STATX_BTIME) {
        attributes.created = dateOf(status.stx_btime);
    } else {
        // Still empty when the modification time is missing too.
        attributes.created = attributes.modified;
    }
    if (status.stx_mask & STATX_NLINK) {
        attributes.linkCount = status.stx_nlink;
    }
    // The device numbers have no mask bit, so they are taken unconditionally.
    attributes.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    if (status.stx_mask & STATX_INO) {
        attributes.inode = status.stx_ino;
    }
    if (status.stx_mask & STATX_CTIME) {
        // Keeps full precision, unlike the dates: 2 s and 5 ns give 2000000005.
        attributes.statusChanged = static_cast<qint64>(status.stx_ctime.tv_sec) * 1'000'000'000 +
                                   static_cast<qint64>(status.stx_ctime.tv_nsec);
    }
    return attributes;
}

} // namespace

std::optional<FileAttributes> FileAttributes::read(const QString &path, Links links)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty()) {
        return std::nullopt;
    }
    return attributesAt(AT_FDCWD, encoded.constData(), links == Links::keep ? AT_SYMLINK_NOFOLLOW : 0);
}

std::optional<FileAttributes> FileAttributes::ofOpen(int descriptor)
{
    // With an empty path and this flag, statx describes the descriptor itself, so renaming or
    // replacing the path meanwhile cannot change which file is described.
    return attributesAt(descriptor, "", AT_EMPTY_PATH);
}

FileFingerprint fingerprintOf(const FileAttributes &attributes)
{
    return FileFingerprint{attributes.bytes, attributes.modified, attributes.device, attributes.inode,
                           attributes.statusChanged};
}

std::optional<QString> resolvedPath(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty()) {
        return std::nullopt;
    }
    // Given a null buffer, realpath allocates the result with malloc, so it must be released with
    // free.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(encoded.constData(), nullptr),
                                                               &std::free);
    if (!resolved) {
        return std::nullopt;
    }
    return QFile::decodeName(resolved.get());
}

} // namespace DuplicateFinder
