#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// How a photo of a group relates to the photo the group formed around; it picks the card's badge.
enum class SimilarMatch
{
    // The same picture at the same size and in the same format: a re-save or re-encode.
    samePhoto,
    // The same picture at another pixel size.
    resized,
    // The same picture at the same size in another file type.
    otherFormat,
    // The picture turned by a quarter or a half.
    turned,
    // The picture mirrored (turned or not).
    mirrored,
    // A window of the picture, or the picture of which it is a window.
    cropped,
    // The picture with its light or colour changed.
    edited,
    // Another photo of the same burst: one camera, moments apart.
    series,
};

// Where a file stood when it was read: a file still at the same device and inode with the same
// size and modification time is taken to hold the same bytes, so its digest is not read again,
// and a photo whose file no longer stands there changed since the check.
struct FileStamp
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 bytes = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

// The raw value of a match ("samePhoto", "resized", …), as the assistant spells it.
QString matchName(SimilarMatch match);
// The words of the card's badge: "same photo", "resized", "other format", …
QString matchTitle(SimilarMatch match);

// One photo as the cards and the assistant show it.
struct SimilarPhoto
{
    // The path as it was handed in.
    QString path;
    // The XXH3-128 digest of its bytes (16 bytes): what a "not similar" choice is remembered by.
    QByteArray digest;
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    qint64 fileBytes = 0;
    // "JPEG", "HEIC", "PNG", …
    QString format;
    // When the camera took it (camera clock, read as UTC); none when the file does not say.
    std::optional<QDateTime> captured;
    // The file names a camera (EXIF make and model): an original rather than a derived file.
    bool cameraOriginal = false;
    // Its position in the list handed in.
    int order = 0;
    // Where its file stood when the check read it, the path's links followed.
    FileStamp stamp;

    friend bool operator==(const SimilarPhoto &, const SimilarPhoto &) = default;
};

struct SimilarMember
{
    SimilarPhoto photo;
    SimilarMatch match = SimilarMatch::samePhoto;
    // Bits apart (of 256) of the two photos' hashes in the form that matched.
    int distance = 0;
    // Whether removing the marked photos takes this one.
    bool marked = true;

    friend bool operator==(const SimilarMember &, const SimilarMember &) = default;
};

// A star of photos around the one that stays: each member matched the photo the group formed
// around directly, never through another member.
struct SimilarGroup
{
    // Stable for the same photos: derived from the digests of all of them.
    QUuid id;
    SimilarPhoto kept;
    // Ordered by list position.
    QList<SimilarMember> members;
    // A burst: shown, but none of its photos is marked by default.
    bool series = false;

    qsizetype markedCount() const;
    qint64 markedBytes() const;

    friend bool operator==(const SimilarGroup &, const SimilarGroup &) = default;
};

// Why a photo took no part.
enum class SimilarSkip
{
    // Missing, a folder, a FIFO or device, or not readable.
    notRegularFile,
    // A read failed.
    unreadable,
    // Not a picture the codec reads, or one it refuses (cut short, hostile header, too large).
    refused,
};

struct SimilarSkipped
{
    QString path;
    SimilarSkip reason = SimilarSkip::unreadable;

    friend bool operator==(const SimilarSkipped &, const SimilarSkipped &) = default;
};

// The result of one check.
struct SimilarScan
{
    // Ordered by the list position of each group's kept photo.
    QList<SimilarGroup> groups;
    QList<SimilarSkipped> skipped;
    // How many photos were decoded for this check; the others came from the cache.
    int decodedCount = 0;
    int cachedCount = 0;

    qsizetype markedCount() const;
    qint64 markedBytes() const;
};
