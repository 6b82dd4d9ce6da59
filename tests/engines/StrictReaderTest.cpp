/*
 * Makes photos, clips and PDFs, runs them through the engines and fails when an outside reader
 * objects to a file that came out. Each test writes its source into m_folder, sends output to an
 * "out" folder below it and hands the written paths to complaints(), where an empty list means
 * success and any text becomes the failure message. The data slots choose source and format, while
 * the PDF test gathers its files in one list and checks them together. init() must run first,
 * because it supplies the folder.
 */
#include "StrictReaderTest.h"

#include "ConversionEngine.h"
#include "ConversionError.h"
#include "FFmpegTestMedia.h"
#include "ImagePDFBuilder.h"
#include "PDFCombiner.h"
#include "PhotoPDFTestSupport.h"
#include "StrictReaders.h"
#include "TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(MediaKind)

using StrictReaders::complaints;

namespace {

// An outcome with several files fills outputURLs, otherwise outputURL names the only one. The
// fallback means the list is never empty, so complaints() has at least one path to look at.
QStringList outputsOf(const ConversionOutcome &outcome)
{
    return outcome.outputURLs.isEmpty() ? QStringList{outcome.outputURL} : outcome.outputURLs;
}

// The photo sources, made on demand in `folder` by name.
QString photoSource(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    using TestMedia::Profile;
    // Only the last suffix is dropped, so "p3-16bit.png" becomes "p3-16bit". The profiled names
    // are compared whole, which keeps it from matching "p3".
    const QString base = QFileInfo(name).completeBaseName();
    if (base == u"p3") {
        return TestMedia::writeProfiledImage(path, 96, 64, Profile::displayP3);
    }
    if (base == u"adobe") {
        return TestMedia::writeProfiledImage(path, 96, 64, Profile::adobeRGB);
    }
    if (base == u"cmyk") {
        return TestMedia::writeProfiledImage(path, 96, 64, Profile::cmyk);
    }
    if (base == u"p3-16bit") {
        return TestMedia::writeProfiledImage(path, 96, 64, Profile::displayP3SixteenBit);
    }
    // The other names are read by substring, and the flags combine: "grey-rgba" sets alpha and
    // grey, "rgb-16bit" sets only sixteenBit, and "photo" sets none. The profiled names have to
    // return earlier, or "p3-16bit" would end up here as a plain 16-bit picture without its
    // profile.
    TestMedia::ImageOptions options;
    options.alpha = base.contains(u"rgba");
    options.grey = base.contains(u"grey");
    options.sixteenBit = base.contains(u"16bit");
    return TestMedia::writeImage(path, 96, 64, options);
}

// The engine is local to this call, so the result is awaited before returning and the engine
// outlives its own work. With the defaults there is neither a size target nor a crop.
ConversionOutcome convert(const MediaItem &item, OutputFormat format, const QString &outputRoot,
                          std::optional<qint64> targetBytes = std::nullopt, PhotoCrop crop = PhotoCrop::off)
{
    ConversionEngine engine;
    return PhotoPDFTestSupport::await(
        engine.convert(item, format, outputRoot, targetBytes, crop, std::nullopt, {}, {}));
}

} // namespace

void StrictReaderTest::initTestCase()
{
    const QStringList programs{QStringLiteral("pngcheck"), QStringLiteral("identify"),  QStringLiteral("jpeginfo"),
                               QStringLiteral("djpeg"),    QStringLiteral("dwebp"),     QStringLiteral("heif-info"),
                               QStringLiteral("gifsicle"), QStringLiteral("/usr/bin/python3"),   QStringLiteral("qpdf"),
                               QStringLiteral("mutool"),   QStringLiteral("ffmpeg"),    QStringLiteral("heif-convert")};
    // A failure in initTestCase() makes Qt Test skip all the tests, so a missing tool is reported
    // once with the install hint instead of as a complaint about each file. The absolute python3
    // path is checked as it stands, while the bare names are looked up on PATH.
    for (const QString &program : programs) {
        QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(),
                 qPrintable(program + QStringLiteral(" is missing: scripts/install-deps.sh installs it")));
    }
}

// Qt Test calls this before each data row too, so files from one row cannot be mistaken for the
// output of another.
void StrictReaderTest::init()
{
    // The new folder is created before the assignment destroys the old one and removes its
    // contents. m_folder is just the path and is valid only as long as m_directory holds this
    // object.
    m_directory = std::make_unique<QTemporaryDir>();
    QVERIFY(m_directory->isValid());
    m_folder = m_directory->path();
}

void StrictReaderTest::photoOutputsOpenEverywhere_data()
{
    // Values must be streamed in this column order and with exactly these types, which Qt Test
    // checks. That is why rows spell out OutputFormat(...) and PhotoCrop(...). A targetBytes of 0
    // stands for no target.
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<qint64>("targetBytes");
    QTest::addColumn<PhotoCrop>("crop");

    // Every output type from an ordinary photo.
    for (const OutputFormat format : {OutputFormat::jpeg, OutputFormat::png, OutputFormat::heic, OutputFormat::webp,
                                      OutputFormat::gif, OutputFormat::tiff, OutputFormat::bmp, OutputFormat::avif}) {
        QTest::addRow("photo.jpg to %s", qPrintable(format.fileExtension()))
            << QStringLiteral("photo.jpg") << format << qint64(0) << PhotoCrop(PhotoCrop::off);
    }
    // Every kind of source people have, to the types that keep what it holds.
    const QList<std::pair<QString, QList<OutputFormat>>> sources{
        {QStringLiteral("rgba.png"), {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp, OutputFormat::gif, OutputFormat::heic}},
        {QStringLiteral("grey.png"), {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp}},
        {QStringLiteral("grey-rgba.png"), {OutputFormat::png, OutputFormat::webp}},
        {QStringLiteral("rgb-16bit.png"), {OutputFormat::png, OutputFormat::jpeg, OutputFormat::heic}},
        {QStringLiteral("p3.jpg"), {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp}},
        {QStringLiteral("adobe.jpg"), {OutputFormat::png, OutputFormat::jpeg}},
        {QStringLiteral("cmyk.jpg"), {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp}},
        {QStringLiteral("p3-16bit.png"), {OutputFormat::png, OutputFormat::jpeg}},
        {QStringLiteral("photo.heic"), {OutputFormat::png, OutputFormat::jpeg}},
        {QStringLiteral("photo.webp"), {OutputFormat::png, OutputFormat::jpeg}},
        {QStringLiteral("photo.gif"), {OutputFormat::png, OutputFormat::jpeg}},
        {QStringLiteral("photo.tif"), {OutputFormat::png, OutputFormat::jpeg}},
    };
    // The twelve sources give 31 rows, each named after its pair, such as "rgba.png to png", so a
    // failure names the conversion at once.
    for (const auto &[source, formats] : sources) {
        for (const OutputFormat format : formats) {
            QTest::addRow("%s to %s", qPrintable(source), qPrintable(format.fileExtension()))
                << source << format << qint64(0) << PhotoCrop(PhotoCrop::off);
        }
    }
    // The routes that encode several times or cut the picture.
    QTest::addRow("reduced to a size") << QStringLiteral("photo.jpg") << OutputFormat(OutputFormat::jpeg)
                                       << qint64(3000) << PhotoCrop(PhotoCrop::off);
    // Uncompressed, 96 by 64 pixels with four channels take 24,576 bytes, so 6000 asks for about a
    // quarter of that. The test checks only that the result opens, not that it meets the target.
    QTest::addRow("reduced png") << QStringLiteral("rgba.png") << OutputFormat(OutputFormat::png) << qint64(6000)
                                 << PhotoCrop(PhotoCrop::off);
    QTest::addRow("cropped png") << QStringLiteral("rgba.png") << OutputFormat(OutputFormat::png) << qint64(0)
                                 << PhotoCrop(PhotoCrop::oneToOne);
    // The largest square in a 96 by 64 picture is 64 on a side, a multiple of both 8 and 16, so
    // this cut can end on whole JPEG blocks, unlike the row below.
    QTest::addRow("cropped jpeg") << QStringLiteral("photo.jpg") << OutputFormat(OutputFormat::jpeg) << qint64(0)
                                  << PhotoCrop(PhotoCrop::oneToOne);
    // 47 pixels wide: the last block column is partial and the decoder trims it.
    QTest::addRow("cropped jpeg 800:1100") << QStringLiteral("photo.jpg") << OutputFormat(OutputFormat::jpeg)
                                           << qint64(0) << PhotoCrop(PhotoCrop::ratio800x1100);
}

void StrictReaderTest::photoOutputsOpenEverywhere()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(qint64, targetBytes);
    QFETCH(PhotoCrop, crop);

    const QString path = photoSource(m_folder, source);
    // Stops here when the source could not be made, so that is not taken for a conversion failure.
    QVERIFY(QFileInfo::exists(path));
    const QString out = QDir(m_folder).filePath(QStringLiteral("out"));
    // Turns the table's 0 back into an absent target. Passed on as it is, it would ask for a file
    // of zero bytes.
    const ConversionOutcome outcome =
        convert(PhotoPDFTestSupport::itemFor(path, MediaKind::photo), format, out,
                targetBytes > 0 ? std::optional<qint64>(targetBytes) : std::nullopt, crop);
    const QStringList found = complaints(outputsOf(outcome));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void StrictReaderTest::videoAndMusicOutputsDecodeFully_data()
{
    // The format travels as text because the music row does not go through an OutputFormat: "mp3"
    // selects a different engine call in the test.
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");

    // The rows follow the engine's own list, so a video format added there is tested without a
    // change here.
    for (const OutputFormat format : OutputFormat::formats(MediaKind::video)) {
        QTest::addRow("clip.mp4 to %s", qPrintable(format.fileExtension()))
            << QStringLiteral("clip.mp4") << format.fileExtension();
    }
    for (const QString &source : {QStringLiteral("clip.mkv"), QStringLiteral("clip.mov"), QStringLiteral("clip.webm"),
                                 QStringLiteral("clip.avi")}) {
        QTest::addRow("%s to mp4", qPrintable(source)) << source << QStringLiteral("mp4");
    }
    QTest::addRow("music from clip.mkv") << QStringLiteral("clip.mkv") << QStringLiteral("mp3");
}

void StrictReaderTest::videoAndMusicOutputsDecodeFully()
{
    QFETCH(QString, source);
    QFETCH(QString, format);

    const QString path = QDir(m_folder).filePath(source);
    // Each container with the codecs such files usually hold: VP9 and Opus in WebM, MPEG-4 Part 2
    // and MP3 in AVI, H.264 and AAC elsewhere.
    const QString type = QFileInfo(source).suffix();
    // The suffix alone decides the codecs: clip.webm gets libvpx-vp9 and libopus, clip.avi gets
    // mpeg4 and libmp3lame, and clip.mkv falls through to libx264 and aac.
    const QString video = type == u"webm" ? QStringLiteral("libvpx-vp9")
                          : type == u"avi" ? QStringLiteral("mpeg4")
                                           : QStringLiteral("libx264");
    const QString audio = type == u"webm" ? QStringLiteral("libopus")
                          : type == u"avi" ? QStringLiteral("libmp3lame")
                                           : QStringLiteral("aac");
    // One second of a 128 by 96 test picture at 15 frames per second, with a 440 Hz tone. testsrc
    // produces RGB, from which libx264 would otherwise pick 4:4:4, so yuv420p is forced. The path
    // comes last because ffmpeg applies options to the file that follows them.
    QVERIFY(FFmpegTestMedia::make({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("testsrc=size=128x96:rate=15:duration=1"), QStringLiteral("-f"),
                                   QStringLiteral("lavfi"), QStringLiteral("-i"),
                                   QStringLiteral("sine=frequency=440:duration=1"), QStringLiteral("-c:v"), video,
                                   QStringLiteral("-c:a"), audio, QStringLiteral("-pix_fmt"),
                                   QStringLiteral("yuv420p"), path}));
    const MediaItem item = PhotoPDFTestSupport::itemFor(path, MediaKind::video);
    const QString out = QDir(m_folder).filePath(QStringLiteral("out"));
    ConversionOutcome outcome;
    if (format == u"mp3") {
        ConversionEngine engine;
        // As in convert(), the wait ends before the engine goes out of scope.
        outcome = PhotoPDFTestSupport::await(engine.extractMusic(item, out, {}, {}));
    } else {
        // matching() is given a file name, so "mp4" is passed as "x.mp4". The result is optional
        // and has to be verified before it is dereferenced below.
        const std::optional<OutputFormat> chosen = OutputFormat::matching(QStringLiteral("x.") + format);
        QVERIFY(chosen);
        outcome = convert(item, *chosen, out);
    }
    // Readers are chosen by file extension. Types without their own, such as mp4 and mp3, get a
    // full ffmpeg decode, where any text on standard error counts as a complaint.
    const QStringList found = complaints(outputsOf(outcome));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void StrictReaderTest::pdfOutputsOpenEverywhere()
{
    const QString out = QDir(m_folder).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // Two pages of different orientation here and one page in the second file, so the merge joins
    // three pages of three sizes.
    const QString first = PhotoPDFTestSupport::writePDF(QDir(m_folder).filePath(QStringLiteral("first.pdf")),
                                                        {QSize(200, 300), QSize(300, 200)});
    const QString second =
        PhotoPDFTestSupport::writePDF(QDir(m_folder).filePath(QStringLiteral("second.pdf")), {QSize(612, 792)});
    QStringList written;

    // PDF pages as pictures.
    for (const OutputFormat format : {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp}) {
        // Each page becomes its own picture, so this adds two paths per format and six in all.
        written += outputsOf(convert(PhotoPDFTestSupport::itemFor(first, MediaKind::pdf), format, out));
    }

    // Two PDFs combined.
    const QList<PDFMergeSource> merge{{QUuid::createUuid(), first, QStringLiteral("first.pdf")},
                                      {QUuid::createUuid(), second, QStringLiteral("second.pdf")}};
    written += PhotoPDFTestSupport::await(PDFCombiner::combine(merge, out, m_folder, {}, {})).outputURL;

    // Photos of every colour space in one PDF: placed as they are and drawn again.
    QList<ImagePDFSource> photos;
    // "grey-16bit.png" sets both the grey and the sixteenBit option in photoSource(), a mix the
    // photo table does not have.
    for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("cmyk.jpg"), QStringLiteral("p3.jpg"),
                                QStringLiteral("rgba.png"), QStringLiteral("grey-16bit.png")}) {
        photos.append({QUuid::createUuid(), photoSource(m_folder, name), name});
    }
    written += PhotoPDFTestSupport::await(ImagePDFBuilder::build(photos, out, m_folder, std::nullopt, {}, {})).outputURL;
    // The same photos again, now with a target of 20,000 bytes for the whole PDF.
    written += PhotoPDFTestSupport::await(ImagePDFBuilder::build(photos, out, m_folder, qint64(20000), {}, {})).outputURL;

    // Three formats times two pages, one merged PDF and two photo PDFs make nine. Without this
    // count a missing page would go unnoticed, since complaints() has nothing to say about a file
    // that is not in the list.
    QCOMPARE(written.size(), 3 * 2 + 1 + 2);
    const QStringList found = complaints(written);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}
