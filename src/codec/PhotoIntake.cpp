#include "PhotoIntake.h"

#include <QList>
#include <algorithm>
#include <array>
#include <limits>

namespace PhotoIntake {

namespace {

constexpr qint64 kMaxBytes = std::numeric_limits<qint64>::max();

// Products of declared sizes saturate instead of overflowing: a header can claim anything.
qint64 times(qint64 a, qint64 b)
{
    qint64 product = 0;
    if (a < 0 || b < 0 || __builtin_mul_overflow(a, b, &product)) {
        return kMaxBytes;
    }
    return product;
}

qint64 plus(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return kMaxBytes;
    }
    return sum;
}

qint64 ceilDiv(qint64 a, qint64 b)
{
    return b <= 0 ? 0 : a / b + (a % b != 0 ? 1 : 0);
}

class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : m_bytes(bytes)
    {}

    bool has(qint64 at, qint64 count) const
    {
        return at >= 0 && count >= 0 && at <= m_bytes.size() && count <= m_bytes.size() - at;
    }
    int byte(qint64 at) const { return has(at, 1) ? quint8(m_bytes[at]) : -1; }
    qint64 bigEndian(qint64 at, int count) const
    {
        if (!has(at, count)) {
            return -1;
        }
        qint64 value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | quint8(m_bytes[at + i]);
        }
        return value;
    }
    qint64 littleEndian(qint64 at, int count) const
    {
        if (!has(at, count)) {
            return -1;
        }
        qint64 value = 0;
        for (int i = count - 1; i >= 0; --i) {
            value = (value << 8) | quint8(m_bytes[at + i]);
        }
        return value;
    }
    bool matches(qint64 at, QByteArrayView text) const
    {
        return has(at, text.size()) && m_bytes.sliced(at, text.size()) == text;
    }

private:
    QByteArrayView m_bytes;
};

// One JPEG frame component: its sampling factors.
struct JPEGComponent
{
    int id = 0;
    int h = 1;
    int v = 1;
};

bool isStartOfFrame(int marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// A progressive or multi-scan JPEG is decoded by first gathering every block's coefficients (64
// values of two bytes each, per block of each component, padded to whole units of sampling); the
// decoder can only hand out rows once the last scan has been read. A baseline JPEG whose first scan
// holds every component is decoded a row of blocks at a time. The smallest data that can encode a
// scan is one bit per block: each block carries at least a DC difference code, and a Huffman code
// is never shorter than a bit. An arithmetic-coded file can be smaller, so it is not measured.
Header readJPEG(const Reader &in, qint64 fileSize)
{
    Header header;
    header.container = Container::jpeg;
    qint64 at = 2;
    int frameMarker = -1;
    std::array<JPEGComponent, 4> components{};
    int componentCount = 0;
    for (;;) {
        // Fill bytes (0xFF) may stand before any marker.
        if (in.byte(at) != 0xFF) {
            return header;
        }
        while (in.byte(at) == 0xFF) {
            ++at;
        }
        const int marker = in.byte(at);
        ++at;
        if (marker < 0 || marker == 0xD9) {
            return header;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue;
        }
        const qint64 length = in.bigEndian(at, 2);
        if (length < 2) {
            return header;
        }
        const qint64 segment = at + 2;
        const qint64 next = at + length;
        if (isStartOfFrame(marker)) {
            if (frameMarker >= 0 || !in.has(segment, 6)) {
                return header;
            }
            frameMarker = marker;
            header.height = in.bigEndian(segment + 1, 2);
            header.width = in.bigEndian(segment + 3, 2);
            componentCount = in.byte(segment + 5);
            if (componentCount < 1 || componentCount > 4 || !in.has(segment + 6, 3 * componentCount)) {
                return header;
            }
            for (int i = 0; i < componentCount; ++i) {
                const int sampling = in.byte(segment + 6 + 3 * i + 1);
                components[size_t(i)] = {in.byte(segment + 6 + 3 * i), sampling >> 4, sampling & 0x0F};
                if (components[size_t(i)].h < 1 || components[size_t(i)].h > 4 ||
                    components[size_t(i)].v < 1 || components[size_t(i)].v > 4) {
                    return header;
                }
            }
            const bool progressive =
                frameMarker == 0xC2 || frameMarker == 0xC6 || frameMarker == 0xCA || frameMarker == 0xCE;
            header.rowByRow = !progressive;
        } else if (marker == 0xDA) {
            if (frameMarker < 0 || header.width <= 0 || header.height <= 0) {
                return header;
            }
            const int scanCount = in.byte(segment);
            if (scanCount < 1 || scanCount > componentCount || !in.has(segment + 1, 2 * scanCount + 3)) {
                return header;
            }
            const int spectralStart = in.byte(segment + 1 + 2 * scanCount);
            int hMax = 1;
            int vMax = 1;
            for (int i = 0; i < componentCount; ++i) {
                hMax = std::max(hMax, components[size_t(i)].h);
                vMax = std::max(vMax, components[size_t(i)].v);
            }
            const qint64 unitsAcross = ceilDiv(header.width, 8LL * hMax);
            const qint64 unitsDown = ceilDiv(header.height, 8LL * vMax);
            qint64 paddedBlocks = 0;
            for (int i = 0; i < componentCount; ++i) {
                paddedBlocks = plus(paddedBlocks, times(times(unitsAcross, components[size_t(i)].h),
                                                        times(unitsDown, components[size_t(i)].v)));
            }
            if (scanCount < componentCount) {
                header.rowByRow = false;
            }
            if (!header.rowByRow) {
                header.decoderBytes = times(paddedBlocks, 128);
            }
            const bool arithmetic = frameMarker >= 0xC9;
            if (!arithmetic && spectralStart == 0) {
                qint64 scanBlocks = 0;
                if (scanCount == 1) {
                    // A scan of one component covers only that component's own blocks, unpadded.
                    const int id = in.byte(segment + 1);
                    for (int i = 0; i < componentCount; ++i) {
                        if (components[size_t(i)].id == id) {
                            const qint64 across =
                                ceilDiv(ceilDiv(times(header.width, components[size_t(i)].h), hMax), 8);
                            const qint64 down =
                                ceilDiv(ceilDiv(times(header.height, components[size_t(i)].v), vMax), 8);
                            scanBlocks = times(across, down);
                        }
                    }
                } else {
                    for (int i = 0; i < scanCount; ++i) {
                        const int id = in.byte(segment + 1 + 2 * i);
                        for (int c = 0; c < componentCount; ++c) {
                            if (components[size_t(c)].id == id) {
                                scanBlocks =
                                    plus(scanBlocks, times(times(unitsAcross, components[size_t(c)].h),
                                                           times(unitsDown, components[size_t(c)].v)));
                            }
                        }
                    }
                }
                const qint64 smallestData = scanBlocks / 8;
                header.tooShortForPicture = fileSize - next < smallestData;
            }
            return header;
        }
        at = next;
    }
}

// A PNG's picture is deflated rows, each with a filter byte in front. Deflate never packs more than
// 258 bytes into fewer than two bits, so no stream of a picture is shorter than its raw rows divided
// by 1,032; the measure here divides by 1,100 to stay clear of rounding.
Header readPNG(const Reader &in, qint64 fileSize)
{
    Header header;
    header.container = Container::png;
    if (!in.matches(12, "IHDR") || !in.has(16, 13)) {
        return header;
    }
    header.width = in.bigEndian(16, 4);
    header.height = in.bigEndian(20, 4);
    const int depth = in.byte(24);
    const int colour = in.byte(25);
    const int interlace = in.byte(28);
    header.rowByRow = interlace == 0;
    int channels = 0;
    switch (colour) {
    case 0:
    case 3:
        channels = 1;
        break;
    case 2:
        channels = 3;
        break;
    case 4:
        channels = 2;
        break;
    case 6:
        channels = 4;
        break;
    default:
        return header;
    }
    if (depth < 1 || depth > 16 || header.width <= 0 || header.height <= 0) {
        return header;
    }
    const qint64 rowBytes = plus(1, ceilDiv(times(header.width, qint64(channels) * depth), 8));
    const qint64 raw = times(rowBytes, header.height);
    // The first picture chunk marks where the compressed rows begin.
    qint64 at = 8;
    for (int chunks = 0; chunks < 100000; ++chunks) {
        const qint64 length = in.bigEndian(at, 4);
        if (length < 0 || !in.has(at + 4, 4)) {
            return header;
        }
        if (in.matches(at + 4, "IDAT")) {
            header.tooShortForPicture = fileSize - (at + 8) < raw / 1100;
            return header;
        }
        if (in.matches(at + 4, "IEND")) {
            header.tooShortForPicture = true;
            return header;
        }
        at = plus(at, plus(length, 12));
    }
    return header;
}

Header readWebP(const Reader &in)
{
    Header header;
    header.container = Container::webp;
    // The decoder writes the whole frame into memory before anything reads it.
    header.rowByRow = false;
    if (in.matches(12, "VP8X") && in.has(24, 6)) {
        header.width = in.littleEndian(24, 3) + 1;
        header.height = in.littleEndian(27, 3) + 1;
    } else if (in.matches(12, "VP8 ") && in.has(20, 10) && in.byte(23) == 0x9D && in.byte(24) == 0x01 &&
               in.byte(25) == 0x2A) {
        header.width = in.littleEndian(26, 2) & 0x3FFF;
        header.height = in.littleEndian(28, 2) & 0x3FFF;
    } else if (in.matches(12, "VP8L") && in.has(20, 5) && in.byte(20) == 0x2F) {
        const qint64 bits = in.littleEndian(21, 4);
        header.width = (bits & 0x3FFF) + 1;
        header.height = ((bits >> 14) & 0x3FFF) + 1;
    }
    return header;
}

// One box of an ISO base media file: its type and where its payload lies.
struct Box
{
    QByteArrayView type;
    qint64 payload = 0;
    qint64 end = 0;
};

// The boxes between `from` and `to`, in order, as far as they are whole in the bytes at hand.
QList<Box> boxesIn(const Reader &in, QByteArrayView bytes, qint64 from, qint64 to)
{
    QList<Box> boxes;
    qint64 at = from;
    while (at >= 0 && at + 8 <= to && boxes.size() < 4096) {
        qint64 size = in.bigEndian(at, 4);
        qint64 payload = at + 8;
        if (size == 1) {
            size = in.bigEndian(at + 8, 8);
            payload = at + 16;
        } else if (size == 0) {
            size = to - at;
        }
        if (size < payload - at || size > to - at) {
            break;
        }
        boxes.append(Box{bytes.sliced(at + 4, 4), payload, at + size});
        at += size;
    }
    return boxes;
}

const Box *find(const QList<Box> &boxes, QByteArrayView type)
{
    for (const Box &box : boxes) {
        if (box.type == type) {
            return &box;
        }
    }
    return nullptr;
}

// An item of a HEIF file that this reader follows: where its data lies and its size properties.
struct HEIFItem
{
    qint64 id = 0;
    QByteArrayView type;
    // Offset of the data in the file (construction 0) or in the idat box (construction 1).
    qint64 offset = -1;
    qint64 length = 0;
    int construction = 0;
    qint64 ispeWidth = 0;
    qint64 ispeHeight = 0;
    QList<qint64> tiles;
};

// A HEIF file declares its primary picture twice when it is a grid: once in the grid's size
// property and once in the grid itself, which the decoder trusts when it allocates the canvas. The
// larger of the two is the size that counts. A grid whose tiles cannot cover the canvas it declares
// lies about its size; the decoder would allocate the canvas and leave most of it unpainted.
Header readHEIF(const Reader &in, QByteArrayView bytes)
{
    Header header;
    header.container = Container::heif;
    const QList<Box> top = boxesIn(in, bytes, 0, bytes.size());
    const Box *meta = find(top, "meta");
    if (!meta) {
        return header;
    }
    const QList<Box> inMeta = boxesIn(in, bytes, meta->payload + 4, meta->end);
    const Box *pitm = find(inMeta, "pitm");
    const Box *iinf = find(inMeta, "iinf");
    if (!pitm || !iinf) {
        return header;
    }
    const qint64 primary =
        in.byte(pitm->payload) == 0 ? in.bigEndian(pitm->payload + 4, 2) : in.bigEndian(pitm->payload + 4, 4);
    QList<HEIFItem> items;
    const qint64 entriesAt = iinf->payload + 4 + (in.byte(iinf->payload) == 0 ? 2 : 4);
    for (const Box &infe : boxesIn(in, bytes, entriesAt, iinf->end)) {
        const int version = in.byte(infe.payload);
        if (infe.type != "infe" || version < 2) {
            continue;
        }
        const int idSize = version == 2 ? 2 : 4;
        const qint64 typeAt = infe.payload + 4 + idSize + 2;
        if (!in.has(typeAt, 4)) {
            continue;
        }
        HEIFItem entry;
        entry.id = in.bigEndian(infe.payload + 4, idSize);
        entry.type = bytes.sliced(typeAt, 4);
        items.append(entry);
    }
    auto item = [&items](qint64 id) -> HEIFItem * {
        for (HEIFItem &candidate : items) {
            if (candidate.id == id) {
                return &candidate;
            }
        }
        return nullptr;
    };
    HEIFItem *picture = item(primary);
    if (!picture) {
        return header;
    }
    if (const Box *iloc = find(inMeta, "iloc")) {
        const int version = in.byte(iloc->payload);
        const int sizes = in.byte(iloc->payload + 4);
        const int moreSizes = in.byte(iloc->payload + 5);
        const int offsetSize = sizes >> 4;
        const int lengthSize = sizes & 0x0F;
        const int baseSize = moreSizes >> 4;
        const int indexSize = (version == 1 || version == 2) ? (moreSizes & 0x0F) : 0;
        const int idSize = version < 2 ? 2 : 4;
        qint64 at = iloc->payload + 6;
        const qint64 count = in.bigEndian(at, idSize);
        at += idSize;
        for (qint64 i = 0; i < count && at > 0 && at < iloc->end; ++i) {
            const qint64 id = in.bigEndian(at, idSize);
            at += idSize;
            int construction = 0;
            if (version == 1 || version == 2) {
                construction = int(in.bigEndian(at, 2) & 0x0F);
                at += 2;
            }
            at += 2;
            const qint64 base = baseSize > 0 ? in.bigEndian(at, baseSize) : 0;
            at += baseSize;
            const qint64 extents = in.bigEndian(at, 2);
            at += 2;
            for (qint64 e = 0; e < extents && at > 0 && at < iloc->end; ++e) {
                at += indexSize;
                const qint64 offset = offsetSize > 0 ? in.bigEndian(at, offsetSize) : 0;
                at += offsetSize;
                const qint64 length = lengthSize > 0 ? in.bigEndian(at, lengthSize) : 0;
                at += lengthSize;
                if (HEIFItem *located = item(id); located && e == 0 && offset >= 0 && base >= 0) {
                    located->offset = plus(base, offset);
                    located->length = length;
                    located->construction = construction;
                }
            }
        }
    }
    if (const Box *iref = find(inMeta, "iref")) {
        const int idSize = in.byte(iref->payload) == 0 ? 2 : 4;
        for (const Box &reference : boxesIn(in, bytes, iref->payload + 4, iref->end)) {
            if (reference.type != "dimg" || in.bigEndian(reference.payload, idSize) != primary) {
                continue;
            }
            const qint64 count = in.bigEndian(reference.payload + idSize, 2);
            for (qint64 i = 0; i < count; ++i) {
                const qint64 tile = in.bigEndian(reference.payload + idSize + 2 + i * idSize, idSize);
                if (tile < 0) {
                    break;
                }
                picture->tiles.append(tile);
            }
        }
    }
    if (const Box *iprp = find(inMeta, "iprp")) {
        const QList<Box> inProperties = boxesIn(in, bytes, iprp->payload, iprp->end);
        const Box *ipco = find(inProperties, "ipco");
        const Box *ipma = find(inProperties, "ipma");
        if (ipco && ipma) {
            const QList<Box> properties = boxesIn(in, bytes, ipco->payload, ipco->end);
            const int version = in.byte(ipma->payload);
            const bool wideIndex = (in.byte(ipma->payload + 3) & 1) != 0;
            const int idSize = version < 1 ? 2 : 4;
            qint64 at = ipma->payload + 4;
            const qint64 entries = in.bigEndian(at, 4);
            at += 4;
            for (qint64 i = 0; i < entries && at > 0 && at < ipma->end; ++i) {
                HEIFItem *owner = item(in.bigEndian(at, idSize));
                at += idSize;
                const int associations = in.byte(at);
                at += 1;
                for (int a = 0; a < associations && at > 0 && at < ipma->end; ++a) {
                    const qint64 index = wideIndex ? (in.bigEndian(at, 2) & 0x7FFF) : (in.byte(at) & 0x7F);
                    at += wideIndex ? 2 : 1;
                    if (!owner || index < 1 || index > properties.size()) {
                        continue;
                    }
                    const Box &property = properties[index - 1];
                    if (property.type == "ispe" && in.has(property.payload + 4, 8)) {
                        owner->ispeWidth = in.bigEndian(property.payload + 4, 4);
                        owner->ispeHeight = in.bigEndian(property.payload + 8, 4);
                    }
                }
            }
        }
    }
    header.width = picture->ispeWidth;
    header.height = picture->ispeHeight;
    if (picture->type == "grid" && picture->offset >= 0) {
        qint64 at = picture->offset;
        if (picture->construction == 1) {
            const Box *idat = find(inMeta, "idat");
            at = idat ? plus(idat->payload, picture->offset) : -1;
        }
        const int flags = in.byte(at + 1);
        const qint64 rows = in.byte(at + 2) + 1;
        const qint64 columns = in.byte(at + 3) + 1;
        const int fieldSize = (flags & 1) ? 4 : 2;
        const qint64 gridWidth = in.bigEndian(at + 4, fieldSize);
        const qint64 gridHeight = in.bigEndian(at + 4 + fieldSize, fieldSize);
        if (rows > 0 && columns > 0 && gridWidth > 0 && gridHeight > 0) {
            header.width = std::max(header.width, gridWidth);
            header.height = std::max(header.height, gridHeight);
            if (!picture->tiles.isEmpty()) {
                const HEIFItem *tile = item(picture->tiles.first());
                if (tile && tile->ispeWidth > 0 && tile->ispeHeight > 0) {
                    header.tooShortForPicture = times(columns, tile->ispeWidth) < gridWidth ||
                                                times(rows, tile->ispeHeight) < gridHeight ||
                                                picture->tiles.size() < rows * columns;
                }
            }
        }
    }
    // The decoder holds the picture whole, at most four bytes a pixel for 8-bit pictures.
    header.decoderBytes = times(times(header.width, header.height), 4);
    return header;
}

bool isHEIFBrand(const Reader &in, qint64 at)
{
    for (const char *brand :
         {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif", "avis"}) {
        if (in.matches(at, brand)) {
            return true;
        }
    }
    return false;
}

} // namespace

Header readHeader(QByteArrayView head, qint64 fileSize)
{
    const Reader in(head);
    if (in.byte(0) == 0xFF && in.byte(1) == 0xD8) {
        return readJPEG(in, fileSize);
    }
    if (in.matches(0, "\x89PNG\r\n\x1A\n")) {
        return readPNG(in, fileSize);
    }
    if (in.matches(0, "RIFF") && in.matches(8, "WEBP")) {
        return readWebP(in);
    }
    Header header;
    if (in.matches(0, "GIF87a") || in.matches(0, "GIF89a")) {
        // The decoder composes every frame onto a canvas of the logical screen's size.
        header.container = Container::gif;
        if (in.has(6, 4)) {
            header.width = in.littleEndian(6, 2);
            header.height = in.littleEndian(8, 2);
        }
    } else if (in.matches(4, "ftyp") && isHEIFBrand(in, 8)) {
        return readHEIF(in, head);
    } else if (in.matches(0, "II*\0") || in.matches(0, "MM\0*")) {
        header.container = Container::tiff;
    } else if (in.matches(0, "BM")) {
        header.container = Container::bmp;
    }
    return header;
}

qint64 frameBytes(const Header &header, qint64 decodedBytes)
{
    if (header.rowByRow) {
        return 0;
    }
    return std::max(header.decoderBytes, std::max<qint64>(0, decodedBytes));
}

Verdict decide(const Header &header, qint64 decodedBytes, Use use, qint64 bound)
{
    if (header.tooShortForPicture) {
        return Verdict::refuseTooShort;
    }
    if (frameBytes(header, decodedBytes) > bound) {
        return Verdict::refuseTooLarge;
    }
    if (use == Use::whole && decodedBytes > bound) {
        return Verdict::refuseTooLarge;
    }
    return Verdict::decode;
}

QString describe(Verdict verdict)
{
    switch (verdict) {
    case Verdict::decode:
        return QStringLiteral("decodable");
    case Verdict::refuseTooShort:
        return QStringLiteral("the file is shorter than the picture its header declares");
    case Verdict::refuseTooLarge:
        return QStringLiteral("decoding would need more memory than one file may use");
    }
    return {};
}

} // namespace PhotoIntake
