#pragma once

#include "ImageMetadata.h"
#include "PhotoDetails.h"

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// The metadata segments of a JPEG file whose picture data stays exactly as it is: a photo cropped
// without re-compressing it, or placed in a PDF as it is. Only the EXIF, XMP and Photoshop
// segments a rule changes are rewritten, each where it was; every other byte of the file stays.
// The marker walk trusts no length: a file whose segments do not lead to its picture data is not
// rewritten at all.
namespace JPEGMetadata {

// The blocks a JPEG file's own segments hold, IPTC as datasets, and its picture's size from its
// frame header; none when its segments cannot be walked.
struct Contents
{
    ImageMetadata blocks;
    qint64 width = 0;
    qint64 height = 0;
};
std::optional<Contents> read(QByteArrayView jpeg);

// A JPEG cut to a smaller picture without decoding it: the size tags say the new size, the
// thumbnails of the uncut picture and positions in its grid are gone, and places go when asked.
// The orientation tag stays, since the stored picture was not turned. None when the file cannot
// be walked.
std::optional<QByteArray> afterCut(QByteArrayView jpeg, const CarryOptions &options);

// The same JPEG without any place in it: GPS, place names and the camera's private notes gone
// from its EXIF, XMP and IPTC, the rest of the file as it was. None when the file cannot be walked.
std::optional<QByteArray> withoutLocation(QByteArrayView jpeg);

} // namespace JPEGMetadata
