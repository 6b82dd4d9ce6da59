#pragma once

#include "DuplicateScan.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace DuplicateFinder {

// The file-system attributes the duplicate check needs, read in one statx call.
struct FileAttributes
{
    bool isRegularFile = false;
    bool isSymbolicLink = false;
    // 0 when the file system gave no size.
    qint64 bytes = 0;
    std::optional<QDateTime> modified;
    // The birth time where the file system records one, else the modification time: Linux file
    // systems without a birth time (and older kernels) still give a stable, meaningful order for
    // "the oldest copy stays", and an absent date would lose to every dated file instead.
    std::optional<QDateTime> created;
    std::optional<quint64> linkCount;
    quint64 device = 0;
    quint64 inode = 0;
    // The status-change time in nanoseconds since the epoch.
    std::optional<qint64> statusChanged;

    enum class Links
    {
        follow,
        keep
    };

    // The attributes of the file at `path`, or none when they cannot be read.
    static std::optional<FileAttributes> read(const QString &path, Links links);
    // The attributes of the open file `descriptor`, or none when they cannot be read.
    static std::optional<FileAttributes> ofOpen(int descriptor);
};

// The fingerprint of a file whose attributes were read with links followed.
FileFingerprint fingerprintOf(const FileAttributes &attributes);

// The rule of `freesSpaceWhenRemoved` applied to attributes already read with the last link
// kept: none counts as freeing space.
bool freesSpaceWhenRemoved(const std::optional<FileAttributes> &listed);

// The path with every symbolic link resolved, or none when it cannot be resolved (a missing
// file or a dangling link).
std::optional<QString> resolvedPath(const QString &path);

} // namespace DuplicateFinder
