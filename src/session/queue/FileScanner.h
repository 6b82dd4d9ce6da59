#pragma once

#include "ScanResult.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Turns dropped or picked files and folders into new list records. The walk is pure file-system
// reading and runs off the main thread; it never fails as a whole: unreadable folders, vanished
// files and unreadable sizes are passed over.
namespace FileScanner {

// Lower-cased names of the folder-settings files that desktops leave in folders.
const QStringList &ignoredNames();

// Folders are entered at most this many levels below a dropped folder.
inline constexpr int kMaxDepth = 24;

// Walks the paths in the given order. The first accepted file of a session without a kind
// decides the kind; files of another kind are counted per kind and passed over. With `grants`
// (the folders an assistant may read, symbolic links resolved) the walk enters only folders and
// admits only files whose resolved location lies inside one of them, so a link never leads it
// out; without, nothing is limited.
ScanResult scanSync(const QStringList &paths, std::optional<MediaKind> existingKind,
                    const std::optional<QStringList> &grants = std::nullopt);

// The same walk on the thread pool, resumed on the calling thread.
QCoro::Task<ScanResult> scan(QStringList paths, std::optional<MediaKind> existingKind,
                             std::optional<QStringList> grants = std::nullopt);

// Sorts records by display path in the file viewer's order: the system locale's collation,
// case-insensitive, numbers by value, stable for equal keys.
void sortInFinderOrder(QList<MediaItem> &items);

} // namespace FileScanner
