#pragma once

#include "PhotoHash.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

struct SignaturePicture;

// The file types the keep rules tell apart.
enum class PhotoFormat : std::uint8_t
{
    jpeg,
    heic,
    png,
    webp,
    gif,
    tiff,
    bmp,
    other,
};

// The display name of a format ("JPEG", "HEIC", …).
QString formatName(PhotoFormat format);

// Everything the similar-photo check knows about one photo's pixels and what its camera wrote,
// computed once from a small upright decode and kept in the cache under the file's content digest.
// It says nothing about the file itself (name, size, dates on disc): those are read afresh.
struct PhotoSignature
{
    // Bump whenever anything computed here changes, so that cached signatures of an older
    // computation are never compared with new ones.
    static constexpr int kVersion = 1;
    // The side of the brightness thumbnail that confirms candidate pairs.
    static constexpr int kThumbSide = 32;
    // The side of the colour grid, two chroma values per cell.
    static constexpr int kColourSide = 4;

    // The crops a signature looks for: windows keeping 95 % of each side (at nine places), of the
    // width alone or of the height alone (at three places each).
    static constexpr int kWindowCount = 15;
    static constexpr double kWindowSide = 0.95;

    PhotoHash::Hashes hashes;
    // The hash (form 0) of the photo cut to each crop window: a 5 % crop of it lands close to one.
    std::array<PhotoHash::Hash256, kWindowCount> windows{};
    // The upright photo averaged down to kThumbSide × kThumbSide brightness values, row by row,
    // whatever its aspect.
    std::array<std::uint8_t, kThumbSide * kThumbSide> thumb{};
    // Mean Cb and Cr (offset by 128) of each cell of a kColourSide × kColourSide grid.
    std::array<std::uint8_t, kColourSide * kColourSide * 2> colour{};
    // The whole picture, upright.
    qint64 pixelWidth = 0;
    qint64 pixelHeight = 0;
    PhotoFormat format = PhotoFormat::other;
    // The camera's EXIF make and model; empty for a file that names no camera.
    QString cameraMake;
    QString cameraModel;
    // When the camera took it, in milliseconds on the camera's clock (read as UTC); none when the
    // file does not say.
    std::optional<qint64> capturedMs;

    bool cameraOriginal() const { return !cameraMake.isEmpty() && !cameraModel.isEmpty(); }
    double aspect() const { return pixelHeight > 0 ? double(pixelWidth) / double(pixelHeight) : 1.0; }
    bool lowTexture() const { return hashes.quality < PhotoHash::kLowQuality; }

    // The signature of a decoded picture. None for a picture too small to say anything.
    static std::optional<PhotoSignature> fromPicture(const SignaturePicture &picture);
    // The signature from RGB pixels (3 bytes each, rows packed) of a picture whose whole upright
    // size is pixelWidth × pixelHeight.
    static std::optional<PhotoSignature> fromPixels(const std::uint8_t *rgb, int width, int height);

    // The compact form the cache stores, and back; none for bytes of another version or damaged.
    QByteArray serialise() const;
    static std::optional<PhotoSignature> deserialise(const QByteArray &bytes);

    friend bool operator==(const PhotoSignature &, const PhotoSignature &) = default;
};

// A crop window as fractions of the photo: left, top, width, height.
struct CropWindow
{
    double left = 0;
    double top = 0;
    double width = 1;
    double height = 1;
};
CropWindow cropWindow(int index);

// The milliseconds of an EXIF time ("YYYY:MM:DD HH:MM:SS") with its fraction of a second, read as
// UTC; none when the text is no such time.
std::optional<qint64> exifTimeMs(const QString &time, const QString &subSecond);

// Reads the photo at `path` through the codec and computes its signature; none when the codec
// refuses or cannot read it.
std::optional<PhotoSignature> readSignature(const QString &path);
