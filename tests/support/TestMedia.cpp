/*
 * Draws test pictures with libvips and reads colours back as a viewer would show them. writeImage
 * makes gradients that vary with a seed, while writeProfiledImage makes four flat quarters and
 * converts them into another profile. colourDifference samples two files through seenColour, which
 * brings both to sRGB, so pictures in different colour spaces can be compared. A libvips error
 * ends the process while writing, but gives an empty colour while reading, which the comparison
 * counts as a mismatch.
 */
#include "TestMedia.h"

#include "ImageCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vips/vips8>

namespace TestMedia {

QString writeImage(const QString &path, int width, int height, const ImageOptions &options)
{
    ImageCodec::initialise();
    using vips::VImage;
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        // A diagonal gradient per band, shifted by the seed: smooth enough to compress like a
        // photo, different enough per seed to tell files apart.
        const VImage xy = VImage::xyz(width, height);
        const VImage x = xy.extract_band(0);
        const VImage y = xy.extract_band(1);
        // Stretches the ramp over the whole picture: a width of 64 gives about 3.98 a pixel, so
        // the last column, 63, reaches about 251. The `max` avoids dividing by zero.
        const double sx = 255.0 / std::max(1, width);
        const double sy = 255.0 / std::max(1, height);
        // The remainder wraps the shifted ramp back into a byte's range. With seed 1, red starts
        // at 37 and wraps to 0 where the ramp reaches 219.
        VImage red = (x * sx + options.seed * 37) % 256;
        VImage green = (y * sy + options.seed * 59) % 256;
        VImage blue = ((x * sx + y * sy) / 2 + options.seed * 83) % 256;
        // A grey picture is the green ramp alone, so it changes only from top to bottom.
        VImage image = options.grey ? green : VImage::bandjoin({red, green, blue});
        image = image.cast(VIPS_FORMAT_UCHAR);
        image = image.copy(VImage::option()->set("interpretation", options.grey ? VIPS_INTERPRETATION_B_W
                                                                                : VIPS_INTERPRETATION_sRGB));
        if (options.alpha) {
            // The alpha is the same everywhere: 200 of 255, about 78% opaque.
            image = image.bandjoin_const({200.0}).cast(VIPS_FORMAT_UCHAR);
        }
        if (options.sixteenBit) {
            image = image.colourspace(options.grey ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16);
        }
        if (options.orientation != 1) {
            // libvips metadata may be changed only on an image that nothing else shares, hence the
            // copy. Only the tag is set; the pixels are not turned.
            image = image.copy();
            image.set(VIPS_META_ORIENTATION, options.orientation);
        }
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool lossy = suffix == u"jpg" || suffix == u"jpeg" || suffix == u"webp" || suffix == u"heic" ||
                           suffix == u"avif";
        QByteArray target = QFile::encodeName(path);
        // libvips takes save options in brackets after the file name, as in `lying.jpg[Q=10]`. For
        // other suffixes `quality` has no effect.
        if (lossy) {
            target += "[Q=" + QByteArray::number(options.quality) + "]";
        }
        image.write_to_file(target.constData());
    } catch (const vips::VError &error) {
        qFatal("could not write test image %s: %s", qPrintable(path), error.what());
    }
    return path;
}

QString writeProfiledImage(const QString &path, int width, int height, Profile profile)
{
    ImageCodec::initialise();
    using vips::VImage;
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        const auto quarter = [&](int index) {
            const int *rgb = kQuarterColours[index];
            // Halves are rounded up so that two cover an odd side: a width of 5 gives quarters of
            // 3, joined to 6 and cut back to 5 by extract_area. Multiplying by 0 and adding the
            // colour makes a flat area.
            return VImage::black((width + 1) / 2, (height + 1) / 2, VImage::option()->set("bands", 3))
                .linear({0.0}, {double(rgb[0]), double(rgb[1]), double(rgb[2])})
                .cast(VIPS_FORMAT_UCHAR);
        };
        VImage image = VImage::arrayjoin({quarter(0), quarter(1), quarter(2), quarter(3)},
                                         VImage::option()->set("across", 2))
                           .extract_area(0, 0, width, height)
                           .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        // Converts the pixel values and attaches the target profile, so the colours look right
        // only to a reader that applies it. The drawn picture carries no profile, so sRGB is named
        // as the input.
        const auto embedIn = [&](const VImage &picture, const char *target, int depth = 8) {
            return picture.icc_transform(target,
                                         VImage::option()->set("input_profile", "srgb")->set("depth", depth));
        };
        switch (profile) {
        case Profile::displayP3:
            image = embedIn(image, "p3");
            break;
        case Profile::adobeRGB:
            image = embedIn(image, "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc");
            break;
        case Profile::cmyk:
            image = embedIn(image, "cmyk");
            break;
        case Profile::displayP3SixteenBit:
            image = embedIn(image, "p3", 16);
            break;
        case Profile::grey: {
            // The grey profile's curve differs from sRGB's, so ignoring it shows the wrong shade.
            const char *grey = "/usr/share/color/icc/Gray.icc";
            // Naming the same profile as input and output attaches it while leaving the grey
            // values about as they were.
            image = image.colourspace(VIPS_INTERPRETATION_B_W)
                        .icc_transform(grey, VImage::option()->set("input_profile", grey));
            break;
        }
        }
        image.write_to_file(QFile::encodeName(path).constData());
    } catch (const vips::VError &error) {
        qFatal("could not write profiled image %s: %s", qPrintable(path), error.what());
    }
    return path;
}

QList<int> seenColour(const QString &path, double x, double y)
{
    ImageCodec::initialise();
    using vips::VImage;
    try {
        VImage image = VImage::new_from_file(QFile::encodeName(path).constData());
        // A file with a profile is converted through it; one without is converted from the colour
        // space it declares. Both routes end in sRGB.
        if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
            image = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", 8));
        } else {
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        }
        // `x` and `y` are fractions of the picture's size. The clamp keeps 1.0 inside: at a width
        // of 300 it gives column 300, which becomes 299.
        const std::vector<double> point =
            image.getpoint(std::clamp(int(x * image.width()), 0, image.width() - 1),
                           std::clamp(int(y * image.height()), 0, image.height() - 1));
        QList<int> colour;
        // Bands after the third, such as alpha, are left out.
        for (size_t band = 0; band < 3 && band < point.size(); ++band) {
            colour.append(int(std::lround(point[band])));
        }
        return colour;
    } catch (const vips::VError &) {
        // libvips gathers error text in one buffer for the process; without clearing it, this text
        // would turn up in a later error's message.
        vips_error_clear();
        return {};
    }
}

QString colourDifference(const QString &expected, const QString &actual, int tolerance)
{
    // Well inside each quarter, also after a centred crop, and away from the blocks of lossy codecs
    // that straddle the quarters' borders.
    for (const double y : {0.2, 0.8}) {
        for (const double x : {0.2, 0.8}) {
            const QList<int> want = seenColour(expected, x, y);
            const QList<int> got = seenColour(actual, x, y);
            const auto describe = [](const QList<int> &colour) {
                QStringList parts;
                for (const int component : colour) {
                    parts.append(QString::number(component));
                }
                return QStringLiteral("(%1)").arg(parts.join(u','));
            };
            // An unreadable file gives no components, so the size check both reports it as
            // different and keeps the loop from indexing bands that don't exist.
            bool alike = want.size() == 3 && got.size() == 3;
            for (qsizetype band = 0; alike && band < 3; ++band) {
                // The tolerance is inclusive and applies to each band alone: with 3, 200 against
                // 203 passes and 200 against 204 does not.
                alike = std::abs(want[band] - got[band]) <= tolerance;
            }
            if (!alike) {
                return QStringLiteral("at (%1, %2) expected %3, got %4")
                    .arg(x)
                    .arg(y)
                    .arg(describe(want), describe(got));
            }
        }
    }
    return {};
}

} // namespace TestMedia
