#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

// Photoshop's image resource blocks, where JPEG files keep their IPTC: "Photoshop 3.0\0", then
// resources one after the other, each "8BIM", a number, a name, a length and its data. Every
// length is checked against what is there; a block that does not add up is not read at all.
namespace PhotoshopBlock {

// The IPTC datasets of what a file keeps as its IPTC: datasets as they are (starting 0x1C), or a
// Photoshop block, with or without its opening name, whose IPTC resources are joined in order.
// Empty when there are none or the block does not add up.
QByteArray iptcDatasets(QByteArrayView block);

// A Photoshop block (with its opening name) whose IPTC resources are replaced by one holding
// `iptc`, or removed when that is empty, and whose thumbnails are removed when asked; the other
// resources stay as they were. None when the block does not add up.
std::optional<QByteArray> withIPTC(QByteArrayView block, QByteArrayView iptc, bool dropThumbnails);

} // namespace PhotoshopBlock
