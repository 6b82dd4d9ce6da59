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

int appendToBytes(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    static_cast<QByteArray *>(picture->custom_ptr)
        ->append(reinterpret_cast<const char *>(data), qsizetype(size));
    return 1;
}

int writeToFile(const uint8_t *data, size_t size, const WebPPicture *picture)
{
    auto *file = static_cast<QFile *>(picture->custom_ptr);
    return size == 0 || file->write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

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

std::optional<QByteArray> encode(const VImage &image, int q)
{
    try {
        const Picture picture = fillPicture(image, kStripRows);
        QByteArray bytes;
        if (!picture || !encodePicture(picture.get(), q, &appendToBytes, &bytes) || bytes.isEmpty()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const VError &) {
        vips_error_clear();
        return std::nullopt;
    }
}

bool encodeToFile(const VImage &image, int q, const QString &path)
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
        written = picture && encodePicture(picture.get(), q, &writeToFile, &file) && file.flush() &&
                  file.size() > 0;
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
