/*
 * Derives two byte limits from the machine's physical memory, a photo limit and a child data limit
 * never below it, each computed on first use and then kept for the process.
 */
#include "MemoryBound.h"

#include <algorithm>
#include <unistd.h>

namespace MemoryBound {

qint64 physicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; the resulting 0 means unknown size and selects the fixed
    // ceilings below.
    if (pages <= 0 || pageSize <= 0) {
        return 0;
    }
    return qint64(pages) * qint64(pageSize);
}

qint64 photoBytesFor(qint64 physical)
{
    if (physical <= 0) {
        return kPhotoCeiling;
    }
    return std::min(kPhotoCeiling, physical / kPhotoShareOfMemory);
}

qint64 childDataBytesFor(qint64 physical)
{
    const qint64 photo = photoBytesFor(physical);
    if (physical <= 0) {
        return std::max(photo, kChildCeiling);
    }
    // With 8 GiB, half is 4 GiB, so the smaller of that and kChildCeiling applies, raised to the
    // photo limit if lower.
    return std::max(photo, std::min(kChildCeiling, physical / 2));
}

qint64 photoBytes()
{
    static const qint64 bytes = photoBytesFor(physicalMemory());
    return bytes;
}

qint64 childDataBytes()
{
    static const qint64 bytes = childDataBytesFor(physicalMemory());
    return bytes;
}

} // namespace MemoryBound
