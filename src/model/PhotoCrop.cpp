/*
 * Works out the centred rectangle to keep when an image is cropped to a chosen ratio, and names
 * the ratios for menus and typed input. ratio() gives width over height, and box() turns it into
 * whole pixels for a given image size. pixelSize() reads such a size from a file. fromSpelling()
 * searches the labels and raw values of allCases(), so changing either also changes which text is
 * accepted.
 */
#include "PhotoCrop.h"

#include "ImageCodec.h"

#include <algorithm>
#include <cmath>

const std::array<PhotoCrop, 7> &PhotoCrop::allCases()
{
    static const std::array<PhotoCrop, 7> cases{off,      oneToOne, ratio950,     ratio900,
                                                ratio850, ratio800, ratio800x1100};
    return cases;
}

QString PhotoCrop::rawValue() const
{
    switch (m_value) {
    case off:
        return QStringLiteral("off");
    case oneToOne:
        return QStringLiteral("oneToOne");
    case ratio950:
        return QStringLiteral("ratio950");
    case ratio900:
        return QStringLiteral("ratio900");
    case ratio850:
        return QStringLiteral("ratio850");
    case ratio800:
        return QStringLiteral("ratio800");
    case ratio800x1100:
        return QStringLiteral("ratio800x1100");
    }
    return {};
}

QString PhotoCrop::label() const
{
    return labelPhrase().english();
}

Phrase PhotoCrop::labelPhrase() const
{
    switch (m_value) {
    case off:
        //: The crop menu's choice that leaves photos uncropped.
        return Phrase::text("CropMenu", QT_TRANSLATE_NOOP("CropMenu", "Off"));
    case oneToOne:
        // The ratios read the same in every language, so they are verbatim and only "Off" is
        // marked for translation.
        return Phrase::verbatim(QStringLiteral("1:1"));
    case ratio950:
        return Phrase::verbatim(QStringLiteral("950:1000"));
    case ratio900:
        return Phrase::verbatim(QStringLiteral("900:1000"));
    case ratio850:
        return Phrase::verbatim(QStringLiteral("850:1000"));
    case ratio800:
        return Phrase::verbatim(QStringLiteral("800:1000"));
    case ratio800x1100:
        return Phrase::verbatim(QStringLiteral("800:1100"));
    }
    return {};
}

std::optional<double> PhotoCrop::ratio() const
{
    switch (m_value) {
    case off:
        return std::nullopt;
    case oneToOne:
        return 1.0;
    case ratio950:
        return 0.95;
    case ratio900:
        return 0.9;
    case ratio850:
        return 0.85;
    case ratio800:
        return 0.8;
    case ratio800x1100:
        return 800.0 / 1100.0;
    }
    return std::nullopt;
}

std::optional<PhotoCropBox> PhotoCrop::box(qint64 w, qint64 h) const
{
    const std::optional<double> r = ratio();
    if (!r || w <= 0 || h <= 0) {
        return std::nullopt;
    }
    // Absorbs rounding in the divisions, so an image already at the ratio, such as 800 by 1100 for
    // ratio800x1100, falls through to the last branch and stays uncropped.
    constexpr double tolerance = 0.000001;
    const double aspect = double(w) / double(h);
    qint64 newWidth = w;
    qint64 newHeight = h;
    // std::round rounds halves away from zero, as the crop rule wants.
    if (aspect > *r + tolerance) {
        // Too wide: the height stays and the sides go. For 4000 by 3000 at ratio800 the width
        // becomes 0.8 * 3000 = 2400 and x becomes 800.
        newWidth = std::clamp<qint64>(qint64(std::round(*r * double(h))), 1, w);
    } else if (aspect + tolerance < *r) {
        // Too tall: the width stays. For 1000 by 2000 at oneToOne the height becomes 1000 and y
        // becomes 500.
        newHeight = std::clamp<qint64>(qint64(std::round(double(w) / *r)), 1, h);
    } else {
        return std::nullopt;
    }
    // Rounding can lead back to the full size: 5 by 5 at ratio950 gives 4.75, which rounds to 5,
    // so nothing is cut.
    if (newWidth == w && newHeight == h) {
        return std::nullopt;
    }
    // Whole-number division leaves an odd spare pixel at the right or bottom: 5 spare columns put
    // 2 on the left and 3 on the right.
    const qint64 x = std::max<qint64>(0, (w - newWidth) / 2);
    const qint64 y = std::max<qint64>(0, (h - newHeight) / 2);
    const qint64 width = std::min(w - x, newWidth);
    const qint64 height = std::min(h - y, newHeight);
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return PhotoCropBox{x, y, width, height};
}

std::optional<PixelSize> PhotoCrop::pixelSize(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        return std::nullopt;
    }
    const std::optional<ImageProperties> properties = source->properties();
    // Sizes of zero or less count as unreadable, so a returned size meets the check for positive
    // sides in box().
    if (!properties || properties->width <= 0 || properties->height <= 0) {
        return std::nullopt;
    }
    return PixelSize{properties->width, properties->height};
}

std::optional<PhotoCrop> PhotoCrop::fromSpelling(const QString &text)
{
    const QString spelling = text.trimmed().toLower();
    if (spelling == QLatin1String("none")) {
        return off;
    }
    if (spelling == QLatin1String("1x1") || spelling == QLatin1String("square")) {
        return oneToOne;
    }
    for (const PhotoCrop crop : allCases()) {
        // Both sides are lower-cased because raw values such as "oneToOne" hold capitals. label()
        // is the English text, so the accepted words do not vary with the window's language.
        if (spelling == crop.label().toLower() || spelling == crop.rawValue().toLower()) {
            return crop;
        }
    }
    return std::nullopt;
}
