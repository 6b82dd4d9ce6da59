#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// XMP in HEIF files, read and written with libheif. The image library reads a HEIF file's XMP
// only when the packet starts with its <x:xmpmeta> element, and most writers put the packet's
// <?xpacket?> wrapper first, so it misses them.
namespace HEIFMetadata {

// The XMP packet of the file's primary image; empty when it has none, when it is larger than
// `most` bytes, or when libheif cannot read the file.
QByteArray xmp(const QString &path, qsizetype most);

// The packet's <x:xmpmeta> element without the wrapper around it, so that readers which look
// for the element at the start find it; the packet as it is when it has no such element.
QByteArrayView unwrapped(QByteArrayView packet);

} // namespace HEIFMetadata
