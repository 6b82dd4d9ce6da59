#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// What a PDF page needs to know to show a JPEG file's own compressed data as its picture, so that
// a photo that is already small enough is copied instead of decoded and compressed a second time.
struct JPEGPicture
{
    qint64 width = 0;
    qint64 height = 0;
    // 1 (grey), 3 (YCbCr or RGB) or 4 (CMYK or YCCK).
    int components = 0;
    // Adobe's applications store CMYK inverted (255 is no ink) and mark such files with their
    // APP14 segment; a PDF reader needs to be told.
    bool invertedCMYK = false;
    // The embedded ICC profile, its chunks joined in sequence order; empty when there is none.
    QByteArray iccProfile;
    // The bytes from the start marker through the end marker; anything after that is not part
    // of the picture and is left out.
    qint64 length = 0;
    // The quality (1…100) an encoder with the standard tables would have used to produce
    // quantisation as coarse as this file's.
    int quality = 0;
};

// A small strict reader of JPEG marker segments. It trusts no length: every segment must lie
// inside the data and have exactly the layout its marker calls for, and any doubt means the photo
// is drawn and encoded afresh instead.
namespace JPEGPassThrough {

// The picture's facts when the data is one complete 8-bit baseline or progressive Huffman-coded
// JPEG whose colours every PDF reader shows the same way (grey, YCbCr, Adobe RGB, Adobe CMYK or
// YCCK), with a well-formed ICC profile if it has one; none otherwise, also when the end marker
// is missing.
std::optional<JPEGPicture> inspect(QByteArrayView data);

// The quality whose standard quantisation tables (scaled as the reference encoder does) are first
// at least as fine as the given ones, judged by the sum of their entries: the luminance table
// alone, or with a chrominance table when the picture uses a second one.
int estimatedQuality(qint64 lumaSum, std::optional<qint64> chromaSum);

} // namespace JPEGPassThrough
