#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// One queued file handed to the duplicate check.
struct DuplicateCandidate
{
    // The queued item's identifier; unique within one check.
    QUuid id;
    // The item's path as the user added it; it may be a symbolic link.
    QString url;

    friend bool operator==(const DuplicateCandidate &, const DuplicateCandidate &) = default;
};

// A cheap record of a file's state, taken at the check and again just before a copy is removed,
// so that a file changed in between is left alone.
struct FileFingerprint
{
    // Size in bytes; 0 when the size could not be read.
    qint64 bytes = 0;
    // Last modification; absent when the file system did not report it. Two absent dates are
    // equal, an absent and a present one are not.
    std::optional<QDateTime> modified;
    // The file's identity and its status-change time in nanoseconds. A file rewritten in place
    // with its modification time set back keeps its size and date, but its status-change time
    // moves on and cannot be set back by anyone; a file replaced by another under the same name
    // has another inode.
    quint64 device = 0;
    quint64 inode = 0;
    std::optional<qint64> statusChanged;

    friend bool operator==(const FileFingerprint &, const FileFingerprint &) = default;
};

// One set of byte-identical files: the one that stays and the copies that may go.
struct DuplicateGroup
{
    QUuid keepID;
    // At least one, in queue order.
    QList<QUuid> copyIDs;

    friend bool operator==(const DuplicateGroup &, const DuplicateGroup &) = default;
};

// The result of one duplicate check.
struct DuplicateScan
{
    // Ordered by the queue position of each group's kept file.
    QList<DuplicateGroup> groups;
    // One entry for every candidate that was a readable regular file at the time of the check.
    QHash<QUuid, FileFingerprint> fingerprints;
    // Candidates that could not be examined, in no particular order.
    QList<QUuid> unreadableIDs;
    // Candidates whose removal would free no disk space: symbolic links and files with more
    // than one hard link.
    QSet<QUuid> linkedIDs;

    // The number of copies over all groups.
    qsizetype copyCount() const;
    // The disk space that removing every copy would give back: the sizes of the copies that are
    // not linked, 0 for a copy without a fingerprint.
    qint64 copyBytes() const;

    friend bool operator==(const DuplicateScan &, const DuplicateScan &) = default;
};
