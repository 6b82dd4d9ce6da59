#pragma once

#include "ImageMetadata.h"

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
// With metadata the file takes the extended form, with an EXIF and an XMP chunk after the picture;
// WebP has no place for IPTC. None when encoding fails.
std::optional<QByteArray> encode(const vips::VImage &image, int q, const ImageMetadata &metadata = {});

// Encodes as `encode` does, the encoder writing straight into the file at `path`, so the encoded
// bytes are not held a second time. On failure the file is removed and the result is false.
bool encodeToFile(const vips::VImage &image, int q, const QString &path, const ImageMetadata &metadata = {});

// Turns the file the encoder writes, as it arrives, into the extended form that holds metadata: the
// encoder's own RIFF header and VP8X chunk are held back, the picture's chunks pass on as they are,
// and once the file has ended the metadata chunks follow and a new header with the right flags
// and sizes is made, to go in front of the rest.
class Extender
{
public:
    Extender(const ImageMetadata &metadata, int width, int height);

    // How many bytes the header takes: the RIFF header and the VP8X chunk.
    static constexpr qsizetype kHeaderBytes = 12 + 18;

    // The bytes of the picture's chunks in the next piece of the encoder's file.
    QByteArray feed(QByteArrayView piece);
    // The metadata chunks that end the file.
    QByteArray trailer() const;
    // The header, once every piece and the trailer are known; none when the encoder's file did not
    // start like a WebP file.
    std::optional<QByteArray> header() const;

private:
    QByteArray m_exif;
    QByteArray m_xmp;
    int m_width = 0;
    int m_height = 0;
    // The encoder's header, held until it is complete.
    QByteArray m_head;
    bool m_headDone = false;
    bool m_valid = false;
    quint8 m_encoderFlags = 0;
    qint64 m_bodyBytes = 0;
};

} // namespace WebPEncoder
