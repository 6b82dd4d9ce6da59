/*
 * Totals a finished scan anew on each call by walking its groups; a linked copy still counts in
 * copyCount() but adds nothing to copyBytes().
 */
#include "DuplicateScan.h"

qsizetype DuplicateScan::copyCount() const
{
    qsizetype count = 0;
    for (const DuplicateGroup &group : groups) {
        count += group.copyIDs.size();
    }
    return count;
}

qint64 DuplicateScan::copyBytes() const
{
    qint64 bytes = 0;
    for (const DuplicateGroup &group : groups) {
        for (const QUuid &id : group.copyIDs) {
            if (!linkedIDs.contains(id)) {
                bytes += fingerprints.value(id).bytes;
            }
        }
    }
    return bytes;
}
