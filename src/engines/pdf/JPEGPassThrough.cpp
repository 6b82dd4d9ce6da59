#include "JPEGPassThrough.h"

#include <QList>
#include <algorithm>
#include <array>
#include <cstring>

namespace JPEGPassThrough {

namespace {

// The example tables of the JPEG standard (Annex K), which the reference encoder scales by its
// quality setting. Only their sums matter here, so the order of the entries does not.
constexpr std::array<int, 64> kLuminance{
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55, //
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62, //
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92, //
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr std::array<int, 64> kChrominance{17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, //
                                           24, 26, 56, 99, 99, 99, 99, 99, 47, 66, 99, 99, 99, 99, 99, 99, //
                                           99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, //
                                           99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The sum of a standard table as the reference encoder scales it for a quality from 1 to 100,
// with entries kept between 1 and 255 as a baseline file needs.
constexpr qint64 scaledSum(const std::array<int, 64> &table, int quality)
{
    const int factor = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    qint64 sum = 0;
    for (const int entry : table) {
        sum += std::clamp((entry * factor + 50) / 100, 1, 255);
    }
    return sum;
}

// The markers a decoder needs nothing beyond this reader's checks for.
constexpr quint8 kStartOfImage = 0xD8;
constexpr quint8 kEndOfImage = 0xD9;
constexpr quint8 kBaseline = 0xC0;
constexpr quint8 kProgressive = 0xC2;
constexpr quint8 kHuffmanTables = 0xC4;
constexpr quint8 kQuantisationTables = 0xDB;
constexpr quint8 kRestartInterval = 0xDD;
constexpr quint8 kStartOfScan = 0xDA;
constexpr quint8 kICCSegment = 0xE2;
constexpr quint8 kAdobeSegment = 0xEE;
constexpr quint8 kComment = 0xFE;

struct Component
{
    int id = 0;
    int table = 0;
};

quint8 at(QByteArrayView data, qsizetype index)
{
    return quint8(data[index]);
}

int bigEndian16(QByteArrayView data, qsizetype index)
{
    return (at(data, index) << 8) | at(data, index + 1);
}

// Everything learnt from the segments so far.
class Reading
{
public:
    bool frame(QByteArrayView payload);
    bool quantisation(QByteArrayView payload);
    bool huffman(QByteArrayView payload) const;
    bool scan(QByteArrayView payload);
    void icc(QByteArrayView payload);
    void adobe(QByteArrayView payload);
    std::optional<JPEGPicture> finish(qint64 length) const;

private:
    bool colourIsUnambiguous() const;
    std::optional<QByteArray> profile() const;

    qint64 m_width = 0;
    qint64 m_height = 0;
    QList<Component> m_components;
    std::array<std::optional<qint64>, 4> m_tableSums;
    int m_scans = 0;
    // The Adobe segment's colour transform: 0 none, 1 YCbCr, 2 YCCK; absent without the segment.
    std::optional<int> m_adobeTransform;
    // ICC chunks by their sequence number (1…count), and the count they all announce.
    QList<QByteArrayView> m_iccChunks;
    int m_iccCount = 0;
    bool m_iccBroken = false;
};

bool Reading::frame(QByteArrayView payload)
{
    if (!m_components.isEmpty() || payload.size() < 6) {
        return false;
    }
    const int precision = at(payload, 0);
    m_height = bigEndian16(payload, 1);
    m_width = bigEndian16(payload, 3);
    const int count = at(payload, 5);
    // A height of 0 would be given later by a DNL segment, which PDF readers need not support.
    if (precision != 8 || m_height == 0 || m_width == 0 || (count != 1 && count != 3 && count != 4) ||
        payload.size() != 6 + 3 * count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype base = 6 + 3 * i;
        const int id = at(payload, base);
        const int horizontal = at(payload, base + 1) >> 4;
        const int vertical = at(payload, base + 1) & 0x0F;
        const int table = at(payload, base + 2);
        const bool repeated = std::any_of(m_components.cbegin(), m_components.cend(),
                                          [id](const Component &component) { return component.id == id; });
        if (horizontal < 1 || horizontal > 4 || vertical < 1 || vertical > 4 || table > 3 || repeated) {
            return false;
        }
        m_components.append({id, table});
    }
    return true;
}

bool Reading::quantisation(QByteArrayView payload)
{
    // Tables replaced between scans would make the quality estimate meaningless.
    if (m_scans > 0) {
        return false;
    }
    qsizetype position = 0;
    while (position < payload.size()) {
        const int precision = at(payload, position) >> 4;
        const int table = at(payload, position) & 0x0F;
        const qsizetype entrySize = precision == 0 ? 1 : 2;
        if (precision > 1 || table > 3 || payload.size() - position - 1 < 64 * entrySize) {
            return false;
        }
        ++position;
        qint64 sum = 0;
        for (int i = 0; i < 64; ++i) {
            const int entry = entrySize == 1 ? at(payload, position) : bigEndian16(payload, position);
            if (entry == 0) {
                return false;
            }
            sum += entry;
            position += entrySize;
        }
        m_tableSums[size_t(table)] = sum;
    }
    return true;
}

bool Reading::huffman(QByteArrayView payload) const
{
    qsizetype position = 0;
    while (position < payload.size()) {
        const int tableClass = at(payload, position) >> 4;
        const int table = at(payload, position) & 0x0F;
        if (tableClass > 1 || table > 3 || payload.size() - position < 17) {
            return false;
        }
        qsizetype symbols = 0;
        for (int i = 1; i <= 16; ++i) {
            symbols += at(payload, position + i);
        }
        position += 17;
        if (symbols > 256 || payload.size() - position < symbols) {
            return false;
        }
        position += symbols;
    }
    return true;
}

bool Reading::scan(QByteArrayView payload)
{
    if (m_components.isEmpty() || payload.isEmpty()) {
        return false;
    }
    const int count = at(payload, 0);
    if (count < 1 || count > 4 || payload.size() != 4 + 2 * count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const int id = at(payload, 1 + 2 * i);
        const auto component = std::find_if(m_components.cbegin(), m_components.cend(),
                                            [id](const Component &each) { return each.id == id; });
        if (component == m_components.cend() || !m_tableSums[size_t(component->table)]) {
            return false;
        }
    }
    ++m_scans;
    return true;
}

// A broken profile is remembered rather than refused at once: the picture then needs drawing.
void Reading::icc(QByteArrayView payload)
{
    static constexpr char kSignature[] = "ICC_PROFILE";
    constexpr qsizetype kHeader = sizeof kSignature + 2;
    if (payload.size() < qsizetype(sizeof kSignature) ||
        std::memcmp(payload.data(), kSignature, sizeof kSignature) != 0) {
        return;
    }
    if (payload.size() <= kHeader) {
        m_iccBroken = true;
        return;
    }
    const int sequence = at(payload, sizeof kSignature);
    const int count = at(payload, sizeof kSignature + 1);
    if (m_iccChunks.isEmpty()) {
        m_iccCount = count;
        m_iccChunks.resize(count);
    }
    if (count != m_iccCount || sequence < 1 || sequence > count || !m_iccChunks[sequence - 1].isNull()) {
        m_iccBroken = true;
        return;
    }
    m_iccChunks[sequence - 1] = payload.sliced(kHeader);
}

void Reading::adobe(QByteArrayView payload)
{
    // "Adobe", version, two flag words, then the colour transform.
    if (payload.size() >= 12 && payload.startsWith("Adobe")) {
        m_adobeTransform = at(payload, 11);
    }
}

bool Reading::colourIsUnambiguous() const
{
    switch (m_components.size()) {
    case 1:
        return true;
    case 3:
        // Without Adobe's segment, decoders guess RGB from the component names 'R', 'G', 'B' while
        // PDF readers always take YCbCr, so only such a file is left to be drawn.
        if (m_adobeTransform) {
            return *m_adobeTransform == 0 || *m_adobeTransform == 1;
        }
        return !(m_components[0].id == 'R' && m_components[1].id == 'G' && m_components[2].id == 'B');
    case 4:
        // Four components without Adobe's segment may or may not be inverted: readers differ.
        return m_adobeTransform && (*m_adobeTransform == 0 || *m_adobeTransform == 2);
    default:
        return false;
    }
}

// The joined profile; an empty one when there is none; none when it is broken or does not describe
// the picture's colours (a reader would refuse the page or show wrong colours).
std::optional<QByteArray> Reading::profile() const
{
    if (m_iccBroken) {
        return std::nullopt;
    }
    if (m_iccChunks.isEmpty()) {
        return QByteArray();
    }
    QByteArray joined;
    for (const QByteArrayView chunk : m_iccChunks) {
        if (chunk.isNull()) {
            return std::nullopt;
        }
        joined += chunk;
    }
    constexpr qsizetype kProfileHeader = 128;
    if (joined.size() < kProfileHeader) {
        return std::nullopt;
    }
    const quint32 declared = (quint32(at(joined, 0)) << 24) | (quint32(at(joined, 1)) << 16) |
                             (quint32(at(joined, 2)) << 8) | quint32(at(joined, 3));
    const QByteArrayView space = QByteArrayView(joined).sliced(16, 4);
    const QByteArrayView expected = m_components.size() == 1   ? QByteArrayView("GRAY")
                                    : m_components.size() == 3 ? QByteArrayView("RGB ")
                                                               : QByteArrayView("CMYK");
    if (qsizetype(declared) != joined.size() || space != expected) {
        return std::nullopt;
    }
    return joined;
}

std::optional<JPEGPicture> Reading::finish(qint64 length) const
{
    if (m_components.isEmpty() || m_scans == 0 || !colourIsUnambiguous()) {
        return std::nullopt;
    }
    std::optional<QByteArray> iccProfile = profile();
    if (!iccProfile) {
        return std::nullopt;
    }
    const int lumaTable = m_components[0].table;
    std::optional<qint64> chromaSum;
    for (const Component &component : m_components) {
        if (component.table != lumaTable) {
            chromaSum = m_tableSums[size_t(component.table)];
            break;
        }
    }
    JPEGPicture picture;
    picture.width = m_width;
    picture.height = m_height;
    picture.components = int(m_components.size());
    picture.invertedCMYK = m_components.size() == 4;
    picture.iccProfile = std::move(*iccProfile);
    picture.length = length;
    picture.quality = estimatedQuality(*m_tableSums[size_t(lumaTable)], chromaSum);
    return picture;
}

// The position just past the entropy-coded data that starts at `position`: at the 0xFF of the
// next marker other than a restart marker, or none when the data ends first.
std::optional<qsizetype> endOfEntropyData(QByteArrayView data, qsizetype position)
{
    while (position < data.size()) {
        const void *found = std::memchr(data.data() + position, 0xFF, size_t(data.size() - position));
        if (!found) {
            return std::nullopt;
        }
        position = static_cast<const char *>(found) - data.data();
        if (position + 1 >= data.size()) {
            return std::nullopt;
        }
        const quint8 next = at(data, position + 1);
        // A stuffed zero byte or a restart marker belongs to the data.
        if (next == 0x00 || (next >= 0xD0 && next <= 0xD7)) {
            position += 2;
            continue;
        }
        return position;
    }
    return std::nullopt;
}

// Whether a marker starts a segment this reader rejects: other coding processes (extended,
// lossless, hierarchical, arithmetic), their tables, a second start, stray restarts and the
// reserved codes.
bool isRefused(quint8 marker)
{
    const bool application = marker >= 0xE0 && marker <= 0xEF;
    return !(application || marker == kBaseline || marker == kProgressive || marker == kHuffmanTables ||
             marker == kQuantisationTables || marker == kRestartInterval || marker == kStartOfScan ||
             marker == kComment || marker == kEndOfImage);
}

} // namespace

int estimatedQuality(qint64 lumaSum, std::optional<qint64> chromaSum)
{
    static constexpr auto kSums = [] {
        std::array<std::array<qint64, 2>, 101> sums{};
        for (int quality = 1; quality <= 100; ++quality) {
            sums[size_t(quality)] = {scaledSum(kLuminance, quality), scaledSum(kChrominance, quality)};
        }
        return sums;
    }();
    const qint64 given = lumaSum + chromaSum.value_or(0);
    for (int quality = 1; quality <= 100; ++quality) {
        const qint64 standard = kSums[size_t(quality)][0] + (chromaSum ? kSums[size_t(quality)][1] : 0);
        if (standard <= given) {
            return quality;
        }
    }
    return 100;
}

std::optional<JPEGPicture> inspect(QByteArrayView data)
{
    if (data.size() < 4 || at(data, 0) != 0xFF || at(data, 1) != kStartOfImage) {
        return std::nullopt;
    }
    Reading reading;
    qsizetype position = 2;
    while (position < data.size()) {
        if (at(data, position) != 0xFF) {
            return std::nullopt;
        }
        // Any number of 0xFF fill bytes may precede a marker.
        while (position < data.size() && at(data, position) == 0xFF) {
            ++position;
        }
        if (position >= data.size()) {
            return std::nullopt;
        }
        const quint8 marker = at(data, position++);
        if (isRefused(marker)) {
            return std::nullopt;
        }
        if (marker == kEndOfImage) {
            return reading.finish(position);
        }
        if (data.size() - position < 2) {
            return std::nullopt;
        }
        const int length = bigEndian16(data, position);
        if (length < 2 || data.size() - position < length) {
            return std::nullopt;
        }
        const QByteArrayView payload = data.sliced(position + 2, length - 2);
        position += length;
        bool valid = true;
        switch (marker) {
        case kBaseline:
        case kProgressive:
            valid = reading.frame(payload);
            break;
        case kQuantisationTables:
            valid = reading.quantisation(payload);
            break;
        case kHuffmanTables:
            valid = reading.huffman(payload);
            break;
        case kRestartInterval:
            valid = payload.size() == 2;
            break;
        case kICCSegment:
            reading.icc(payload);
            break;
        case kAdobeSegment:
            reading.adobe(payload);
            break;
        case kStartOfScan: {
            valid = reading.scan(payload);
            const std::optional<qsizetype> end = valid ? endOfEntropyData(data, position) : std::nullopt;
            if (!end) {
                return std::nullopt;
            }
            position = *end;
            break;
        }
        default:
            break;
        }
        if (!valid) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace JPEGPassThrough
