#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

// EXIF and IPTC for TIFF files. A TIFF keeps its EXIF as tags of its first directory and in
// directories those point to, and its IPTC in a tag of its own. The image library's TIFF writer
// writes no EXIF, and this system's libtiff keeps only a quarter of the IPTC the library hands it
// (one reads the length as bytes, the other gives it in 32-bit words), so both are added to the
// written file with exiv2, which rewrites the file's directories around the same picture data.
namespace TIFFMetadata {

// Hands `sink` the TIFF file with the tags of an EXIF block (a TIFF structure itself) added
// wherever the file has no tag of its own of that name, and with the IPTC datasets as its IPTC:
// the file's own description of its picture (size, layout, compression, resolution, colour
// profile) and its XMP stay as they were. The file is read where it lies and the new one handed
// over from exiv2's own buffer, so neither is copied once more. False, with nothing handed over,
// when exiv2 cannot read or write the file or the blocks; false too when `sink` refuses the bytes.
bool write(QByteArrayView tiff, const QByteArray &exif, const QByteArray &iptc,
           const std::function<bool(QByteArrayView)> &sink);

} // namespace TIFFMetadata
