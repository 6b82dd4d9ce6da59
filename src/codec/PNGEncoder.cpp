#include "PNGEncoder.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <libdeflate.h>
#include <limits>
#include <memory>
#include <vips/vips8>

using vips::VImage;

namespace PNGEncoder {

namespace {

// libdeflate's fastest level. On a 12-megapixel photo with the "up" filter it made a file of
// 23.05 MB where level 6 made 22.98 MB in a quarter more time, and the saver 27.7 MB. The "average"
// and "Paeth" filters made files 6 to 10% smaller again, but they carry a dependency from byte to
// byte along the row and cost three to four times as much as "up" to compute.
constexpr int kLevel = 1;

// PNG's filter type 2, "up": each byte minus the byte above it.
constexpr unsigned char kUpFilter = 2;

constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct CompressorDelete
{
    void operator()(libdeflate_compressor *compressor) const { libdeflate_free_compressor(compressor); }
};

void putBig32(unsigned char *at, quint32 value)
{
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// PNG's colour type for the number of bands.
unsigned char colourType(int bands)
{
    switch (bands) {
    case 1:
        return 0;
    case 2:
        return 4;
    case 3:
        return 2;
    default:
        return 6;
    }
}

// The picture's rows, each after its filter byte, read from the image a strip at a time.
std::optional<QByteArray> filteredRows(const VImage &image)
{
    const qsizetype rowBytes = qsizetype(image.width()) * image.bands();
    const qsizetype lineBytes = rowBytes + 1;
    const qsizetype height = image.height();
    if (lineBytes > std::numeric_limits<qsizetype>::max() / std::max<qsizetype>(height, 1)) {
        return std::nullopt;
    }
    QByteArray lines(lineBytes * height, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(lines.data());
    // The row above the first is zeros, so its "up" difference is the row itself.
    std::vector<unsigned char> previous(size_t(rowBytes), 0);
    const vips::VRegion region = image.region();
    for (int top = 0; top < image.height(); top += kStripRows) {
        const int rows = std::min(kStripRows, image.height() - top);
        region.prepare(0, top, image.width(), rows);
        for (int row = top; row < top + rows; ++row) {
            const auto *source = reinterpret_cast<const unsigned char *>(region.addr(0, row));
            unsigned char *line = out + qsizetype(row) * lineBytes;
            line[0] = kUpFilter;
            for (qsizetype n = 0; n < rowBytes; ++n) {
                line[n + 1] = static_cast<unsigned char>(source[n] - previous[size_t(n)]);
            }
            std::memcpy(previous.data(), source, size_t(rowBytes));
        }
    }
    return lines;
}

// Appends one chunk's length, type, data and CRC.
void appendChunk(QByteArray &file, const char type[4], const unsigned char *data, size_t length)
{
    std::array<unsigned char, 8> head{};
    putBig32(head.data(), quint32(length));
    std::memcpy(head.data() + 4, type, 4);
    file.append(reinterpret_cast<const char *>(head.data()), head.size());
    file.append(reinterpret_cast<const char *>(data), qsizetype(length));
    // libdeflate_crc32 (like zlib's crc32) answers 0 for a null buffer instead of passing the
    // running value through, so an empty chunk such as IEND must not feed it one.
    quint32 running = quint32(libdeflate_crc32(0, type, 4));
    if (length > 0) {
        running = quint32(libdeflate_crc32(running, data, length));
    }
    std::array<unsigned char, 4> crc{};
    putBig32(crc.data(), running);
    file.append(reinterpret_cast<const char *>(crc.data()), crc.size());
}

// The picture's colour profile as an iCCP chunk's data: a keyword, its terminator, the
// compression method (0, zlib) and the compressed profile. None when the picture has no profile.
std::optional<QByteArray> profileChunk(const VImage &image, libdeflate_compressor *compressor)
{
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) {
        return QByteArray();
    }
    size_t length = 0;
    const void *profile = image.get_blob(VIPS_META_ICC_NAME, &length);
    static constexpr char kKeyword[] = "ICC profile";
    QByteArray chunk(kKeyword, sizeof kKeyword); // the keyword with its terminating zero
    chunk.append('\0');                          // compression method: zlib
    const size_t bound = libdeflate_zlib_compress_bound(compressor, length);
    const qsizetype start = chunk.size();
    chunk.resize(start + qsizetype(bound));
    const size_t compressed =
        libdeflate_zlib_compress(compressor, profile, length, chunk.data() + start, bound);
    if (compressed == 0) {
        return std::nullopt;
    }
    chunk.resize(start + qsizetype(compressed));
    return chunk;
}

} // namespace

bool encodable(const VImage &image)
{
    const VipsInterpretation space = image.interpretation();
    const bool greyOrColour = space == VIPS_INTERPRETATION_sRGB || space == VIPS_INTERPRETATION_B_W ||
                              space == VIPS_INTERPRETATION_RGB || space == VIPS_INTERPRETATION_MULTIBAND;
    const bool bandsFit = image.bands() >= 1 && image.bands() <= 4 &&
                          (space == VIPS_INTERPRETATION_B_W) == (image.bands() <= 2);
    return image.format() == VIPS_FORMAT_UCHAR && greyOrColour && bandsFit && image.width() > 0 &&
           image.height() > 0 && image.width() <= std::numeric_limits<int>::max() / 4;
}

QByteArray metadataChunks(const ImageMetadata &metadata)
{
    QByteArray chunks;
    if (!metadata.exif.isEmpty() && metadata.exif.size() < std::numeric_limits<qint32>::max()) {
        appendChunk(chunks, "eXIf", reinterpret_cast<const unsigned char *>(metadata.exif.constData()),
                    size_t(metadata.exif.size()));
    }
    if (!metadata.xmp.isEmpty() && metadata.xmp.size() < std::numeric_limits<qint32>::max() - 32) {
        // The keyword XMP readers look for, uncompressed, no language and no translated keyword.
        static constexpr char kKeyword[] = "XML:com.adobe.xmp";
        QByteArray text(kKeyword, sizeof kKeyword);
        text.append(QByteArray(4, '\0'));
        text.append(metadata.xmp);
        appendChunk(chunks, "iTXt", reinterpret_cast<const unsigned char *>(text.constData()),
                    size_t(text.size()));
    }
    return chunks;
}

std::optional<QByteArray> withMetadata(const QByteArray &png, const ImageMetadata &metadata)
{
    // The signature and the header chunk: its length, type, 13 bytes of data and the CRC.
    constexpr qsizetype kHeaderEnd = qsizetype(kSignature.size()) + 8 + 13 + 4;
    if (png.size() < kHeaderEnd ||
        QByteArrayView(png).first(qsizetype(kSignature.size())) !=
            QByteArrayView(reinterpret_cast<const char *>(kSignature.data()), qsizetype(kSignature.size())) ||
        QByteArrayView(png).sliced(kSignature.size() + 4, 4) != QByteArrayView("IHDR")) {
        return std::nullopt;
    }
    const QByteArray chunks = metadataChunks(metadata);
    if (chunks.isEmpty()) {
        return png;
    }
    QByteArray out;
    out.reserve(png.size() + chunks.size());
    out.append(QByteArrayView(png).first(kHeaderEnd));
    out.append(chunks);
    out.append(QByteArrayView(png).sliced(kHeaderEnd));
    return out;
}

std::optional<QByteArray> encode(const VImage &image, const ImageMetadata &metadata)
{
    if (!encodable(image)) {
        return std::nullopt;
    }
    std::optional<QByteArray> lines;
    try {
        lines = filteredRows(image);
    } catch (const vips::VError &) {
        return std::nullopt;
    }
    if (!lines) {
        return std::nullopt;
    }
    const std::unique_ptr<libdeflate_compressor, CompressorDelete> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (!compressor) {
        return std::nullopt;
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), size_t(lines->size()));
    constexpr size_t kFrame = kSignature.size() + (12 + 13) + 12 + 12;
    if (bound > size_t(std::numeric_limits<qint32>::max()) - kFrame) {
        return std::nullopt;
    }

    QByteArray file;
    file.reserve(qsizetype(kFrame + bound) + metadata.exif.size() + metadata.xmp.size() + 64);
    file.append(reinterpret_cast<const char *>(kSignature.data()), kSignature.size());
    std::array<unsigned char, 13> header{};
    putBig32(header.data(), quint32(image.width()));
    putBig32(header.data() + 4, quint32(image.height()));
    header[8] = 8;
    header[9] = colourType(image.bands());
    appendChunk(file, "IHDR", header.data(), header.size());
    // A colour profile must come before the picture data.
    const std::optional<QByteArray> profile = profileChunk(image, compressor.get());
    if (!profile) {
        return std::nullopt;
    }
    if (!profile->isEmpty()) {
        appendChunk(file, "iCCP", reinterpret_cast<const unsigned char *>(profile->constData()),
                    size_t(profile->size()));
    }
    // EXIF must come before the picture data too.
    file.append(metadataChunks(metadata));

    // The compressed data goes straight into place after the chunk's length and type.
    const qsizetype idat = file.size();
    file.resize(idat + 8 + qsizetype(bound));
    auto *data = reinterpret_cast<unsigned char *>(file.data() + idat + 8);
    const size_t compressed =
        libdeflate_zlib_compress(compressor.get(), lines->constData(), size_t(lines->size()), data, bound);
    lines.reset();
    if (compressed == 0) {
        return std::nullopt;
    }
    putBig32(reinterpret_cast<unsigned char *>(file.data() + idat), quint32(compressed));
    std::memcpy(file.data() + idat + 4, "IDAT", 4);
    file.resize(idat + 8 + qsizetype(compressed));
    std::array<unsigned char, 4> crc{};
    putBig32(crc.data(), quint32(libdeflate_crc32(libdeflate_crc32(0, "IDAT", 4), data, compressed)));
    file.append(reinterpret_cast<const char *>(crc.data()), crc.size());
    appendChunk(file, "IEND", nullptr, 0);
    return file;
}

bool encodeToFile(const VImage &image, const QString &path, const ImageMetadata &metadata)
{
    const std::optional<QByteArray> bytes = encode(image, metadata);
    if (!bytes) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*bytes) != bytes->size() ||
        !file.flush()) {
        file.close();
        file.remove();
        return false;
    }
    return true;
}

} // namespace PNGEncoder
