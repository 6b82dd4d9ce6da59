#include "TestMedia.h"

#include "ImageCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        const double sx = 255.0 / std::max(1, width);
        const double sy = 255.0 / std::max(1, height);
        VImage red = (x * sx + options.seed * 37) % 256;
        VImage green = (y * sy + options.seed * 59) % 256;
        VImage blue = ((x * sx + y * sy) / 2 + options.seed * 83) % 256;
        VImage image = options.grey ? green : VImage::bandjoin({red, green, blue});
        image = image.cast(VIPS_FORMAT_UCHAR);
        image = image.copy(VImage::option()->set("interpretation", options.grey ? VIPS_INTERPRETATION_B_W
                                                                                : VIPS_INTERPRETATION_sRGB));
        if (options.alpha) {
            image = image.bandjoin_const({200.0}).cast(VIPS_FORMAT_UCHAR);
        }
        if (options.sixteenBit) {
            image = image.colourspace(options.grey ? VIPS_INTERPRETATION_GREY16 : VIPS_INTERPRETATION_RGB16);
        }
        if (options.orientation != 1) {
            image = image.copy();
            image.set(VIPS_META_ORIENTATION, options.orientation);
        }
        const QString suffix = QFileInfo(path).suffix().toLower();
        const bool lossy = suffix == u"jpg" || suffix == u"jpeg" || suffix == u"webp" || suffix == u"heic" ||
                           suffix == u"avif";
        QByteArray target = QFile::encodeName(path);
        if (lossy) {
            target += "[Q=" + QByteArray::number(options.quality) + "]";
        }
        image.write_to_file(target.constData());
    } catch (const vips::VError &error) {
        qFatal("could not write test image %s: %s", qPrintable(path), error.what());
    }
    return path;
}

} // namespace TestMedia
