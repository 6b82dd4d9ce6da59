#pragma once

#include "Phrase.h"
#include "RawEnum.h"

#include <QtGlobal>
#include <array>

// A crop rectangle in whole pixels, origin at the top left.
struct PhotoCropBox
{
    qint64 x = 0;
    qint64 y = 0;
    qint64 width = 0;
    qint64 height = 0;

    friend bool operator==(const PhotoCropBox &, const PhotoCropBox &) = default;
};

// Pixel width and height of a stored image grid.
struct PixelSize
{
    qint64 width = 0;
    qint64 height = 0;

    friend bool operator==(const PixelSize &, const PixelSize &) = default;
};

// The centred crop the crop task applies to photos.
class PhotoCrop
{
public:
    enum Value
    {
        off,
        oneToOne,
        ratio950,
        ratio900,
        ratio850,
        ratio800,
        ratio800x1100
    };
    KESTRAVA_VALUE_ENUM(PhotoCrop)

    static const std::array<PhotoCrop, 7> &allCases();
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The label the crop menu shows; label() is its English.
    QString label() const;
    Phrase labelPhrase() const;
    // A crop as a person or an assistant writes it: "off" or "none", the menu's ratio ("1:1",
    // "800:1100"), "1x1" or "square", or the raw value, in any case; none for anything else.
    static std::optional<PhotoCrop> fromSpelling(const QString &text);
    // Width divided by height; none for `off`.
    std::optional<double> ratio() const;

    // The centred rectangle of this ratio inside an image, or none when nothing would be cut.
    std::optional<PhotoCropBox> box(qint64 imageWidth, qint64 imageHeight) const;

    // The stored pixel grid of an image file (orientation tag not applied), or none when the
    // file is no readable image.
    static std::optional<PixelSize> pixelSize(const QString &path);
};
