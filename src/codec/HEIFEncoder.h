#pragma once

#include "ImageMetadata.h"

#include <QByteArray>
#include <optional>

namespace vips {
class VImage;
}

// HEIC and AVIF written through libheif directly rather than through the image library's saver,
// which leaves x265 at libheif's slowest default preset and takes many seconds for one photo, and
// rebuilds the EXIF it is given in ways that differ between its versions.
namespace HEIFEncoder {

// The picture coding inside the HEIF container.
enum class Coding
{
    // HEVC, for .heic.
    hevc,
    // AV1, for .avif.
    av1,
};

// The AV1 encoder's speed, from 0 (slowest) to 9: the image library's default effort of 4, so an
// AVIF is the file its saver made.
inline constexpr int kAV1Speed = 5;

// The x265 preset every HEIC is written with. For a still picture, a single intra-coded frame,
// the presets from "veryfast" to "fast" make the same stream: they differ only in motion search
// and look-ahead, which a single frame never uses. Against libheif's default "slow" on a
// 12-megapixel photo at Q 92, "fast" wrote a file 2% larger with the same SSIM (0.969) and PSNR
// (38.6 dB) in 40% of the processor time. Halving the chroma instead would have saved more time
// but cost visibly more: SSIM fell to 0.917.
inline constexpr const char *kPreset = "fast";

// An 8-bit RGB image, with or without alpha, as a HEIC or AVIF file with the quality Q from 1 to 100.
// Chroma is kept whole from Q 90 upward and halved below it, as the image library does, so a photo
// keeps the look it had. A colour profile on the image goes into the file; the EXIF and XMP blocks
// become the picture's metadata items (HEIF has no place for IPTC). The picture is stored as it
// stands, without a turn for readers to apply. None when libheif has no encoder for the coding or
// encoding fails.
std::optional<QByteArray> encode(const vips::VImage &image, int q, Coding coding = Coding::hevc,
                                 const ImageMetadata &metadata = {});

} // namespace HEIFEncoder
