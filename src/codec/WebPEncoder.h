#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vips {
class VImage;
}

// WebP written through libwebp directly rather than through the image library's saver, which holds
// the whole decoded picture in memory beside libwebp's own copy of it. Here the picture is read a
// strip of rows at a time and turned into the encoder's YUV 4:2:0 planes as it arrives, so the
// full-colour picture never exists whole; the settings are the saver's own, so the file is the same.
namespace WebPEncoder {

// Rows read and converted at a time. Even, because chroma is averaged over 2×2 blocks: strips that
// start on an even row convert to exactly the planes of the whole picture converted at once.
inline constexpr int kStripRows = 64;

// The YUV 4:2:0 planes the encoder is given, rows packed without padding; `a` is empty for a picture
// without an alpha band.
struct Planes
{
    int width = 0;
    int height = 0;
    QByteArray y;
    QByteArray u;
    QByteArray v;
    QByteArray a;
};

// An 8-bit sRGB image with 3 or 4 bands converted to the encoder's planes `stripRows` rows at a time
// (an even number; the whole height converts it in one go). None for any other image or failure.
std::optional<Planes> planes(const vips::VImage &image, int stripRows);

// An 8-bit sRGB image, with or without alpha, as a lossy WebP file with the quality Q from 1 to 100.
// None when encoding fails.
std::optional<QByteArray> encode(const vips::VImage &image, int q);

// Encodes as `encode` does, the encoder writing straight into the file at `path`, so the encoded
// bytes are not held a second time. On failure the file is removed and the result is false.
bool encodeToFile(const vips::VImage &image, int q, const QString &path);

} // namespace WebPEncoder
