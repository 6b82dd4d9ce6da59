/*
 * Finds the metadata segments of a JPEG held in memory and builds a copy in which some of them are
 * replaced, merged or removed. walk lists the segments up to the first scan; read copies blocks
 * out of that list, while afterCut and withoutLocation describe the wanted change and hand it to
 * rewritten. That function collects replacements kind by kind, then splices them between untouched
 * stretches of the input. Segments hold views into the caller's bytes and replacements point into
 * the layout, so both must stay alive and unchanged until the output is built.
 */
#include "JPEGMetadata.h"

#include "JPEGSegments.h"
#include "MetadataBlocks.h"
#include "PhotoshopBlock.h"

#include <QList>

namespace JPEGMetadata {

namespace {

using MetadataRules::Change;

// The length is given because the name ends in a NUL that belongs to it: 34 characters plus the
// NUL make 35, and a view of the bare literal would stop before it.
constexpr QByteArrayView kExtendedXMPName{"http://ns.adobe.com/xmp/extension/\0", 35};

enum class Kind
{
    other,
    exif,
    xmp,
    extendedXMP,
    photoshop,
};

struct Segment
{
    quint8 marker = 0;
    // From the 0xFF of its marker to its end.
    qsizetype start = 0;
    qsizetype end = 0;
    Kind kind = Kind::other;
    // What follows the segment's name.
    QByteArrayView block;
};

struct Layout
{
    QList<Segment> segments;
    // Where the scan starts: everything from here on is picture data.
    qsizetype scan = 0;
    qint64 width = 0;
    qint64 height = 0;
};

quint32 big16(QByteArrayView bytes, qsizetype at)
{
    return (quint32(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]);
}

// `block` is written only when a name matches, so the caller passes it in empty. The marker alone
// cannot decide, because APP1 carries EXIF and both XMP kinds.
Kind kindOf(quint8 marker, QByteArrayView payload, QByteArrayView &block)
{
    const auto named = [&](QByteArrayView name) {
        if (!payload.startsWith(name)) {
            return false;
        }
        block = payload.sliced(name.size());
        return true;
    };
    if (marker == JPEGSegments::kAPP1 && named(JPEGSegments::kExifName)) {
        return Kind::exif;
    }
    if (marker == JPEGSegments::kAPP1 && named(JPEGSegments::kXMPName)) {
        return Kind::xmp;
    }
    if (marker == JPEGSegments::kAPP1 && named(kExtendedXMPName)) {
        return Kind::extendedXMP;
    }
    if (marker == JPEGSegments::kAPP13 && named(JPEGSegments::kPhotoshopName)) {
        return Kind::photoshop;
    }
    return Kind::other;
}

// The segments up to the scan; none when a length runs past the end or no scan follows.
std::optional<Layout> walk(QByteArrayView jpeg)
{
    if (jpeg.size() < 4 || quint8(jpeg[0]) != 0xFF || quint8(jpeg[1]) != 0xD8) {
        return std::nullopt;
    }
    Layout layout;
    qsizetype at = 2;
    while (at + 1 < jpeg.size()) {
        if (quint8(jpeg[at]) != 0xFF) {
            return std::nullopt;
        }
        const qsizetype start = at;
        // A marker may be preceded by extra 0xFF fill bytes. `start` stays at the first of them,
        // so they stay or go along with their segment.
        while (at < jpeg.size() && quint8(jpeg[at]) == 0xFF) {
            ++at;
        }
        if (at >= jpeg.size()) {
            return std::nullopt;
        }
        const quint8 marker = quint8(jpeg[at++]);
        if (marker == 0xDA) {
            layout.scan = start;
            return layout;
        }
        if (marker == 0xD9) {
            return std::nullopt;
        }
        // These markers stand alone with no length after them; reading one would take the next
        // bytes for a size. They get no Segment and are copied through with the bytes around them.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue;
        }
        if (jpeg.size() - at < 2) {
            return std::nullopt;
        }
        // The length counts its own two bytes, so 16 means a payload of 14, and a value below 2
        // would make the payload size negative.
        const qsizetype length = qsizetype(big16(jpeg, at));
        if (length < 2 || length > jpeg.size() - at) {
            return std::nullopt;
        }
        const QByteArrayView payload = jpeg.sliced(at + 2, length - 2);
        Segment segment{marker, start, at + length, Kind::other, {}};
        segment.kind = kindOf(marker, payload, segment.block);
        // The payload starts with one precision byte, then height and width with the high byte
        // first: 0x07 0x80 reads as 7 * 256 + 128 = 1920. With another frame type the size stays
        // 0, which afterCut refuses.
        if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && payload.size() >= 5) {
            layout.height = qint64(big16(payload, 1));
            layout.width = qint64(big16(payload, 3));
        }
        layout.segments.append(segment);
        at += length;
    }
    return std::nullopt;
}

const Segment *first(const Layout &layout, Kind kind)
{
    for (const Segment &segment : layout.segments) {
        if (segment.kind == kind) {
            return &segment;
        }
    }
    return nullptr;
}

// IPTC may be spread over several Photoshop segments, so the datasets are joined in file order.
QByteArray iptcOf(const Layout &layout)
{
    QByteArray datasets;
    for (const Segment &segment : layout.segments) {
        if (segment.kind == Kind::photoshop) {
            datasets += PhotoshopBlock::iptcDatasets(segment.block);
        }
    }
    return datasets;
}

std::optional<QByteArray> rewritten(QByteArrayView jpeg, const Layout &layout, const Change &change)
{
    // What takes each rewritten segment's place; an empty entry removes it.
    QList<std::pair<const Segment *, QByteArray>> replacements;

    if (const Segment *exif = first(layout, Kind::exif)) {
        const QByteArray block = MetadataBlocks::exif(
            exif->block, change, JPEGSegments::kMaxPayload - JPEGSegments::kExifName.size());
        // A block that could not be read or made to fit comes back empty, which also differs from
        // the original, so its segment is removed.
        if (block != exif->block) {
            replacements.append({exif, block.isEmpty() ? QByteArray()
                                                       : JPEGSegments::segment(
                                                             JPEGSegments::kAPP1,
                                                             JPEGSegments::kExifName.toByteArray() + block)});
        }
    }
    if (const Segment *xmp = first(layout, Kind::xmp)) {
        const QByteArray packet = MetadataBlocks::xmp(
            xmp->block, change, {}, JPEGSegments::kMaxPayload - JPEGSegments::kXMPName.size());
        if (packet != xmp->block) {
            replacements.append({xmp, packet.isEmpty() ? QByteArray()
                                                       : JPEGSegments::segment(
                                                             JPEGSegments::kAPP1,
                                                             JPEGSegments::kXMPName.toByteArray() + packet)});
        }
    }
    // The rest of a long packet cannot be judged without joining it up again, so it goes whenever
    // places must go.
    if (change.removeLocation) {
        for (const Segment &segment : layout.segments) {
            if (segment.kind == Kind::extendedXMP) {
                replacements.append({&segment, QByteArray()});
            }
        }
    }
    if (const Segment *photoshop = first(layout, Kind::photoshop)) {
        const QByteArray datasets = iptcOf(layout);
        const QByteArray kept = MetadataBlocks::iptc(datasets, change);
        // Every Photoshop segment's resources, joined into the first one's place.
        QByteArray joined;
        for (const Segment &segment : layout.segments) {
            if (segment.kind == Kind::photoshop) {
                joined += segment.block;
            }
        }
        const std::optional<QByteArray> block = PhotoshopBlock::withIPTC(joined, kept, change.newPicture);
        // When no block can be built the whole rewrite gives none, so a caller does not get a file
        // with only some of the changes.
        if (!block) {
            return std::nullopt;
        }
        const bool several = std::count_if(layout.segments.begin(), layout.segments.end(),
                                           [](const Segment &s) { return s.kind == Kind::photoshop; }) > 1;
        // With several segments the first must be rewritten even if no dataset changed, because
        // the others are removed below and their resources live on only in the joined block.
        // `block` starts with the name, which is cut off before comparing.
        if (several || block->sliced(JPEGSegments::kPhotoshopName.size()) != photoshop->block) {
            const bool empty = block->size() == JPEGSegments::kPhotoshopName.size();
            replacements.append(
                {photoshop, empty ? QByteArray() : JPEGSegments::segment(JPEGSegments::kAPP13, *block)});
            for (const Segment &segment : layout.segments) {
                if (segment.kind == Kind::photoshop && &segment != photoshop) {
                    replacements.append({&segment, QByteArray()});
                }
            }
        }
    }
    if (replacements.isEmpty()) {
        return jpeg.toByteArray();
    }

    QByteArray out;
    out.reserve(jpeg.size());
    qsizetype copied = 0;
    // Goes in file order, as the replacements were gathered by kind. For a segment from 20 to 120,
    // bytes 0 to 19 are copied, the new segment follows and copying resumes at 120.
    for (const Segment &segment : layout.segments) {
        const auto replaced = std::find_if(replacements.begin(), replacements.end(),
                                           [&](const auto &entry) { return entry.first == &segment; });
        if (replaced == replacements.end()) {
            continue;
        }
        out.append(jpeg.sliced(copied, segment.start - copied));
        out.append(replaced->second);
        copied = segment.end;
    }
    // Copies what follows the last replaced segment, picture data included.
    out.append(jpeg.sliced(copied));
    return out;
}

} // namespace

std::optional<Contents> read(QByteArrayView jpeg)
{
    const std::optional<Layout> layout = walk(jpeg);
    if (!layout) {
        return std::nullopt;
    }
    Contents contents;
    if (const Segment *exif = first(*layout, Kind::exif)) {
        contents.blocks.exif = exif->block.toByteArray();
    }
    if (const Segment *xmp = first(*layout, Kind::xmp)) {
        contents.blocks.xmp = xmp->block.toByteArray();
    }
    contents.blocks.iptc = iptcOf(*layout);
    contents.width = layout->width;
    contents.height = layout->height;
    return contents;
}

std::optional<QByteArray> afterCut(QByteArrayView jpeg, const CarryOptions &options)
{
    const std::optional<Layout> layout = walk(jpeg);
    // The size tags are set from the frame header, so without a usable size there is nothing right
    // to write into them.
    if (!layout || layout->width <= 0 || layout->height <= 0) {
        return std::nullopt;
    }
    Change change;
    change.width = layout->width;
    change.height = layout->height;
    change.newPicture = true;
    change.sameGrid = false;
    change.removeLocation = options.removeLocation;
    return rewritten(jpeg, *layout, change);
}

std::optional<QByteArray> withoutLocation(QByteArrayView jpeg)
{
    const std::optional<Layout> layout = walk(jpeg);
    if (!layout) {
        return std::nullopt;
    }
    Change change;
    change.removeLocation = true;
    return rewritten(jpeg, *layout, change);
}

} // namespace JPEGMetadata
