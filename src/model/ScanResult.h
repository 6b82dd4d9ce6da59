#pragma once

#include "MediaItem.h"

#include <QHash>
#include <QList>

// What a scan of dropped or picked paths returns.
struct ScanResult
{
    // The new records, sorted in the file viewer's order.
    QList<MediaItem> items;
    // Files and packages that are no photo, video or PDF.
    int ignoredCount = 0;
    // Files passed over because their kind differs from the session's.
    int skippedOtherKind = 0;
    QHash<MediaKind, int> skippedCounts;
    // Media files passed over because their path is not valid UTF-8, as shown (with replacement
    // characters): such a name cannot be carried through to the engines and back unchanged.
    QStringList undecodableNames;
    // The session kind after the scan.
    std::optional<MediaKind> kind;
};
