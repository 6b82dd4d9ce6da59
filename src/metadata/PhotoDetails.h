#pragma once

#include "ImageCodec.h"
#include "ImageMetadata.h"

#include <QtGlobal>

// How what a photo says about itself goes into the files made from it.
struct CarryOptions
{
    // No place may be left in the file: GPS, the names of places, and the camera's private notes,
    // which can hold places in forms no reader knows, all go.
    bool removeLocation = false;
};

// What a photo says about itself: its EXIF (when it was taken, with what camera, lens and
// exposure, by whom), XMP (keywords, rating, title, description, creator) and IPTC, read once
// from its file and carried into each picture made from it. The colour profile is not among
// them: it travels with the pixels.
class PhotoDetails
{
public:
    PhotoDetails() = default;
    // Blocks as a file holds them, IPTC as datasets, for a photo whose stored grid is
    // storedWidth × storedHeight with the EXIF orientation `orientation`.
    PhotoDetails(ImageMetadata blocks, qint64 storedWidth, qint64 storedHeight, int orientation);

    // What the opened photo's file holds. Blocks too large to be a photo's own are left out;
    // nothing here reads the pixels.
    static PhotoDetails read(const ImageSource &source);

    const ImageMetadata &blocks() const { return m_blocks; }

    // The blocks to write with a new picture of `type` made from the photo, standing upright at
    // width × height: its orientation tag says upright, its size tags say the new size, and the
    // thumbnail of the old picture and the tags about the old file's layout are gone. Types with
    // no place for IPTC get its keywords, caption and credits as XMP where the XMP has none of its
    // own; GIF and BMP get nothing.
    ImageMetadata forOutput(ImageType type, qint64 width, qint64 height, const CarryOptions &options) const;

private:
    ImageMetadata m_blocks;
    qint64 m_storedWidth = 0;
    qint64 m_storedHeight = 0;
    int m_orientation = 1;
};
