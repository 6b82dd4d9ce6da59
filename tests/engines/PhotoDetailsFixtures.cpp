/*
 * Builds small tagged photos on disk and measures how much of their tags and picture a converted
 * copy still has. A fixture starts as generated 64 × 48 pixels, gets its tags from the exiftool
 * program, and its path goes back to the caller. Judging runs the other way: tags() or displayed()
 * reads a file through an outside program, and keptShare() or pictureDistance() turns two such
 * readings into one number. No state is shared between calls except the files in the caller's
 * folder. Failure while making a fixture ends the process, while a failed reading comes back empty
 * or null.
 */
#include "PhotoDetailsFixtures.h"

#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <libheif/heif.h>
#include <memory>

namespace PhotoDetailsFixtures {

namespace {

// Arguments go to the program as a list with no shell between, so characters such as * and < in
// exiftool's options arrive untouched. The output comes back whether or not the run succeeded; a
// caller that needs to know passes `ok`.
QByteArray run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // Waits up to a minute. A program that can't be started also gives false here, so a missing
    // tool and a hung one both end as `ok` false. One still running is killed when `process` goes
    // out of scope.
    const bool finished = process.waitForFinished(60000);
    if (ok) {
        *ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    return process.readAllStandardOutput();
}

// Writes the given tag assignments into the file at `path` in place. A failure is fatal because a
// fixture lacking its tags would make later comparisons meaningless.
void exiftool(const QString &path, QStringList arguments)
{
    // -m lets exiftool go on past minor warnings, and -overwrite_original keeps it from leaving a
    // backup copy beside the fixture. The path comes last, after the options.
    arguments << QStringLiteral("-q") << QStringLiteral("-m") << QStringLiteral("-overwrite_original")
              << path;
    bool ok = false;
    run(QStringLiteral("exiftool"), arguments, &ok);
    if (!ok) {
        qFatal("exiftool could not tag %s", qPrintable(path));
    }
}

// The EXIF every fixture carries. The time, camera and exposure tags are the ones a photo
// library sorts and shows by; GPS is what "Remove location" must take out.
QStringList exifArguments(int orientation)
{
    // The # after Orientation makes exiftool take the value as the raw number: 6 is stored as 6
    // and not looked up as descriptive text.
    return {QStringLiteral("-EXIF:DateTimeOriginal=2023:07:14 09:30:15"),
            QStringLiteral("-EXIF:CreateDate=2023:07:14 09:30:15"),
            QStringLiteral("-EXIF:OffsetTimeOriginal=+02:00"),
            QStringLiteral("-EXIF:OffsetTime=+02:00"),
            QStringLiteral("-EXIF:SubSecTimeOriginal=123"),
            QStringLiteral("-EXIF:Make=Fujifilm"),
            QStringLiteral("-EXIF:Model=X-T4"),
            QStringLiteral("-EXIF:LensModel=XF23mmF2 R WR"),
            QStringLiteral("-EXIF:ExposureTime=0.004"),
            QStringLiteral("-EXIF:FNumber=5.6"),
            QStringLiteral("-EXIF:ISO=200"),
            QStringLiteral("-EXIF:FocalLength=23"),
            QStringLiteral("-EXIF:GPSLatitude=48.8583"),
            QStringLiteral("-EXIF:GPSLatitudeRef=N"),
            QStringLiteral("-EXIF:GPSLongitude=2.2945"),
            QStringLiteral("-EXIF:GPSLongitudeRef=E"),
            QStringLiteral("-EXIF:GPSAltitude=35"),
            QStringLiteral("-EXIF:Artist=Ada Lovelace"),
            QStringLiteral("-EXIF:Copyright=(c) Ada Lovelace"),
            QStringLiteral("-EXIF:ImageDescription=Tower at dawn"),
            QStringLiteral("-EXIF:Orientation#=%1").arg(orientation)};
}

// Subject is given twice on purpose: exiftool gathers repeated assignments to a list tag, so the
// file ends up with the two keywords tower and paris.
QStringList xmpArguments()
{
    return {QStringLiteral("-XMP-dc:Subject=tower"),
            QStringLiteral("-XMP-dc:Subject=paris"),
            QStringLiteral("-XMP-xmp:Rating=4"),
            QStringLiteral("-XMP-dc:Title=Dawn"),
            QStringLiteral("-XMP-dc:Description=Tower at dawn"),
            QStringLiteral("-XMP-dc:Creator=Ada Lovelace"),
            QStringLiteral("-XMP-photoshop:City=Paris"),
            QStringLiteral("-XMP-iptcCore:Location=Champ de Mars"),
            QStringLiteral("-XMP-iptcExt:LocationShownCity=Paris"),
            QStringLiteral("-XMP-exif:GPSLatitude=48.8583 N"),
            QStringLiteral("-XMP-exif:GPSLongitude=2.2945 E")};
}

// Keywords and the caption that exist only in IPTC test that a type without IPTC still gets them.
QStringList iptcArguments()
{
    // The headline and the country have no twin in xmpArguments(), so a converted copy can only
    // hold them if the converter read IPTC. The other values here repeat ones written as XMP.
    return {QStringLiteral("-IPTC:Keywords=tower"),
            QStringLiteral("-IPTC:Keywords=paris"),
            QStringLiteral("-IPTC:Caption-Abstract=Tower at dawn"),
            QStringLiteral("-IPTC:By-line=Ada Lovelace"),
            QStringLiteral("-IPTC:Headline=Morning on the Seine"),
            QStringLiteral("-IPTC:City=Paris"),
            QStringLiteral("-IPTC:Sub-location=Champ de Mars"),
            QStringLiteral("-IPTC:Country-PrimaryLocationName=France")};
}

// The sides differ so that a turn shows in the shape: 64 × 48 turned by a quarter becomes 48 × 64,
// which pictureDistance() rejects outright.
QString upright(const QString &folder, const QString &name)
{
    return TestMedia::writeImage(QDir(folder).filePath(name), 64, 48);
}

} // namespace

// The orientation is part of both file names, so fixtures with different orientations can share a
// folder. The stored pixels are the same size for each orientation; only the tag changes.
QString cameraJPEG(const QString &folder, int orientation)
{
    const QString path = upright(folder, QStringLiteral("camera-%1.jpg").arg(orientation));
    const QString thumbnail = TestMedia::writeImage(
        QDir(folder).filePath(QStringLiteral("thumbnail-%1.jpg").arg(orientation)), 16, 12);
    // With <= exiftool takes the tag's value from the contents of the named file, so the thumbnail
    // must stay on disk until this call returns.
    exiftool(path, exifArguments(orientation) + xmpArguments() + iptcArguments() +
                       QStringList{QStringLiteral("-ThumbnailImage<=%1").arg(thumbnail)});
    QFile::remove(thumbnail);
    return path;
}

// Encodes the pixels with libheif first and tags the finished file afterwards, since the encoder
// is given bare pixels without metadata.
QString phoneHEIC(const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("phone.heic"));
    // RGB888 puts three bytes per pixel in R, G, B order, the layout of the interleaved plane
    // filled below.
    const QImage stored =
        QImage(upright(folder, QStringLiteral("phone-pixels.png"))).convertToFormat(QImage::Format_RGB888);
    heif_context *context = heif_context_alloc();
    heif_encoder *encoder = nullptr;
    heif_image *image = nullptr;
    heif_image_handle *handle = nullptr;
    heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder);
    heif_encoder_set_lossy_quality(encoder, 90);
    heif_image_create(stored.width(), stored.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                      &image);
    heif_image_add_plane(image, heif_channel_interleaved, stored.width(), stored.height(), 8);
    int stride = 0;
    uint8_t *plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    // Copies row by row because the two images may pad their rows differently: a row holds 64 × 3
    // = 192 bytes of pixels, but the next one starts `stride` bytes on.
    for (int row = 0; row < stored.height(); ++row) {
        std::memcpy(plane + row * stride, stored.constScanLine(row), size_t(stored.width()) * 3);
    }
    // Phones store the sensor's rows and have readers turn them with the file's own turn.
    heif_encoding_options *options = heif_encoding_options_alloc();
    // The turn is recorded in the container and the pixels stay 64 × 48, so a reader that applies
    // it shows 48 × 64.
    options->image_orientation = heif_orientation_rotate_90_cw;
    const heif_error encoded = heif_context_encode_image(context, image, encoder, options, &handle);
    const heif_error written = heif_context_write_to_file(context, QFile::encodeName(path).constData());
    // The results are checked only after the libheif objects are released. The file has been
    // written by then, so nothing below needs them.
    heif_encoding_options_free(options);
    heif_image_handle_release(handle);
    heif_image_release(image);
    heif_encoder_release(encoder);
    heif_context_free(context);
    if (encoded.code != heif_error_Ok || written.code != heif_error_Ok) {
        qFatal("could not write %s", qPrintable(path));
    }
    // Orientation 6 is the EXIF way to say the same quarter turn clockwise as the container. A
    // reader must apply one of the two, as applying both would turn the picture twice.
    exiftool(path, exifArguments(6) + xmpArguments());
    return path;
}

// Orientation 1 means the stored rows are already upright, so here and in the next two fixtures
// the displayed size equals the stored one.
QString taggedPNG(const QString &folder)
{
    const QString path = upright(folder, QStringLiteral("tagged.png"));
    exiftool(path, exifArguments(1) + xmpArguments());
    return path;
}

QString taggedWebP(const QString &folder)
{
    const QString path = upright(folder, QStringLiteral("tagged.webp"));
    exiftool(path, exifArguments(1) + xmpArguments());
    return path;
}

QString taggedTIFF(const QString &folder)
{
    const QString path = upright(folder, QStringLiteral("tagged.tif"));
    exiftool(path, exifArguments(1) + xmpArguments() + iptcArguments());
    return path;
}

// exiftool prints an array with one object per file, hence first(). If the output isn't JSON the
// array is empty, and the result is an empty object. -n gives numbers instead of formatted text,
// which lets same() compare them with a tolerance.
QJsonObject tags(const QString &path)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        run(QStringLiteral("exiftool"),
            {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), QStringLiteral("-n"), path}));
    return document.array().first().toObject();
}

namespace {

// Tags rewritten on purpose, about the file's own layout or print size, or naming the writer.
const QStringList kNotCompared{
    QStringLiteral("Orientation"),
    QStringLiteral("ImageWidth"),
    QStringLiteral("ImageHeight"),
    QStringLiteral("ExifImageWidth"),
    QStringLiteral("ExifImageHeight"),
    QStringLiteral("XResolution"),
    QStringLiteral("YResolution"),
    QStringLiteral("ResolutionUnit"),
    QStringLiteral("XMPToolkit"),
    QStringLiteral("Compression"),
    QStringLiteral("BitsPerSample"),
    QStringLiteral("PhotometricInterpretation"),
    QStringLiteral("StripOffsets"),
    QStringLiteral("RowsPerStrip"),
    QStringLiteral("StripByteCounts"),
    QStringLiteral("SamplesPerPixel"),
    QStringLiteral("PlanarConfiguration"),
    QStringLiteral("SampleFormat"),
    QStringLiteral("YCbCrPositioning"),
    QStringLiteral("YCbCrSubSampling"),
    QStringLiteral("ApplicationRecordVersion"),
};

// IPTC datasets and the XMP properties that say the same.
const QList<std::pair<QString, QString>> kIPTCCounterparts{
    {QStringLiteral("IPTC:Keywords"), QStringLiteral("XMP-dc:Subject")},
    {QStringLiteral("IPTC:Caption-Abstract"), QStringLiteral("XMP-dc:Description")},
    {QStringLiteral("IPTC:By-line"), QStringLiteral("XMP-dc:Creator")},
    {QStringLiteral("IPTC:Headline"), QStringLiteral("XMP-photoshop:Headline")},
    {QStringLiteral("IPTC:ObjectName"), QStringLiteral("XMP-dc:Title")},
    {QStringLiteral("IPTC:City"), QStringLiteral("XMP-photoshop:City")},
    {QStringLiteral("IPTC:Sub-location"), QStringLiteral("XMP-iptcCore:Location")},
    {QStringLiteral("IPTC:Province-State"), QStringLiteral("XMP-photoshop:State")},
    {QStringLiteral("IPTC:Country-PrimaryLocationName"), QStringLiteral("XMP-photoshop:Country")},
};

// These are the names exiftool prints with -G1. IFD1, where the thumbnail's tags live, is left
// out, as are groups about the file itself, such as System and File.
bool comparableGroup(const QString &group)
{
    return group == u"IFD0" || group == u"ExifIFD" || group == u"GPS" || group == u"InteropIFD" ||
           group == u"IPTC" || group.startsWith(u"XMP-");
}

// Outside the GPS group a tag counts as a place when its name contains one of the words, in
// whatever case. That catches GPSLatitude in XMP-exif, LocationShownCity, and Sub-location despite
// its small l.
bool isPlace(const QString &group, const QString &tag)
{
    static const QStringList kPlaceWords{QStringLiteral("GPS"),     QStringLiteral("Location"),
                                         QStringLiteral("City"),    QStringLiteral("State"),
                                         QStringLiteral("Country"), QStringLiteral("ISO6709")};
    return group == u"GPS" || std::any_of(kPlaceWords.begin(), kPlaceWords.end(), [&](const QString &word) {
               return tag.contains(word, Qt::CaseInsensitive);
           });
}

bool same(const QJsonValue &a, const QJsonValue &b)
{
    // Containers may store a value as different fractions, so numbers only have to be close. The
    // margin is one millionth of the value, but at least 0.000001: about 0.00005 for a latitude of
    // 48.8583, and 0.000001 for an exposure of 0.004.
    if (a.isDouble() && b.isDouble()) {
        return std::abs(a.toDouble() - b.toDouble()) <= 1e-6 * std::max(1.0, std::abs(a.toDouble()));
    }
    // exiftool may print the same value as a number from one group and as a string from another,
    // so 200 and "200" are compared as text.
    if (a.isDouble() != b.isDouble() && !a.isArray() && !b.isArray()) {
        return a.toVariant().toString() == b.toVariant().toString();
    }
    // A list with a single item equals that item on its own, as a lone keyword can be printed
    // either way. Two lists fall through to the last line, where length and order count.
    if (a.isArray() && !b.isArray()) {
        return a.toArray().size() == 1 && same(a.toArray().first(), b);
    }
    return a == b;
}

} // namespace

double keptShare(const QJsonObject &source, const QJsonObject &output, bool withoutPlaces,
                 QStringList *missing)
{
    const QStringList outputKeys = output.keys();
    // A single IPTC dataset in the output is enough to switch off the XMP lookup below; from then
    // on each IPTC tag must be found under its own key.
    const bool outputHasIPTC = std::any_of(outputKeys.begin(), outputKeys.end(),
                                           [](const QString &key) { return key.startsWith(u"IPTC:"); });
    int compared = 0;
    int kept = 0;
    for (auto entry = source.begin(); entry != source.end(); ++entry) {
        // A key such as "IPTC:City" splits at its first colon into group and tag. SourceFile has
        // no colon, so it becomes a group that isn't comparable and drops out.
        const QString group = entry.key().section(u':', 0, 0);
        const QString tag = entry.key().section(u':', 1);
        if (!comparableGroup(group) || kNotCompared.contains(tag) || (withoutPlaces && isPlace(group, tag))) {
            continue;
        }
        ++compared;
        QString where = entry.key();
        // For example, IPTC:Headline is looked up as XMP-photoshop:Headline when the output is a
        // PNG with no IPTC. A dataset missing from the table keeps its own key and so counts as
        // lost.
        if (group == u"IPTC" && !outputHasIPTC) {
            const auto counterpart =
                std::find_if(kIPTCCounterparts.begin(), kIPTCCounterparts.end(),
                             [&](const auto &pair) { return pair.first == entry.key(); });
            if (counterpart != kIPTCCounterparts.end()) {
                where = counterpart->second;
            }
        }
        if (output.contains(where) && same(entry.value(), output.value(where))) {
            ++kept;
        } else if (missing) {
            // Names the source's key even when the XMP counterpart was looked up. The list is
            // added to, not cleared first.
            missing->append(entry.key());
        }
    }
    // With nothing to compare the share is 1, which also avoids dividing by zero. An empty source
    // gives 1 as well, so check that the source was read before relying on it.
    return compared == 0 ? 1.0 : double(kept) / double(compared);
}

QStringList placeTags(const QString &path)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        run(QStringLiteral("exiftool"),
            {QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"), QStringLiteral("-ee"),
             QStringLiteral("-*GPS*"), QStringLiteral("-*Location*"), QStringLiteral("-*ISO6709*"), path}));
    QStringList found = document.array().first().toObject().keys();
    // exiftool adds SourceFile to each entry whatever was asked for, so it has to go before an
    // empty list can stand for no places found.
    found.removeAll(QStringLiteral("SourceFile"));
    return found;
}

// The reader is chosen by the file's suffix, not its contents, and writes a PNG into a temporary
// folder. The folder is deleted on return, by which time the pixels are in memory.
QImage displayed(const QString &path)
{
    QTemporaryDir scratch;
    const QString png = scratch.filePath(QStringLiteral("shown.png"));
    const QString suffix = QFileInfo(path).suffix().toLower();
    bool ok = false;
    if (suffix == u"heic" || suffix == u"avif") {
        run(QStringLiteral("heif-convert"), {path, png}, &ok);
    } else if (suffix == u"pdf") {
        // At 72 dots per inch one PDF point becomes one pixel. The last argument is the page
        // number.
        run(QStringLiteral("mutool"),
            {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("72"),
             QStringLiteral("-o"), png, path, QStringLiteral("1")},
            &ok);
    } else {
        // [0] picks the first image, so a file with several frames or pages still gives one PNG
        // under the expected name.
        run(QStringLiteral("convert"), {path + QStringLiteral("[0]"), QStringLiteral("-auto-orient"), png},
            &ok);
    }
    return ok ? QImage(png).convertToFormat(QImage::Format_RGB888) : QImage();
}

// `expected` is read as it comes, so it must be RGB888, which displayed() returns; `actual` is
// converted here.
double pictureDistance(const QImage &expected, const QImage &actual)
{
    if (expected.isNull() || actual.isNull()) {
        // 255 is the largest difference a component can have, so a picture that couldn't be read
        // scores as the worst match.
        return 255;
    }
    const double expectedShape = double(expected.width()) / expected.height();
    const double actualShape = double(actual.width()) / actual.height();
    // Allows the proportions to differ by 5 percent, room for rounding when a copy is resized. For
    // 64 × 48 the ratio is 1.33 and the margin 0.067; the same picture on its side has 0.75 and
    // fails.
    if (std::abs(expectedShape - actualShape) > 0.05 * expectedShape) {
        return 255;
    }
    // Smooth scaling may change the pixel format, so the result is converted back before its bytes
    // are compared.
    const QImage scaled = actual.scaled(expected.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB888);
    double total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const uchar *a = expected.constScanLine(y);
        const uchar *b = scaled.constScanLine(y);
        // Walks over components, not pixels, and stops at width × 3 so that padding at the end of
        // a row is never counted.
        for (int x = 0; x < expected.width() * 3; ++x) {
            total += std::abs(int(a[x]) - int(b[x]));
        }
    }
    // Divides by the number of components, 64 × 48 × 3 = 9216 for an upright fixture, so a copy
    // that is off by 2 everywhere scores 2 at whatever size.
    return total / (double(expected.width()) * expected.height() * 3);
}

} // namespace PhotoDetailsFixtures
