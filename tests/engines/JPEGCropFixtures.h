#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// JPEG files made at test time for the lossless crop, and the programs that judge its output.
namespace JPEGCropFixtures {

// A photo-like picture (gradients, edges and grain) as 8-bit samples, one or three per pixel.
QByteArray photoSamples(int width, int height, int bands);

// How libvips should write a JPEG.
struct VipsOptions
{
    int bands = 3;
    // 4:2:0 when true, 4:4:4 when false (three bands only).
    bool subsample = true;
    int restartInterval = 0;
    bool optimize = false;
    bool interlace = false;
    int quality = 90;
};
QByteArray vipsJpeg(const QByteArray &samples, int width, int height, const VipsOptions &options);

// A JPEG from cjpeg for a picture in PPM (three bands) or PGM (one band) form.
QByteArray cjpeg(const QByteArray &samples, int width, int height, int bands, const QStringList &arguments);

// The output of jpegtran with these arguments applied to a JPEG, or empty when it fails.
QByteArray jpegtran(const QByteArray &jpeg, const QStringList &arguments);

// A JPEG with further segments inserted right after the start-of-image marker.
QByteArray withSegmentsAfterStart(const QByteArray &jpeg, const QByteArray &segments);
// One marker segment: 0xFF, the marker, the big-endian length and the payload.
QByteArray segment(quint8 marker, const QByteArray &payload);

// The decoded samples of a JPEG (libvips, no orientation applied), or none when it does not decode.
struct Decoded
{
    int width = 0;
    int height = 0;
    int bands = 0;
    QByteArray samples;
};
std::optional<Decoded> decode(const QByteArray &jpeg);

// The decoded samples of a JPEG from djpeg with plain (box) upsampling of the colour planes,
// or none when it does not decode. The smoothing upsampler that libvips and most viewers use
// blends colour samples across block edges, so the pixels along a crop's edges would depend on
// the blocks the crop left out; with box upsampling every pixel depends on its own blocks only,
// and a lossless crop decodes to exactly the pixels of the same region of its source.
std::optional<Decoded> decodeBoxUpsampled(const QByteArray &jpeg);

// The samples of the rectangle (x, y, width, height) of a decoded picture, which must hold it.
QByteArray region(const Decoded &picture, int x, int y, int width, int height);

} // namespace JPEGCropFixtures
