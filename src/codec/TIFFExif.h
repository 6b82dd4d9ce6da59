#pragma once

#include <QByteArray>
#include <optional>

// EXIF for TIFF files. A TIFF keeps its EXIF as tags of its first directory and in directories that
// those point to, and the image library's TIFF writer writes none of them, so they are added to the
// written file with exiv2, which rewrites the file's directories around the same picture data.
namespace TIFFExif {

// The TIFF file with the tags of an EXIF block (a TIFF structure itself) added wherever the file
// has no tag of its own of that name: the file's own description of its picture (size, layout,
// compression, resolution, colour profile, XMP, IPTC) stays as it was. None when exiv2 cannot read
// or write either of them.
std::optional<QByteArray> withExif(const QByteArray &tiff, const QByteArray &exif);

} // namespace TIFFExif
