/*
 * Walks a Photoshop resource block and either collects its IPTC data or builds a new block around
 * other IPTC. Both public functions take off the opening name if present and share one parser,
 * which gives up on the whole block at the first resource that does not fit. The parsed resources
 * are views into the caller's bytes, copied only when the result is put together.
 */
#include "PhotoshopBlock.h"

#include "JPEGSegments.h"

#include <QList>
#include <algorithm>

namespace PhotoshopBlock {

namespace {

constexpr quint16 kIPTC = 0x0404;
// The thumbnail resources of Photoshop 4 and of Photoshop 5 onwards.
constexpr quint16 kOldThumbnail = 0x0409;
constexpr quint16 kThumbnail = 0x040C;

// Both views point into the parsed block and are valid only as long as its bytes are.
struct Resource
{
    quint16 id = 0;
    // The whole resource as it is stored, padding included.
    QByteArrayView bytes;
    QByteArrayView data;
};

// Reads `count` bytes, highest first, so 04 04 gives 0x0404. The caller has checked that they are
// there; more than four would overflow the value.
quint32 big(QByteArrayView bytes, qsizetype at, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | quint8(bytes[at + i]);
    }
    return value;
}

// The resources after the opening name; none when any of them runs past the end.
std::optional<QList<Resource>> resources(QByteArrayView block)
{
    QList<Resource> found;
    qsizetype at = 0;
    while (at < block.size()) {
        // Eight bytes cover the signature, the number and the shortest name, so the reads up to at
        // + 6 stay inside the block.
        if (block.size() - at < 8 || block.sliced(at, 4) != QByteArrayView("8BIM")) {
            return std::nullopt;
        }
        const quint16 id = quint16(big(block, at + 4, 2));
        // The name: a length byte and that many characters, padded to an even length.
        const qsizetype nameLength = quint8(block[at + 6]);
        // The length byte counts towards the padding: an empty name takes 2 bytes, 3 characters
        // take 4 and 4 take 6.
        const qsizetype nameBytes = (nameLength + 2) & ~qsizetype(1);
        const qsizetype sizeAt = at + 6 + nameBytes;
        // A name that runs past the end makes the difference negative, which is refused here too.
        if (block.size() - sizeAt < 4) {
            return std::nullopt;
        }
        const qsizetype size = qsizetype(big(block, sizeAt, 4));
        const qsizetype dataAt = sizeAt + 4;
        if (size > block.size() - dataAt) {
            return std::nullopt;
        }
        // Data of 5 bytes takes up 6, but the last resource may lack its padding byte.
        const qsizetype end = std::min(block.size(), dataAt + ((size + 1) & ~qsizetype(1)));
        found.append({id, block.sliced(at, end - at), block.sliced(dataAt, size)});
        at = end;
    }
    return found;
}

QByteArrayView withoutName(QByteArrayView block)
{
    return block.startsWith(JPEGSegments::kPhotoshopName) ? block.sliced(JPEGSegments::kPhotoshopName.size())
                                                          : block;
}

} // namespace

QByteArray iptcDatasets(QByteArrayView block)
{
    if (!block.isEmpty() && quint8(block[0]) == 0x1C) {
        return block.toByteArray();
    }
    const std::optional<QList<Resource>> found = resources(withoutName(block));
    QByteArray iptc;
    // A block that does not add up counts as one without resources, so the result is empty.
    for (const Resource &resource : found.value_or(QList<Resource>{})) {
        if (resource.id == kIPTC) {
            iptc.append(resource.data);
        }
    }
    return iptc;
}

std::optional<QByteArray> withIPTC(QByteArrayView block, QByteArrayView iptc, bool dropThumbnails)
{
    const std::optional<QList<Resource>> found = resources(withoutName(block));
    if (!found) {
        return std::nullopt;
    }
    QByteArray out = JPEGSegments::kPhotoshopName.toByteArray();
    bool placed = false;
    for (const Resource &resource : *found) {
        if (resource.id == kIPTC) {
            // The new resource takes the place of the first old one; further IPTC resources are
            // left out.
            if (!placed && !iptc.isEmpty()) {
                out.append(JPEGSegments::photoshopIPTC(iptc));
            }
            placed = true;
        } else if (!(dropThumbnails && (resource.id == kThumbnail || resource.id == kOldThumbnail))) {
            out.append(resource.bytes);
        }
    }
    if (!placed && !iptc.isEmpty()) {
        out.append(JPEGSegments::photoshopIPTC(iptc));
    }
    return out;
}

} // namespace PhotoshopBlock
