#include "JPEGLosslessCropTest.h"

#include "ConversionError.h"
#include "ImageCodec.h"
#include "JPEGCropFixtures.h"
#include "JPEGLosslessCrop.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <thread>
#include <vips/vips8>

using namespace JPEGCropFixtures;

Q_DECLARE_METATYPE(PhotoCropBox)

namespace {

const QString kCouldNotCrop = QStringLiteral("Could not crop the photo.");

PhotoCrop cropNamed(const QString &raw)
{
    return *PhotoCrop::fromRawValue(raw);
}

QString geometry(const PhotoCropBox &box)
{
    return QStringLiteral("%1x%2+%3+%4").arg(box.width).arg(box.height).arg(box.x).arg(box.y);
}

QStringList jpegtranFolders()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("brevlin-jpegtran-*")}, QDir::AllEntries | QDir::Hidden);
}

// The text of the error a crop throws, or empty when it throws none.
QString failureOf(const QByteArray &data, PhotoCrop crop, const QStringList &candidates)
{
    try {
        JPEGLosslessCrop::cropped(data, crop, {}, candidates);
    } catch (const ConversionError &error) {
        return error.errorDescription();
    }
    return {};
}

bool lacksADCCategory(const JPEGLosslessCrop::Image &picture)
{
    for (const auto &[key, table] : picture.tables) {
        for (int category = 0; category <= 11; ++category) {
            if (key.ac == 0 && table.codes[size_t(category)].length == 0) {
                return true;
            }
        }
    }
    return false;
}

// Writes a file into the temporary folder, executable so that it can stand in for a program.
QString writeTemporaryFile(const QString &name, const QByteArray &script)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        return {};
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

void JPEGLosslessCropTest::initTestCase()
{
    QVERIFY(ImageCodec::initialise());
    const QByteArray wide = photoSamples(203, 157, 3);
    const QByteArray tall = photoSamples(157, 203, 3);
    const QByteArray grey = photoSamples(203, 157, 1);
    const QByteArray large = photoSamples(640, 427, 3);

    m_layouts[QStringLiteral("4:4:4")] = vipsJpeg(wide, 203, 157, {.subsample = false});
    m_layouts[QStringLiteral("4:2:0")] = vipsJpeg(wide, 203, 157, {});
    m_layouts[QStringLiteral("4:2:0 tall")] = vipsJpeg(tall, 157, 203, {});
    m_layouts[QStringLiteral("4:2:0 large")] = vipsJpeg(large, 640, 427, {.quality = 75});
    // Narrower than one MCU: every crop becomes the MCU cell around the box's centre.
    m_layouts[QStringLiteral("4:2:0 narrow")] = vipsJpeg(photoSamples(12, 100, 3), 12, 100, {});
    m_layouts[QStringLiteral("4:2:0 flat restart every 2 MCUs")] =
        vipsJpeg(photoSamples(100, 12, 3), 100, 12, {.restartInterval = 2});
    m_layouts[QStringLiteral("greyscale")] = vipsJpeg(grey, 203, 157, {.bands = 1});
    m_layouts[QStringLiteral("4:2:2")] =
        cjpeg(wide, 203, 157, 3, {QStringLiteral("-sample"), QStringLiteral("2x1")});
    m_layouts[QStringLiteral("4:1:1")] =
        cjpeg(wide, 203, 157, 3, {QStringLiteral("-sample"), QStringLiteral("4x1")});
    m_layouts[QStringLiteral("4:4:0 tall")] =
        cjpeg(tall, 157, 203, 3, {QStringLiteral("-sample"), QStringLiteral("1x2")});
    m_layouts[QStringLiteral("4:2:0 restart every 3 MCUs")] =
        vipsJpeg(wide, 203, 157, {.restartInterval = 3});
    m_layouts[QStringLiteral("4:4:4 restart every MCU")] =
        vipsJpeg(wide, 203, 157, {.subsample = false, .restartInterval = 1});
    m_layouts[QStringLiteral("4:2:2 restart every row")] = cjpeg(
        wide, 203, 157, 3,
        {QStringLiteral("-sample"), QStringLiteral("2x1"), QStringLiteral("-restart"), QStringLiteral("1")});
    m_layouts[QStringLiteral("greyscale restart every 7 MCUs optimised")] = cjpeg(
        grey, 203, 157, 1, {QStringLiteral("-optimize"), QStringLiteral("-restart"), QStringLiteral("7B")});
    m_layouts[QStringLiteral("4:2:0 optimised by jpegtran")] =
        jpegtran(m_layouts.value(QStringLiteral("4:2:0")),
                 {QStringLiteral("-optimize"), QStringLiteral("-copy"), QStringLiteral("all")});
    m_layouts[QStringLiteral("4:2:2 optimised restart every 5 MCUs")] =
        cjpeg(wide, 203, 157, 3,
              {QStringLiteral("-sample"), QStringLiteral("2x1"), QStringLiteral("-optimize"),
               QStringLiteral("-restart"), QStringLiteral("5B")});
    m_layouts[QStringLiteral("4:2:0 with EXIF and comment")] = withSegmentsAfterStart(
        m_layouts.value(QStringLiteral("4:2:0")),
        segment(0xE1, QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\0", 16)) + segment(0xFE, "made for a test"));
    for (auto it = m_layouts.cbegin(); it != m_layouts.cend(); ++it) {
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QVERIFY2(JPEGLosslessCrop::parseBaseline(it.value()).has_value(), qPrintable(it.key()));
    }
}

void JPEGLosslessCropTest::matchesJpegtranPixels_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("crop");
    for (const QString &layout : m_layouts.keys()) {
        for (const PhotoCrop crop : PhotoCrop::allCases()) {
            if (crop != PhotoCrop::off) {
                QTest::addRow("%s, %s", qPrintable(layout), qPrintable(crop.label()))
                    << layout << crop.rawValue();
            }
        }
    }
}

void JPEGLosslessCropTest::matchesJpegtranPixels()
{
    QFETCH(QString, layout);
    QFETCH(QString, crop);
    const QByteArray data = m_layouts.value(layout);
    const std::optional<JPEGLosslessCrop::Image> picture = JPEGLosslessCrop::parseBaseline(data);
    QVERIFY(picture.has_value());
    std::optional<QByteArray> result;
    try {
        result = JPEGLosslessCrop::cropped(data, cropNamed(crop));
    } catch (const ConversionError &error) {
        // Optimised tables hold only the DC categories the picture used; the shifted differences
        // of a crop may need another one, and then the crop cannot be re-packed.
        QCOMPARE(error.errorDescription(), kCouldNotCrop);
        QVERIFY2(lacksADCCategory(*picture), "only a DC table without every category may refuse a crop");
        return;
    }
    QVERIFY(result.has_value());
    const std::optional<PhotoCropBox> box = cropNamed(crop).box(picture->width, picture->height);
    QVERIFY(box.has_value());
    const PhotoCropBox rect = JPEGLosslessCrop::aligned(*box, picture->width, picture->height,
                                                        picture->mcuWidth, picture->mcuHeight);
    if (rect == PhotoCropBox{0, 0, picture->width, picture->height}) {
        QCOMPARE(*result, data);
        return;
    }

    const std::optional<Decoded> ours = decode(*result);
    QVERIFY(ours.has_value());
    QCOMPARE(ours->width, int(rect.width));
    QCOMPARE(ours->height, int(rect.height));
    const std::optional<Decoded> theirs = decode(jpegtran(data, {QStringLiteral("-crop"), geometry(rect)}));
    QVERIFY(theirs.has_value());
    QCOMPARE(theirs->width, ours->width);
    QCOMPARE(theirs->height, ours->height);
    QVERIFY2(ours->samples == theirs->samples, "the decoded pixels differ from jpegtran's crop");
}

void JPEGLosslessCropTest::keepsMetadataSegments()
{
    const QByteArray data = m_layouts.value(QStringLiteral("4:2:0 with EXIF and comment"));
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne);
    QVERIFY(result.has_value());
    QVERIFY(result->startsWith(withSegmentsAfterStart(
        QByteArray("\xFF\xD8"),
        segment(0xE1, QByteArray("Exif\0\0MM\0*\0\0\0\x08\0\0", 16)) + segment(0xFE, "made for a test"))));
}

void JPEGLosslessCropTest::restartMarkersCountOutputMCUs_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addRow("every MCU") << QStringLiteral("4:4:4 restart every MCU");
    QTest::addRow("every 3 MCUs") << QStringLiteral("4:2:0 restart every 3 MCUs");
    QTest::addRow("every row of the input") << QStringLiteral("4:2:2 restart every row");
}

void JPEGLosslessCropTest::restartMarkersCountOutputMCUs()
{
    QFETCH(QString, layout);
    const QByteArray data = m_layouts.value(layout);
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, PhotoCrop::ratio800);
    QVERIFY(result.has_value());
    const std::optional<JPEGLosslessCrop::Image> input = JPEGLosslessCrop::parseBaseline(data);
    const std::optional<JPEGLosslessCrop::Image> output = JPEGLosslessCrop::parseBaseline(*result);
    QVERIFY(input && output);
    QCOMPARE(output->restartInterval, input->restartInterval);

    QList<int> markers;
    const QByteArray &entropy = output->entropy;
    for (qsizetype i = 0; i + 1 < entropy.size(); ++i) {
        if (quint8(entropy[i]) == 0xFF && quint8(entropy[i + 1]) != 0x00) {
            markers.append(quint8(entropy[i + 1]));
        }
    }
    const qint64 mcus = qint64(output->mcusAcross) * output->mcuRows;
    const qint64 interval = output->restartInterval;
    QCOMPARE(markers.size(), qsizetype((mcus + interval - 1) / interval - 1));
    for (qsizetype i = 0; i < markers.size(); ++i) {
        QCOMPARE(markers[i], 0xD0 + int(i % 8));
    }
}

void JPEGLosslessCropTest::alignsToTheMCUGrid_data()
{
    QTest::addColumn<PhotoCropBox>("box");
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<qint64>("mcu");
    QTest::addColumn<PhotoCropBox>("expected");
    QTest::addRow("edges move inward, bottom stays at the picture's edge")
        << PhotoCropBox{500, 0, 3000, 3000} << qint64(4000) << qint64(3000) << qint64(16)
        << PhotoCropBox{512, 0, 2976, 3000};
    QTest::addRow("already on the grid") << PhotoCropBox{16, 32, 64, 48} << qint64(200) << qint64(200)
                                         << qint64(16) << PhotoCropBox{16, 32, 64, 48};
    QTest::addRow("box reaching the right edge keeps the partial MCU")
        << PhotoCropBox{37, 0, 166, 157} << qint64(203) << qint64(157) << qint64(8)
        << PhotoCropBox{40, 0, 163, 157};
    QTest::addRow("box smaller than one MCU gives the cell around its centre")
        << PhotoCropBox{20, 20, 5, 5} << qint64(100) << qint64(100) << qint64(16)
        << PhotoCropBox{16, 16, 16, 16};
    QTest::addRow("one pixel wide picture") << PhotoCropBox{0, 499, 1, 1} << qint64(1) << qint64(1000)
                                            << qint64(16) << PhotoCropBox{0, 496, 1, 16};
    QTest::addRow("one pixel high picture")
        << PhotoCropBox{499, 0, 1, 1} << qint64(1000) << qint64(1) << qint64(8) << PhotoCropBox{496, 0, 8, 1};
    QTest::addRow("cell stops at a closer picture edge")
        << PhotoCropBox{90, 0, 4, 10} << qint64(100) << qint64(10) << qint64(16)
        << PhotoCropBox{80, 0, 16, 10};
}

void JPEGLosslessCropTest::alignsToTheMCUGrid()
{
    QFETCH(PhotoCropBox, box);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(qint64, mcu);
    QFETCH(PhotoCropBox, expected);
    QCOMPARE(JPEGLosslessCrop::aligned(box, width, height, mcu, mcu), expected);
}

void JPEGLosslessCropTest::givesInputBackWhenNothingIsCut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("crop");
    const QByteArray square = vipsJpeg(photoSamples(48, 48, 3), 48, 48, {});
    QTest::addRow("square picture, 1:1") << square << QStringLiteral("oneToOne");
    const QByteArray small = vipsJpeg(photoSamples(10, 12, 3), 10, 12, {});
    QTest::addRow("aligned rectangle is the whole picture") << small << QStringLiteral("oneToOne");
}

void JPEGLosslessCropTest::givesInputBackWhenNothingIsCut()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, crop);
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, cropNamed(crop));
    QVERIFY(result.has_value());
    QCOMPARE(*result, data);
}

void JPEGLosslessCropTest::givesNothingForOtherPictures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("crop");
    QTest::addRow("crop off") << m_layouts.value(QStringLiteral("4:2:0")) << QStringLiteral("off");
    const QByteArray samples = photoSamples(40, 30, 3);
    const vips::VImage image = vips::VImage::new_from_memory(
        const_cast<char *>(samples.constData()), size_t(samples.size()), 40, 30, 3, VIPS_FORMAT_UCHAR);
    void *buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(".png", &buffer, &size);
    QTest::addRow("PNG") << QByteArray(static_cast<const char *>(buffer), qsizetype(size))
                         << QStringLiteral("oneToOne");
    g_free(buffer);
    QTest::addRow("empty") << QByteArray() << QStringLiteral("oneToOne");
    QTest::addRow("text") << QByteArray("not a picture at all") << QStringLiteral("oneToOne");
    QTest::addRow("12-bit precision")
        << cjpeg(photoSamples(40, 30, 3), 40, 30, 3, {QStringLiteral("-precision"), QStringLiteral("12")})
        << QStringLiteral("oneToOne");
    QTest::addRow("arithmetic coding")
        << cjpeg(photoSamples(40, 30, 3), 40, 30, 3, {QStringLiteral("-arithmetic")})
        << QStringLiteral("oneToOne");
    QTest::addRow("components in separate scans")
        << cjpeg(photoSamples(40, 30, 3), 40, 30, 3,
                 {QStringLiteral("-scans"), writeTemporaryFile(QStringLiteral("scans.txt"), "0;\n1;\n2;\n")})
        << QStringLiteral("oneToOne");
}

void JPEGLosslessCropTest::givesNothingForOtherPictures()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, crop);
    QVERIFY(!JPEGLosslessCrop::cropped(data, cropNamed(crop), {}, QStringList()).has_value());
}

void JPEGLosslessCropTest::failsWhenShiftedDCNeedsAMissingCategory()
{
    // Flat blocks: black at both sides, a slightly lighter band in the middle. The optimised DC
    // table holds only the categories of black (from zero), of the small step and of no change;
    // the crop keeps only the band, whose first DC difference from zero needs another category.
    const int width = 64;
    const int height = 16;
    QByteArray samples(width * height, char(0));
    for (int y = 0; y < height; ++y) {
        for (int x = 24; x < 40; ++x) {
            samples[y * width + x] = char(8);
        }
    }
    const QByteArray data =
        cjpeg(samples, width, height, 1,
              {QStringLiteral("-quality"), QStringLiteral("100"), QStringLiteral("-optimize")});
    QVERIFY(!data.isEmpty());
    const std::optional<JPEGLosslessCrop::Image> picture = JPEGLosslessCrop::parseBaseline(data);
    QVERIFY(picture.has_value());
    QCOMPARE(
        JPEGLosslessCrop::aligned(*PhotoCrop(PhotoCrop::oneToOne).box(width, height), width, height, 8, 8),
        (PhotoCropBox{24, 0, 16, 16}));
    QCOMPARE(failureOf(data, PhotoCrop::oneToOne, {}), kCouldNotCrop);
}

void JPEGLosslessCropTest::cropsProgressiveThroughJpegtran()
{
    const QByteArray data = vipsJpeg(photoSamples(203, 157, 3), 203, 157, {.interlace = true});
    const std::optional<JPEGLosslessCrop::Inspection> inspection = JPEGLosslessCrop::inspect(data);
    QVERIFY(inspection && inspection->progressive);
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne);
    QVERIFY(result.has_value());
    // 1:1 of 203 x 157 is (23, 0, 157, 157); jpegtran moves the left edge down to its 16-pixel grid.
    const std::optional<Decoded> ours = decode(*result);
    QVERIFY(ours.has_value());
    QCOMPARE(ours->width, 157 + 23 % 16);
    QCOMPARE(ours->height, 157);
    const std::optional<JPEGLosslessCrop::Inspection> output = JPEGLosslessCrop::inspect(*result);
    QVERIFY(output && output->progressive);
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::failsWithoutWorkingJpegtran_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addRow("no candidate") << QStringList();
    QTest::addRow("missing file") << QStringList{QDir::tempPath() + QStringLiteral("/no-such-dir/jpegtran")};
    QTest::addRow("not executable") << QStringList{writeTemporaryFile(QStringLiteral("plain"), "x")};
    QTest::addRow("exits with failure")
        << QStringList{writeTemporaryFile(QStringLiteral("failing"), "#!/bin/sh\nexit 3\n")};
    QTest::addRow("writes no output")
        << QStringList{writeTemporaryFile(QStringLiteral("silent"), "#!/bin/sh\nexit 0\n")};
}

void JPEGLosslessCropTest::failsWithoutWorkingJpegtran()
{
    QFETCH(QStringList, candidates);
    if (candidates.value(0).endsWith(QStringLiteral("plain"))) {
        QFile::setPermissions(candidates[0], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QByteArray data = vipsJpeg(photoSamples(64, 48, 3), 64, 48, {.interlace = true});
    QCOMPARE(failureOf(data, PhotoCrop::oneToOne, candidates), kCouldNotCrop);
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::stopKillsJpegtran()
{
    const QString hanging = writeTemporaryFile(QStringLiteral("hanging"), "#!/bin/sh\nexec sleep 60\n");
    const QByteArray data = vipsJpeg(photoSamples(64, 48, 3), 64, 48, {.interlace = true});
    std::stop_source source;
    std::jthread stopper([&source] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        source.request_stop();
    });
    bool cancelled = false;
    try {
        JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne, source.get_token(), {hanging});
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::stopBeforeCroppingCancels()
{
    std::stop_source source;
    source.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             JPEGLosslessCrop::cropped(m_layouts.value(QStringLiteral("4:2:0 large")),
                                                       PhotoCrop::oneToOne, source.get_token()));
}
