#pragma once

#include "ImageMetadata.h"

#include <QByteArray>
#include <QByteArrayView>

// The marker segments that carry a JPEG file's metadata, and their place in the file. The image
// library writes the picture; these are written around it, so what a JPEG carries never depends on
// how the library's version rebuilds metadata on the way out.
namespace JPEGSegments {

// The most bytes a segment's payload can hold: its two length bytes count towards 65,535.
inline constexpr qsizetype kMaxPayload = 65533;

// The names that open each kind of segment's payload.
inline constexpr QByteArrayView kExifName{"Exif\0\0", 6};
inline constexpr QByteArrayView kXMPName{"http://ns.adobe.com/xap/1.0/\0", 29};
inline constexpr QByteArrayView kPhotoshopName{"Photoshop 3.0\0", 14};
inline constexpr QByteArrayView kICCName{"ICC_PROFILE\0", 12};

// APP1, APP2 and APP13.
inline constexpr quint8 kAPP1 = 0xE1;
inline constexpr quint8 kAPP2 = 0xE2;
inline constexpr quint8 kAPP13 = 0xED;

// One whole segment: 0xFF, the marker, the length and the payload; empty when the payload is
// longer than a segment holds.
QByteArray segment(quint8 marker, QByteArrayView payload);

// IPTC datasets as Photoshop's image resource 1028, the one resource of a Photoshop block (what
// follows kPhotoshopName in an APP13 segment).
QByteArray photoshopIPTC(QByteArrayView iptc);

// The segments for the blocks and the colour profile, in the order they are written: EXIF, XMP,
// the profile in as many chunks as it needs, IPTC. A block too large for its segment is left out.
QByteArray metadataSegments(const ImageMetadata &metadata, QByteArrayView iccProfile);

// Puts segments into a JPEG file that arrives in pieces: right after the start-of-image marker and
// the JFIF segments that follow it, before everything else. A stream that does not start like a
// JPEG file is passed on unchanged.
class Insertion
{
public:
    explicit Insertion(QByteArray segments);

    // The bytes to pass on for the next piece of the file; some are held back until the place for
    // the segments is known.
    QByteArray feed(QByteArrayView piece);
    // What is still held back once the file has ended.
    QByteArray finish();

private:
    QByteArray m_segments;
    QByteArray m_held;
    bool m_placed = false;
};

} // namespace JPEGSegments
