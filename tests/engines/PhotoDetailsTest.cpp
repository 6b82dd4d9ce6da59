/*
 * Writes tagged photos anew by converter, cropper and PDF builder, then reads the results back to
 * compare tags, place texts and pixels with the source. Qt Test runs initTestCase before the
 * tables are built, and it has to: the rows and the tests both look photos up in the map it fills.
 * A row holds that map's key, a format and a route; convert() turns them into an output and the
 * file to read tags from, which for a PDF is a picture pulled out of it. The tests share one
 * output folder, so file names must differ by route and by location setting.
 */
#include "PhotoDetailsTest.h"

#include "FixtureTree.h"
#include "ImagePDFBuilder.h"
#include "JPEGLosslessCrop.h"
#include "PhotoConverter.h"
#include "PhotoDetailsFixtures.h"
#include "PhotoPDFTestSupport.h"
#include "StrictReaders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace PhotoDetailsFixtures;

namespace {

// How a row writes its photo anew.
enum class Route
{
    // Neither a size goal nor a crop; the route tried with each listed format the machine can
    // write.
    convert,
    // Reduce to a size: a goal below the photo's own conversion, in its own type.
    reduce,
    // The crop task, in the photo's own type, through the decoder.
    crop,
};

QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as a file with nothing in it.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first picture of a PDF as the JPEG file it holds, for exiftool to read.
QString firstPageJPEG(const QString &pdf, const QString &folder)
{
    const QString prefix = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
    // With -j a picture stored as JPEG is written out as it stands, metadata segments included. A
    // picture stored any other way gets another extension, and the path returned below would then
    // name no file.
    QProcess::execute(QStringLiteral("pdfimages"),
                      {QStringLiteral("-j"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                       QStringLiteral("1"), pdf, prefix});
    // pdfimages numbers from zero, so dawn.pdf gives dawn-000.jpg.
    return prefix + QStringLiteral("-000.jpg");
}

// The file that holds the output's tags: a PDF's first picture, otherwise the output itself.
QString taggedFile(const QString &output, const QString &folder)
{
    return output.endsWith(u".pdf") ? firstPageJPEG(output, folder) : output;
}

struct Written
{
    // Taken from the converter's outcome, not from the name it was asked to write.
    QString path;
    // Equal to path unless the output is a PDF.
    QString tagged;
};

Written convert(const QString &source, OutputFormat format, Route route, const QString &folder,
                bool removeLocation)
{
    // Two tests run the same rows into one folder; the suffix keeps their outputs apart.
    const QString base = QDir(folder).filePath(QFileInfo(source).completeBaseName() +
                                               (removeLocation ? QStringLiteral("-nowhere") : QString()));
    std::optional<qint64> target;
    PhotoCrop crop = PhotoCrop::off;
    if (route == Route::reduce) {
        // A fifth off the picture's own bytes: the metadata takes a large share of so small a
        // photo, and a goal below it would shrink the picture to nothing.
        const QString plain = base + QStringLiteral("-plain.") + format.fileExtension();
        // An ordinary conversion comes first, to learn the size that the goal has to undercut.
        PhotoConverter::convertSync(PhotoPDFTestSupport::itemFor(source, MediaKind::photo), format, plain,
                                    std::nullopt, PhotoCrop::off, {});
        // The same picture without its metadata, to tell how many of the plain file's bytes are
        // picture.
        const std::optional<ImageSource> opened = ImageCodec::open(source);
        const std::optional<DecodedImage> picture = opened ? opened->decodeUpright() : std::nullopt;
        const std::optional<QByteArray> bare =
            picture ? ImageCodec::encode(*picture, *PhotoConverter::utType(format), 0.92) : std::nullopt;
        // With a plain file of 50,000 bytes and a bare picture of 20,000, the goal is 50,000 -
        // 4,000 = 46,000. If the bare picture could not be made, the goal is the plain size
        // itself.
        target = QFileInfo(plain).size() - (bare ? bare->size() / 5 : 0);
    } else if (route == Route::crop) {
        // expectedPicture() cuts by the same ratio; change the two together.
        crop = PhotoCrop::oneToOne;
    }
    // The route's number ends the name: reducing dawn.jpg with places removed gives
    // dawn-nowhere-1.jpg. arg() applies to the literal alone, so a percent sign in the folder or
    // photo name is left as it is.
    const QString output = base + QStringLiteral("-%1.").arg(int(route)) + format.fileExtension();
    const ConversionOutcome outcome =
        PhotoConverter::convertSync(PhotoPDFTestSupport::itemFor(source, MediaKind::photo), format, output,
                                    target, crop, {}, {}, CarryOptions{removeLocation});
    return {outcome.outputURL, taggedFile(outcome.outputURL, folder)};
}

// The source as a strict reader shows it, cut as the crop route cuts it.
QImage expectedPicture(const QString &source, Route route)
{
    const QImage shown = displayed(source);
    if (route != Route::crop) {
        return shown;
    }
    // The box is worked out from the picture's size as shown, so a turned photo is cut after its
    // turn. Without a box the whole picture is expected.
    const std::optional<PhotoCropBox> box = PhotoCrop(PhotoCrop::oneToOne).box(shown.width(), shown.height());
    return box ? shown.copy(int(box->x), int(box->y), int(box->width), int(box->height)) : shown;
}

} // namespace

void PhotoDetailsTest::initTestCase()
{
    m_sources = FixtureTree::freshFolder(QStringLiteral("details-sources"));
    m_out = FixtureTree::freshFolder(QStringLiteral("details-out"));
    // The numbers are EXIF orientations: 1 is upright, 6 and 8 are quarter turns in opposite
    // directions.
    m_photos.insert(QStringLiteral("camera JPEG"), cameraJPEG(m_sources, 1));
    m_photos.insert(QStringLiteral("camera JPEG turned right"), cameraJPEG(m_sources, 6));
    m_photos.insert(QStringLiteral("camera JPEG turned left"), cameraJPEG(m_sources, 8));
    m_photos.insert(QStringLiteral("phone HEIC"), phoneHEIC(m_sources));
    m_photos.insert(QStringLiteral("PNG"), taggedPNG(m_sources));
    m_photos.insert(QStringLiteral("WebP"), taggedWebP(m_sources));
    m_photos.insert(QStringLiteral("TIFF"), taggedTIFF(m_sources));
    for (const QString &photo : std::as_const(m_photos)) {
        // A fixture without tags would leave nothing to compare. A failure here keeps Qt Test from
        // running the tests at all.
        QVERIFY2(!tags(photo).isEmpty(), qPrintable(photo));
    }
}

void PhotoDetailsTest::addConversionRows()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    // The route travels as an int and is cast back in the test, so Route needs no metatype.
    QTest::addColumn<int>("route");
    const QList<OutputFormat> formats{OutputFormat::jpeg, OutputFormat::png,  OutputFormat::webp,
                                      OutputFormat::heic, OutputFormat::avif, OutputFormat::tiff,
                                      OutputFormat::pdf};
    for (auto photo = m_photos.cbegin(); photo != m_photos.cend(); ++photo) {
        // Where the machine writes all seven formats this makes 49 rows for seven photos; seven
        // reduced and six cropped ones bring the table to 62.
        for (const OutputFormat format : formats) {
            if (!PhotoConverter::supports(format)) {
                continue;
            }
            QTest::addRow("%s to %s", qPrintable(photo.key()), qPrintable(format.displayName()))
                << photo.key() << format << int(Route::convert);
        }
        // The photo's type must be one that matching() knows, since the result is used without a
        // check.
        const OutputFormat own = *OutputFormat::matching(photo.value());
        QTest::addRow("%s reduced to a size", qPrintable(photo.key()))
            << photo.key() << own << int(Route::reduce);
        // An upright JPEG is cut without decoding it; losslessCropRewritesOnlyItsMetadata covers it.
        if (photo.key() != u"camera JPEG") {
            QTest::addRow("%s cropped", qPrintable(photo.key())) << photo.key() << own << int(Route::crop);
        }
    }
}

void PhotoDetailsTest::conversionKeepsTheDetails_data()
{
    addConversionRows();
}

void PhotoDetailsTest::conversionKeepsTheDetails()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(int, route);
    const QString photo = m_photos.value(source);
    const Written written = convert(photo, format, Route(route), m_out, false);
    QCOMPARE(StrictReaders::complaints({written.path}), QStringList());

    // What the photo says about itself.
    const QJsonObject before = tags(photo);
    const QJsonObject after = tags(written.tagged);
    QStringList missing;
    const double share = keptShare(before, after, false, &missing);
    qInfo("kept %.1f%% of the comparable tags", share * 100);
    // One comparable tag in a hundred may be lost; the message names those that are.
    QVERIFY2(share >= 0.99, qPrintable(missing.join(u", ")));

    // Upright everywhere, with no turn left for any reader to apply, and no old thumbnail.
    for (const QString &turn : {QStringLiteral("IFD0:Orientation"), QStringLiteral("XMP-tiff:Orientation")}) {
        // A missing tag counts as upright, the same as 1. A value that is not a number reads as 0
        // and fails.
        QVERIFY2(!after.contains(turn) || after.value(turn).toInt() == 1, qPrintable(turn));
    }
    // HEIC and AVIF can hold a turn in the container besides the EXIF one; there 0 means upright,
    // not 1.
    QVERIFY(!after.contains(QStringLiteral("QuickTime:Rotation")) ||
            after.value(QStringLiteral("QuickTime:Rotation")).toInt() == 0);
    QVERIFY(!after.contains(QStringLiteral("IFD1:ThumbnailImage")));
    const QImage shown = displayed(written.path);
    QVERIFY(!shown.isNull());
    // Lossy types do not give the same pixels back, so the pictures need to be close, not equal.
    QVERIFY2(pictureDistance(expectedPicture(photo, Route(route)), shown) < 12,
             qPrintable(QString::number(pictureDistance(expectedPicture(photo, Route(route)), shown))));
    // For a PDF the tags belong to the extracted picture while the size is that of the PDF as
    // displayed, so the two need not agree.
    if (after.contains(QStringLiteral("ExifIFD:ExifImageWidth")) && !written.path.endsWith(u".pdf")) {
        QCOMPARE(after.value(QStringLiteral("ExifIFD:ExifImageWidth")).toInt(), shown.width());
        QCOMPARE(after.value(QStringLiteral("ExifIFD:ExifImageHeight")).toInt(), shown.height());
    }
}

void PhotoDetailsTest::removedLocationLeavesNoPlace_data()
{
    addConversionRows();
}

void PhotoDetailsTest::removedLocationLeavesNoPlace()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(int, route);
    const QString photo = m_photos.value(source);
    const Written written = convert(photo, format, Route(route), m_out, true);

    // For a PDF these are two files: the document can name a place outside the picture it holds.
    QCOMPARE(placeTags(written.path), QStringList());
    QCOMPARE(placeTags(written.tagged), QStringList());
    // The raw bytes are searched too, to find place text left where a tag reader does not list it.
    const QByteArray bytes = contentsOf(written.path);
    for (const QString &text : kPlaceTexts) {
        QVERIFY2(!bytes.contains(text.toUtf8()), qPrintable(text));
    }
    // Everything else the photo says stays.
    QStringList missing;
    QVERIFY2(keptShare(tags(photo), tags(written.tagged), true, &missing) >= 0.99,
             qPrintable(missing.join(u", ")));
}

void PhotoDetailsTest::losslessCropRewritesOnlyItsMetadata_data()
{
    QTest::addColumn<bool>("removeLocation");
    QTest::addRow("places kept") << false;
    QTest::addRow("places removed") << true;
}

void PhotoDetailsTest::losslessCropRewritesOnlyItsMetadata()
{
    QFETCH(bool, removeLocation);
    const QString photo = m_photos.value(QStringLiteral("camera JPEG"));
    const QString output =
        QDir(m_out).filePath(QStringLiteral("lossless-%1.jpg").arg(removeLocation ? u"nowhere" : u"kept"));
    // Same type, no size goal and an upright photo: the case that is cut without decoding, and the
    // crop row addConversionRows() leaves out.
    PhotoConverter::convertSync(PhotoPDFTestSupport::itemFor(photo, MediaKind::photo), OutputFormat::jpeg,
                                output, std::nullopt, PhotoCrop::oneToOne, {}, {},
                                CarryOptions{removeLocation});
    // The cutter is called directly to give the reference for the converter's output.
    const std::optional<QByteArray> cut = JPEGLosslessCrop::cropped(contentsOf(photo), PhotoCrop::oneToOne);
    QVERIFY(cut);

    // The picture data is the lossless crop's, bit for bit. The scan is the file's last one: the
    // EXIF thumbnail of the source holds a scan of its own.
    const QByteArray written = contentsOf(output);
    // FF DA opens a JPEG scan. Inside the compressed data a byte FF is followed by 00 or a restart
    // marker, so the last match is a real scan start.
    const QByteArray scan("\xFF\xDA", 2);
    QCOMPARE(written.sliced(written.lastIndexOf(scan)), cut->sliced(cut->lastIndexOf(scan)));

    const QJsonObject after = tags(output);
    const QImage shown = displayed(output);
    // The size in the EXIF data has to be that of the cut picture, not the source's.
    QCOMPARE(after.value(QStringLiteral("ExifIFD:ExifImageWidth")).toInt(), shown.width());
    QCOMPARE(after.value(QStringLiteral("ExifIFD:ExifImageHeight")).toInt(), shown.height());
    QVERIFY(!after.contains(QStringLiteral("IFD1:ThumbnailImage")));
    QStringList missing;
    QVERIFY2(keptShare(tags(photo), after, removeLocation, &missing) >= 0.99,
             qPrintable(missing.join(u", ")));
    if (removeLocation) {
        QCOMPARE(placeTags(output), QStringList());
        for (const QString &text : kPlaceTexts) {
            QVERIFY2(!written.contains(text.toUtf8()), qPrintable(text));
        }
    }
}

void PhotoDetailsTest::placedPDFPageKeepsItsOwnSegments_data()
{
    QTest::addColumn<bool>("removeLocation");
    QTest::addRow("places kept") << false;
    QTest::addRow("places removed") << true;
}

void PhotoDetailsTest::placedPDFPageKeepsItsOwnSegments()
{
    QFETCH(bool, removeLocation);
    // A photo no finer than the first rendering is placed as it is, turned by the page.
    const QString photo = QDir(m_sources).filePath(QStringLiteral("placed.jpg"));
    // QFile::copy does not overwrite, and the second row finds the file the first one left.
    QFile::remove(photo);
    QVERIFY(QFile::copy(m_photos.value(QStringLiteral("camera JPEG turned right")), photo));
    // Encoded anew in place. The orientation has to survive this, since the checks below count on
    // it.
    QProcess::execute(QStringLiteral("convert"),
                      {photo, QStringLiteral("-quality"), QStringLiteral("70"), photo});
    const std::optional<ImagePDFPage> page =
        ImagePDFBuilder::passThroughPage(photo, CarryOptions{removeLocation});
    QVERIFY(page);
    // Orientation 6 asks for a quarter turn clockwise, which the page takes over as 90 degrees.
    QCOMPARE(page->rotation, 90);

    const QByteArray original = contentsOf(photo);
    const QByteArray scan("\xFF\xDA", 2);
    const qsizetype pageScan = page->jpeg.lastIndexOf(scan);
    // Each scan is found in its own file, as changed metadata shifts it. If the page's scan starts
    // at 2,000 of 10,000 bytes, 8,000 bytes are compared; anything the original holds beyond that
    // is ignored.
    QCOMPARE(page->jpeg.sliced(pageScan),
             original.sliced(original.lastIndexOf(scan), page->jpeg.size() - pageScan));
    if (!removeLocation) {
        // With places kept no byte changes: the page's JPEG is the start of the original file.
        QCOMPARE(page->jpeg, original.first(page->jpeg.size()));
        return;
    }
    QTemporaryDir scratch;
    const QString placed = scratch.filePath(QStringLiteral("page.jpg"));
    QFile file(placed);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(page->jpeg) == page->jpeg.size());
    // Closing flushes the bytes to disk before the tags are read from the file by name.
    file.close();
    QCOMPARE(placeTags(placed), QStringList());
    for (const QString &text : kPlaceTexts) {
        QVERIFY2(!page->jpeg.contains(text.toUtf8()), qPrintable(text));
    }
    // The page still turns the photo, so its own orientation stays as it was.
    QCOMPARE(tags(placed).value(QStringLiteral("IFD0:Orientation")).toInt(), 6);
    QStringList missing;
    QVERIFY2(keptShare(tags(photo), tags(placed), true, &missing) >= 0.99, qPrintable(missing.join(u", ")));
}

void PhotoDetailsTest::imagesToPDFCarriesEachPhotosDetails()
{
    const QList<ImagePDFSource> sources{
        {QUuid::createUuid(), m_photos.value(QStringLiteral("phone HEIC")), QStringLiteral("phone.heic")},
        {QUuid::createUuid(), m_photos.value(QStringLiteral("PNG")), QStringLiteral("tagged.png")}};
    const QString folder = FixtureTree::freshFolder(QStringLiteral("details-pdf"));
    const ImagePDFBuildResult result =
        ImagePDFBuilder::buildSync(sources, folder, folder, std::nullopt, {}, {}, CarryOptions{true});
    QCOMPARE(result.includedIDs.size(), 2);
    // Without a page range the numbering runs through the whole document, so two pages with one
    // picture each give 000 and 001.
    QProcess::execute(QStringLiteral("pdfimages"),
                      {QStringLiteral("-j"), result.outputURL, folder + QStringLiteral("/page")});
    for (const QString &page : {QStringLiteral("/page-000.jpg"), QStringLiteral("/page-001.jpg")}) {
        const QJsonObject after = tags(folder + page);
        // Both photos carry the same make and title, so these checks do not depend on the page
        // order.
        QCOMPARE(after.value(QStringLiteral("IFD0:Make")).toString(), QStringLiteral("Fujifilm"));
        QCOMPARE(after.value(QStringLiteral("XMP-dc:Title")).toString(), QStringLiteral("Dawn"));
        QCOMPARE(placeTags(folder + page), QStringList());
    }
    const QByteArray bytes = contentsOf(result.outputURL);
    for (const QString &text : kPlaceTexts) {
        QVERIFY2(!bytes.contains(text.toUtf8()), qPrintable(text));
    }
}

void PhotoDetailsTest::typesWithoutRoomHoldNoDetails_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addRow("GIF") << OutputFormat(OutputFormat::gif);
    QTest::addRow("BMP") << OutputFormat(OutputFormat::bmp);
}

void PhotoDetailsTest::typesWithoutRoomHoldNoDetails()
{
    QFETCH(OutputFormat, format);
    if (!PhotoConverter::supports(format)) {
        QSKIP("this machine cannot write the type");
    }
    // A turned photo is used because a type without an orientation tag must hold the turn in its
    // pixels.
    const Written written = convert(m_photos.value(QStringLiteral("camera JPEG turned right")), format,
                                    Route::convert, m_out, false);
    QCOMPARE(StrictReaders::complaints({written.path}), QStringList());
    // Not one comparable tag may match, so no list of missing ones is asked for.
    QCOMPARE(keptShare(tags(m_photos.value(QStringLiteral("camera JPEG"))), tags(written.path), false), 0.0);
    QVERIFY(pictureDistance(displayed(m_photos.value(QStringLiteral("camera JPEG turned right"))),
                            displayed(written.path)) < 12);
}
