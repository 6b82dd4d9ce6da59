#pragma once

#include "MetadataRules.h"

#include <QByteArray>
#include <QByteArrayView>

// The rules of MetadataRules applied to whole blocks: each block is read with exiv2, its tags kept,
// dropped or set as the rules say, and written again. A block no rule changes comes back exactly
// as it was, unless places must go: then every block is written again from what exiv2 read. A
// block exiv2 cannot read is left out: whatever a damaged block says, nothing of it is carried
// that the rules could not judge.
namespace MetadataBlocks {

// An EXIF block (a TIFF structure) with the rules applied; empty when nothing is left or it cannot
// be read. When the result would be larger than `limit`, the camera's private notes go first, and
// the whole block when that is not enough.
QByteArray exif(QByteArrayView block, const MetadataRules::Change &change, qsizetype limit);

// An XMP packet with the rules applied, with the counterparts of the IPTC datasets `foldedIPTC`
// added wherever the packet has none of its own (for a file with no place for IPTC); empty when
// nothing is left or it cannot be read. When the result would be larger than `limit`, the editing
// history goes first, and the whole packet when that is not enough.
QByteArray xmp(QByteArrayView packet, const MetadataRules::Change &change, QByteArrayView foldedIPTC,
               qsizetype limit);

// IPTC datasets with the rules applied; empty when nothing is left or they cannot be read.
QByteArray iptc(QByteArrayView datasets, const MetadataRules::Change &change);

} // namespace MetadataBlocks
