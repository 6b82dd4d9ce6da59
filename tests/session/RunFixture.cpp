/*
 * Gives tests a session to run real jobs in, makes the media for them, and reads back what the
 * jobs wrote. Media come from the project's own image and PDF code or from ffmpeg and qpdf, and
 * the readers use the same tools. A helper that fails returns an empty value or -1 instead of
 * failing the test, so callers have to check. Sessions share the preferences file and the global
 * thread pool with the rest of the process.
 */
#include "RunFixture.h"

#include "ConversionRun.h"
#include "FakePanelPresenter.h"
#include "ImageCodec.h"
#include "ImagePDFBuilder.h"
#include "PhotoPool.h"
#include "SessionFixture.h"
#include "TestMedia.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThreadPool>
#include <algorithm>

namespace RunFixture {

namespace {

// Runs a program to its end; its standard output, or none when it failed.
std::optional<QByteArray> runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // False from waitForFinished covers both a program that never started and one still running
    // after two minutes; QProcess kills the latter when it is destroyed. The exit code comes last
    // because it means something only after a normal exit.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << process.readAllStandardError();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

Session::Session()
{
    // Removed before restart builds the AppState, so that it finds none. Calling restart alone
    // keeps the file, which is what makes it act as a relaunch.
    SessionFixture::forgetPreferences();
    restart();
}

std::optional<int> chosenPoolWorkers()
{
    bool valid = false;
    const int workers = qEnvironmentVariableIntValue("KESTRAVA_TEST_POOL_WORKERS", &valid);
    // Unset, not a number, zero and negative all count as not chosen: "16" gives 16, "0" gives
    // none.
    if (!valid || workers < 1) {
        return std::nullopt;
    }
    return workers;
}

void Session::restart()
{
    // The old session goes first: assigning over it would build the new one while the old was
    // still alive on the same preferences. The viewer stays, so what it recorded carries over.
    state.reset();
    state = std::make_unique<AppState>(std::make_shared<FakePanelPresenter>());
    state->run().setFileViewer(viewer);
    if (const std::optional<int> workers = chosenPoolWorkers()) {
        // Only the worker count is replaced; the machine's other limits stay.
        PoolLimits limits = PoolLimits::forMachine();
        limits.workers = *workers;
        state->run().setPoolLimits(limits);
        // The conversions themselves run on the shared thread pool, which has one thread per core:
        // it gets as many threads as workers, so that the workers really overlap, as on a machine
        // with that many cores.
        QThreadPool *shared = QThreadPool::globalInstance();
        // Only ever raised, and for the whole process: 4 threads and 16 workers make 16, while 1
        // worker leaves 8 threads at 8.
        shared->setMaxThreadCount(std::max(shared->maxThreadCount(), *workers));
    }
}

void add(AppState &state, const QStringList &paths)
{
    // waitFor runs an event loop until the task is done, so the items are listed when this
    // returns.
    QCoro::waitFor(state.ingest(paths));
}

bool run(AppState &state)
{
    return QCoro::waitFor(state.startConversion(true));
}

QString photo(const QString &folder, const QString &name, int width, int height, int seed)
{
    TestMedia::ImageOptions options;
    options.seed = seed;
    return TestMedia::writeImage(folder + u'/' + name, width, height, options);
}

QString video(const QString &folder, const QString &name, double seconds, const QSize &size, bool noisy)
{
    const QString path = folder + u'/' + name;
    const QString duration = QString::number(seconds);
    // One second at 160x120 asks for "testsrc=size=160x120:rate=25:duration=1", 25 frames. The
    // noise changes from frame to frame, so the encoder cannot reuse the frame before; "null"
    // passes the picture through and keeps the argument list the same. yuv420p needs an even width
    // and height.
    const bool made = runProgram(QStringLiteral("ffmpeg"),
                                 {QStringLiteral("-v"),
                                  QStringLiteral("error"),
                                  QStringLiteral("-nostdin"),
                                  QStringLiteral("-y"),
                                  QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  QStringLiteral("testsrc=size=%1x%2:rate=25:duration=%3")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(duration),
                                  QStringLiteral("-f"),
                                  QStringLiteral("lavfi"),
                                  QStringLiteral("-i"),
                                  QStringLiteral("sine=frequency=440:duration=") + duration,
                                  QStringLiteral("-vf"),
                                  noisy ? QStringLiteral("noise=alls=40:allf=t") : QStringLiteral("null"),
                                  QStringLiteral("-c:v"),
                                  QStringLiteral("libx264"),
                                  QStringLiteral("-pix_fmt"),
                                  QStringLiteral("yuv420p"),
                                  QStringLiteral("-c:a"),
                                  QStringLiteral("aac"),
                                  QStringLiteral("-shortest"),
                                  path})
                          .has_value();
    return made ? path : QString();
}

QString pdf(const QString &folder, const QString &name, int pages)
{
    QList<ImagePDFPage> written;
    for (int page = 0; page < pages; ++page) {
        // Each page takes its number as the seed and goes through a PNG in the temporary folder.
        const QString picture =
            photo(QDir::tempPath(), QStringLiteral("page-%1.png").arg(page), 40, 30, page);
        const std::optional<ImageSource> source = ImageCodec::open(picture);
        const std::optional<DecodedImage> image = source ? source->decode() : std::nullopt;
        // Removed before the result is checked, so a page that fails leaves no picture behind.
        QFile::remove(picture);
        const std::optional<DecodedImage> flat =
            image ? ImagePDFBuilder::rasterized(*image, 1.0) : std::nullopt;
        // One bad page gives up the whole document, so a caller never gets a PDF with fewer pages
        // than it asked for.
        if (!flat) {
            return {};
        }
        written.append(ImagePDFPage{ImagePDFBuilder::jpegData(*flat, 0.8), 40, 30});
    }
    const QString path = folder + u'/' + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ImagePDFBuilder::pdfDocument(written)) < 0) {
        return {};
    }
    return path;
}

QString lockedPDF(const QString &source, const QString &path)
{
    // The same password serves as user and owner password, with a 256-bit key; "--" ends the
    // encryption options. The source stays as it is.
    const bool made =
        runProgram(QStringLiteral("qpdf"),
                   {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("secret"),
                    QStringLiteral("256"), QStringLiteral("--"), source, path})
            .has_value();
    return made ? path : QString();
}

QString subtitle(const QString &folder, const QString &name)
{
    // One cue of 0.8 seconds, which fits inside the one-second default of video().
    return FixtureTree::writeFile(folder, name, "1\n00:00:00,000 --> 00:00:00,800\nHello\n\n");
}

QSize imageSize(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    const std::optional<ImageProperties> properties = source ? source->properties() : std::nullopt;
    return properties ? QSize(int(properties->width), int(properties->height)) : QSize();
}

QByteArray head(const QString &path, int bytes)
{
    // A shorter file gives fewer bytes; an empty one looks the same as one that cannot be opened.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

QStringList streamTypes(const QString &path)
{
    // p=0 drops the section name, so each line is a bare type: "video\naudio\n" becomes two
    // entries, and the empty part after the last newline is skipped.
    const std::optional<QByteArray> printed = runProgram(
        QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
         QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    if (!printed) {
        return {};
    }
    return QString::fromUtf8(*printed).split(u'\n', Qt::SkipEmptyParts);
}

int pdfPageCount(const QString &path)
{
    const std::optional<QByteArray> printed =
        runProgram(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path});
    bool ok = false;
    // Without output ok stays false, so a failed qpdf and unreadable text both end as -1.
    const int count = printed ? QString::fromUtf8(*printed).trimmed().toInt(&ok) : -1;
    return ok ? count : -1;
}

QStringList temporaryLeftovers()
{
    // Lists files only, whoever left them, so leftovers from before a test count as well.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("brevlin-*")}, QDir::Files);
}

QStringList statusNames(const QList<MediaItem> &items)
{
    QStringList names;
    for (const MediaItem &item : items) {
        // There is no default case, so a compiler can warn about a state added later; without its
        // own case it would make the list shorter than the items.
        switch (item.status.state()) {
        case ItemStatus::Case::queued:
            names.append(QStringLiteral("queued"));
            break;
        case ItemStatus::Case::converting:
            names.append(QStringLiteral("converting"));
            break;
        case ItemStatus::Case::succeeded:
            names.append(QStringLiteral("succeeded"));
            break;
        case ItemStatus::Case::failed:
            names.append(QStringLiteral("failed"));
            break;
        case ItemStatus::Case::skipped:
            names.append(QStringLiteral("skipped"));
            break;
        }
    }
    return names;
}

QStringList fileNames(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        // Works on the text of the path, so the file need not exist; order and repeated names are
        // kept.
        names.append(QFileInfo(path).fileName());
    }
    return names;
}

} // namespace RunFixture
