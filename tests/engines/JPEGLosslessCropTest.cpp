/*
 * Checks the lossless JPEG crop against independent decoders. initTestCase builds two shared sets:
 * m_layouts, baseline files of many samplings and restart intervals, and m_photos, larger pictures
 * that may be progressive. Crops are compared pixel by pixel with the same region of the source
 * and with jpegtran's own crop, while smaller tests cover the alignment to the MCU grid, metadata,
 * restart markers and input that is handed back or declined. Baseline files are cropped in process
 * and progressive ones through a jpegtran program, so tests of that path pass their own candidate
 * programs and check that no working folder remains.
 */
#include "JPEGLosslessCropTest.h"

#include "ConversionError.h"
#include "ImageCodec.h"
#include "JPEGCropFixtures.h"
#include "JPEGLosslessCrop.h"
#include "StrictReaders.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <thread>
#include <vips/vips8>

using namespace JPEGCropFixtures;

// Lets PhotoCropBox be used as a column type in the data tables. The macro has to stand at global
// scope, so it cannot move into the unnamed namespace below.
Q_DECLARE_METATYPE(PhotoCropBox)

namespace {

// Several causes share this text: a missing DC category, no working jpegtran and a jpegtran
// without output. A match therefore shows that the crop was refused, not why.
const QString kCouldNotCrop = QStringLiteral("Could not crop the photo.");

PhotoCrop cropNamed(const QString &raw)
{
    // The optional is dereferenced unchecked, so a row must hold a raw value that PhotoCrop knows.
    return *PhotoCrop::fromRawValue(raw);
}

QString geometry(const PhotoCropBox &box)
{
    // This is the form jpegtran's -crop option reads: a box of 166 x 157 at (32, 0) becomes
    // "166x157+32+0".
    return QStringLiteral("%1x%2+%3+%4").arg(box.width).arg(box.height).arg(box.x).arg(box.y);
}

QStringList jpegtranFolders()
{
    // The whole temporary folder is searched by prefix, so folders left by other runs would be
    // listed as well.
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("brevlin-jpegtran-*")}, QDir::AllEntries | QDir::Hidden);
}

// The text of the error a crop throws, or empty when it throws none.
QString failureOf(const QByteArray &data, PhotoCrop crop, const QStringList &candidates)
{
    // The crop's result is dropped. An empty return means that it did not throw, which then fails
    // the comparison with the expected text.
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
        // A DC code stands for the bit length of a difference, which ranges from 0 to 11 for 8-bit
        // baseline pictures. A length of 0 in codes marks a category the table has no code for.
        for (int category = 0; category <= 11; ++category) {
            if (key.ac == 0 && table.codes[size_t(category)].length == 0) {
                return true;
            }
        }
    }
    return false;
}

// The same picture with a height of 0 in its frame header and the real height in a DNL segment
// after the scan data, as a few scanners write it.
QByteArray withHeightInDNL(const QByteArray &jpeg)
{
    QByteArray bytes = jpeg;
    const qsizetype frame = bytes.indexOf("\xFF\xC0");
    const qsizetype end = bytes.lastIndexOf("\xFF\xD9");
    if (frame < 0 || end < 0) {
        return {};
    }
    // The height lies behind marker, length and precision, at byte 5 of the frame. For 30 rows the
    // bytes 00 1E move into the new segment, which goes right before the end-of-image marker.
    const QByteArray height = bytes.mid(frame + 5, 2);
    bytes[frame + 5] = 0;
    bytes[frame + 6] = 0;
    return bytes.left(end) + segment(0xDC, height) + bytes.mid(end);
}

// Writes a file into the temporary folder, executable so that it can stand in for a program.
QString writeTemporaryFile(const QString &name, const QByteArray &script)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size()) {
        return {};
    }
    // The shell must be able to read a script as well as execute it. file is closed when the
    // function returns, which matters because Linux can refuse to start a program that is still
    // open for writing.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

} // namespace

void JPEGLosslessCropTest::initTestCase()
{
    QVERIFY(ImageCodec::initialise());
    // 203 and 157 are multiples of neither 8 nor 16, so the last MCU column and row are partial in
    // each sampling: 203 = 12 * 16 + 11 and 157 = 9 * 16 + 13.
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
    // 12 rows are less than one MCU, so this picture is a single row of seven MCUs with restart
    // markers inside it.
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
    // For cjpeg a plain "1" means one row of MCUs; with a "B" behind the number, as in "7B" and
    // "5B" below, it counts single MCUs.
    m_layouts[QStringLiteral("4:2:2 restart every row")] = cjpeg(
        wide, 203, 157, 3,
        {QStringLiteral("-sample"), QStringLiteral("2x1"), QStringLiteral("-restart"), QStringLiteral("1")});
    m_layouts[QStringLiteral("greyscale restart every 7 MCUs optimised")] = cjpeg(
        grey, 203, 157, 1, {QStringLiteral("-optimize"), QStringLiteral("-restart"), QStringLiteral("7B")});
    // This reads an entry stored above, so it has to come after it; a missing key would hand
    // jpegtran empty input. The same holds for the entry with EXIF data.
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
        // A missing or failing cjpeg or jpegtran shows up here as an empty entry, named by its
        // key, instead of as a puzzling crop failure later.
        QVERIFY2(!it.value().isEmpty(), qPrintable(it.key()));
        QVERIFY2(JPEGLosslessCrop::parseBaseline(it.value()).has_value(), qPrintable(it.key()));
    }

    const QByteArray landscape = photoSamples(480, 360, 3);
    m_photos[QStringLiteral("480x360 4:2:0")] = vipsJpeg(landscape, 480, 360, {});
    m_photos[QStringLiteral("480x360 4:2:0 progressive")] =
        vipsJpeg(landscape, 480, 360, {.interlace = true});
    m_photos[QStringLiteral("600x900 4:2:2")] =
        cjpeg(photoSamples(600, 900, 3), 600, 900, 3, {QStringLiteral("-sample"), QStringLiteral("2x1")});
    m_photos[QStringLiteral("1000x750 4:4:4")] =
        vipsJpeg(photoSamples(1000, 750, 3), 1000, 750, {.subsample = false});
    m_photos[QStringLiteral("1001x667 4:2:0 restart every 7 MCUs")] =
        vipsJpeg(photoSamples(1001, 667, 3), 1001, 667, {.restartInterval = 7});
    m_photos[QStringLiteral("10x12 4:2:0")] = vipsJpeg(photoSamples(10, 12, 3), 10, 12, {});
    for (auto it = m_photos.cbegin(); it != m_photos.cend(); ++it) {
        // inspect is used here because the set holds a progressive picture, which is not a
        // baseline file for parseBaseline.
        QVERIFY2(JPEGLosslessCrop::inspect(it.value()).has_value(), qPrintable(it.key()));
    }
}

void JPEGLosslessCropTest::cropsToTheExactRatio_data()
{
    QTest::addColumn<QString>("photo");
    QTest::addColumn<QString>("crop");
    // The part of the source the crop holds: the centred box of the exact ratio, its top-left
    // corner moved back onto the MCU grid and its size kept.
    QTest::addColumn<QRect>("expected");
    // One rectangle per ratio of the crop menu, in menu order.
    const auto addRows = [](const char *photo, const std::array<QRect, 6> &rects) {
        for (size_t i = 0; i < rects.size(); ++i) {
            // The first entry of allCases is not a ratio, so rectangle 0 belongs to entry 1.
            const PhotoCrop crop = PhotoCrop::allCases()[i + 1];
            QTest::addRow("%s, %s", photo, qPrintable(crop.label()))
                << QString::fromLatin1(photo) << crop.rawValue() << rects[i];
        }
    };
    // 16 × 16 MCUs. The centred 1:1 box starts at x 60, the 800:1100 one (262 wide) at 109.
    const std::array<QRect, 6> landscape{QRect(48, 0, 360, 360), QRect(64, 0, 342, 360),
                                         QRect(64, 0, 324, 360), QRect(80, 0, 306, 360),
                                         QRect(96, 0, 288, 360), QRect(96, 0, 262, 360)};
    // Both files have the same size and sampling, so the same rectangles hold whether the crop is
    // made in process or by jpegtran. The second box, for example, is 342 wide and starts at (480
    // - 342) / 2 = 69, which moves back to 64.
    addRows("480x360 4:2:0", landscape);
    addRows("480x360 4:2:0 progressive", landscape);
    // 16 × 8 MCUs: the crops cut the height, and their tops move to a multiple of 8.
    addRows("600x900 4:2:2", {QRect(0, 144, 600, 600), QRect(0, 128, 600, 632), QRect(0, 112, 600, 667),
                              QRect(0, 96, 600, 706), QRect(0, 72, 600, 750), QRect(0, 32, 600, 825)});
    // 8 × 8 MCUs.
    addRows("1000x750 4:4:4", {QRect(120, 0, 750, 750), QRect(136, 0, 713, 750), QRect(160, 0, 675, 750),
                               QRect(176, 0, 638, 750), QRect(200, 0, 600, 750), QRect(224, 0, 545, 750)});
    // Odd sizes: the picture's own last block column and row are partial too.
    addRows("1001x667 4:2:0 restart every 7 MCUs",
            {QRect(160, 0, 667, 667), QRect(176, 0, 634, 667), QRect(192, 0, 600, 667),
             QRect(208, 0, 567, 667), QRect(224, 0, 534, 667), QRect(256, 0, 485, 667)});
    QTest::addRow("10x12 4:2:0, smaller than one MCU, 1:1")
        << QStringLiteral("10x12 4:2:0") << QStringLiteral("oneToOne") << QRect(0, 0, 10, 10);
}

void JPEGLosslessCropTest::cropsToTheExactRatio()
{
    QFETCH(QString, photo);
    QFETCH(QString, crop);
    QFETCH(QRect, expected);
    const QByteArray data = m_photos.value(photo);
    // No candidates are passed, so the progressive row depends on the jpegtran found by default.
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, cropNamed(crop));
    QVERIFY(result.has_value());

    const std::optional<Decoded> opened = decode(*result);
    QVERIFY(opened.has_value());
    // The exact size is checked with libvips first, because the size must hold for ordinary
    // readers and not just for djpeg.
    QCOMPARE(QSize(opened->width, opened->height), expected.size());
    QCOMPARE(JPEGLosslessCrop::inspect(*result)->progressive, JPEGLosslessCrop::inspect(data)->progressive);

    const std::optional<Decoded> source = decodeBoxUpsampled(data);
    const std::optional<Decoded> cut = decodeBoxUpsampled(*result);
    QVERIFY(source && cut);
    QCOMPARE(QSize(cut->width, cut->height), expected.size());
    // The samples have to be equal bit for bit. That is possible because a lossless crop keeps the
    // quantised coefficients, and box upsampling lets no pixel depend on a block outside the crop.
    QVERIFY2(cut->samples == region(*source, expected.x(), expected.y(), expected.width(), expected.height()),
             "the crop does not decode to the pixels of its region of the source");

    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cropped.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(*result) == result->size());
    // Closing writes out the buffered bytes before the strict readers open the file by name. The
    // folder removes itself at the end of the test.
    file.close();
    const QStringList found = StrictReaders::complaints({path});
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void JPEGLosslessCropTest::matchesJpegtranPixels_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("crop");
    // initTestCase runs before any data function, so the set is already filled when the rows are
    // made.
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
        // A refusal is accepted just for files whose DC tables have a gap. A layout with complete
        // tables must be cropped, so the early return cannot hide a general failure.
        QVERIFY2(lacksADCCategory(*picture), "only a DC table without every category may refuse a crop");
        return;
    }
    QVERIFY(result.has_value());
    const std::optional<PhotoCropBox> box = cropNamed(crop).box(picture->width, picture->height);
    QVERIFY(box.has_value());
    // The expected rectangle is computed from the parsed picture, because the MCU size differs by
    // layout, for instance 8 x 8 for 4:4:4 and 16 x 8 for 4:2:2.
    const PhotoCropBox rect = JPEGLosslessCrop::aligned(*box, picture->width, picture->height,
                                                        picture->mcuWidth, picture->mcuHeight);
    // When the box covers the whole picture the crop has to return the input unchanged, so there
    // is nothing to compare with jpegtran.
    if (rect == PhotoCropBox{0, 0, picture->width, picture->height}) {
        QCOMPARE(*result, data);
        return;
    }

    const std::optional<Decoded> ours = decode(*result);
    QVERIFY(ours.has_value());
    QCOMPARE(ours->width, int(rect.width));
    QCOMPARE(ours->height, int(rect.height));
    // jpegtran moves an off-grid corner back to the grid by itself. The rectangle passed here is
    // already aligned, so both crops must cover the same area.
    const std::optional<Decoded> theirs = decode(jpegtran(data, {QStringLiteral("-crop"), geometry(rect)}));
    QVERIFY(theirs.has_value());
    QCOMPARE(theirs->width, ours->width);
    QCOMPARE(theirs->height, ours->height);
    // Both files go through the same libvips decoder, so its smoothing at the crop's edges affects
    // both alike and equal blocks give equal samples.
    QVERIFY2(ours->samples == theirs->samples, "the decoded pixels differ from jpegtran's crop");
}

void JPEGLosslessCropTest::keepsMetadataSegments()
{
    const QByteArray data = m_layouts.value(QStringLiteral("4:2:0 with EXIF and comment"));
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne);
    QVERIFY(result.has_value());
    // The two segments must follow the start marker directly, in their old order and with
    // unchanged bytes; a segment put in front of them would fail the check.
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
    // The interval is kept as a number of MCUs. In the row-wise file it is 13, the width of the
    // input in MCUs, while a row of the crop holds 8, so markers no longer fall at row ends.
    QCOMPARE(output->restartInterval, input->restartInterval);

    QList<int> markers;
    const QByteArray &entropy = output->entropy;
    for (qsizetype i = 0; i + 1 < entropy.size(); ++i) {
        // In entropy data 0xFF 0x00 is an ordinary 0xFF byte with stuffing; with any other second
        // byte the pair is a marker.
        if (quint8(entropy[i]) == 0xFF && quint8(entropy[i + 1]) != 0x00) {
            markers.append(quint8(entropy[i + 1]));
        }
    }
    const qint64 mcus = qint64(output->mcusAcross) * output->mcuRows;
    const qint64 interval = output->restartInterval;
    // The last group gets no marker. For the 4:2:0 file the crop has 8 x 10 = 80 MCUs, and an
    // interval of 3 gives 27 groups and 26 markers.
    QCOMPARE(markers.size(), qsizetype((mcus + interval - 1) / interval - 1));
    for (qsizetype i = 0; i < markers.size(); ++i) {
        // The markers run from 0xD0 to 0xD7 and start over, so the ninth is 0xD0 again. Copying
        // the input's numbers would break this sequence.
        QCOMPARE(markers[i], 0xD0 + int(i % 8));
    }
}

void JPEGLosslessCropTest::alignsToTheMCUGrid_data()
{
    QTest::addColumn<PhotoCropBox>("box");
    // The columns are qint64, and Qt Test wants the exact type in each row, so the plain numbers
    // below are wrapped in qint64.
    QTest::addColumn<qint64>("width");
    QTest::addColumn<qint64>("height");
    QTest::addColumn<qint64>("mcu");
    QTest::addColumn<PhotoCropBox>("expected");
    QTest::addRow("start moves back onto the grid, size kept")
        << PhotoCropBox{500, 0, 3000, 3000} << qint64(4000) << qint64(3000) << qint64(16)
        << PhotoCropBox{496, 0, 3000, 3000};
    QTest::addRow("already on the grid") << PhotoCropBox{16, 32, 64, 48} << qint64(200) << qint64(200)
                                         << qint64(16) << PhotoCropBox{16, 32, 64, 48};
    // 37 moves back to 32, and the box now ends at 198 instead of at the picture's edge 203.
    // Keeping the ratio exact takes priority over reaching the edge.
    QTest::addRow("box reaching the right edge") << PhotoCropBox{37, 0, 166, 157} << qint64(203)
                                                 << qint64(157) << qint64(8) << PhotoCropBox{32, 0, 166, 157};
    QTest::addRow("box smaller than one MCU keeps its size")
        << PhotoCropBox{20, 20, 5, 5} << qint64(100) << qint64(100) << qint64(16)
        << PhotoCropBox{16, 16, 5, 5};
    // The grid is applied to each axis separately: 0 stays 0 across, while 499 becomes 31 * 16 =
    // 496 down.
    QTest::addRow("one pixel wide picture") << PhotoCropBox{0, 499, 1, 1} << qint64(1) << qint64(1000)
                                            << qint64(16) << PhotoCropBox{0, 496, 1, 1};
    QTest::addRow("one pixel high picture")
        << PhotoCropBox{499, 0, 1, 1} << qint64(1000) << qint64(1) << qint64(8) << PhotoCropBox{496, 0, 1, 1};
    // The start is moved before the size is limited: 90 becomes 80, and the width is then 100 - 80
    // = 20. Limiting first would have given 10.
    QTest::addRow("box reaching past the picture is limited to it")
        << PhotoCropBox{90, 0, 40, 10} << qint64(100) << qint64(10) << qint64(16)
        << PhotoCropBox{80, 0, 20, 10};
}

void JPEGLosslessCropTest::alignsToTheMCUGrid()
{
    QFETCH(PhotoCropBox, box);
    QFETCH(qint64, width);
    QFETCH(qint64, height);
    QFETCH(qint64, mcu);
    QFETCH(PhotoCropBox, expected);
    // The one MCU size serves for both axes.
    QCOMPARE(JPEGLosslessCrop::aligned(box, width, height, mcu, mcu), expected);
}

void JPEGLosslessCropTest::givesInputBackWhenNothingIsCut_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("crop");
    const QByteArray square = vipsJpeg(photoSamples(48, 48, 3), 48, 48, {});
    QTest::addRow("square picture, 1:1") << square << QStringLiteral("oneToOne");
    // 0.8 of 61 is 48.8: the nearest whole box is the picture itself.
    const QByteArray nearly = vipsJpeg(photoSamples(49, 61, 3), 49, 61, {});
    QTest::addRow("49 x 61, 800:1000") << nearly << QStringLiteral("ratio800");
}

void JPEGLosslessCropTest::givesInputBackWhenNothingIsCut()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, crop);
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, cropNamed(crop));
    QVERIFY(result.has_value());
    // The bytes must be identical, not just the pixels, so the picture may not be packed anew when
    // no part of it is cut off.
    QCOMPARE(*result, data);
}

void JPEGLosslessCropTest::givesNothingForOtherPictures_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("crop");
    // With the crop off even a perfectly good JPEG gives nothing, which differs from the case
    // above, where a ratio is asked for and the input comes back.
    QTest::addRow("crop off") << m_layouts.value(QStringLiteral("4:2:0")) << QStringLiteral("off");
    const QByteArray samples = photoSamples(40, 30, 3);
    // The image refers to samples without copying them, so samples must outlive the write below.
    const vips::VImage image = vips::VImage::new_from_memory(
        const_cast<char *>(samples.constData()), size_t(samples.size()), 40, 30, 3, VIPS_FORMAT_UCHAR);
    void *buffer = nullptr;
    size_t size = 0;
    image.write_to_buffer(".png", &buffer, &size);
    // The row copies the PNG bytes, so the buffer can be released right after it.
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
    QTest::addRow("height given by a DNL segment")
        << withHeightInDNL(vipsJpeg(photoSamples(40, 30, 3), 40, 30, {})) << QStringLiteral("oneToOne");
    QTest::addRow("components in separate scans")
        << cjpeg(photoSamples(40, 30, 3), 40, 30, 3,
                 {QStringLiteral("-scans"), writeTemporaryFile(QStringLiteral("scans.txt"), "0;\n1;\n2;\n")})
        << QStringLiteral("oneToOne");
}

void JPEGLosslessCropTest::givesNothingForOtherPictures()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, crop);
    // Without candidates no program could produce a result in the crop's place. The answer must be
    // an empty optional; a thrown error fails the test, since these are pictures the crop does not
    // handle, not broken ones.
    QVERIFY(!JPEGLosslessCrop::cropped(data, cropNamed(crop), {}, QStringList()).has_value());
}

void JPEGLosslessCropTest::failsWhenShiftedDCNeedsAMissingCategory()
{
    // Flat blocks: black at both sides, a slightly lighter band in the middle. The optimised DC
    // table holds only the categories of black (from zero), of the small step and of no change;
    // the crop keeps only the band, whose first DC difference from zero needs another category.
    const int width = 64;
    const int height = 16;
    // At quality 100 a flat block of value v has the DC value 8 * (v - 128). Black gives -1024,
    // which needs category 11, and the step to the band is 64, category 7; unchanged neighbours
    // use category 0. The band alone starts at 8 * (8 - 128) = -960, which needs category 10, and
    // the optimised table has no code for that.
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
    // The square box is 16 wide and starts at (64 - 16) / 2 = 24, already a multiple of 8, so the
    // crop holds exactly the band. With another start a black block would come first and the
    // failure would not occur.
    QCOMPARE(
        JPEGLosslessCrop::aligned(*PhotoCrop(PhotoCrop::oneToOne).box(width, height), width, height, 8, 8),
        (PhotoCropBox{24, 0, 16, 16}));
    QCOMPARE(failureOf(data, PhotoCrop::oneToOne, {}), kCouldNotCrop);
}

void JPEGLosslessCropTest::cropsProgressiveThroughJpegtran()
{
    const QByteArray data = vipsJpeg(photoSamples(203, 157, 3), 203, 157, {.interlace = true});
    const std::optional<JPEGLosslessCrop::Inspection> inspection = JPEGLosslessCrop::inspect(data);
    // Makes sure that the file really is progressive, or the test would pass without ever starting
    // jpegtran.
    QVERIFY(inspection && inspection->progressive);
    const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne);
    QVERIFY(result.has_value());
    // 1:1 of 203 x 157 is (23, 0, 157, 157); it starts at 16 on the 16-pixel grid and stays square.
    const std::optional<Decoded> ours = decode(*result);
    QVERIFY(ours.has_value());
    QCOMPARE(ours->width, 157);
    QCOMPARE(ours->height, 157);
    const std::optional<JPEGLosslessCrop::Inspection> output = JPEGLosslessCrop::inspect(*result);
    QVERIFY(output && output->progressive);
    // The working folder for jpegtran must be gone after a success too, not just after the
    // failures tested below.
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::failsWithoutWorkingJpegtran_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addRow("no candidate") << QStringList();
    QTest::addRow("missing file") << QStringList{QDir::tempPath() + QStringLiteral("/no-such-dir/jpegtran")};
    QTest::addRow("not executable") << QStringList{writeTemporaryFile(QStringLiteral("plain"), "x")};
    // The script starts properly and fails afterwards, which differs from the rows above, where no
    // program can be started at all.
    QTest::addRow("exits with failure")
        << QStringList{writeTemporaryFile(QStringLiteral("failing"), "#!/bin/sh\nexit 3\n")};
    // An exit code of 0 is not enough: without an output file the crop has to fail instead of
    // returning empty bytes.
    QTest::addRow("writes no output")
        << QStringList{writeTemporaryFile(QStringLiteral("silent"), "#!/bin/sh\nexit 0\n")};
}

void JPEGLosslessCropTest::failsWithoutWorkingJpegtran()
{
    QFETCH(QStringList, candidates);
    // writeTemporaryFile makes each file executable, so the permission is taken away again for
    // this row. value(0) yields an empty string for the row without candidates, where
    // candidates[0] would be out of range.
    if (candidates.value(0).endsWith(QStringLiteral("plain"))) {
        QFile::setPermissions(candidates[0], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The picture is progressive because a baseline one would be cropped in process and never
    // reach the candidates.
    const QByteArray data = vipsJpeg(photoSamples(64, 48, 3), 64, 48, {.interlace = true});
    QCOMPARE(failureOf(data, PhotoCrop::oneToOne, candidates), kCouldNotCrop);
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::stopKillsJpegtran()
{
    // exec replaces the shell with sleep, so killing the started process ends the sleep itself.
    // Without it the shell would die and sleep would run on as an orphan.
    const QString hanging = writeTemporaryFile(QStringLiteral("hanging"), "#!/bin/sh\nexec sleep 60\n");
    const QByteArray data = vipsJpeg(photoSamples(64, 48, 3), 64, 48, {.interlace = true});
    std::stop_source source;
    std::jthread stopper([&source] {
        // The delay gives the crop time to start the program, so that the stop arrives while it is
        // waiting for it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        source.request_stop();
    });
    bool cancelled = false;
    try {
        // stopper joins in its destructor and is declared after source, so the thread has ended
        // before source is destroyed, on each way out of the test.
        JPEGLosslessCrop::cropped(data, PhotoCrop::oneToOne, source.get_token(), {hanging});
    } catch (const Cancelled &) {
        cancelled = true;
    }
    // If the stop went unnoticed, sleep would end after 60 seconds without any output and the crop
    // would throw a ConversionError, which is not caught here.
    QVERIFY(cancelled);
    QVERIFY(jpegtranFolders().isEmpty());
}

void JPEGLosslessCropTest::stopBeforeCroppingCancels()
{
    std::stop_source source;
    // The stop is requested before the call, so no thread or timing is involved. The baseline file
    // shows that the in-process path looks at the token as well, not just the one that waits for
    // jpegtran.
    source.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             JPEGLosslessCrop::cropped(m_layouts.value(QStringLiteral("4:2:0 large")),
                                                       PhotoCrop::oneToOne, source.get_token()));
}
