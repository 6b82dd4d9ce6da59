#include "StrictReaderTest.h"

#include "ConversionEngine.h"
#include "ConversionError.h"
#include "FFmpegTestMedia.h"
#include "ImagePDFBuilder.h"
#include "PDFCombiner.h"
#include "PhotoPDFTestSupport.h"
#include "TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

Q_DECLARE_METATYPE(MediaKind)

namespace {

struct Reader
{
    QString program;
    QStringList arguments;
    // Some readers report trouble only as text: then anything on standard error is a complaint.
    bool quietWhenHappy = false;
    // Text standard output must hold when the file is sound.
    QString mustSay = {};
    // Lines on standard error about the reader itself rather than the file.
    QStringList aboutTheReader = {};
};

// What a reader said against the file; empty when it opened the file cleanly.
QString complaintOf(const Reader &reader, const QString &path)
{
    QProcess process;
    QStringList arguments = reader.arguments;
    arguments.replaceInStrings(QStringLiteral("{}"), path);
    process.start(reader.program, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return reader.program + QStringLiteral(": did not finish");
    }
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QStringList errLines = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    errLines.removeIf([&reader](const QString &line) { return reader.aboutTheReader.contains(line.trimmed()); });
    const QString err = errLines.join(u'\n').trimmed();
    const bool failed = process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
                        out.contains(QStringLiteral("WARNING")) || out.contains(QStringLiteral("ERROR")) ||
                        (reader.quietWhenHappy && !err.isEmpty()) ||
                        (!reader.mustSay.isEmpty() && !out.contains(reader.mustSay));
    if (!failed) {
        return {};
    }
    return QStringLiteral("%1 (exit %2): %3 %4")
        .arg(reader.program)
        .arg(process.exitCode())
        .arg(out.trimmed().left(300), err.left(300));
}

Reader pillow()
{
    // Warnings are errors, so a picture Pillow only half trusts counts against the file.
    // Debian's own interpreter, which has Debian's Pillow, whatever else comes first on PATH.
    return {QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-W"), QStringLiteral("error"), QStringLiteral("-c"),
             QStringLiteral("import sys\nfrom PIL import Image\nwith Image.open(sys.argv[1]) as im:\n"
                            "    for i in range(getattr(im, 'n_frames', 1)):\n        im.seek(i)\n        im.load()\n"),
             QStringLiteral("{}")},
            true,
            {}};
}

Reader imageMagick()
{
    return {QStringLiteral("identify"), {QStringLiteral("-regard-warnings"), QStringLiteral("{}")}, false, {}};
}

Reader ffmpegDecode()
{
    return {QStringLiteral("ffmpeg"),
            {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
             QStringLiteral("{}"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
            true,
            {}};
}

// The strict readers for a file of this type.
QList<Reader> readersFor(const QString &path)
{
    const QString type = QFileInfo(path).suffix().toLower();
    if (type == u"png") {
        return {{QStringLiteral("pngcheck"), {QStringLiteral("-q"), QStringLiteral("{}")}, true, {}},
                imageMagick(),
                pillow()};
    }
    if (type == u"jpg" || type == u"jpeg") {
        return {{QStringLiteral("jpeginfo"), {QStringLiteral("-c"), QStringLiteral("{}")}, false, QStringLiteral(" OK")},
                {QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), QStringLiteral("{}")}, true, {}},
                imageMagick(),
                pillow()};
    }
    if (type == u"webp") {
        return {{QStringLiteral("dwebp"), {QStringLiteral("-quiet"), QStringLiteral("{}"), QStringLiteral("-o"), QStringLiteral("/dev/null")}, true, {}},
                imageMagick(),
                pillow()};
    }
    if (type == u"heic" || type == u"avif") {
        // heif-convert decodes every image of the file, which heif-info only lists.
        return {{QStringLiteral("heif-info"), {QStringLiteral("{}")}, false, {}},
                {QStringLiteral("heif-convert"), {QStringLiteral("{}"), QDir::temp().filePath(QStringLiteral("strict-heif.png"))}, false, {}}};
    }
    if (type == u"gif") {
        return {{QStringLiteral("gifsicle"), {QStringLiteral("--info"), QStringLiteral("{}")}, true, {}},
                imageMagick(),
                pillow()};
    }
    if (type == u"tif" || type == u"tiff" || type == u"bmp") {
        return {imageMagick(), pillow()};
    }
    if (type == u"pdf") {
        return {{QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{}")}, false, {}},
                {QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-o"), QDir::temp().filePath(QStringLiteral("strict-page-%d.png")), QStringLiteral("{}")}, true, {},
                 // Debian builds MuPDF without colour management; it says so for every profile.
                 {QStringLiteral("warning: ICC support is not available")}}};
    }
    return {ffmpegDecode()};
}

// Every complaint the readers have about the files, one line each.
QStringList complaints(const QStringList &paths)
{
    QStringList found;
    for (const QString &path : paths) {
        const QList<Reader> readers = readersFor(path);
        for (const Reader &reader : readers) {
            if (const QString complaint = complaintOf(reader, path); !complaint.isEmpty()) {
                found.append(QFileInfo(path).fileName() + QStringLiteral(": ") + complaint);
            }
        }
    }
    return found;
}

QStringList outputsOf(const ConversionOutcome &outcome)
{
    return outcome.outputURLs.isEmpty() ? QStringList{outcome.outputURL} : outcome.outputURLs;
}

// The photo sources, made on demand in `folder` by name.
QString photoSource(const QString &folder, const QString &name)
{
    const QString path = QDir(folder).filePath(name);
    using TestMedia::Profile;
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
    TestMedia::ImageOptions options;
    options.alpha = base.contains(u"rgba");
    options.grey = base.contains(u"grey");
    options.sixteenBit = base.contains(u"16bit");
    return TestMedia::writeImage(path, 96, 64, options);
}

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
    for (const QString &program : programs) {
        QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(),
                 qPrintable(program + QStringLiteral(" is missing: scripts/install-deps.sh installs it")));
    }
}

void StrictReaderTest::init()
{
    m_directory = std::make_unique<QTemporaryDir>();
    QVERIFY(m_directory->isValid());
    m_folder = m_directory->path();
}

void StrictReaderTest::photoOutputsOpenEverywhere_data()
{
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
    for (const auto &[source, formats] : sources) {
        for (const OutputFormat format : formats) {
            QTest::addRow("%s to %s", qPrintable(source), qPrintable(format.fileExtension()))
                << source << format << qint64(0) << PhotoCrop(PhotoCrop::off);
        }
    }
    // The routes that encode several times or cut the picture.
    QTest::addRow("reduced to a size") << QStringLiteral("photo.jpg") << OutputFormat(OutputFormat::jpeg)
                                       << qint64(3000) << PhotoCrop(PhotoCrop::off);
    QTest::addRow("reduced png") << QStringLiteral("rgba.png") << OutputFormat(OutputFormat::png) << qint64(6000)
                                 << PhotoCrop(PhotoCrop::off);
    QTest::addRow("cropped png") << QStringLiteral("rgba.png") << OutputFormat(OutputFormat::png) << qint64(0)
                                 << PhotoCrop(PhotoCrop::oneToOne);
    QTest::addRow("cropped jpeg") << QStringLiteral("photo.jpg") << OutputFormat(OutputFormat::jpeg) << qint64(0)
                                  << PhotoCrop(PhotoCrop::oneToOne);
}

void StrictReaderTest::photoOutputsOpenEverywhere()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(qint64, targetBytes);
    QFETCH(PhotoCrop, crop);

    const QString path = photoSource(m_folder, source);
    QVERIFY(QFileInfo::exists(path));
    const QString out = QDir(m_folder).filePath(QStringLiteral("out"));
    const ConversionOutcome outcome =
        convert(PhotoPDFTestSupport::itemFor(path, MediaKind::photo), format, out,
                targetBytes > 0 ? std::optional<qint64>(targetBytes) : std::nullopt, crop);
    const QStringList found = complaints(outputsOf(outcome));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void StrictReaderTest::videoAndMusicOutputsDecodeFully_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");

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
    const QString video = type == u"webm" ? QStringLiteral("libvpx-vp9")
                          : type == u"avi" ? QStringLiteral("mpeg4")
                                           : QStringLiteral("libx264");
    const QString audio = type == u"webm" ? QStringLiteral("libopus")
                          : type == u"avi" ? QStringLiteral("libmp3lame")
                                           : QStringLiteral("aac");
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
        outcome = PhotoPDFTestSupport::await(engine.extractMusic(item, out, {}, {}));
    } else {
        const std::optional<OutputFormat> chosen = OutputFormat::matching(QStringLiteral("x.") + format);
        QVERIFY(chosen);
        outcome = convert(item, *chosen, out);
    }
    const QStringList found = complaints(outputsOf(outcome));
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

void StrictReaderTest::pdfOutputsOpenEverywhere()
{
    const QString out = QDir(m_folder).filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString first = PhotoPDFTestSupport::writePDF(QDir(m_folder).filePath(QStringLiteral("first.pdf")),
                                                        {QSize(200, 300), QSize(300, 200)});
    const QString second =
        PhotoPDFTestSupport::writePDF(QDir(m_folder).filePath(QStringLiteral("second.pdf")), {QSize(612, 792)});
    QStringList written;

    // PDF pages as pictures.
    for (const OutputFormat format : {OutputFormat::png, OutputFormat::jpeg, OutputFormat::webp}) {
        written += outputsOf(convert(PhotoPDFTestSupport::itemFor(first, MediaKind::pdf), format, out));
    }

    // Two PDFs combined.
    const QList<PDFMergeSource> merge{{QUuid::createUuid(), first, QStringLiteral("first.pdf")},
                                      {QUuid::createUuid(), second, QStringLiteral("second.pdf")}};
    written += PhotoPDFTestSupport::await(PDFCombiner::combine(merge, out, m_folder, {}, {})).outputURL;

    // Photos of every colour space in one PDF: placed as they are and drawn again.
    QList<ImagePDFSource> photos;
    for (const QString &name : {QStringLiteral("photo.jpg"), QStringLiteral("cmyk.jpg"), QStringLiteral("p3.jpg"),
                                QStringLiteral("rgba.png"), QStringLiteral("grey-16bit.png")}) {
        photos.append({QUuid::createUuid(), photoSource(m_folder, name), name});
    }
    written += PhotoPDFTestSupport::await(ImagePDFBuilder::build(photos, out, m_folder, std::nullopt, {}, {})).outputURL;
    written += PhotoPDFTestSupport::await(ImagePDFBuilder::build(photos, out, m_folder, qint64(20000), {}, {})).outputURL;

    QCOMPARE(written.size(), 3 * 2 + 1 + 2);
    const QStringList found = complaints(written);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}
