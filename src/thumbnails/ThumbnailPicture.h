#pragma once

#include <QImage>
#include <QSize>
#include <optional>

class DecodedImage;

// Small conversions between the image library's pictures and the ones the window shows.
namespace ThumbnailPicture {

// An 8-bit picture of the image library (grey, RGB, with or without alpha) as a QImage that owns
// its pixels; none for any other layout.
std::optional<QImage> fromDecoded(const DecodedImage &decoded);

// The picture made smaller with smooth resampling so that neither side exceeds `maxPixelSize`,
// keeping its aspect ratio; a picture that already fits is returned as it is.
QImage fittedInto(const QImage &picture, int maxPixelSize);

// The picture at the size a view asked for. With both sides given, it is scaled to cover that size
// and its middle is cut out, so the result has exactly that size and nothing is stretched. With one
// side given, the other follows the aspect ratio. With neither, the picture is returned unchanged.
QImage atRequestedSize(const QImage &picture, QSize requested);

} // namespace ThumbnailPicture
