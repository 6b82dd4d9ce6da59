#pragma once

#include "DuplicateScan.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <stop_token>

// Decides which queued files are byte-identical and which copy of each set stays. Identity is
// equal bytes: files of equal size and equal XXH3-128 digest are compared byte for byte before
// they are grouped, so no digest collision can ever group two different files. To keep the work
// small, only files that share their size with another are read at all. Two files alone at their
// size are compared right away. Of more, only the first MiB is hashed first, and only larger files
// whose first MiB matches another's are read a second time: two such files are compared right
// away, three or more are hashed in full first and only files whose whole digests match are
// compared. Files are only ever read; every call starts from scratch.
namespace DuplicateFinder {

// The head that is hashed first, and the largest chunk ever read at once from one file.
inline constexpr qint64 kHeadBytes = 1048576;

// Called with the fraction done, 0 to 1, from the threads that do the work (never the caller's
// of `find`), one call at a time and in rising order; it must be safe to call from any thread and
// must not block. A receiver on the main thread posts each value there itself.
using ProgressHandler = std::function<void(double)>;
// Called with the byte count of each chunk just read.
using ReadHandler = std::function<void(qint64)>;

// One file taking part in the comparison: a readable, non-empty regular file, listed first
// under its physical identity.
struct Entry
{
    QUuid id;
    // The path with symbolic links resolved; the path that is read.
    QString url;
    // The position of the candidate in the input list.
    int order = 0;
    qint64 bytes = 0;
    // When the file was made; absent when the file system reports no date.
    std::optional<QDateTime> created;
};

// Checks the candidates (in queue order) on the thread pool and awaits the result. A stop
// requested through `stop` ends the work at its next check and throws Cancelled; nothing else
// is thrown, since a file that cannot be read is reported in the scan instead.
QCoro::Task<DuplicateScan> find(QList<DuplicateCandidate> candidates, ProgressHandler onProgress,
                                std::stop_token stop);

// The check itself, blocking: the calling thread reads with helper threads of the call's own,
// one per core the process may run on, and a spinning disc is read one file at a time. The result
// does not depend on which thread read what.
// Throws Cancelled when a stop is requested, and then returns no partial result.
DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop);

// The set that a list of identical files forms: the oldest file stays (an absent date counts as
// later than any date; equal dates go to the earlier listed), and the others, in list order, are
// its copies. `identical` needs at least two entries.
DuplicateGroup groupOf(QList<Entry> identical);

// Size, modification date, identity and status-change time of the file at `url`, symbolic links
// resolved; none when its attributes cannot be read.
std::optional<FileFingerprint> fingerprint(const QString &url);

// False when removing the item at `url` itself (a symbolic link is not followed) would leave its
// data on disk: a symbolic link, or a file with a second hard link. True when the attributes
// cannot be read.
bool freesSpaceWhenRemoved(const QString &url);

// The XXH3-128 digest (16 bytes, canonical big-endian form) of the first `limit` bytes of the
// file, or of all of it without a limit, read in chunks of at most one MiB; `onRead` follows each
// chunk. Throws SystemError when the file cannot be opened or read or is not a regular file, and
// Cancelled when a stop is requested before a chunk.
QByteArray digest(const QString &url, std::optional<qint64> limit, const ReadHandler &onRead = {},
                  std::stop_token stop = {});

} // namespace DuplicateFinder
