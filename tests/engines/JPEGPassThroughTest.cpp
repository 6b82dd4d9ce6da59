/*
 * Turns small generated photos into PDF pages and checks which ones carry their original JPEG
 * bytes and which are drawn anew. A data row names a Fixture, makeFixture() writes that photo, and
 * the test searches the finished PDF for the photo's bytes, its ICC profile and the expected
 * dictionary text. Each page is also rendered with Poppler and compared with the photo as libvips
 * shows it, so a page must look right as well as hold the right bytes. Other tests feed
 * JPEGPassThrough::inspect() known qualities and damaged input. Source photos stay in m_folder for
 * the whole run, while init() asks for m_out again before each row.
 */
#include "JPEGPassThroughTest.h"

#include "FixtureTree.h"
#include "ImageCodec.h"
#include "ImagePDFBuilder.h"
#include "JPEGPassThrough.h"
#include "PhotoConverter.h"
#include "PhotoPDFTestSupport.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <cstring>
#include <vips/vips8>

using namespace PhotoPDFTestSupport;

namespace {

// How a fixture photo is made.
enum class Fixture
{
    quality75,
    quality95,
    progressive,
    grey,
    cmykWithProfile,
    displayP3,
    turnedRight,
    turnedOver,
    mirrored,
    missingEndMarker,
    trailingBytes,
    arithmetic,
    png,
};

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope; the unnamed namespace
// is closed before it and opened again after it. It lets Fixture travel through addColumn() and
// QFETCH.
Q_DECLARE_METATYPE(Fixture)

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check returns from this helper only: the test is marked as failed, but the calling code
// still runs on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The smooth 64 × 48 test picture saved with libvips's own options. Fixtures keep the picture's
// first variant, whose gradients never wrap round, so a sampling shift of a renderer stays small.
QString savedWithVips(const QString &path, vips::VOption *options)
{
    const QString source = TestMedia::writeImage(path + ".png", 64, 48);
    // The save call takes over the options object and frees it, so callers pass a new one each
    // time and never delete it.
    vips::VImage::new_from_file(QFile::encodeName(source).constData())
        .jpegsave(QFile::encodeName(path).constData(), options);
    return path;
}

// The file name comes from the enumerator's number, so turnedRight is photo-6.jpg. Asking for the
// same fixture twice in one folder writes the same file again, while different fixtures never
// share a name.
QString makeFixture(Fixture fixture, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(int(fixture)));
    switch (fixture) {
    case Fixture::quality75:
        return TestMedia::writeImage(path, 64, 48, {.quality = 75});
    case Fixture::quality95:
        return TestMedia::writeImage(path, 64, 48, {.quality = 95});
    case Fixture::progressive:
        return savedWithVips(path, vips::VImage::option()->set("Q", 80)->set("interlace", true));
    case Fixture::grey:
        return TestMedia::writeImage(path, 64, 48, {.grey = true, .quality = 75});
    case Fixture::cmykWithProfile:
        return TestMedia::writeProfiledImage(path, 64, 48, TestMedia::Profile::cmyk);
    case Fixture::displayP3:
        return TestMedia::writeProfiledImage(path, 64, 48, TestMedia::Profile::displayP3);
    case Fixture::turnedRight:
        return TestMedia::writeImage(path, 64, 48, {.orientation = 6, .quality = 75});
    case Fixture::turnedOver:
        return TestMedia::writeImage(path, 64, 48, {.orientation = 3, .quality = 75});
    case Fixture::mirrored:
        return TestMedia::writeImage(path, 64, 48, {.orientation = 2, .quality = 75});
    case Fixture::missingEndMarker: {
        TestMedia::writeImage(path, 64, 48, {.quality = 75});
        // The last two bytes are the end-of-image marker, FF D9. The file is read in full before
        // writeAll() opens and empties it.
        writeAll(path, readAll(path).chopped(2));
        return path;
    }
    case Fixture::trailingBytes: {
        TestMedia::writeImage(path, 64, 48, {.quality = 75});
        // photoBecomesItsPage() chops these 300 bytes off again and searches for the same run of
        // 5A, so length and value must agree in both places.
        writeAll(path, readAll(path) + QByteArray(300, '\x5A'));
        return path;
    }
    case Fixture::arithmetic: {
        const QString ppm = TestMedia::writeImage(path + ".ppm", 64, 48);
        QProcess cjpeg;
        cjpeg.setStandardOutputFile(path);
        cjpeg.start(QStringLiteral("cjpeg"),
                    {QStringLiteral("-arithmetic"), QStringLiteral("-quality"), QStringLiteral("75"), ppm});
        // waitForFinished() is also false when cjpeg cannot be started or takes too long, so the
        // exit code is read only after a real finish. qFatal() ends the whole test run, not just
        // this row.
        if (!cjpeg.waitForFinished() || cjpeg.exitCode() != 0) {
            qFatal("cjpeg failed");
        }
        return path;
    }
    case Fixture::png:
        return TestMedia::writeImage(QDir(folder).filePath("photo.png"), 64, 48);
    }
    return {};
}

// The photo as a viewer shows it: turned upright and in sRGB.
QImage uprightInSRGB(const QString &path)
{
    using vips::VImage;
    // Tells the loader to carry on past damage, so the photo without its end marker still gives a
    // reference picture.
    VImage image = VImage::new_from_file(QFile::encodeName(path).constData(),
                                         VImage::option()->set("fail_on", VIPS_FAIL_ON_NONE));
    // An embedded profile decides the colours when there is one, which covers the CMYK and Display
    // P3 photos. Without one, the plain conversion also widens grey to three bands, which the
    // extraction below relies on.
    if (image.get_typeof(VIPS_META_ICC_NAME) != 0) {
        image = image.icc_transform("srgb", VImage::option()->set("embedded", true)->set("depth", 8));
    } else {
        image = image.colourspace(VIPS_INTERPRETATION_sRGB);
    }
    // Applying the orientation tag here turns a 64 × 48 photo with orientation 6 into 48 × 64.
    // Three bands of one byte each then match the layout of Format_RGB888.
    image =
        image.autorot().extract_band(0, VImage::option()->set("n", 3)).cast(VIPS_FORMAT_UCHAR).copy_memory();
    QImage picture(image.width(), image.height(), QImage::Format_RGB888);
    size_t size = 0;
    const auto *pixels = static_cast<const uchar *>(image.write_to_memory(&size));
    // Rows are copied one by one because QImage pads each to a multiple of four bytes while the
    // libvips buffer has no gaps: a row 50 pixels wide takes 150 bytes there but 152 in the
    // QImage.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(picture.scanLine(y), pixels + qsizetype(y) * image.width() * 3,
                    size_t(image.width()) * 3);
    }
    // The buffer from write_to_memory() belongs to the caller and comes from GLib's allocator.
    g_free(const_cast<uchar *>(pixels));
    return picture;
}

// The mean difference per component between two pictures of one size; -1 when the sizes differ.
double meanDifference(const QImage &expected, const QImage &actual)
{
    // A render that cannot be loaded is a null image of size 0 × 0, so it ends here too.
    if (expected.size() != actual.size()) {
        return -1;
    }
    qint64 total = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = expected.pixel(x, y);
            const QRgb b = actual.pixel(x, y);
            total +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    // A 64 × 48 picture has 9216 components, so a total of 27648 gives 3.0.
    return double(total) / (3.0 * expected.width() * expected.height());
}

QByteArray iccProfileOf(const QString &path)
{
    const vips::VImage image = vips::VImage::new_from_file(QFile::encodeName(path).constData());
    if (image.get_typeof(VIPS_META_ICC_NAME) == 0) {
        return {};
    }
    size_t size = 0;
    const void *data = image.get_blob(VIPS_META_ICC_NAME, &size);
    // The bytes are copied, since the blob belongs to the image, which is gone once this function
    // returns.
    return QByteArray(static_cast<const char *>(data), qsizetype(size));
}

} // namespace

void JPEGPassThroughTest::initTestCase()
{
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("pass-through-photos"));
}

void JPEGPassThroughTest::init()
{
    // Qt Test calls init() before every data row, not just once for each test function.
    m_out = FixtureTree::freshFolder(QStringLiteral("pass-through-out"));
}

void JPEGPassThroughTest::cleanup()
{
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
}

void JPEGPassThroughTest::estimatesTheEncodersQuality_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<bool>("grey");
    for (const int quality : {10, 50, 75, 85, 86, 87, 95}) {
        QTest::addRow("colour %d", quality) << quality << false;
    }
    // A grey picture has a single component, so the estimate has to come out right without any
    // colour components to go by.
    QTest::addRow("grey 86") << 86 << true;
    QTest::addRow("grey 90") << 90 << true;
}

void JPEGPassThroughTest::estimatesTheEncodersQuality()
{
    QFETCH(int, quality);
    QFETCH(bool, grey);
    const QString path =
        TestMedia::writeImage(QDir(m_out).filePath("q.jpg"), 32, 32, {.grey = grey, .quality = quality});
    const std::optional<JPEGPicture> picture = JPEGPassThrough::inspect(readAll(path));
    // Must come before the lines below, which read through the optional: the check leaves the test
    // when it is empty.
    QVERIFY(picture);
    QCOMPARE(picture->quality, quality);
    QCOMPARE(picture->components, grey ? 1 : 3);
    QCOMPARE(QSize(int(picture->width), int(picture->height)), QSize(32, 32));
}

void JPEGPassThroughTest::everyCutOrFlippedByteIsSafe()
{
    // Every prefix and every single changed byte of a real file, each in a buffer of its own size
    // so the sanitiser sees any read past it: the reader must answer without touching memory
    // outside, and a cut file never passes.
    const QByteArray whole = readAll(makeFixture(Fixture::displayP3, m_out));
    // The uncut file has to be accepted first, or rejecting every prefix would prove nothing.
    QVERIFY(JPEGPassThrough::inspect(whole));
    for (qsizetype size = 0; size < whole.size(); ++size) {
        const QByteArray cut = whole.left(size);
        QVERIFY2(!JPEGPassThrough::inspect(QByteArray(cut.constData(), cut.size())),
                 qPrintable(QString::number(size)));
    }
    // XOR with a mask that is not zero changes every byte it meets; FF becomes 5A, for example.
    // The answer is not compared, as a picture with one changed byte may still be readable.
    for (qsizetype at = 0; at < qMin<qsizetype>(whole.size(), 2048); ++at) {
        QByteArray changed = whole;
        changed[at] = char(changed[at] ^ 0xA5);
        (void)JPEGPassThrough::inspect(changed);
    }
}

void JPEGPassThroughTest::photoBecomesItsPage_data()
{
    QTest::addColumn<Fixture>("fixture");
    // Zero stands for no size goal and is handed to the builder as an empty optional.
    QTest::addColumn<qint64>("targetBytes");
    // True when the PDF must hold the photo's own bytes, false when it must not.
    QTest::addColumn<bool>("passes");
    QTest::addColumn<QSize>("pageSize");
    // Text the PDF has to contain, matched byte for byte, so key order and spacing count. Drawn
    // rows leave it empty, and an empty array is found in any PDF.
    QTest::addColumn<QByteArray>("placement");
    // Mean difference per component from the photo as shown upright in sRGB. Poppler samples
    // pictures half a pixel off, which costs about 3 on the fixtures' gradients, drawn or not;
    // its colour management converts CMYK with a rendering intent of its own.
    QTest::addColumn<double>("tolerance");

    const QSize wide(64, 48);
    const QSize tall(48, 64);
    // With /Filter directly after /BitsPerComponent 8, the match also shows that no /Decode array
    // stands between them, unlike in the CMYK row.
    QTest::addRow("quality 75") << Fixture::quality75 << qint64(0) << true << wide
                                << QByteArray("/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter") << 4.0;
    QTest::addRow("quality 95 is drawn")
        << Fixture::quality95 << qint64(0) << false << wide << QByteArray() << 4.0;
    QTest::addRow("progressive") << Fixture::progressive << qint64(0) << true << wide
                                 << QByteArray("/DeviceRGB") << 4.0;
    QTest::addRow("grey") << Fixture::grey << qint64(0) << true << wide
                          << QByteArray("/ColorSpace /DeviceGray /BitsPerComponent 8 /Filter") << 4.0;
    // Adobe CMYK files store ink inverted. Each 1 0 pair maps sample 0 to full ink and 255 to
    // none, which turns the four channels back without touching the JPEG data.
    QTest::addRow("Adobe CMYK with profile")
        << Fixture::cmykWithProfile << qint64(0) << true << wide
        << QByteArray("/BitsPerComponent 8 /Decode [1 0 1 0 1 0 1 0] /Filter") << 10.0;
    QTest::addRow("Display P3 profile")
        << Fixture::displayP3 << qint64(0) << true << wide << QByteArray("/N 3 /Alternate /DeviceRGB") << 4.0;
    // The JPEG data stays 64 × 48 and the page is turned instead, hence the tall page size.
    QTest::addRow("orientation 6") << Fixture::turnedRight << qint64(0) << true << tall
                                   << QByteArray("/Rotate 90") << 4.0;
    QTest::addRow("orientation 3") << Fixture::turnedOver << qint64(0) << true << wide
                                   << QByteArray("/Rotate 180") << 4.0;
    // /Rotate takes only multiples of 90 degrees, so it cannot express a mirrored photo.
    QTest::addRow("orientation 2 is drawn")
        << Fixture::mirrored << qint64(0) << false << wide << QByteArray() << 4.0;
    QTest::addRow("missing end marker is drawn")
        << Fixture::missingEndMarker << qint64(0) << false << wide << QByteArray() << 4.0;
    QTest::addRow("trailing bytes are left out")
        << Fixture::trailingBytes << qint64(0) << true << wide << QByteArray("/DeviceRGB") << 4.0;
    QTest::addRow("arithmetic coding is drawn")
        << Fixture::arithmetic << qint64(0) << false << wide << QByteArray() << 4.0;
    QTest::addRow("PNG is drawn") << Fixture::png << qint64(0) << false << wide << QByteArray() << 4.0;
    // The same photo passes in the first row, so here the size goal alone makes the difference.
    QTest::addRow("size goal is drawn")
        << Fixture::quality75 << qint64(1000000) << false << wide << QByteArray() << 4.0;
}

void JPEGPassThroughTest::photoBecomesItsPage()
{
    QFETCH(Fixture, fixture);
    QFETCH(qint64, targetBytes);
    QFETCH(bool, passes);
    QFETCH(QSize, pageSize);
    QFETCH(QByteArray, placement);
    QFETCH(double, tolerance);

    const QString path = makeFixture(fixture, m_folder);
    // passThroughPage() is not told about a size goal, so it would accept the photo of the size
    // goal row, where passes is false.
    if (targetBytes == 0) {
        QCOMPARE(ImagePDFBuilder::passThroughPage(path).has_value(), passes);
    }
    const ImagePDFBuildResult result =
        ImagePDFBuilder::buildSync({{QUuid::createUuid(), path, QFileInfo(path).fileName()}}, m_out, m_folder,
                                   targetBytes > 0 ? std::optional(targetBytes) : std::nullopt, {}, {});
    QCOMPARE(result.includedIDs.size(), 1);
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), QList<QSize>{pageSize});

    const QByteArray pdf = readAll(result.outputURL);
    QByteArray photo = readAll(path);
    if (fixture == Fixture::trailingBytes) {
        photo.chop(300);
        QVERIFY(!pdf.contains(QByteArray(300, '\x5A')));
    }
    // Checked both ways: a drawn page must not contain the original file either.
    QCOMPARE(pdf.contains(photo), passes);
    QVERIFY2(pdf.contains(placement), pdf.left(1500).constData());
    const QByteArray profile = fixture == Fixture::png ? QByteArray() : iccProfileOf(path);
    // The raw profile has to be in the PDF exactly when the photo passes and has one. The test for
    // an empty profile comes first because searching for an empty array always succeeds.
    QCOMPARE(!profile.isEmpty() && pdf.contains("/ICCBased") && pdf.contains(profile),
             passes && !profile.isEmpty());

    const QString rendered = popplerPagePNG(result.outputURL, 0, QDir(m_out).filePath("page.png"));
    QVERIFY(!rendered.isEmpty());
    const double difference =
        meanDifference(uprightInSRGB(path), QImage(rendered).convertToFormat(QImage::Format_RGB888));
    // The lower bound turns away the -1 that stands for pictures of different sizes.
    QVERIFY2(difference >= 0 && difference <= tolerance, qPrintable(QString::number(difference)));
}

void JPEGPassThroughTest::singlePhotoToPDFIsPlacedAsItIs()
{
    const QString path = makeFixture(Fixture::turnedRight, m_folder);
    const QString output = QDir(m_out).filePath("one.pdf");
    const ConversionOutcome outcome = PhotoConverter::convertSync(
        itemFor(path, MediaKind::photo), OutputFormat::pdf, output, std::nullopt, PhotoCrop::off, {});
    QCOMPARE(outcome.outputURL, output);
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    QVERIFY(passesQpdfCheck(output));
    QCOMPARE(popplerPageSizes(output), QList<QSize>{QSize(48, 64)});
    // The tag is not applied to the pixels: the whole file, orientation included, sits in the PDF
    // unchanged.
    QVERIFY(readAll(output).contains(readAll(path)));

    // A crop needs new pixels.
    const QString cropped = QDir(m_out).filePath("cropped.pdf");
    PhotoConverter::convertSync(itemFor(path, MediaKind::photo), OutputFormat::pdf, cropped, std::nullopt,
                                PhotoCrop::oneToOne, {});
    // Upright, the photo is 48 × 64, so the square crop takes the shorter side and gives 48 × 48.
    QCOMPARE(popplerPageSizes(cropped), QList<QSize>{QSize(48, 48)});
    QVERIFY(!readAll(cropped).contains(readAll(path)));
}
