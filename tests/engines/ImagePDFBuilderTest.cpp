/*
 * Checks how photos become a PDF, from the bytes of the document up to complete builds with
 * failures, size goals and stops. The lower tests call the document writer and the scaling step
 * directly; the others write small pictures, run a build and inspect the file with qpdf and
 * poppler. Source pictures gather in one folder shared by the tests, so their names differ, while
 * the output folder is renewed before each test so that file names and emptiness can be checked.
 */
#include "ImagePDFBuilderTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "ImagePDFBuilder.h"
#include "PhotoPDFTestSupport.h"
#include "TestMedia.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <vips/vips8>

using namespace PhotoPDFTestSupport;

namespace {

// Each call makes a new id, so a test that compares ids must keep the source it passed in. The
// file need not exist.
ImagePDFSource sourceFor(const QString &path)
{
    return ImagePDFSource{QUuid::createUuid(), path, QFileInfo(path).fileName()};
}

// The cast gives 8-bit samples, and the copy changes only the label of the colour space to sRGB,
// not the pixels.
DecodedImage blank(int width, int height)
{
    return DecodedImage(vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
                            .cast(VIPS_FORMAT_UCHAR)
                            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB)));
}

} // namespace

void ImagePDFBuilderTest::initTestCase()
{
    // A failure here makes Qt Test skip the tests that follow.
    QVERIFY(ImageCodec::initialise());
    m_folder = FixtureTree::freshFolder(QStringLiteral("pdf-photos"));
}

void ImagePDFBuilderTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("pdf-out"));
}

// Runs after each test, including those that expect a stop or an error, so those paths must clean
// up after themselves too.
void ImagePDFBuilderTest::cleanup()
{
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
}

void ImagePDFBuilderTest::writesTheFixedLayoutByteForByte()
{
    // The lengths and offsets are exact byte counts, so changing any character means recounting.
    // The drawing commands take 2 + 15 + 8 + 2 = 27 bytes, without the line break before
    // endstream. Object 1 starts at 9, right after the 9-byte header line, and is 49 bytes long,
    // so object 2 starts at 58. Object 5 starts at 318 and takes 165 bytes, which puts the
    // cross-reference table at 483.
    const QByteArray expected = "%PDF-1.4\n"
                                "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                                "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                                "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 2 1] /Contents 4 0 R "
                                "/Resources << /XObject << /Im0 5 0 R >> >> >>\nendobj\n"
                                "4 0 obj\n<< /Length 27 >>\nstream\nq\n2 0 0 1 0 0 cm\n/Im0 Do\nQ\n"
                                "\nendstream\nendobj\n"
                                "5 0 obj\n<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace "
                                "/DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length 4 >>\nstream\nJPEG"
                                "\nendstream\nendobj\n"
                                "xref\n0 6\n"
                                "0000000000 65535 f \n"
                                "0000000009 00000 n \n"
                                "0000000058 00000 n \n"
                                "0000000115 00000 n \n"
                                "0000000241 00000 n \n"
                                "0000000318 00000 n \n"
                                "trailer\n<< /Size 6 /Root 1 0 R >>\nstartxref\n483\n%%EOF\n";
    // The picture data is copied without being decoded, so four letters can stand in for a JPEG.
    QCOMPARE(ImagePDFBuilder::pdfDocument({ImagePDFPage{"JPEG", 2, 1}}), expected);
}

void ImagePDFBuilderTest::twoPagesNumberTheirObjects()
{
    const QByteArray jpeg = ImagePDFBuilder::jpegData(blank(30, 20), 0.8);
    // Both pages carry the same 30x20 JPEG, but the second declares 10x40, so the page sizes read
    // back below must come from the declared numbers.
    const QByteArray pdf =
        ImagePDFBuilder::pdfDocument({ImagePDFPage{jpeg, 30, 20}, ImagePDFPage{jpeg, 10, 40}});
    // Catalogue and page list take objects 1 and 2, then each page takes three, so the second page
    // is object 6. That makes 8 objects, and Size is 9 because it counts the free entry 0.
    QVERIFY(pdf.contains("<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>"));
    QVERIFY(pdf.contains("/Size 9 /Root 1 0 R"));
    // Every cross-reference line is 20 bytes and points at the start of its object.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    QCOMPARE(lines[1], QByteArray("0 9"));
    for (int number = 1; number <= 8; ++number) {
        // Splitting removed the line break, which is one of the 20 bytes, so it is put back before
        // counting.
        const QByteArray line = lines[2 + number] + '\n';
        QCOMPARE(line.size(), 20);
        const qsizetype offset = line.left(10).toLongLong();
        QVERIFY(pdf.mid(offset).startsWith(QByteArray::number(number) + " 0 obj\n"));
    }
    // The number after startxref must be the position of the word xref itself, not of the line
    // break before it.
    QVERIFY(pdf.endsWith("startxref\n" + QByteArray::number(xref) + "\n%%EOF\n"));
    const QString path = QDir(m_out).filePath("two.pdf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    QString report;
    QVERIFY2(passesQpdfCheck(path, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(path), (QList<QSize>{QSize(30, 20), QSize(10, 40)}));
}

void ImagePDFBuilderTest::rasterisesWithinTheLongestSide_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("4000x3000 kept") << QSize(4000, 3000) << 1.0 << QSize(4000, 3000);
    // The longest side is limited to 8192, and the other follows in proportion: 5000 x 8192 /
    // 10000 = 4096.
    QTest::addRow("10000x5000 to 8192") << QSize(10000, 5000) << 1.0 << QSize(8192, 4096);
    QTest::addRow("scaled by 0.14") << QSize(100, 50) << 0.14 << QSize(14, 7);
    // 1 x 0.14 would round down to nothing, so each side is held at one pixel or more.
    QTest::addRow("1x1 stays") << QSize(1, 1) << 0.14 << QSize(1, 1);
    // The sides are limited separately: 1000 x 0.14 = 140, while 2 x 0.14 = 0.28 is raised to 1.
    QTest::addRow("thin line keeps a pixel") << QSize(1000, 2) << 0.14 << QSize(140, 1);
}

void ImagePDFBuilderTest::rasterisesWithinTheLongestSide()
{
    QFETCH(QSize, picture);
    QFETCH(double, scale);
    QFETCH(QSize, expected);
    const std::optional<DecodedImage> raster =
        ImagePDFBuilder::rasterized(blank(picture.width(), picture.height()), scale);
    QVERIFY(raster);
    QCOMPARE(QSize(int(raster->width()), int(raster->height())), expected);
    QCOMPARE(raster->image().bands(), 3);
}

void ImagePDFBuilderTest::transparencyLandsOnWhite()
{
    using vips::VImage;
    // Four bands of zeros are black pixels with zero opacity. Merely dropping the fourth band
    // would give a black page, so a white one shows that the picture was laid on white.
    const QString path = QDir(m_folder).filePath("clear.png");
    VImage::black(40, 30, VImage::option()->set("bands", 4))
        .cast(VIPS_FORMAT_UCHAR)
        .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB))
        .pngsave(QFile::encodeName(path).constData());
    const ImagePDFBuildResult result =
        ImagePDFBuilder::buildSync({sourceFor(path)}, m_out, m_folder, std::nullopt, {}, {});
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(40, 30)}));
    const int colour = popplerCentreColour(result.outputURL, 0);
    // The limit of 250 leaves room for small changes from JPEG compression.
    QVERIFY2(qRed(colour) > 250 && qGreen(colour) > 250 && qBlue(colour) > 250,
             qPrintable(QString::number(colour, 16)));
}

void ImagePDFBuilderTest::unreadablePhotoBecomesAFailure()
{
    const ImagePDFSource first = sourceFor(TestMedia::writeImage(QDir(m_folder).filePath("one.jpg"), 60, 40));
    const ImagePDFSource broken = sourceFor(FixtureTree::writeFile(m_folder, "broken.png", "not a picture"));
    const ImagePDFSource third =
        sourceFor(TestMedia::writeImage(QDir(m_folder).filePath("three.png"), 20, 50, {.orientation = 1}));
    // Orientation 8 means a quarter turn, so the stored 50x20 picture has to appear as a 20x50
    // page. Orientation 1 above means no turn.
    const ImagePDFSource turned =
        sourceFor(TestMedia::writeImage(QDir(m_folder).filePath("turned.jpg"), 50, 20, {.orientation = 8}));
    QList<double> progress;
    const ImagePDFBuildResult result =
        await(ImagePDFBuilder::build({first, broken, third, turned}, m_out, m_folder, std::nullopt,
                                     [&progress](double value) { progress.append(value); }, {}));
    QCOMPARE(result.outputURL, QDir(m_out).filePath("Images.pdf"));
    QCOMPARE(result.outputBytes, QFileInfo(result.outputURL).size());
    // The broken photo is left out without stopping the build, and the others keep the order in
    // which they were given.
    QCOMPARE(result.includedIDs, (QList<QUuid>{first.id, third.id, turned.id}));
    QCOMPARE(result.failures,
             (QList<ImagePDFPageFailure>{
                 {broken.id, Phrase::verbatim(QStringLiteral("Could not read broken.png."))}}));
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(60, 40), QSize(20, 50), QSize(20, 50)}));
    // These values are compared exactly, so the build must report precisely 0.15 and 0.92 on its
    // way to 1.0.
    QVERIFY(progress.contains(0.15) && progress.contains(0.92));
    QCOMPARE(progress.last(), 1.0);

    // A second document in the same folder gets a name of its own.
    const ImagePDFBuildResult again =
        ImagePDFBuilder::buildSync({first}, m_out, m_folder, std::nullopt, {}, {});
    QCOMPARE(again.outputURL, QDir(m_out).filePath("Images-1.pdf"));
    QVERIFY(QFileInfo::exists(result.outputURL));
}

void ImagePDFBuilderTest::nothingReadableWritesNothing()
{
    // One file has unreadable content and the other does not exist; both must end up as failures
    // in the result and not as a thrown error.
    const ImagePDFSource a = sourceFor(FixtureTree::writeFile(m_folder, "a.jpg", "junk"));
    const ImagePDFSource b = sourceFor(QDir(m_folder).filePath("missing.png"));
    const ImagePDFBuildResult result =
        ImagePDFBuilder::buildSync({a, b}, m_out, m_folder, std::nullopt, {}, {});
    // Without any page the result names the third argument of the build, here the source folder,
    // in place of a document. A caller has to look at the included ids or the byte count to see
    // that nothing was written.
    QCOMPARE(result.outputURL, m_folder);
    QCOMPARE(result.outputBytes, 0);
    QVERIFY(result.includedIDs.isEmpty());
    QCOMPARE(result.failures.size(), 2);
    QCOMPARE(result.failures[1].message.english(), QStringLiteral("Could not read missing.png."));
    QVERIFY(QDir(m_out).isEmpty());
}

void ImagePDFBuilderTest::noSourcesIsRefused()
{
    try {
        // An empty list is an error, unlike a list in which no photo can be read.
        ImagePDFBuilder::buildSync({}, m_out, m_folder, std::nullopt, {}, {});
        QFAIL("an empty list was built");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorDescription(), QStringLiteral("Add an image first."));
    }
}

void ImagePDFBuilderTest::goalIsReachedBySearching()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("busy.png"), 300, 200, {.seed = 6});
    const DecodedImage image = *ImageCodec::open(path)->decode();
    // Measuring the document without a goal first lets the goal be half of it, so the search is
    // needed whatever size the encoder produces.
    const qint64 first = ImagePDFBuilder::document({image}, std::nullopt, {}).size();
    const qint64 target = first / 2;
    const QByteArray fitted = ImagePDFBuilder::document({image}, target, {});
    // The goal covers the whole document, including the PDF structure around the picture.
    QVERIFY(fitted.size() <= target);
    const ImagePDFBuildResult built =
        ImagePDFBuilder::buildSync({sourceFor(path)}, m_out, m_folder, target, {}, {});
    QVERIFY(built.outputBytes <= target);
    QVERIFY(passesQpdfCheck(built.outputURL));
}

void ImagePDFBuilderTest::unreachableGoalGivesSmallestRendering()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("large.png"), 500, 400, {.seed = 8});
    QList<double> progress;
    // Ten bytes cannot hold a PDF, as its first line alone takes nine, so the search runs to its
    // end. The smallest rendering is then written instead of an error being raised.
    const ImagePDFBuildResult result = ImagePDFBuilder::buildSync(
        {sourceFor(path)}, m_out, m_folder, 10, [&progress](double value) { progress.append(value); }, {});
    // The smallest scale is 0.14, so the 500x400 picture gives a page of 70x56.
    QVERIFY(result.outputBytes > 10);
    // The smallest rendering comes from the last, smallest scale.
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(70, 56)}));
    QVERIFY(passesQpdfCheck(result.outputURL));
    // Progress from 0.2 up to, but not including, 0.86 belongs to the search. Seven reports are
    // expected there, so a change in how often the search reports also changes this test.
    int scaleSteps = 0;
    for (double value : progress) {
        scaleSteps += (value >= 0.2 && value < 0.86) ? 1 : 0;
    }
    QCOMPARE(scaleSteps, 7);
}

void ImagePDFBuilderTest::stopDuringSearchWritesNothing()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("stop.png"), 200, 100, {.seed = 3});
    std::stop_source source;
    // The stop is requested from inside the progress callback, once the search has begun, and the
    // tiny goal makes sure that a search takes place.
    const ImagePDFBuilder::Progress stopInSearch = [&source](double value) {
        if (value >= 0.2) {
            source.request_stop();
        }
    };
    // The stop must come out of the awaited task as Cancelled, and not as a result with failures.
    QVERIFY_THROWS_EXCEPTION(Cancelled, await(ImagePDFBuilder::build({sourceFor(path)}, m_out, m_folder, 10,
                                                                     stopInSearch, source.get_token())));
    QVERIFY(QDir(m_out).isEmpty());
}

void ImagePDFBuilderTest::unwritableFolderIsReported()
{
    const QString path = TestMedia::writeImage(QDir(m_folder).filePath("fine.png"), 20, 20);
    // A plain file stands where a folder is needed, so writing below it fails even for a user whom
    // permissions would not hold back. The photo itself is readable, which leaves the output as
    // the cause.
    const QString blocked = FixtureTree::writeFile(m_out, "file-in-the-way", "x");
    try {
        ImagePDFBuilder::buildSync({sourceFor(path)}, blocked + "/inside", m_folder, std::nullopt, {}, {});
        QFAIL("wrote below a file");
    } catch (const ConversionError &error) {
        QCOMPARE(error, ConversionError::outputNotWritable());
    }
}
