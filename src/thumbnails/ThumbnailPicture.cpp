/*
 * Carries pictures from libvips into Qt and resizes them there. fromDecoded writes the pixels out
 * to memory, wraps them in a QImage and returns a deep copy, so the result doesn't depend on
 * libvips. The two sizing functions take any QImage, keep no state and hand a null picture back as
 * it came.
 */
#include "ThumbnailPicture.h"

#include "ImageCodec.h"

#include <vips/vips8>

namespace ThumbnailPicture {

std::optional<QImage> fromDecoded(const DecodedImage &decoded)
{
    const vips::VImage &image = decoded.image();
    const int bands = image.bands();
    if (image.format() != VIPS_FORMAT_UCHAR || bands < 1 || bands > 4) {
        return std::nullopt;
    }
    QImage::Format format = QImage::Format_Invalid;
    switch (bands) {
    case 1:
        format = QImage::Format_Grayscale8;
        break;
    case 2:
        // Grey with alpha has no QImage format of its own; it is widened below.
        format = QImage::Format_RGBA8888;
        break;
    case 3:
        format = QImage::Format_RGB888;
        break;
    default:
        format = QImage::Format_RGBA8888;
        break;
    }
    try {
        vips::VImage pixels = image;
        // The grey band is repeated for red, green and blue, and alpha stays last: a pixel (200,
        // 128) becomes (200, 200, 200, 128).
        if (bands == 2) {
            pixels = vips::VImage::bandjoin(
                {image.extract_band(0), image.extract_band(0), image.extract_band(0), image.extract_band(1)});
        }
        size_t size = 0;
        void *memory = pixels.write_to_memory(&size);
        const int width = pixels.width();
        const int height = pixels.height();
        // Rows are packed, so the stride must be given: three bands at 145 pixels make 435 bytes,
        // where QImage would otherwise expect a multiple of four.
        const qsizetype bytesPerLine = qsizetype(width) * pixels.bands();
        if (size < size_t(bytesPerLine) * size_t(height)) {
            g_free(memory);
            return std::nullopt;
        }
        const QImage wrapped(
            static_cast<uchar *>(memory), width, height, bytesPerLine, format,
            [](void *data) { g_free(data); }, memory);
        // The copy owns its pixels; the buffer from libvips is freed when `wrapped` goes away.
        return wrapped.copy();
    } catch (const vips::VError &) {
        vips_error_clear();
        return std::nullopt;
    }
}

QImage fittedInto(const QImage &picture, int maxPixelSize)
{
    if (picture.isNull() || (picture.width() <= maxPixelSize && picture.height() <= maxPixelSize)) {
        return picture;
    }
    return picture.scaled(maxPixelSize, maxPixelSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage atRequestedSize(const QImage &picture, QSize requested)
{
    if (picture.isNull()) {
        return picture;
    }
    const int width = requested.width();
    const int height = requested.height();
    if (width > 0 && height > 0) {
        const QImage covering =
            picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // For 400x300 shown at 100x100, the covering picture is 133x100 and the cut starts at x =
        // 16.
        return covering.copy((covering.width() - width) / 2, (covering.height() - height) / 2, width, height);
    }
    if (width > 0) {
        return picture.scaledToWidth(width, Qt::SmoothTransformation);
    }
    if (height > 0) {
        return picture.scaledToHeight(height, Qt::SmoothTransformation);
    }
    return picture;
}

} // namespace ThumbnailPicture
