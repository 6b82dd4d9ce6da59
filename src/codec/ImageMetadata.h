#pragma once

#include <QByteArray>

// The metadata blocks written with a picture, each in the form every container's own block takes.
// The codec writes them as they are given into whatever room the output type has for them, and
// nothing else of the source's: what they say is chosen above the codec.
struct ImageMetadata
{
    // EXIF as a TIFF structure: the byte-order mark ("II" or "MM"), 42, the first IFD and what it
    // points to; without the "Exif\0\0" name a JPEG segment puts before it.
    QByteArray exif;
    // One XMP packet, UTF-8.
    QByteArray xmp;
    // IPTC-IIM datasets one after the other, each starting with 0x1C. Only JPEG and TIFF have a
    // place for them; the other types leave them out.
    QByteArray iptc;

    bool isEmpty() const { return exif.isEmpty() && xmp.isEmpty() && iptc.isEmpty(); }

    friend bool operator==(const ImageMetadata &, const ImageMetadata &) = default;
};
