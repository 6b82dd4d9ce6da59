/*
 * Makes photos that contradict their own headers. The JPEG, PNG and WebP start as small valid
 * files on disk, are read into memory, have their size fields overwritten and are saved again over
 * the original. The HEICs are assembled box by box around a coded tile taken from a real HEIC,
 * with one builder serving both the contradictory and the consistent variant. A file that cannot
 * be read, or that lacks the structure to be changed, ends the process through qFatal, so a test
 * doesn't go on with an unaltered photo.
 */
#include "HostilePhotos.h"

#include "FixtureTree.h"
#include "ImageCodec.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <vips/vips8>

namespace HostilePhotos {

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qFatal("cannot read %s", qPrintable(path));
    }
    return file.readAll();
}

// Overwrites two bytes in place and doesn't grow the array, so `at + 2` must not pass its end;
// putBig32 needs `at + 4` in the same way.
void putBig16(QByteArray &bytes, qsizetype at, quint16 value)
{
    qToBigEndian(value, bytes.data() + at);
}

void putBig32(QByteArray &bytes, qsizetype at, quint32 value)
{
    qToBigEndian(value, bytes.data() + at);
}

// The CRC-32 that PNG uses, worked bit by bit from the low end, starting from all ones and
// inverted at the end. `0u - (crc & 1u)` is all ones when the low bit is set and zero otherwise,
// so the polynomial is applied without a branch.
quint32 crc32(QByteArrayView bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// An ISO media box: a 32-bit big-endian size that counts its own 8 header bytes, a four-character
// type, then the payload. The `ispe` boxes below carry 12 bytes of payload, so their size field is
// 20.
QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray out(8, '\0');
    putBig32(out, 0, quint32(8 + payload.size()));
    out.replace(4, 4, QByteArray(type, 4));
    return out + payload;
}

// A box whose payload starts with a version byte and three flag bytes, all flags zero here. These
// four bytes count towards the size.
QByteArray fullBox(const char *type, int version, const QByteArray &payload)
{
    return box(type, QByteArray(1, char(version)) + QByteArray(3, '\0') + payload);
}

QByteArray big16(quint16 value)
{
    QByteArray out(2, '\0');
    putBig16(out, 0, value);
    return out;
}

QByteArray big32(quint32 value)
{
    QByteArray out(4, '\0');
    putBig32(out, 0, value);
    return out;
}

// The payload of the first box of `type` found by walking into the containers named.
QByteArray payloadOf(const QByteArray &bytes, const QList<QByteArray> &path)
{
    // `from` and `to` bound the range being searched. Each match narrows it to that box's content,
    // so the next name is looked for only among its children.
    qsizetype from = 0;
    qsizetype to = bytes.size();
    for (int depth = 0; depth < path.size(); ++depth) {
        qsizetype at = from;
        bool found = false;
        while (at + 8 <= to) {
            const quint32 size = qFromBigEndian<quint32>(bytes.constData() + at);
            // Sizes 0 and 1 have special meanings in the format and aren't followed here. Stopping
            // also keeps a zero size from looping forever, since `at` would not move.
            if (size < 8) {
                break;
            }
            if (bytes.mid(at + 4, 4) == path[depth]) {
                // `meta` is a full box, so its children begin after four more bytes of version and
                // flags. For other full boxes, such as `iloc`, those bytes stay at the front of
                // the returned payload.
                from = at + 8 + (path[depth] == "meta" ? 4 : 0);
                to = at + size;
                found = true;
                break;
            }
            at += size;
        }
        if (!found) {
            qFatal("no %s box", path[depth].constData());
        }
    }
    return bytes.mid(from, to - from);
}

// The HEVC configuration box and coded picture of a small HEIC written by the library.
struct Tile
{
    QByteArray hvcC;
    QByteArray data;
};

Tile heicTile(const QString &folder)
{
    const QString path = TestMedia::writeImage(QDir(folder).filePath("tile.heic"), 64, 64);
    const QByteArray bytes = readAll(path);
    Tile tile;
    // payloadOf strips the header, so the box is wrapped again to be ready for the new property
    // container.
    tile.hvcC = box("hvcC", payloadOf(bytes, {"meta", "iprp", "ipco", "hvcC"}));
    // The coded picture is the longest single extent the location box lists (the other items are
    // metadata); the box is version 0 or 1 with no index fields.
    const QByteArray iloc = payloadOf(bytes, {"meta", "iloc"});
    // Byte 0 is the version and bytes 1 to 3 are flags. Bytes 4 and 5 hold field widths in
    // half-bytes: 0x44 in byte 4 means four-byte offsets and four-byte lengths.
    const int version = quint8(iloc[0]);
    const int offsetSize = quint8(iloc[4]) >> 4;
    const int lengthSize = quint8(iloc[4]) & 0x0F;
    const int baseSize = quint8(iloc[5]) >> 4;
    qsizetype at = 6;
    // Reads a big-endian number of `size` bytes at the cursor and moves past it. A width of 0
    // reads nothing and gives 0, which is right for a base offset the box leaves out.
    auto field = [&](int size) {
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            value = (value << 8) | quint8(iloc[at + i]);
        }
        at += size;
        return value;
    };
    const quint64 items = field(2);
    quint64 offset = 0;
    quint64 length = 0;
    for (quint64 i = 0; i < items; ++i) {
        // The item's ID, its construction method (from version 1 on) and its data reference are
        // not needed, but each must be read to bring the cursor to the base offset.
        field(2);
        if (version >= 1) {
            field(2);
        }
        field(2);
        const quint64 base = field(baseSize);
        const quint64 extents = field(2);
        for (quint64 e = 0; e < extents; ++e) {
            const quint64 extentOffset = base + field(offsetSize);
            const quint64 extentLength = field(lengthSize);
            if (extentLength > length) {
                offset = extentOffset;
                length = extentLength;
            }
        }
    }
    tile.data = bytes.mid(qsizetype(offset), qsizetype(length));
    QFile::remove(path);
    return tile;
}

// A HEIC whose primary item is a 2 × 2 grid of one 64 × 64 tile used four times.
QString gridHEIC(const QString &folder, const QString &name, quint32 gridSide, quint32 ispeSide)
{
    // `gridSide` goes into the grid's own data and `ispeSide` into its size property. Equal values
    // give a consistent file; different ones make the two places disagree.
    const Tile tile = heicTile(folder);
    const QByteArray ftyp = box("ftyp", QByteArray("heic") + big32(0) + "mif1heic");
    const QByteArray hdlr =
        fullBox("hdlr", 0, big32(0) + "pict" + QByteArray(12, '\0') + QByteArray(1, '\0'));
    const QByteArray pitm = fullBox("pitm", 0, big16(1));
    const QByteArray infeGrid = fullBox("infe", 2, big16(1) + big16(0) + "grid" + QByteArray(1, '\0'));
    const QByteArray infeTile = fullBox("infe", 2, big16(2) + big16(0) + "hvc1" + QByteArray(1, '\0'));
    const QByteArray iinf = fullBox("iinf", 0, big16(2) + infeGrid + infeTile);
    // Item 1, the grid, refers to four inputs that are all item 2, so a single coded picture fills
    // each cell and the real picture is 2 × 64 = 128 pixels a side.
    const QByteArray iref =
        fullBox("iref", 0, box("dimg", big16(1) + big16(4) + big16(2) + big16(2) + big16(2) + big16(2)));
    const QByteArray ispeTile = fullBox("ispe", 0, big32(64) + big32(64));
    const QByteArray ispeGrid = fullBox("ispe", 0, big32(ispeSide) + big32(ispeSide));
    const QByteArray ipco = box("ipco", tile.hvcC + ispeTile + ispeGrid);
    // Property 1 is hvcC, 2 the tile's size, 3 the grid's size; the high bit marks essential.
    const QByteArray ipma =
        fullBox("ipma", 0,
                big32(2) + big16(1) + QByteArray(1, 1) + QByteArray(1, char(3)) + big16(2) +
                    QByteArray(1, 2) + QByteArray(1, char(0x81)) + QByteArray(1, char(2)));
    const QByteArray iprp = box("iprp", ipco + ipma);
    // The grid's own data: version, flags (32-bit sizes), rows − 1, columns − 1, width, height.
    const QByteArray grid = QByteArray(1, '\0') + QByteArray(1, 1) + QByteArray(1, 1) + QByteArray(1, 1) +
                            big32(gridSide) + big32(gridSide);
    // The location box is laid out with placeholder offsets first, since they depend on its size.
    auto ilocFor = [&](quint32 gridOffset, quint32 tileOffset) {
        // 0x44 selects four-byte offsets and lengths, and the zero byte after it means no base
        // offset. As the widths are fixed, the box has the same size whatever offsets it holds,
        // which makes the first layout with zeros a valid measurement.
        return fullBox("iloc", 0,
                       QByteArray(1, char(0x44)) + QByteArray(1, '\0') + big16(2) + big16(1) + big16(0) +
                           big16(1) + big32(gridOffset) + big32(quint32(grid.size())) + big16(2) + big16(0) +
                           big16(1) + big32(tileOffset) + big32(quint32(tile.data.size())));
    };
    auto metaFor = [&](const QByteArray &iloc) {
        return fullBox("meta", 0, hdlr + pitm + iloc + iinf + iref + iprp);
    };
    // Offsets count from the start of the file, and the 8 skips the `mdat` header. The grid's 12
    // bytes come first, so the tile starts at mdatStart + 12.
    const qsizetype mdatStart = ftyp.size() + metaFor(ilocFor(0, 0)).size() + 8;
    const QByteArray meta = metaFor(ilocFor(quint32(mdatStart), quint32(mdatStart + grid.size())));
    const QByteArray file = ftyp + meta + box("mdat", grid + tile.data);
    return FixtureTree::writeFile(folder, name, file);
}

} // namespace

QString lyingJPEG(const QString &folder)
{
    const QString path =
        TestMedia::writeImage(QDir(folder).filePath("lying.jpg"), 8, 8, {.grey = true, .quality = 10});
    QByteArray bytes = readAll(path);
    // The frame header follows its marker and length: precision, height, width.
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    if (frame < 0) {
        qFatal("no baseline frame header");
    }
    // From the marker on there are two marker bytes, two length bytes and one precision byte,
    // which puts the height at 5 and the width at 7. Both are 16-bit fields, so 65,500 fits.
    putBig16(bytes, frame + 5, 65500);
    putBig16(bytes, frame + 7, 65500);
    return FixtureTree::writeFile(folder, "lying.jpg", bytes);
}

QString lyingPNG(const QString &folder)
{
    const QString path = TestMedia::writeImage(QDir(folder).filePath("lying.png"), 16, 16);
    QByteArray bytes = readAll(path);
    // IHDR's data starts at byte 16 and its checksum, over type and data, at byte 29.
    putBig32(bytes, 16, 60000);
    putBig32(bytes, 20, 60000);
    // The 17 bytes from byte 12 are the four type bytes and IHDR's 13 data bytes. The checksum
    // must come after both sizes are written; otherwise a decoder could reject the file as corrupt
    // before it considers the size.
    putBig32(bytes, 29, crc32(QByteArrayView(bytes).sliced(12, 17)));
    return FixtureTree::writeFile(folder, "lying.png", bytes);
}

QString lyingWebP(const QString &folder)
{
    const QString path = TestMedia::writeImage(QDir(folder).filePath("lying.webp"), 16, 16);
    QByteArray bytes = readAll(path);
    const quint32 side = 16383;
    if (bytes.mid(12, 4) == "VP8X") {
        // The canvas size, less one, in 24-bit little-endian fields.
        for (int i = 0; i < 3; ++i) {
            // The stored value is 16,382, or 0x3FFE, so each field becomes FE 3F 00: width at byte
            // 24, height at byte 27.
            bytes[24 + i] = char(((side - 1) >> (8 * i)) & 0xFF);
            bytes[27 + i] = char(((side - 1) >> (8 * i)) & 0xFF);
        }
    }
    const qsizetype start = bytes.indexOf("\x9D\x01\x2A");
    if (start < 0) {
        qFatal("no lossy frame in the WebP");
    }
    // The three-byte start code comes right before the frame's width and height. Each is 14 bits
    // with two scaling bits above; 16,383 is 0x3FFF, which fills the 14 and leaves the scaling at
    // zero.
    qToLittleEndian(quint16(side), bytes.data() + start + 3);
    qToLittleEndian(quint16(side), bytes.data() + start + 5);
    return FixtureTree::writeFile(folder, "lying.webp", bytes);
}

QString oversizedGridHEIC(const QString &folder)
{
    return gridHEIC(folder, "grid.heic", 60000, 128);
}

QString honestGridHEIC(const QString &folder)
{
    return gridHEIC(folder, "honest-grid.heic", 128, 128);
}

QString blackPNG(const QString &folder, int side)
{
    ImageCodec::initialise();
    const QString path = QDir(folder).filePath(QStringLiteral("black-%1.png").arg(side));
    // libvips computes nothing until pngsave asks for rows, so the picture is never held whole: at
    // a side of 30,000 it would take 2.7 billion bytes. The `copy` changes only the colour tag,
    // marking the three plain bands as RGB.
    vips::VImage::black(side, side, vips::VImage::option()->set("bands", 3))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .pngsave(QFile::encodeName(path).constData(), vips::VImage::option()->set("compression", 9));
    return path;
}

QString cutJPEG(const QString &folder, int bytes)
{
    // The uncut whole.jpg stays in the folder beside the cut one, so a test that adds the whole
    // folder gets both.
    const QString path = TestMedia::writeImage(QDir(folder).filePath("whole.jpg"), 300, 200);
    const QByteArray whole = readAll(path);
    return FixtureTree::writeFile(folder, QStringLiteral("cut-%1.jpg").arg(bytes),
                                  whole.left(whole.size() - bytes));
}

} // namespace HostilePhotos
