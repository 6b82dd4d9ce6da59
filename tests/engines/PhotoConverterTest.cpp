/*
 * Gives PhotoConverter ordinary, odd and damaged pictures, made by TestMedia or directly with
 * libvips, and reads the results back for type, size, orientation, colour and bytes. Most tests
 * call convertSync(); one goes through the task version with await(), and two hand a decoded
 * picture to encodeToSize() to watch the size search by itself. Progress values double as a trace
 * of the steps taken, and some tests use them to time a stop. ImageCodec has to be initialised
 * before the first picture is made. Sources stay in m_folder for the whole class, while m_out is
 * set up and removed around each test and row.
 */
#include "PhotoConverterTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "ImageCodec.h"
#include "JPEGLosslessCrop.h"
#include "PhotoConverter.h"
#include "PhotoPDFTestSupport.h"
#include "TestMedia.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTest>
#include <array>
#include <chrono>
#include <thread>
#include <vips/vips8>

using namespace PhotoPDFTestSupport;

namespace {

MediaItem photo(const QString &path)
{
    return itemFor(path, MediaKind::photo);
}

// Records progress values from any thread.
struct ProgressLog
{
    QMutex mutex;
    QList<double> values;
    // The callback keeps a pointer to this log, so the log must outlive the conversion it is
    // passed to.
    PhotoConverter::Progress callback()
    {
        return [this](double value) {
            QMutexLocker lock(&mutex);
            values.append(value);
        };
    }
};

// Empty both when the file cannot be opened and when its properties cannot be read, so a test must
// know that the file is good before it uses -> on the result.
std::optional<ImageProperties> headerOf(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    return source ? source->properties() : std::nullopt;
}

// Asks libvips which loader would open the file. For formats with a signature that goes by the
// first bytes, so a file with the right extension but the wrong content is found out. When no
// loader fits, libvips leaves a message in its error buffer, and clearing it keeps that text out
// of later errors.
QString loaderOf(const QString &path)
{
    const char *loader = vips_foreign_find_load(QFile::encodeName(path).constData());
    vips_error_clear();
    return loader ? QString::fromLatin1(loader) : QString();
}

// For progress values that are worked out from steps, where binary fractions can miss the decimal
// figure by a tiny amount.
bool nearly(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

void PhotoConverterTest::initTestCase()
{
    // The tests below use libvips directly, so this has to come first. If it fails, Qt Test runs
    // none of the tests.
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("photos"));
}

void PhotoConverterTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("photo-out"));
}

void PhotoConverterTest::cleanup()
{
    // A failed check returns at once, so the output folder is then not removed and its files can
    // still be looked at.
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
    QDir(m_out).removeRecursively();
}

// PDF and still pictures can be written, video formats cannot. The explicit OutputFormat(...)
// gives << a value of the column's own type, since Qt compares the two types at run time and
// aborts the run when they differ.
void PhotoConverterTest::supportsWritableFormatsOnly_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("supported");
    QTest::addRow("pdf") << OutputFormat(OutputFormat::pdf) << true;
    QTest::addRow("jpeg") << OutputFormat(OutputFormat::jpeg) << true;
    QTest::addRow("png") << OutputFormat(OutputFormat::png) << true;
    QTest::addRow("gif") << OutputFormat(OutputFormat::gif) << true;
    QTest::addRow("webp") << OutputFormat(OutputFormat::webp) << true;
    QTest::addRow("heic") << OutputFormat(OutputFormat::heic) << true;
    QTest::addRow("tiff") << OutputFormat(OutputFormat::tiff) << true;
    QTest::addRow("bmp") << OutputFormat(OutputFormat::bmp) << true;
    QTest::addRow("mp4") << OutputFormat(OutputFormat::mp4) << false;
    QTest::addRow("wmv") << OutputFormat(OutputFormat::wmv) << false;
}

void PhotoConverterTest::supportsWritableFormatsOnly()
{
    QFETCH(OutputFormat, format);
    QFETCH(bool, supported);
    QCOMPARE(PhotoConverter::supports(format), supported);
}

void PhotoConverterTest::convertsToEachType_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("loader");
    QTest::addRow("png to jpeg") << "a.png" << OutputFormat(OutputFormat::jpeg) << "jpeg";
    QTest::addRow("jpeg to png") << "b.jpg" << OutputFormat(OutputFormat::png) << "png";
    QTest::addRow("jpeg to webp") << "c.jpg" << OutputFormat(OutputFormat::webp) << "webp";
    QTest::addRow("png to gif") << "d.png" << OutputFormat(OutputFormat::gif) << "gif";
    QTest::addRow("jpeg to tiff") << "e.jpg" << OutputFormat(OutputFormat::tiff) << "tiff";
    // libvips has no BMP loader of its own and reads the format through ImageMagick, hence this
    // name.
    QTest::addRow("jpeg to bmp") << "f.jpg" << OutputFormat(OutputFormat::bmp) << "magick";
    // The loader for HEIC goes by the name of the container, HEIF.
    QTest::addRow("png to heic") << "g.png" << OutputFormat(OutputFormat::heic) << "heif";
}

void PhotoConverterTest::convertsToEachType()
{
    QFETCH(QString, input);
    QFETCH(OutputFormat, format);
    QFETCH(QString, loader);
    const QString source = TestMedia::writeImage(QDir(m_folder).filePath(input), 64, 48);
    // The folder "nested" does not exist yet, so the converter has to create it before it can
    // write.
    const QString output = QDir(m_out).filePath(QStringLiteral("nested/out.") + format.fileExtension());
    ProgressLog log;
    const ConversionOutcome outcome = PhotoConverter::convertSync(photo(source), format, output, std::nullopt,
                                                                  PhotoCrop::off, log.callback());
    QCOMPARE(outcome.outputURL, output);
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    // The list of files stays empty for a photo, which gives a single file in outputURL; PDF pages
    // fill the list instead.
    QVERIFY(outcome.outputURLs.isEmpty());
    // The loader comes back as a class name such as VipsForeignLoadJpegFile, so only a part of it
    // is compared, and without regard to case.
    QVERIFY2(loaderOf(output).contains(loader, Qt::CaseInsensitive), qPrintable(loaderOf(output)));
    const std::optional<ImageProperties> header = headerOf(output);
    QVERIFY(header);
    QCOMPARE(header->width, 64);
    QCOMPARE(header->height, 48);
    // The whole list is compared, so an extra, missing or reordered report fails the test. Without
    // a size goal 0.85 is among the values; generousGoalKeepsFirstEncoding shows the list without
    // it.
    QCOMPARE(log.values, (QList<double>{0.1, 0.35, 0.85, 1.0}));
}

void PhotoConverterTest::awkwardInputsGiveCorrectPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("1x1 png to jpeg") << "tiny.png" << OutputFormat(OutputFormat::jpeg) << QSize(1, 1);
    QTest::addRow("cmyk jpeg to png") << "cmyk.jpg" << OutputFormat(OutputFormat::png) << QSize(30, 20);
    QTest::addRow("16-bit png to jpeg") << "deep.png" << OutputFormat(OutputFormat::jpeg) << QSize(30, 20);
    // The source holds three frames of 20 x 10 stacked in a strip, and the result must be the size
    // of one frame, not 20 x 30.
    QTest::addRow("animated gif to png")
        << "animated.gif" << OutputFormat(OutputFormat::png) << QSize(20, 10);
    // Orientation 6 means that the stored 30 x 20 pixels are shown after a quarter turn, so the
    // picture that comes out is 20 wide and 30 high.
    QTest::addRow("orientation 6 to png") << "turned.jpg" << OutputFormat(OutputFormat::png) << QSize(20, 30);
    QTest::addRow("transparent png to jpeg")
        << "clear.png" << OutputFormat(OutputFormat::jpeg) << QSize(30, 20);
}

void PhotoConverterTest::awkwardInputsGiveCorrectPictures()
{
    using vips::VImage;
    QFETCH(QString, name);
    QFETCH(OutputFormat, format);
    QFETCH(QSize, expected);
    const QString path = QDir(m_folder).filePath(name);
    const QByteArray local = QFile::encodeName(path);
    // Each name selects its own recipe. For CMYK, four bands are filled with the value 60; adding
    // a number makes libvips compute in floating point, so the bands are cast back to 8 bits
    // before the JPEG is saved.
    if (name == u"tiny.png") {
        TestMedia::writeImage(path, 1, 1);
    } else if (name == u"cmyk.jpg") {
        (VImage::black(30, 20, VImage::option()->set("bands", 4)) + 60)
            .cast(VIPS_FORMAT_UCHAR)
            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_CMYK))
            .jpegsave(local.constData());
    } else if (name == u"deep.png") {
        TestMedia::writeImage(path, 30, 20, {.sixteenBit = true});
    } else if (name == u"animated.gif") {
        // A strip of 20 x 30 with a page height of 10 is saved as 30 / 10 = 3 frames, and delay
        // holds one entry in milliseconds for each. The copy() gives the strip metadata of its
        // own, which libvips asks for before fields are set.
        VImage strip = (VImage::black(20, 30).cast(VIPS_FORMAT_UCHAR) + 9).cast(VIPS_FORMAT_UCHAR).copy();
        strip.set("page-height", 10);
        strip.set("delay", std::vector<int>{100, 100, 100});
        strip.gifsave(local.constData());
    } else if (name == u"turned.jpg") {
        TestMedia::writeImage(path, 30, 20, {.orientation = 6});
    } else {
        TestMedia::writeImage(path, 30, 20, {.alpha = true});
    }
    const QString output = QDir(m_out).filePath(QStringLiteral("out.") + format.fileExtension());
    PhotoConverter::convertSync(photo(path), format, output, std::nullopt, PhotoCrop::off, {});
    const std::optional<ImageProperties> header = headerOf(output);
    QVERIFY(header);
    QCOMPARE(QSize(int(header->width), int(header->height)), expected);
    // The turn must be in the pixels and the tag back at 1. If a 6 were carried over, viewers
    // would turn the picture a second time.
    QCOMPARE(header->orientation, 1);
}

void PhotoConverterTest::unreadableInputsNameTheFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<OutputFormat>("format");
    QTest::addRow("text named .png") << "notes.png" << OutputFormat(OutputFormat::jpeg);
    QTest::addRow("truncated jpeg") << "cut.jpg" << OutputFormat(OutputFormat::png);
    QTest::addRow("truncated jpeg to pdf") << "cut2.jpg" << OutputFormat(OutputFormat::pdf);
    // No branch of the test writes this file, so the conversion meets a path that does not exist.
    QTest::addRow("missing file") << "gone.jpg" << OutputFormat(OutputFormat::png);
}

void PhotoConverterTest::unreadableInputsNameTheFile()
{
    QFETCH(QString, name);
    QFETCH(OutputFormat, format);
    const QString path = QDir(m_folder).filePath(name);
    if (name == u"notes.png") {
        FixtureTree::writeFile(m_folder, name, "just some words\n");
    } else if (name.startsWith(u"cut")) {
        // The first half of a good JPEG still starts like one, so the type of the file gives
        // nothing away; the failure has to come from what is missing further on.
        const QString whole = TestMedia::writeImage(QDir(m_folder).filePath("whole.jpg"), 200, 150);
        QFile file(whole);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        FixtureTree::writeFile(m_folder, name, bytes.left(bytes.size() / 2));
    }
    const QString output = QDir(m_out).filePath(QStringLiteral("out.") + format.fileExtension());
    try {
        PhotoConverter::convertSync(photo(path), format, output, std::nullopt, PhotoCrop::off, {});
        QFAIL("an unreadable photo was converted");
    } catch (const ConversionError &error) {
        // The error carries the bare file name and not the full path. The sentence is compared as
        // well, because two equal errors alone would not show its wording.
        QCOMPARE(error, ConversionError::unreadableFile(name));
        QCOMPARE(error.errorDescription(), QStringLiteral("Could not read %1.").arg(name));
    }
    QVERIFY(!QFileInfo::exists(output));
}

void PhotoConverterTest::cropCutsTheUprightPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("square from landscape jpeg to png") << "land.jpg" << 1 << PhotoCrop(PhotoCrop::oneToOne)
                                                       << OutputFormat(OutputFormat::png) << QSize(300, 300);
    // At 800:1000 the full height of 300 is kept and the width becomes 300 * 800 / 1000 = 240.
    QTest::addRow("800:1000 from landscape png") << "land.png" << 1 << PhotoCrop(PhotoCrop::ratio800)
                                                 << OutputFormat(OutputFormat::png) << QSize(240, 300);
    // The stored 400 x 300 shows as 300 x 400, so the width of 300 is kept and the height becomes
    // 300 * 1000 / 800 = 375. Cutting before the turn would take 240 x 300 and end up as 300 x
    // 240.
    QTest::addRow("800:1000 from a photo turned upright")
        << "turned.jpg" << 6 << PhotoCrop(PhotoCrop::ratio800) << OutputFormat(OutputFormat::jpeg)
        << QSize(300, 375);
    QTest::addRow("off leaves it whole") << "whole.jpg" << 1 << PhotoCrop(PhotoCrop::off)
                                         << OutputFormat(OutputFormat::jpeg) << QSize(400, 300);
    QTest::addRow("ratio already right") << "square.png" << 1 << PhotoCrop(PhotoCrop::oneToOne)
                                         << OutputFormat(OutputFormat::png) << QSize(300, 300);
}

void PhotoConverterTest::cropCutsTheUprightPicture()
{
    QFETCH(QString, name);
    QFETCH(int, orientation);
    QFETCH(PhotoCrop, crop);
    QFETCH(OutputFormat, format);
    QFETCH(QSize, expected);
    // The name of the row decides the shape: the square source is 300 x 300, so a 1:1 crop finds
    // nothing to cut and must leave the size alone.
    const bool square = name.startsWith(u"square");
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath(name), square ? 300 : 400, 300,
                                               {.orientation = orientation});
    const QString output = QDir(m_out).filePath(QStringLiteral("cropped.") + format.fileExtension());
    PhotoConverter::convertSync(photo(path), format, output, std::nullopt, crop, {});
    const std::optional<ImageProperties> header = headerOf(output);
    QVERIFY(header);
    QCOMPARE(QSize(int(header->width), int(header->height)), expected);
}

void PhotoConverterTest::jpegCropKeepsCompressedDataWithoutGoal()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("grid.jpg"), 640, 480, {.seed = 11});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The reference comes from calling the lossless crop directly on the same bytes; the converter
    // must produce the same picture data by itself.
    const std::optional<QByteArray> lossless = JPEGLosslessCrop::cropped(file.readAll(), PhotoCrop::oneToOne);
    QVERIFY(lossless);
    const QString kept = QDir(m_out).filePath("kept.jpg");
    PhotoConverter::convertSync(photo(path), OutputFormat::jpeg, kept, std::nullopt, PhotoCrop::oneToOne, {});
    QFile written(kept);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The picture data is the lossless crop's; only the EXIF segment changes, to say the new size
    // (PhotoDetailsTest reads it).
    const QByteArray bytes = written.readAll();
    // FF DA is the JPEG marker that starts a scan. Comparing from there to the end covers the
    // compressed picture data and leaves out the header segments, where the two files may differ.
    const QByteArray scan("\xFF\xDA", 2);
    QCOMPARE(bytes.sliced(bytes.indexOf(scan)), lossless->sliced(lossless->indexOf(scan)));

    // With a size goal, or into another type, the photo is decoded and cut to the exact box.
    const QString goal = QDir(m_out).filePath("goal.jpg");
    // The goal of ten million bytes is not there to make the file smaller. Merely having a goal
    // takes the photo off the lossless route, and the 640 x 480 picture must still come out 480
    // wide.
    PhotoConverter::convertSync(photo(path), OutputFormat::jpeg, goal, 10'000'000, PhotoCrop::oneToOne, {});
    QVERIFY(headerOf(goal)->width == 480);
    const QString png = QDir(m_out).filePath("cut.png");
    PhotoConverter::convertSync(photo(path), OutputFormat::png, png, std::nullopt, PhotoCrop::oneToOne, {});
    QVERIFY(headerOf(png)->width == 480 && headerOf(png)->height == 480);
}

void PhotoConverterTest::everyCropRouteGivesTheExactSize_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<QSize>("expected");
    // Stored 1001 x 667 at 4:2:0. Upright, the JPEG is cropped losslessly on its 16-pixel grid;
    // turned a quarter (EXIF 6), it shows 667 x 1001 and is decoded upright, and the crop is
    // chosen on what is shown.
    const std::array<QSize, 6> upright{QSize(667, 667), QSize(634, 667), QSize(600, 667),
                                       QSize(567, 667), QSize(534, 667), QSize(485, 667)};
    // The full width of 667 stays and the height varies, while upright it is the other way round.
    // Fractions round to the nearest pixel: at 800:1000 the upright width is 667 * 0.8 = 533.6, so
    // 534, and the turned height is 667 / 0.8 = 833.75, so 834.
    const std::array<QSize, 6> turned{QSize(667, 667), QSize(667, 702), QSize(667, 741),
                                      QSize(667, 785), QSize(667, 834), QSize(667, 917)};
    for (size_t i = 0; i < upright.size(); ++i) {
        // The index i + 1 passes over the first entry of allCases(), so the six sizes in each
        // array must stay in the order of the crops that follow it. A crop added in between would
        // shift the pairs.
        const PhotoCrop crop = PhotoCrop::allCases()[i + 1];
        QTest::addRow("upright, %s", qPrintable(crop.label())) << 1 << crop << upright[i];
        QTest::addRow("turned, %s", qPrintable(crop.label())) << 6 << crop << turned[i];
    }
}

// A lossless JPEG cut can begin only at the edge of a block, while a decoded picture can be cut at
// any pixel. The test holds both to the same size, so which route was taken must not show in the
// result.
void PhotoConverterTest::everyCropRouteGivesTheExactSize()
{
    QFETCH(int, orientation);
    QFETCH(PhotoCrop, crop);
    QFETCH(QSize, expected);
    const QString path =
        TestMedia::writeImage(QDir(m_folder).filePath(QStringLiteral("odd-%1.jpg").arg(orientation)), 1001,
                              667, {.orientation = orientation, .seed = 5, .quality = 85});
    // Without a goal a JPEG takes the lossless route where it can; with one, or to PNG, it is
    // decoded and re-encoded.
    const QList<std::pair<OutputFormat, std::optional<qint64>>> routes{{OutputFormat::jpeg, std::nullopt},
                                                                       {OutputFormat::jpeg, 100'000'000},
                                                                       {OutputFormat::png, std::nullopt}};
    for (qsizetype route = 0; route < routes.size(); ++route) {
        const auto &[format, goal] = routes[route];
        // The route number is part of the name because two of the routes write a JPEG and would
        // otherwise share one path.
        const QString output =
            QDir(m_out).filePath(QStringLiteral("route-%1.%2").arg(route).arg(format.fileExtension()));
        const ConversionOutcome outcome =
            PhotoConverter::convertSync(photo(path), format, output, goal, crop, {});
        const std::optional<ImageProperties> header = headerOf(outcome.outputURL);
        QVERIFY(header);
        QCOMPARE(QSize(int(header->width), int(header->height)), expected);
    }
}

void PhotoConverterTest::generousGoalKeepsFirstEncoding()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("goal.png"), 120, 90, {.seed = 2});
    const QString plain = QDir(m_out).filePath("plain.jpg");
    const QString goal = QDir(m_out).filePath("goal.jpg");
    // The first run has no goal and supplies the byte count that the second run gets as its goal,
    // so an encoding of exactly that size has to count as meeting it.
    const ConversionOutcome first =
        PhotoConverter::convertSync(photo(path), OutputFormat::jpeg, plain, std::nullopt, PhotoCrop::off, {});
    ProgressLog log;
    const ConversionOutcome fitted = PhotoConverter::convertSync(
        photo(path), OutputFormat::jpeg, goal, first.outputBytes, PhotoCrop::off, log.callback());
    QCOMPARE(fitted.outputBytes, first.outputBytes);
    // The first encoding already fits, so the run goes from 0.35 straight to 1.0, with no report
    // from a search or a shrink step.
    QCOMPARE(log.values, (QList<double>{0.1, 0.35, 1.0}));
}

void PhotoConverterTest::lossyGoalIsMetBySearchingQuality()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("busy.png"), 400, 300, {.seed = 5});
    const DecodedImage image = *ImageCodec::open(path)->decode();
    const qint64 firstSize = ImageCodec::encode(image, ImageType::jpeg, 0.92)->size();
    // Sixty per cent of the size at quality 0.92, for example 30,000 bytes for 50,000. The
    // multiplication has to come first, since 6 / 10 in whole numbers is 0.
    const qint64 target = firstSize * 6 / 10;
    ProgressLog log;
    const QByteArray bytes =
        PhotoConverter::encodeToSize(image, ImageType::jpeg, OutputFormat::jpeg, target, log.callback());
    QVERIFY(bytes.size() <= target);
    QVERIFY(!log.values.isEmpty());
    // The search opens with the same 0.35 that convertSync() reports before it encodes.
    QVERIFY(nearly(log.values.first(), 0.35));
    // Quality alone reached the goal: no shrink step ran, and the picture keeps its size.
    QVERIFY(log.values.last() < 0.7);
    QCOMPARE(qint64(vips::VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "").width()), 400);
}

void PhotoConverterTest::unreachablePngGoalShrinksToTwoPixels()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("small.png"), 20, 20, {.seed = 7});
    const QString output = QDir(m_out).filePath("small-out.png");
    ProgressLog log;
    // PNG is lossless, so there is no quality to lower and a goal of one byte leaves shrinking the
    // picture as the way down.
    const ConversionOutcome outcome = PhotoConverter::convertSync(photo(path), OutputFormat::png, output, 1,
                                                                  PhotoCrop::off, log.callback());
    // Six compounding steps: 16, 10, 5, 2, and then never below 2.
    const std::optional<ImageProperties> header = headerOf(output);
    QVERIFY(header);
    QCOMPARE(header->width, 2);
    QCOMPARE(header->height, 2);
    // Missing the goal is not an error: the smallest picture is still written, and the outcome
    // gives its real size.
    QVERIFY(outcome.outputBytes > 1);
    QList<double> shrinkSteps;
    for (double value : log.values) {
        // Shrink steps report from 0.7 up to 0.9, and the closing 1.0 belongs to the conversion as
        // a whole, so this range picks out the steps alone. Six are expected although the size is
        // down to 2 after four, so the last two run without making the picture any smaller.
        if (value >= 0.7 && value < 1.0) {
            shrinkSteps.append(value);
        }
    }
    QCOMPARE(shrinkSteps.size(), 6);
    QVERIFY(nearly(shrinkSteps.last(), 0.9));
}

void PhotoConverterTest::unreachableLossyGoalWritesSmallestFound()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("big.jpg"), 300, 200, {.seed = 9});
    const DecodedImage image = *ImageCodec::open(path)->decode();
    const QByteArray bytes = PhotoConverter::encodeToSize(image, ImageType::jpeg, OutputFormat::jpeg, 1, {});
    QVERIFY(bytes.size() > 1);
    // Compared with the full-size picture at the very low quality of 0.12, the result must be
    // smaller still, so lowering the quality cannot have been the end of it. The width below 300
    // confirms that pixels were given up too.
    QVERIFY(bytes.size() < ImageCodec::encode(image, ImageType::jpeg, 0.12)->size());
    const vips::VImage decoded = vips::VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
    QVERIFY(decoded.width() < 300);
}

void PhotoConverterTest::stopEndsSearchWithoutOutput()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("stop.png"), 200, 150, {.seed = 4});
    const QString output = QDir(m_out).filePath("stop.jpg");
    std::stop_source source;
    const PhotoConverter::Progress stopInSearch = [&source](double value) {
        // The value 0.35 is reported before the search, so the stop waits for a larger one. With a
        // goal of one byte the first encoding cannot be enough, and the next report comes from
        // within the search.
        if (value > 0.35) {
            source.request_stop();
        }
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             PhotoConverter::convertSync(photo(path), OutputFormat::jpeg, output, 1,
                                                         PhotoCrop::off, stopInSearch, source.get_token()));
    QVERIFY(!QFileInfo::exists(output));
    std::stop_source stopped;
    // The second case asks for the stop before the conversion is even called: it must throw
    // Cancelled and leave no file, just as a stop on the way does.
    stopped.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             PhotoConverter::convertSync(photo(path), OutputFormat::png, output, std::nullopt,
                                                         PhotoCrop::off, {}, stopped.get_token()));
    QVERIFY(!QFileInfo::exists(output));
}

void PhotoConverterTest::stopEndsOneLongEncodeAtOnce_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addRow("png") << OutputFormat(OutputFormat::png);
    QTest::addRow("webp") << OutputFormat(OutputFormat::webp);
}

void PhotoConverterTest::stopEndsOneLongEncodeAtOnce()
{
    QFETCH(OutputFormat, format);
    // A 108 MP photo is one long encode with no step of our own in between, many seconds long in
    // this build; the stop must cut it short rather than wait for its end.
    // Noise, which deflate can barely shrink, so the encode is slow.
    const QString path = QDir(m_folder).filePath("panorama.jpg");
    // Each call makes new random values for 12000 x 9000 = 108 million pixels. Three separate
    // bands give coloured noise, where one band used three times would be grey and easier to
    // compress.
    const auto noise = [] { return vips::VImage::gaussnoise(12000, 9000).cast(VIPS_FORMAT_UCHAR); };
    noise()
        .bandjoin({noise(), noise()})
        .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .jpegsave(QFile::encodeName(path).constData());
    const QString output = QDir(m_out).filePath(QStringLiteral("panorama.") + format.fileExtension());
    std::stop_source source;
    QElapsedTimer sinceStop;
    std::thread stopper;
    // Stops a moment after the work reports its start.
    const PhotoConverter::Progress stopSoon = [&](double) {
        // Progress is reported more than once, and assigning to a std::thread that is still
        // joinable ends the program, so the first report alone starts the thread.
        if (!stopper.joinable()) {
            stopper = std::thread([&source, &sinceStop] {
                // The pause lets the encode get under way, so the stop lands in the middle of it
                // and not before it.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                // Started before the request, so the measured time covers the whole reaction to
                // the stop.
                sinceStop.start();
                source.request_stop();
            });
        }
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             PhotoConverter::convertSync(photo(path), format, output, std::nullopt,
                                                         PhotoCrop::off, stopSoon, source.get_token()));
    // Joining a thread that was never started throws, so this first makes sure that progress was
    // reported at all.
    QVERIFY(stopper.joinable());
    // The timer is written by the other thread. Joining that thread first makes it certain that
    // the start is visible when the timer is read below.
    stopper.join();
    QVERIFY(sinceStop.isValid());
    // Only tells a stop that cut the encode short from one that waited for it to finish.
    QVERIFY2(sinceStop.elapsed() < 3000, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY(!QFileInfo::exists(output));
}

void PhotoConverterTest::photoBecomesOnePagePDF()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("page.jpg"), 400, 300, {.seed = 1});
    const QString output = QDir(m_out).filePath("page.pdf");
    ProgressLog log;
    const ConversionOutcome outcome = PhotoConverter::convertSync(
        photo(path), OutputFormat::pdf, output, std::nullopt, PhotoCrop(PhotoCrop::oneToOne), log.callback());
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    QString report;
    QVERIFY2(passesQpdfCheck(output, &report), qPrintable(report));
    // The square crop of 400 x 300 is 300 x 300 pixels, and the page has the same numbers as its
    // size, one unit for each pixel.
    QCOMPARE(popplerPageSizes(output), (QList<QSize>{QSize(300, 300)}));
    QCOMPARE(log.values.first(), 0.1);
    QCOMPARE(log.values.last(), 1.0);
}

void PhotoConverterTest::runsOnThePoolAndPassesFailuresOn()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("async.png"), 40, 30);
    const QString output = QDir(m_out).filePath("async.webp");
    const ConversionOutcome outcome = await(PhotoConverter::convert(
        photo(path), OutputFormat::webp, output, std::nullopt, PhotoCrop::off, {}, std::stop_token()));
    QCOMPARE(outcome.outputURL, output);
    QVERIFY(QFileInfo(output).size() > 0);
    try {
        // An exception thrown inside the task has to come out of await() as the same
        // ConversionError, so callers of convert() can catch it as they would with convertSync().
        await(PhotoConverter::convert(photo(path), OutputFormat::mp4, output + ".mp4", std::nullopt,
                                      PhotoCrop::off, {}, std::stop_token()));
        QFAIL("a video format was written");
    } catch (const ConversionError &error) {
        QCOMPARE(error, ConversionError::unsupportedFormat(OutputFormat::mp4));
        QCOMPARE(error.errorDescription(), QStringLiteral("Cannot write MP4 with the current engine."));
    }
}

void PhotoConverterTest::profiledColoursSurviveEveryTask_data()
{
    using TestMedia::Profile;
    QTest::addColumn<Profile>("profile");
    QTest::addColumn<QString>("input");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<qint64>("goal");
    const QList<std::pair<Profile, QString>> sources = {
        {Profile::displayP3, "p3.jpg"},
        {Profile::adobeRGB, "adobe.jpg"},
        {Profile::cmyk, "cmyk.jpg"},
        {Profile::grey, "grey.jpg"},
        {Profile::displayP3SixteenBit, "p3-16.png"},
    };
    // Every source is paired with each of these formats, but one that supports() turns down gets
    // no row at all, so it neither fails nor shows up as skipped.
    const QList<OutputFormat> formats = {OutputFormat::jpeg, OutputFormat::png,  OutputFormat::webp,
                                         OutputFormat::heic, OutputFormat::tiff, OutputFormat::gif,
                                         OutputFormat::bmp,  OutputFormat::avif, OutputFormat::pdf};
    for (const auto &[profile, input] : sources) {
        for (const OutputFormat format : formats) {
            if (PhotoConverter::supports(format)) {
                // The goal column is a plain number, and 0 stands for no goal; the test turns it
                // into an empty optional.
                QTest::addRow("%s to %s", qPrintable(input), qPrintable(format.fileExtension()))
                    << profile << input << format << PhotoCrop(PhotoCrop::off) << qint64(0);
            }
        }
        // A size goal searches quality and then shrinks; a goal no encoding meets runs every step.
        QTest::addRow("%s to jpeg within a goal", qPrintable(input))
            << profile << input << OutputFormat(OutputFormat::jpeg) << PhotoCrop(PhotoCrop::off) << qint64(1);
        QTest::addRow("%s to png within a goal", qPrintable(input))
            << profile << input << OutputFormat(OutputFormat::png) << PhotoCrop(PhotoCrop::off) << qint64(1);
        // JPEG to JPEG is cut without re-encoding; into PNG the picture is decoded and cut.
        QTest::addRow("%s cropped to jpeg", qPrintable(input))
            << profile << input << OutputFormat(OutputFormat::jpeg) << PhotoCrop(PhotoCrop::oneToOne)
            << qint64(0);
        QTest::addRow("%s cropped to png", qPrintable(input))
            << profile << input << OutputFormat(OutputFormat::png) << PhotoCrop(PhotoCrop::oneToOne)
            << qint64(0);
    }
}

void PhotoConverterTest::profiledColoursSurviveEveryTask()
{
    QFETCH(TestMedia::Profile, profile);
    QFETCH(QString, input);
    QFETCH(OutputFormat, format);
    QFETCH(PhotoCrop, crop);
    QFETCH(qint64, goal);
    // Wide enough for the crop to cut, small enough to stay quick.
    const QString source = QDir(m_folder).filePath(input);
    if (!QFileInfo::exists(source)) {
        TestMedia::writeProfiledImage(source, 96, 64, profile);
    }
    const QString output = QDir(m_out).filePath(QStringLiteral("seen.") + format.fileExtension());
    PhotoConverter::convertSync(photo(source), format, output,
                                goal > 0 ? std::optional<qint64>(goal) : std::nullopt, crop, {});
    QString seen = output;
    // A PDF cannot be compared as a picture, so its first page is drawn to a PNG by Poppler and
    // the checks below look at that. An empty path means that the page could not be drawn.
    if (format == OutputFormat::pdf) {
        seen = popplerPagePNG(output, 0, QDir(m_out).filePath("page.png"));
        QVERIFY(!seen.isEmpty());
    }
    // A goal of one byte shrinks the picture to a few pixels, which blurs the quarters together.
    if (goal == 0) {
        // An empty text means that the colours agree; otherwise the text says what differs and
        // becomes the failure message.
        const QString difference = TestMedia::colourDifference(source, seen, 8);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Whatever the source, a decoded and re-encoded output holds 8-bit RGB or grey pixels; the
    // lossless crop keeps the photo's own data, CMYK included.
    const vips::VImage written = vips::VImage::new_from_file(QFile::encodeName(seen).constData());
    QCOMPARE(written.format(), VIPS_FORMAT_UCHAR);
    // This mirrors the condition for the lossless route: a JPEG is written, a crop is set and
    // there is no goal. It relaxes the CMYK check alone; the 8-bit check above holds for every
    // row.
    const bool lossless = format == OutputFormat::jpeg && crop != PhotoCrop::off && goal == 0;
    QVERIFY(lossless || written.interpretation() != VIPS_INTERPRETATION_CMYK);
}

void PhotoConverterTest::jpegWithoutEndMarkerConvertsLikeIntact_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<int>("orientation");
    QTest::addRow("png") << OutputFormat(OutputFormat::png) << PhotoCrop(PhotoCrop::off) << 1;
    QTest::addRow("webp") << OutputFormat(OutputFormat::webp) << PhotoCrop(PhotoCrop::off) << 1;
    // With orientation 6 the picture has to be decoded and turned, so the missing marker meets the
    // decoder even though the result is a JPEG again.
    QTest::addRow("jpeg turned upright")
        << OutputFormat(OutputFormat::jpeg) << PhotoCrop(PhotoCrop::off) << 6;
    QTest::addRow("jpeg cropped") << OutputFormat(OutputFormat::jpeg) << PhotoCrop(PhotoCrop::oneToOne) << 1;
    QTest::addRow("png cropped") << OutputFormat(OutputFormat::png) << PhotoCrop(PhotoCrop::oneToOne) << 1;
    QTest::addRow("pdf") << OutputFormat(OutputFormat::pdf) << PhotoCrop(PhotoCrop::off) << 1;
}

void PhotoConverterTest::jpegWithoutEndMarkerConvertsLikeIntact()
{
    QFETCH(OutputFormat, format);
    QFETCH(PhotoCrop, crop);
    QFETCH(int, orientation);
    const QString intact = TestMedia::writeImage(QDir(m_folder).filePath("intact.jpg"), 96, 64,
                                                 {.orientation = orientation, .seed = 5});
    QFile file(intact);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // FF D9 is the marker that ends a JPEG. Checking for it first makes sure that chopping two
    // bytes removes the marker and no picture data.
    QVERIFY(bytes.endsWith("\xFF\xD9"));
    const QString noEnd = FixtureTree::writeFile(m_folder, "no-end.jpg", bytes.chopped(2));
    // Here the marker is present, but 300 bytes follow it that are not part of the picture and
    // must not change the result.
    const QString trailing = FixtureTree::writeFile(m_folder, "trailing.jpg", bytes + QByteArray(300, 'x'));

    const auto converted = [&](const QString &path, const QString &name) {
        const QString output = QDir(m_out).filePath(name + u'.' + format.fileExtension());
        PhotoConverter::convertSync(photo(path), format, output, std::nullopt, crop, {});
        return output;
    };
    // The same pixels as from the intact file; the files themselves may differ in how the encoder
    // was fed.
    const auto samePicture = [&](const QString &a, const QString &b) {
        // PDFs are compared byte for byte, which is stricter than comparing pixels: the damaged
        // and the intact photo must lead to the very same document.
        if (format == OutputFormat::pdf) {
            QFile first(a);
            QFile second(b);
            return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) &&
                   first.readAll() == second.readAll();
        }
        const vips::VImage x = vips::VImage::new_from_file(QFile::encodeName(a).constData());
        const vips::VImage y = vips::VImage::new_from_file(QFile::encodeName(b).constData());
        // The sizes are compared first because libvips pads the smaller of two unequal pictures
        // with zeros instead of failing. The difference is signed, so abs() is needed before
        // max(); a maximum of 0 means that no band of any pixel differs.
        return x.width() == y.width() && x.height() == y.height() && (x - y).abs().max() == 0.0;
    };
    const QString expected = converted(intact, "intact");
    QVERIFY(samePicture(converted(noEnd, "no-end"), expected));
    QVERIFY(samePicture(converted(trailing, "trailing"), expected));

    // Cut inside the picture data, the photo is refused rather than written half grey.
    const QString cut = FixtureTree::writeFile(m_folder, "cut.jpg", bytes.left(bytes.size() * 2 / 3));
    const QString output = QDir(m_out).filePath(QStringLiteral("cut.") + format.fileExtension());
    QVERIFY_THROWS_EXCEPTION(ConversionError,
                             PhotoConverter::convertSync(photo(cut), format, output, std::nullopt, crop, {}));
    QVERIFY(!QFileInfo::exists(output));
}
