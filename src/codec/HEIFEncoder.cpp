/*
 * Turns an 8-bit RGB or RGBA picture into the bytes of a HEIF file. encode configures an encoder,
 * has fillPlane pull the pixels out of the libvips pipeline into a libheif image, encodes that,
 * attaches EXIF and XMP to the resulting handle and writes the container through appendTo. The
 * order matters: metadata needs the handle that encoding returns, and writing comes last so that
 * the file includes it. A step that fails gives up the whole result.
 */
#include "HEIFEncoder.h"

#include "HEIFMetadata.h"

#include <algorithm>
#include <cstring>
#include <libheif/heif.h>
#include <memory>
#include <vips/vips8>

using vips::VError;
using vips::VImage;

namespace HEIFEncoder {

namespace {

// These deleters let unique_ptr free libheif's C objects on every early return and on a libvips
// exception.
struct ContextFree
{
    void operator()(heif_context *context) const { heif_context_free(context); }
};
struct EncoderRelease
{
    void operator()(heif_encoder *encoder) const { heif_encoder_release(encoder); }
};
struct ImageRelease
{
    void operator()(heif_image *image) const { heif_image_release(image); }
};

struct HandleRelease
{
    void operator()(heif_image_handle *handle) const { heif_image_handle_release(handle); }
};

bool ok(const heif_error &error)
{
    return error.code == heif_error_Ok;
}

// A parameter an encoder does not have is left at its default, as the image library does.
bool settable(const heif_error &error)
{
    return ok(error) || error.subcode == heif_suberror_Unsupported_parameter;
}

// Receives the finished file from libheif into a byte array.
heif_error appendTo(heif_context *, const void *data, size_t size, void *userdata)
{
    // Appends, so pieces handed over in several calls join in order.
    static_cast<QByteArray *>(userdata)->append(static_cast<const char *>(data), qsizetype(size));
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

// Copies the pixels into the encoder's plane a strip at a time, so the picture is not held in a
// second whole-size buffer on the way.
bool fillPlane(const VImage &image, heif_image *target)
{
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(target, heif_channel_interleaved, &stride);
    if (!plane) {
        return false;
    }
    const int width = image.width();
    const int height = image.height();
    // The bytes of pixels in one row: 100 pixels with 3 bands give 300. The plane's stride can be
    // larger because of padding, so rows are copied one by one and not as a single block.
    const size_t rowBytes = size_t(width) * size_t(image.bands());
    constexpr int kStripRows = 64;
    vips::VRegion region = image.region();
    for (int top = 0; top < height; top += kStripRows) {
        // The last strip may be shorter: a height of 150 gives strips of 64, 64 and 22 rows.
        const int rows = std::min(kStripRows, height - top);
        // Computes the strip's pixels; a failed read throws VError, which encode catches.
        region.prepare(0, top, width, rows);
        for (int row = 0; row < rows; ++row) {
            std::memcpy(plane + size_t(top + row) * size_t(stride), region.addr(0, top + row), rowBytes);
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> encode(const VImage &image, int q, Coding coding, const ImageMetadata &metadata)
{
    // The plane below holds 3 or 4 one-byte samples per pixel, so grey or 16-bit input gives no
    // result and must be converted by the caller first.
    if (image.format() != VIPS_FORMAT_UCHAR || (image.bands() != 3 && image.bands() != 4)) {
        return std::nullopt;
    }
    try {
        const bool alpha = image.bands() == 4;

        std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
        heif_encoder *rawEncoder = nullptr;
        const heif_compression_format format =
            coding == Coding::av1 ? heif_compression_AV1 : heif_compression_HEVC;
        if (!context || !ok(heif_context_get_encoder_for_format(context.get(), format, &rawEncoder))) {
            return std::nullopt;
        }
        std::unique_ptr<heif_encoder, EncoderRelease> encoder(rawEncoder);
        // Q is clamped, so 0 encodes as 1 and 150 as 100.
        if (!ok(heif_encoder_set_lossy_quality(encoder.get(), std::clamp(q, 1, 100))) ||
            !settable(heif_encoder_set_parameter_string(encoder.get(), "chroma", q >= 90 ? "444" : "420"))) {
            return std::nullopt;
        }
        // HEVC insists on its preset: an encoder that does not accept it ends the call with no
        // result. AV1 tolerates a missing speed parameter and goes on at the encoder's default.
        if (coding == Coding::hevc
                ? !ok(heif_encoder_set_parameter_string(encoder.get(), "preset", kPreset))
                : !settable(heif_encoder_set_parameter_integer(encoder.get(), "speed", kAV1Speed))) {
            return std::nullopt;
        }

        heif_image *rawImage = nullptr;
        if (!ok(heif_image_create(image.width(), image.height(), heif_colorspace_RGB,
                                  alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                                  &rawImage))) {
            return std::nullopt;
        }
        std::unique_ptr<heif_image, ImageRelease> picture(rawImage);
        // fillPlane runs only once the plane exists. It copies raw bytes, so the chroma chosen
        // above must match the band count.
        if (!ok(heif_image_add_plane(picture.get(), heif_channel_interleaved, image.width(), image.height(),
                                     8)) ||
            !fillPlane(image, picture.get())) {
            return std::nullopt;
        }
        // A profile on the pixels says which RGB they are in; the file must say so too.
        if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
            size_t length = 0;
            const void *profile = image.get_blob(VIPS_META_ICC_NAME, &length);
            if (!ok(heif_image_set_raw_color_profile(picture.get(), "prof", profile, length))) {
                return std::nullopt;
            }
        }
        heif_image_handle *rawHandle = nullptr;
        if (!ok(heif_context_encode_image(context.get(), picture.get(), encoder.get(), nullptr,
                                          &rawHandle))) {
            return std::nullopt;
        }
        const std::unique_ptr<heif_image_handle, HandleRelease> handle(rawHandle);
        // The encoder's copy of the picture is all it needs from here on.
        picture.reset();
        const QByteArrayView packet = HEIFMetadata::unwrapped(metadata.xmp);
        if ((!metadata.exif.isEmpty() &&
             !ok(heif_context_add_exif_metadata(context.get(), handle.get(), metadata.exif.constData(),
                                                int(metadata.exif.size())))) ||
            (!metadata.xmp.isEmpty() &&
             !ok(heif_context_add_XMP_metadata(context.get(), handle.get(), packet.data(),
                                               int(packet.size()))))) {
            return std::nullopt;
        }

        QByteArray bytes;
        heif_writer writer{};
        writer.writer_api_version = 1;
        writer.write = &appendTo;
        if (!ok(heif_context_write(context.get(), &writer, &bytes)) || bytes.isEmpty()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const VError &) {
        // libvips collects its error text in a shared buffer; clearing it keeps this failure out
        // of later messages.
        vips_error_clear();
        return std::nullopt;
    }
}

} // namespace HEIFEncoder
