#include "WebPEncoder.h"

#include "ImageCodec.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vips/vips8>
#include <webp/encode.h>

using vips::VError;
using vips::VImage;

namespace WebPEncoder {

namespace {

// The saver's defaults for a lossy file: libwebp's default preset at the given quality, effort
// (method) 4, alpha kept at full quality, plain rather than "smart" chroma subsampling.
constexpr WebPPreset kPreset = WEBP_PRESET_DEFAULT;
constexpr int kMethod = 4;
constexpr int kAlphaQuality = 100;
// libwebp's low-memory mode stays off. At effort 4 the encoder records every coded token of the
// picture before it writes any, about 5 bytes per pixel of a detailed photo (62 MB for 12
// megapixels at Q 92), and then writes them in one pass. The low-memory mode drops that buffer but
// runs a whole extra analysis pass instead: on the same photo it cost 36% more processor time and
// made a slightly different, 0.1% larger file, where this way the picture is the saver's own byte
// for byte.
constexpr bool kLowMemory = false;

struct PictureDelete
{
    void operator()(WebPPicture *picture) const
    {
        WebPPictureFree(picture);
        delete picture;
    }
};
using Picture = std::unique_ptr<WebPPicture, PictureDelete>;

Picture newPicture()
{
    Picture picture(new WebPPicture{});
    if (!WebPPictureInit(picture.get())) {
        return {};
    }
    return picture;
}

bool encodable(const VImage &image)
{
    return image.format() == VIPS_FORMAT_UCHAR && (image.bands() == 3 || image.bands() == 4);
}

void copyRows(uint8_t *target, int targetStride, const uint8_t *source, int sourceStride, int rowBytes,
              int rows)
{
    for (int row = 0; row < rows; ++row) {
        std::memcpy(target + ptrdiff_t(row) * targetStride, source + ptrdiff_t(row) * sourceStride,
                    size_t(rowBytes));
    }
}

// Fills a new YUV 4:2:0 picture (with an alpha plane for four bands) from the image, reading and
// converting `stripRows` rows at a time with libwebp's own converter. Each strip is converted in a
// small picture of its own and its planes copied into place.
Picture fillPicture(const VImage &image, int stripRows)
{
    const int width = image.width();
    const int height = image.height();
    // Checked before anything is decoded: libwebp refuses larger pictures only once they are whole.
    if (!encodable(image) || stripRows < 2 || stripRows % 2 != 0 || width > WEBP_MAX_DIMENSION ||
        height > WEBP_MAX_DIMENSION) {
        return {};
    }
    const bool alpha = image.bands() == 4;
    Picture target = newPicture();
    if (!target) {
        return {};
    }
    target->use_argb = 0;
    target->colorspace = alpha ? WEBP_YUV420A : WEBP_YUV420;
    target->width = width;
    target->height = height;
    Picture strip = newPicture();
    if (!strip || !WebPPictureAlloc(target.get())) {
        return {};
    }
    const int uvWidth = (width + 1) / 2;
    const vips::VRegion region = image.region();
    for (int top = 0; top < height; top += stripRows) {
        const int rows = std::min(stripRows, height - top);
        region.prepare(0, top, width, rows);
        strip->use_argb = 0;
        strip->width = width;
        strip->height = rows;
        const int stride = int(region.stride());
        const bool imported = alpha ? WebPPictureImportRGBA(strip.get(), region.addr(0, top), stride)
                                    : WebPPictureImportRGB(strip.get(), region.addr(0, top), stride);
        if (!imported) {
            return {};
        }
        copyRows(target->y + ptrdiff_t(top) * target->y_stride, target->y_stride, strip->y, strip->y_stride,
                 width, rows);
        const int uvTop = top / 2;
        const int uvRows = (rows + 1) / 2;
        copyRows(target->u + ptrdiff_t(uvTop) * target->uv_stride, target->uv_stride, strip->u,
                 strip->uv_stride, uvWidth, uvRows);
        copyRows(target->v + ptrdiff_t(uvTop) * target->uv_stride, target->uv_stride, strip->v,
                 strip->uv_stride, uvWidth, uvRows);
        if (alpha) {
            uint8_t *destination = target->a + ptrdiff_t(top) * target->a_stride;
            if (strip->a) {
                copyRows(destination, target->a_stride, strip->a, strip->a_stride, width, rows);
            } else {
                // The converter leaves out the alpha plane of a strip that is wholly opaque.
                for (int row = 0; row < rows; ++row) {
                    std::memset(destination + ptrdiff_t(row) * target->a_stride, 0xff, size_t(width));
                }
            }
        }
    }
    return target;
}

bool encodePicture(WebPPicture *picture, int q, WebPWriterFunction writer, void *sink)
{
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigPreset(&config, kPreset, float(std::clamp(q, 1, 100)))) {
        return false;
    }
    config.method = kMethod;
    config.alpha_quality = kAlphaQuality;
    config.low_memory = kLowMemory ? 1 : 0;
    if (!WebPValidateConfig(&config)) {
        return false;
    }
    picture->writer = writer;
    picture->custom_ptr = sink;
    // The encoder asks between its passes whether to go on, so a stop ends even the long encode
    // of a very large picture at once.
    const std::stop_token stop = ImageCodec::currentStop();
    picture->user_data = const_cast<std::stop_token *>(&stop);
    picture->progress_hook = [](int, const WebPPicture *encoding) {
        return static_cast<const std::stop_token *>(encoding->user_data)->stop_requested() ? 0 : 1;
    };
    return WebPEncode(&config, picture) != 0;
}

// Where the encoder's file goes: straight to the bytes or the file, or through an Extender first.
struct Sink
{
    QByteArray *bytes = nullptr;
    QFile *file = nullptr;
    Extender *extender = nullptr;

    bool write(QByteArrayView data) const
    {
        if (bytes) {
            bytes->append(data);
            return true;
        }
        return data.isEmpty() || file->write(data.data(), qint64(data.size())) == qint64(data.size());
    }
};

int writeToSink(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    const auto *sink = static_cast<const Sink *>(picture->custom_ptr);
    const QByteArrayView piece(reinterpret_cast<const char *>(data), qsizetype(size));
    return sink->write(sink->extender ? QByteArrayView(sink->extender->feed(piece)) : piece) ? 1 : 0;
}

void appendLittle32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(char((value >> shift) & 0xFF));
    }
}

void appendLittle24(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 24; shift += 8) {
        out.append(char((value >> shift) & 0xFF));
    }
}

// One RIFF chunk, padded to an even length.
QByteArray chunk(const char fourcc[4], const QByteArray &data)
{
    QByteArray out(fourcc, 4);
    appendLittle32(out, quint32(data.size()));
    out.append(data);
    if (data.size() % 2 != 0) {
        out.append('\0');
    }
    return out;
}

// The VP8X flags for an EXIF and an XMP chunk, and for alpha, which the encoder's own flags carry.
constexpr quint8 kAlphaFlag = 0x10;
constexpr quint8 kEXIFFlag = 0x08;
constexpr quint8 kXMPFlag = 0x04;

QByteArray packed(const uint8_t *plane, int stride, int rowBytes, int rows)
{
    QByteArray bytes(qsizetype(rowBytes) * rows, Qt::Uninitialized);
    copyRows(reinterpret_cast<uint8_t *>(bytes.data()), rowBytes, plane, stride, rowBytes, rows);
    return bytes;
}

} // namespace

std::optional<Planes> planes(const VImage &image, int stripRows)
{
    try {
        const Picture picture = fillPicture(image, stripRows);
        if (!picture) {
            return std::nullopt;
        }
        const int uvWidth = (picture->width + 1) / 2;
        const int uvHeight = (picture->height + 1) / 2;
        Planes result;
        result.width = picture->width;
        result.height = picture->height;
        result.y = packed(picture->y, picture->y_stride, picture->width, picture->height);
        result.u = packed(picture->u, picture->uv_stride, uvWidth, uvHeight);
        result.v = packed(picture->v, picture->uv_stride, uvWidth, uvHeight);
        if (picture->a) {
            result.a = packed(picture->a, picture->a_stride, picture->width, picture->height);
        }
        return result;
    } catch (const VError &) {
        vips_error_clear();
        return std::nullopt;
    }
}

Extender::Extender(const ImageMetadata &metadata, int width, int height)
    : m_exif(metadata.exif)
    , m_xmp(metadata.xmp)
    , m_width(width)
    , m_height(height)
{}

QByteArray Extender::feed(QByteArrayView piece)
{
    if (m_headDone) {
        m_bodyBytes += piece.size();
        return piece.toByteArray();
    }
    m_head.append(piece);
    // The RIFF header and the first chunk's header; all of a VP8X chunk when that comes first.
    if (m_head.size() < 20) {
        return {};
    }
    const bool extended = QByteArrayView(m_head).sliced(12, 4) == QByteArrayView("VP8X");
    if (extended && m_head.size() < kHeaderBytes) {
        return {};
    }
    m_headDone = true;
    m_valid = m_head.startsWith("RIFF") && QByteArrayView(m_head).sliced(8, 4) == QByteArrayView("WEBP");
    m_encoderFlags = extended ? quint8(m_head[20]) : 0;
    QByteArray body = m_head.sliced(extended ? kHeaderBytes : 12);
    m_head.clear();
    m_bodyBytes += body.size();
    return body;
}

QByteArray Extender::trailer() const
{
    QByteArray out;
    if (!m_exif.isEmpty()) {
        out += chunk("EXIF", m_exif);
    }
    if (!m_xmp.isEmpty()) {
        out += chunk("XMP ", m_xmp);
    }
    return out;
}

std::optional<QByteArray> Extender::header() const
{
    if (!m_valid || m_width < 1 || m_height < 1) {
        return std::nullopt;
    }
    const quint8 flags = quint8((m_encoderFlags & kAlphaFlag) | (m_exif.isEmpty() ? 0 : kEXIFFlag) |
                                (m_xmp.isEmpty() ? 0 : kXMPFlag));
    QByteArray out("RIFF");
    appendLittle32(out, quint32(4 + 18 + m_bodyBytes + trailer().size()));
    out.append("WEBP");
    out.append("VP8X");
    appendLittle32(out, 10);
    out.append(char(flags));
    out.append(QByteArray(3, '\0'));
    appendLittle24(out, quint32(m_width - 1));
    appendLittle24(out, quint32(m_height - 1));
    return out;
}

std::optional<QByteArray> encode(const VImage &image, int q, const ImageMetadata &metadata)
{
    try {
        const Picture picture = fillPicture(image, kStripRows);
        QByteArray bytes;
        Extender extender(metadata, image.width(), image.height());
        const bool extend = !metadata.exif.isEmpty() || !metadata.xmp.isEmpty();
        // Room for the extended header, written once the rest is known.
        if (extend) {
            bytes = QByteArray(Extender::kHeaderBytes, '\0');
        }
        const Sink sink{&bytes, nullptr, extend ? &extender : nullptr};
        if (!picture || !encodePicture(picture.get(), q, &writeToSink, const_cast<Sink *>(&sink)) ||
            bytes.isEmpty()) {
            return std::nullopt;
        }
        if (extend) {
            bytes.append(extender.trailer());
            const std::optional<QByteArray> header = extender.header();
            if (!header) {
                return std::nullopt;
            }
            bytes.replace(0, header->size(), *header);
        }
        return bytes;
    } catch (const VError &) {
        vips_error_clear();
        return std::nullopt;
    }
}

bool encodeToFile(const VImage &image, int q, const QString &path, const ImageMetadata &metadata)
{
    if (!encodable(image)) {
        return false;
    }
    QFile file(path);
    // Opened first, so a destination that cannot be written costs no decoding.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    bool written = false;
    try {
        const Picture picture = fillPicture(image, kStripRows);
        Extender extender(metadata, image.width(), image.height());
        const bool extend = !metadata.exif.isEmpty() || !metadata.xmp.isEmpty();
        const Sink sink{nullptr, &file, extend ? &extender : nullptr};
        // The extended header goes in front once the rest is known; its room is kept meanwhile.
        written = picture && (!extend || sink.write(QByteArray(Extender::kHeaderBytes, '\0'))) &&
                  encodePicture(picture.get(), q, &writeToSink, const_cast<Sink *>(&sink));
        if (written && extend) {
            const std::optional<QByteArray> header = extender.header();
            written = header && sink.write(extender.trailer()) && file.seek(0) &&
                      file.write(*header) == header->size();
        }
        written = written && file.flush() && file.size() > 0;
    } catch (const VError &) {
        vips_error_clear();
    }
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        file.remove();
        return false;
    }
    return true;
}

} // namespace WebPEncoder
