#pragma once

#include "ImageMetadata.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace vips {
class VImage;
}

// PNG written with libdeflate rather than through the image library's saver and zlib. The saver
// compresses unfiltered rows with zlib at level 6, which on a photo is both slow and large; here
// every row gets the "up" filter (the difference to the row above, which turns a photo's smooth
// gradients into small numbers) and the whole picture is compressed in one call to libdeflate,
// several times faster than zlib and smaller than the saver's file. The picture is read a strip of
// rows at a time and filtered as it arrives, so only the filtered bytes and the compressed file
// are held, never the decoded picture as well. The picture's colour profile goes into an iCCP chunk,
// so its numbers keep their meaning, and the metadata it is given into an eXIf chunk (EXIF) and an
// iTXt chunk (XMP); PNG has no place for IPTC.
namespace PNGEncoder {

// Rows read and filtered at a time.
inline constexpr int kStripRows = 64;

// Whether `encode` takes the image: 8 bits per band, one to four bands, grey or sRGB. Others (16-bit
// pictures, CMYK, Lab, …) go to the image library's saver, which converts them first.
bool encodable(const vips::VImage &image);

// The image as a PNG file in memory. None for an image that is not encodable, or on failure.
std::optional<QByteArray> encode(const vips::VImage &image, const ImageMetadata &metadata = {});

// Encodes as `encode` does and writes the file at `path`. On failure nothing is left at `path` and
// the result is false.
bool encodeToFile(const vips::VImage &image, const QString &path, const ImageMetadata &metadata = {});

// The chunks that carry the metadata: eXIf for EXIF, then an uncompressed iTXt for XMP.
QByteArray metadataChunks(const ImageMetadata &metadata);

// A PNG file made elsewhere with the metadata chunks put right after its header chunk; the file
// unchanged when there is no metadata, none when it does not start like a PNG file.
std::optional<QByteArray> withMetadata(const QByteArray &png, const ImageMetadata &metadata);

} // namespace PNGEncoder
