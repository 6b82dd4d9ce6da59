#pragma once

#include <QString>

// Photos whose headers lie about their size, and one real picture too large to hold whole, made
// at test time from small real files with a few bytes changed. Each returns its path.
namespace HostilePhotos {

// A 200-odd-byte JPEG whose frame header claims 65,500 × 65,500 pixels.
QString lyingJPEG(const QString &folder);
// A small PNG whose header claims 60,000 × 60,000 RGB pixels, checksum intact.
QString lyingPNG(const QString &folder);
// A small WebP whose headers claim 16,383 × 16,383 pixels, the format's largest size.
QString lyingWebP(const QString &folder);
// A HEIC whose primary picture is a grid declaring a 60,000 × 60,000 canvas made of four 64 × 64
// tiles, while its size property says 128 × 128.
QString oversizedGridHEIC(const QString &folder);
// The same file layout with an honest grid: four 64 × 64 tiles making a 128 × 128 picture.
QString honestGridHEIC(const QString &folder);
// A real black PNG of side × side RGB pixels, written by streaming (about 2.7 MB for 30,000, made
// in about ten seconds).
QString blackPNG(const QString &folder, int side);
// A real JPEG with its last `bytes` bytes cut off.
QString cutJPEG(const QString &folder, int bytes);

} // namespace HostilePhotos
