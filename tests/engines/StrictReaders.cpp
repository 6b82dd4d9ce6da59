#include "StrictReaders.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>

namespace StrictReaders {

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
    // A complaint the reader makes about every file of the type, sound ones too: a file it is the
    // only complaint about is judged by the reader's other checks, which all passed.
    QString falseAlarm = {};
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
    errLines.removeIf(
        [&reader](const QString &line) { return reader.aboutTheReader.contains(line.trimmed()); });
    const QString err = errLines.join(u'\n').trimmed();
    const bool onlyFalseAlarm = !reader.falseAlarm.isEmpty() && !errLines.isEmpty() &&
                                std::all_of(errLines.begin(), errLines.end(), [&reader](const QString &line) {
                                    return line.contains(reader.falseAlarm);
                                });
    if (onlyFalseAlarm && process.exitStatus() == QProcess::NormalExit && out.trimmed().isEmpty() == false) {
        return {};
    }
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
             QStringLiteral(
                 "import sys\nfrom PIL import Image\nwith Image.open(sys.argv[1]) as im:\n"
                 "    for i in range(getattr(im, 'n_frames', 1)):\n        im.seek(i)\n        im.load()\n"),
             QStringLiteral("{}")},
            true,
            {}};
}

Reader imageMagick()
{
    return {
        QStringLiteral("identify"), {QStringLiteral("-regard-warnings"), QStringLiteral("{}")}, false, {}};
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
        return {{QStringLiteral("jpeginfo"),
                 {QStringLiteral("-c"), QStringLiteral("{}")},
                 false,
                 QStringLiteral(" OK")},
                {QStringLiteral("djpeg"),
                 {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), QStringLiteral("{}")},
                 true,
                 {}},
                imageMagick(),
                pillow()};
    }
    if (type == u"webp") {
        // ImageMagick 6.9.11 calls every XMP chunk of a WebP corrupt, even a minimal packet that
        // libwebp's own webpmux put there, while it reads the picture and every other chunk.
        Reader magick = imageMagick();
        magick.falseAlarm = QStringLiteral("CorruptImageProfile `%1' (XMP)").arg(path);
        return {{QStringLiteral("dwebp"),
                 {QStringLiteral("-quiet"), QStringLiteral("{}"), QStringLiteral("-o"),
                  QStringLiteral("/dev/null")},
                 true,
                 {}},
                magick,
                pillow()};
    }
    if (type == u"heic" || type == u"avif") {
        // heif-convert decodes every image of the file, which heif-info only lists.
        return {{QStringLiteral("heif-info"), {QStringLiteral("{}")}, false, {}},
                {QStringLiteral("heif-convert"),
                 {QStringLiteral("{}"), QDir::temp().filePath(QStringLiteral("strict-heif.png"))},
                 false,
                 {}}};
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
                {QStringLiteral("mutool"),
                 {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-o"),
                  QDir::temp().filePath(QStringLiteral("strict-page-%d.png")), QStringLiteral("{}")},
                 true,
                 {},
                 // Debian builds MuPDF without colour management; it says so for every profile.
                 {QStringLiteral("warning: ICC support is not available")}}};
    }
    return {ffmpegDecode()};
}

} // namespace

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

} // namespace StrictReaders
