/*
 * Runs a ConversionEngine on small media files and checks what each request ends with: the outcome
 * or failure text, the files left in the output folder and, in many tests, how often the engine
 * looked for ffmpeg. initTestCase() makes the shared media once; init() then gives each row its
 * own output folder and search counter, and cleanup() checks for temporary leftovers.
 * countingLocate() supplies the engine's tools, so a test can hand it the real ffmpeg, a shell
 * script or nothing. Most tables describe a Request, run() turns it into a call on the engine, and
 * settle() waits for the task and reduces its ending to a Result that can be compared as text.
 */
#include "ConversionEngineTest.h"

#include "ConversionError.h"
#include "FFmpegConverter.h"
#include "FFmpegTestMedia.h"
#include "FileSizeLimit.h"
#include "FixtureTree.h"
#include "HostilePhotos.h"
#include "PhotoConverter.h"
#include "PhotoPDFTestSupport.h"
#include "ProcessRunner.h"
#include "TestMedia.h"
#include "VideoTranscoder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <sys/stat.h>
#include <chrono>
#include <optional>
#include <thread>

// Lets data tables hold these types, since addColumn and QFETCH work through the metatype. The
// macro specialises a template, so it has to stay outside the anonymous namespace below.
Q_DECLARE_METATYPE(MediaKind)
Q_DECLARE_METATYPE(std::optional<qint64>)

using FFmpegTestMedia::childProcesses;
using FFmpegTestMedia::streamCodecs;
using FFmpegTestMedia::temporaryLeftovers;

namespace {

// What a conversion ended with: its outcome, or its failure as text a row can compare.
struct Result
{
    // Set only on success. Tests compare failure with "none" before they dereference this, and a
    // failed QCOMPARE returns from the test, so an empty outcome is not read.
    std::optional<ConversionOutcome> outcome;
    // Holds "none" after a success, so one QCOMPARE covers both endings and prints the real
    // failure when a row expected success.
    QString failure;
};

// Rethrows the stored exception to find its type by the handlers below, which are tried from top
// to bottom. std::exception stays last because it would otherwise take any of the other types that
// derive from it. The prefix keeps two types with the same message apart.
QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        // Has no prefix or message, so it differs from kCancelled: a row can tell a Cancelled
        // exception from a ConversionError that reports a cancellation.
        return QStringLiteral("Cancelled");
    } catch (const ConversionError &error) {
        return QStringLiteral("ConversionError: ") + error.errorDescription();
    } catch (const SystemError &error) {
        return QStringLiteral("SystemError: ") + error.description();
    } catch (const std::exception &other) {
        return QStringLiteral("other: ") + QString::fromUtf8(other.what());
    }
}

// Takes the task over, because a QCoro task can be moved but not copied; callers with a named task
// pass it through std::move and must not use it afterwards.
Result settle(QCoro::Task<ConversionOutcome> &&task)
{
    try {
        return {PhotoPDFTestSupport::await(std::move(task)), QStringLiteral("none")};
    } catch (...) {
        // The exception has to be picked up inside the handler, as std::current_exception()
        // returns null outside it.
        return {std::nullopt, failureText(std::current_exception())};
    }
}

// The counterpart of settle() for work that runs directly on the calling thread. Both use
// failureText(), so what an engine says on its own can be compared letter for letter with what
// ConversionEngine reports.
template<typename Work>
QString failureOf(Work work)
{
    try {
        work();
    } catch (...) {
        return failureText(std::current_exception());
    }
    return QStringLiteral("none");
}

// What one row asks the engine to do.
struct Request
{
    // A name inside the media folder, not a path; run() puts the folder in front of it.
    QString file;
    MediaKind kind = MediaKind::photo;
    OutputFormat format = OutputFormat::png;
    // With the two defaults here, a request such as Request{file, kind, format} means a plain
    // conversion.
    bool subtitle = false;
    // Takes precedence in run(): when it is set, format and subtitle are not passed on.
    bool music = false;
};

// The files under `folder`, relative to it, sorted.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    // Hidden files are included so that a leftover whose name starts with a dot is noticed too.
    // Folders are searched but not listed themselves.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        names.append(QDir(folder).relativeFilePath(it.next()));
    }
    // The iterator promises no order, and the result is compared with literal lists.
    names.sort();
    return names;
}

// Writes one line to stderr and exits with 1, whatever its arguments are.
// programWordsStayInTheLog() looks for this wording in a failure, so the two have to change
// together.
const char *const kFailingFFmpeg = "#!/bin/sh\necho 'the stand-in encoder refused' >&2\nexit 1\n";
// An ffmpeg that runs into its memory limit, in the words ffmpeg's libraries use.
const char *const kStarvedFFmpeg = "#!/bin/sh\necho 'x264 [error]: malloc of size 21414530 failed' >&2\necho "
                                   "'Conversion failed!' >&2\nexit 1\n";

// Hostile files must fail in well under this; the margin only guards against a hang. Code built
// with ThreadSanitizer runs several times slower, and the guard grows with it.
#if defined(__SANITIZE_THREAD__)
constexpr qint64 kFailsFastMs = 60000;
#else
constexpr qint64 kFailsFastMs = 10000;
#endif

} // namespace

// Builds the search function an engine is constructed with. The closure holds its own reference to
// the counter that is current now, so the counter lives as long as the engine's copy of the
// function, even after init() has replaced m_searches. An empty `tools` plays a machine without
// ffmpeg, and a delay keeps a search running long enough for a second caller to arrive during it.
ConversionEngine::Locate ConversionEngineTest::countingLocate(std::optional<FFmpegTools> tools, int delayMs)
{
    return [searches = m_searches, tools = std::move(tools), delayMs]() {
        // Counted before the delay, so a search that is still under way is already included. The
        // counter is atomic because searches may run on several threads at once.
        ++*searches;
        if (delayMs > 0) {
            QThread::msleep(ulong(delayMs));
        }
        // Returns a copy, so the same function gives the same answer each time it is asked.
        return tools;
    };
}

// Only joins the strings; the file need not exist, which the tests use to name files they are
// about to write.
QString ConversionEngineTest::media(const QString &name) const
{
    return m_media + u'/' + name;
}

void ConversionEngineTest::initTestCase()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        // A skip inside initTestCase() skips the whole test class, not just this function.
        QSKIP("ffmpeg and ffprobe make and check the test media");
    }
    // Absolute paths, so another ffmpeg earlier in PATH does not change what the tests run.
    m_realTools = FFmpegTools{QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/bin/ffprobe"),
                              QStringLiteral("ffmpeg")};
    // Made once and shared by every test. A test that changes or replaces a source works on a copy
    // elsewhere, because later tests rely on these files.
    m_media = FixtureTree::freshFolder(QStringLiteral("engine-media"));
    // Half a second of H.264 at 10 frames a second, so five frames, with an AAC tone beside it.
    // The sides are even numbers, which yuv420p needs with libx264. If this fails, QTest does not
    // go on to the tests.
    QVERIFY(
        FFmpegTestMedia::make({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                               QStringLiteral("testsrc2=s=64x48:r=10:d=0.5"), QStringLiteral("-f"),
                               QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=0.5"),
                               QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                               QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                               QStringLiteral("-shortest"), media(QStringLiteral("clip.mp4"))}));
    TestMedia::writeImage(media(QStringLiteral("photo.jpg")), 48, 32);
    // Plain text under media names: the extension promises a picture or a video, and only reading
    // the content shows otherwise.
    FixtureTree::writeFile(m_media, QStringLiteral("broken.jpg"), "not a picture");
    FixtureTree::writeFile(m_media, QStringLiteral("broken.mp4"), "not a video");
    // One cue from 0 to 400 ms, which lies inside the clip's 500 ms.
    FixtureTree::writeFile(m_media, QStringLiteral("subs.srt"),
                           "1\n00:00:00,000 --> 00:00:00,400\nHello\n\n");
    // A single page size gives a single output, which is why the PDF row in routesToEngine_data()
    // expects just doc.png.
    PhotoPDFTestSupport::writePDF(media(QStringLiteral("doc.pdf")), {QSize(72, 72)});
    FFmpegTestMedia::writeProgram(media(QStringLiteral("failing-ffmpeg")), kFailingFFmpeg);
    FFmpegTestMedia::writeProgram(media(QStringLiteral("starved-ffmpeg")), kStarvedFFmpeg);
    HostilePhotos::lyingJPEG(m_media);
    HostilePhotos::lyingPNG(m_media);
    HostilePhotos::lyingWebP(m_media);
    HostilePhotos::oversizedGridHEIC(m_media);
    // Catches a helper that wrote nothing here, where the message names the file, rather than as a
    // confusing failure in some later row.
    for (const QString name : {"clip.mp4", "photo.jpg", "doc.pdf", "failing-ffmpeg"}) {
        QVERIFY2(QFileInfo(media(name)).size() > 0, qPrintable(name));
    }
}

// Runs before each row, not just each test. The tests compare complete file lists of m_out, so it
// has to start out empty.
void ConversionEngineTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("engine-out"));
    // A new counter rather than a reset one: a late search by an engine from the previous row
    // would still add to the old counter and not to this row's.
    m_searches = std::make_shared<std::atomic<int>>(0);
}

// Runs after each row, so temporary files left behind are charged to the row that made them and
// their names are printed.
void ConversionEngineTest::cleanup()
{
    QVERIFY2(temporaryLeftovers().isEmpty(), qPrintable(temporaryLeftovers().join(u' ')));
}

namespace {

MediaItem itemFor(const QString &path, MediaKind kind)
{
    return PhotoPDFTestSupport::itemFor(path, kind);
}

// Performs one request and waits for it to end. An empty `progress` or a default stop token means
// that nobody listens and nobody stops. Cropping is off here and the item keeps the path it was
// made with, so tests that need a crop or another display path call convert() themselves.
Result run(ConversionEngine &engine, const QString &mediaFolder, const Request &request,
           const QString &outputRoot, std::stop_token stop = {}, ConversionEngine::Progress progress = {},
           std::optional<qint64> targetBytes = std::nullopt)
{
    const MediaItem item = itemFor(mediaFolder + u'/' + request.file, request.kind);
    // Music has an engine call of its own without a format, so the format in a music row is only a
    // filler for the column.
    if (request.music) {
        return settle(engine.extractMusic(item, outputRoot, std::move(progress), stop));
    }
    // Passed on for photos and PDFs as well, because it is the engine that has to refuse or ignore
    // it.
    const std::optional<QString> subtitle =
        request.subtitle ? std::optional<QString>(mediaFolder + QStringLiteral("/subs.srt")) : std::nullopt;
    return settle(engine.convert(item, request.format, outputRoot, targetBytes, PhotoCrop::off, subtitle,
                                 std::move(progress), stop));
}

// Cells are matched to columns by position, so each row first streams these five values in this
// order and then the test's own columns. Call it before adding those.
void addRequestColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<MediaKind>("kind");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("subtitle");
    QTest::addColumn<bool>("music");
}

// QFETCH looks a cell up by the variable's name in the row that is running, so these names must
// match addRequestColumns(), and it works only in tests whose table has those columns.
Request fetchRequest()
{
    QFETCH(QString, file);
    QFETCH(MediaKind, kind);
    QFETCH(OutputFormat, format);
    QFETCH(bool, subtitle);
    QFETCH(bool, music);
    return Request{file, kind, format, subtitle, music};
}

const QString kClip = QStringLiteral("clip.mp4");
const QString kPhoto = QStringLiteral("photo.jpg");
const QString kPDF = QStringLiteral("doc.pdf");
// These are complete texts as failureText() builds them, prefix included, so a change of wording
// in the engine has to be repeated here.
const QString kSubtitleRefused = QStringLiteral("ConversionError: Subtitles can only be added to a video.");
const QString kMusicRefused = QStringLiteral("ConversionError: Music can only be extracted from a video.");
const QString kMissingEngine = QStringLiteral("ConversionError: No conversion engine is available.");
// What a conversion ends with when it is stopped after work has begun. A stop that came before the
// start gives the bare "Cancelled" instead, as refusesBeforeAnyEngine() expects.
const QString kCancelled = QStringLiteral("ConversionError: Conversion cancelled.");

} // namespace

// The rows also fix the order of the checks: the stop comes first, then whether the request makes
// sense for the kind of source.
void ConversionEngineTest::refusesBeforeAnyEngine_data()
{
    addRequestColumns();
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<QString>("expected");

    const MediaKind video = MediaKind::video;
    const MediaKind photo = MediaKind::photo;
    const MediaKind pdf = MediaKind::pdf;
    const QString cancelled = QStringLiteral("Cancelled");
    // QTest insists that a cell has exactly its column's type, and OutputFormat(...) makes sure of
    // that.
    QTest::addRow("stopped photo") << kPhoto << photo << OutputFormat(OutputFormat::png) << false << false
                                   << true << cancelled;
    QTest::addRow("stopped video") << kClip << video << OutputFormat(OutputFormat::mkv) << false << false
                                   << true << cancelled;
    QTest::addRow("stopped pdf") << kPDF << pdf << OutputFormat(OutputFormat::png) << false << false << true
                                 << cancelled;
    // Two reasons to refuse at once. The same request without the stop, two rows further on, gives
    // kSubtitleRefused, so "Cancelled" here shows that the stop is looked at first.
    QTest::addRow("stopped photo with subtitle")
        << kPhoto << photo << OutputFormat(OutputFormat::png) << true << false << true << cancelled;
    QTest::addRow("stopped music") << kClip << video << OutputFormat(OutputFormat::mp4) << false << true
                                   << true << cancelled;
    QTest::addRow("photo with subtitle")
        << kPhoto << photo << OutputFormat(OutputFormat::png) << true << false << false << kSubtitleRefused;
    // The kind of the source decides, not the target: asking for MP4 does not make a photo a
    // video.
    QTest::addRow("photo with subtitle to a video format")
        << kPhoto << photo << OutputFormat(OutputFormat::mp4) << true << false << false << kSubtitleRefused;
    QTest::addRow("music from a photo")
        << kPhoto << photo << OutputFormat(OutputFormat::png) << false << true << false << kMusicRefused;
    QTest::addRow("music from a pdf")
        << kPDF << pdf << OutputFormat(OutputFormat::png) << false << true << false << kMusicRefused;
}

// A refusal should cost nothing, so besides the text the test checks that no search was made and
// no file was written, although a working ffmpeg was on offer.
void ConversionEngineTest::refusesBeforeAnyEngine()
{
    QFETCH(bool, stopped);
    QFETCH(QString, expected);

    ConversionEngine engine(countingLocate(m_realTools));
    std::stop_source stop;
    if (stopped) {
        // Requested before the conversion is even created, so the engine meets a token that has
        // already been stopped.
        stop.request_stop();
    }
    const Result result = run(engine, m_media, fetchRequest(), m_out, stop.get_token());

    QCOMPARE(result.failure, expected);
    QCOMPARE(m_searches->load(), 0);
    QCOMPARE(filesUnder(m_out), QStringList());
}

// The number of searches shows which way a request went: 0 for photos and PDFs, which need no
// external program here, and 1 for work that goes to ffmpeg.
void ConversionEngineTest::routesToEngine_data()
{
    addRequestColumns();
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<int>("searches");
    QTest::addColumn<bool>("subtitleStream");

    const MediaKind video = MediaKind::video;
    const MediaKind photo = MediaKind::photo;
    QTest::addRow("photo to png") << kPhoto << photo << OutputFormat(OutputFormat::png) << false << false
                                  << QStringList{"photo.png"} << 0 << false;
    QTest::addRow("photo to pdf") << kPhoto << photo << OutputFormat(OutputFormat::pdf) << false << false
                                  << QStringList{"photo.pdf"} << 0 << false;
    QTest::addRow("video to mkv") << kClip << video << OutputFormat(OutputFormat::mkv) << false << false
                                  << QStringList{"clip.mkv"} << 1 << false;
    QTest::addRow("video to mov") << kClip << video << OutputFormat(OutputFormat::mov) << false << false
                                  << QStringList{"clip.mov"} << 1 << false;
    // The one row that expects a subtitle stream. The plain "video to mkv" row is its counterpart
    // and shows that the stream comes from the added file.
    QTest::addRow("video with subtitle") << kClip << video << OutputFormat(OutputFormat::mkv) << true << false
                                         << QStringList{"clip.mkv"} << 1 << true;
    // The output is an MP3 although the format column says mp4, because run() does not pass the
    // format on for music.
    QTest::addRow("music") << kClip << video << OutputFormat(OutputFormat::mp4) << false << true
                           << QStringList{"clip.mp3"} << 1 << false;
    // A PDF drops the subtitle silently, whereas a photo with one is refused in
    // refusesBeforeAnyEngine().
    QTest::addRow("pdf ignores a subtitle")
        << kPDF << MediaKind(MediaKind::pdf) << OutputFormat(OutputFormat::png) << true << false
        << QStringList{"doc.png"} << 0 << false;
}

void ConversionEngineTest::routesToEngine()
{
    QFETCH(QStringList, outputs);
    QFETCH(int, searches);
    QFETCH(bool, subtitleStream);

    ConversionEngine engine(countingLocate(m_realTools));
    // Starts outside the range of progress values, so the later 1.0 proves that the callback was
    // called. Atomic, since the report may come from a worker thread.
    std::atomic<double> lastProgress = -1;
    const Result result = run(engine, m_media, fetchRequest(), m_out, {},
                              [&lastProgress](double value) { lastProgress = value; });

    QCOMPARE(result.failure, QStringLiteral("none"));
    QCOMPARE(filesUnder(m_out), outputs);
    const QString main = m_out + u'/' + outputs.first();
    // The outcome may be dereferenced from here on, because the comparison with "none" above has
    // already returned on a failure.
    QCOMPARE(result.outcome->outputURL, main);
    QCOMPARE(result.outcome->outputBytes, QFileInfo(main).size());
    QCOMPARE(lastProgress.load(), 1.0);
    QCOMPARE(m_searches->load(), searches);
    // Also asked of the PNG and PDF outputs, where the answer is simply no subtitle.
    QCOMPARE(streamCodecs(main).contains(QStringLiteral("subtitle")), subtitleStream);
}

// The paths in `existing` and `expected` are relative to m_out, where in/ holds the source and
// root/ is the chosen output folder. An entry of `existing` that ends in a slash stands for a
// folder.
void ConversionEngineTest::namesTheOutput_data()
{
    QTest::addColumn<QString>("displayPath");
    QTest::addColumn<bool>("useRoot");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");

    QTest::addRow("next to the original") << "photo.jpg" << false << QStringList() << "in/photo.png";
    // The file on disk is still in/photo.jpg: the folder comes from the real file and the name
    // from the display path.
    QTest::addRow("name from the display path")
        << "Holiday 2024.jpeg" << false << QStringList() << "in/Holiday 2024.png";
    // Only the last extension is replaced, so my.trip.final.jpg becomes my.trip.final.png and not
    // my.png.
    QTest::addRow("inner dots kept") << "my.trip.final.jpg" << false << QStringList()
                                     << "in/my.trip.final.png";
    // The leading dot is dropped, otherwise the result would be hidden from the user on Linux.
    QTest::addRow("hidden name made visible") << ".secret.jpg" << false << QStringList() << "in/secret.png";
    // Without its extension the name is a single space, which leaves nothing usable, so a fixed
    // name takes its place.
    QTest::addRow("blank name") << " .jpg" << false << QStringList() << "in/converted.png";
    QTest::addRow("taken name gets a number")
        << "photo.jpg" << false << QStringList{"in/photo.png"} << "in/photo-1.png";
    // Numbers are tried upwards from 1: photo.png and photo-1.png are taken, so the result is
    // photo-2.png.
    QTest::addRow("next free number")
        << "photo.jpg" << false << QStringList{"in/photo.png", "in/photo-1.png"} << "in/photo-2.png";
    // A folder blocks the name just as a file does, even though it is not a picture.
    QTest::addRow("a folder with the name is taken")
        << "photo.jpg" << false << QStringList{"in/photo.png/"} << "in/photo-1.png";
    // With an output root, the folders in the display path are made again below it, so files from
    // different folders do not all land in one.
    QTest::addRow("root rebuilds the folders")
        << "trip/day 1/photo.jpg" << true << QStringList() << "root/trip/day 1/photo.png";
    QTest::addRow("root without folders")
        << "photo.jpg" << true << QStringList{"root/photo.png"} << "root/photo-1.png";
}

// Checks the naming with the cheapest conversion there is, a small photo to PNG, which needs no
// ffmpeg.
void ConversionEngineTest::namesTheOutput()
{
    QFETCH(QString, displayPath);
    QFETCH(bool, useRoot);
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);

    const QString source = m_out + QStringLiteral("/in/photo.jpg");
    // QFile::copy() does not create folders, so in/ has to exist first.
    QDir().mkpath(m_out + QStringLiteral("/in"));
    // The source is copied because most rows write next to the original, and the shared media
    // folder should not collect outputs.
    QVERIFY(QFile::copy(media(kPhoto), source));
    FixtureTree::make(m_out, existing);
    MediaItem item = itemFor(source, MediaKind::photo);
    item.displayPath = displayPath;

    ConversionEngine engine(countingLocate(std::nullopt));
    const std::optional<QString> root =
        useRoot ? std::optional<QString>(m_out + QStringLiteral("/root")) : std::nullopt;
    const Result result = settle(
        engine.convert(item, OutputFormat::png, root, std::nullopt, PhotoCrop::off, std::nullopt, {}, {}));

    QCOMPARE(result.failure, QStringLiteral("none"));
    QCOMPARE(result.outcome->outputURL, m_out + u'/' + expected);
    QVERIFY(QFileInfo(result.outcome->outputURL).isFile());
    // The prepared files hold one byte each, so a size that is still 1 shows that the engine did
    // not write over them. Folders are left out because their size says nothing.
    for (const QString &path : existing) {
        if (!path.endsWith(u'/')) {
            QCOMPARE(QFileInfo(m_out + u'/' + path).size(), 1);
        }
    }
}

// Without ffmpeg, plain MOV and MP4 conversions still succeed through the exporter, while MKV,
// WebM, subtitles and music report a missing engine. The count is 1 even where the exporter
// succeeds, because ffmpeg is looked for first.
void ConversionEngineTest::withoutFFmpeg_data()
{
    addRequestColumns();
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<int>("searches");

    const MediaKind video = MediaKind::video;
    const MediaKind photo = MediaKind::photo;
    const QString none = QStringLiteral("none");
    QTest::addRow("video to mkv") << kClip << video << OutputFormat(OutputFormat::mkv) << false << false
                                  << kMissingEngine << QStringList() << 1;
    QTest::addRow("video to webm") << kClip << video << OutputFormat(OutputFormat::webm) << false << false
                                   << kMissingEngine << QStringList() << 1;
    QTest::addRow("video to mov through the exporter")
        << kClip << video << OutputFormat(OutputFormat::mov) << false << false << none
        << QStringList{"clip.mov"} << 1;
    QTest::addRow("video to mp4 through the exporter")
        << kClip << video << OutputFormat(OutputFormat::mp4) << false << false << none
        << QStringList{"clip.mp4"} << 1;
    // The same target as the MOV row that succeeds above; the subtitle alone rules the exporter
    // out.
    QTest::addRow("video with subtitle to mov") << kClip << video << OutputFormat(OutputFormat::mov) << true
                                                << false << kMissingEngine << QStringList() << 1;
    QTest::addRow("music") << kClip << video << OutputFormat(OutputFormat::mp4) << false << true
                           << kMissingEngine << QStringList() << 1;
    // The search is made because the image pipeline cannot write this type. With nothing found,
    // its own message is what remains, not kMissingEngine.
    QTest::addRow("photo to a format the image pipeline rejects")
        << kPhoto << photo << OutputFormat(OutputFormat::mp4) << false << false
        << QStringLiteral("ConversionError: Cannot write MP4 with the current engine.") << QStringList() << 1;
    // A photo the decoder cannot read is not offered to ffmpeg, so nothing is searched for.
    QTest::addRow("photo failure kept")
        << QStringLiteral("broken.jpg") << photo << OutputFormat(OutputFormat::png) << false << false
        << QStringLiteral("photo") << QStringList() << 0;
    QTest::addRow("photo needs no search") << kPhoto << photo << OutputFormat(OutputFormat::png) << false
                                           << false << none << QStringList{"photo.png"} << 0;
}

void ConversionEngineTest::withoutFFmpeg()
{
    QFETCH(QString, expected);
    QFETCH(QStringList, outputs);
    QFETCH(int, searches);
    const Request request = fetchRequest();

    // "photo" stands for the image pipeline's own failure, read from the pipeline itself.
    if (expected == QStringLiteral("photo")) {
        // Asks the photo converter directly for its failure on the same file. It aims at m_out as
        // well, so the empty file list checked below also covers what this call leaves behind.
        expected = failureOf([&] {
            PhotoConverter::convertSync(itemFor(media(request.file), MediaKind::photo), request.format,
                                        m_out + QStringLiteral("/direct.png"), std::nullopt, PhotoCrop::off,
                                        {});
        });
        // If the direct call had succeeded, `expected` would be "none" and the row would check the
        // wrong thing.
        QVERIFY(expected.startsWith(QStringLiteral("ConversionError: ")));
    }

    ConversionEngine engine(countingLocate(std::nullopt));
    const Result result = run(engine, m_media, request, m_out);

    QCOMPARE(result.failure, expected);
    QCOMPARE(filesUnder(m_out), outputs);
    QCOMPARE(m_searches->load(), searches);
    // Only the video rows reach this; it shows that the exporter wrote a real H.264 video and not
    // just a file with the right name.
    if (!outputs.isEmpty() && request.kind == MediaKind::video) {
        QCOMPARE(streamCodecs(m_out + u'/' + outputs.first()).value(QStringLiteral("video")),
                 QStringList{QStringLiteral("h264")});
    }
}

// The exporter steps in only for a plain video whose target it can write. In the other cases the
// first failure is the one reported.
void ConversionEngineTest::fallsBackWhenFFmpegFails_data()
{
    addRequestColumns();
    // "none" for a success, else the engine whose own failure the user sees.
    QTest::addColumn<QString>("failureFrom");
    QTest::addColumn<QStringList>("outputs");

    const MediaKind video = MediaKind::video;
    QTest::addRow("mp4 goes to the exporter") << kClip << video << OutputFormat(OutputFormat::mp4) << false
                                              << false << "none" << QStringList{"clip.mp4"};
    QTest::addRow("m4v goes to the exporter") << kClip << video << OutputFormat(OutputFormat::m4v) << false
                                              << false << "none" << QStringList{"clip.m4v"};
    // The source is unreadable, so both engines fail; the row expects the message of the one that
    // ran last.
    QTest::addRow("exporter failure replaces ffmpeg's")
        << QStringLiteral("broken.mp4") << video << OutputFormat(OutputFormat::mov) << false << false
        << "exporter" << QStringList();
    QTest::addRow("webm failure reported unchanged")
        << kClip << video << OutputFormat(OutputFormat::webm) << false << false << "ffmpeg" << QStringList();
    // The exporter could write MP4, but it would lose the subtitle, so ffmpeg's failure stands.
    QTest::addRow("subtitle failure reported unchanged")
        << kClip << video << OutputFormat(OutputFormat::mp4) << true << false << "ffmpeg" << QStringList();
    QTest::addRow("unreadable photo is not handed to ffmpeg")
        << QStringLiteral("broken.jpg") << MediaKind(MediaKind::photo) << OutputFormat(OutputFormat::png)
        << false << false << "photo" << QStringList();
}

// Each row first collects the engines' own failures and then checks which of them ConversionEngine
// passes on.
void ConversionEngineTest::fallsBackWhenFFmpegFails()
{
    QFETCH(QString, failureFrom);
    QFETCH(QStringList, outputs);
    const Request request = fetchRequest();
    const FFmpegTools failing{media(QStringLiteral("failing-ffmpeg")), QStringLiteral("/usr/bin/ffprobe"),
                              QStringLiteral("stand-in")};

    // What each engine says on its own, written aside, so the row can tell whose failure arrives.
    const MediaItem item = itemFor(media(request.file), request.kind);
    // The comparison runs write here, so that m_out shows nothing but what the engine under test
    // leaves.
    const QString aside = FixtureTree::freshFolder(QStringLiteral("engine-aside"));
    const std::optional<QString> subtitle =
        request.subtitle ? std::optional<QString>(media(QStringLiteral("subs.srt"))) : std::nullopt;
    // Uses a converter and a runner of its own, apart from the engine created further down.
    const QString ffmpegFailure = failureOf([&] {
        FFmpegConverter(failing, std::make_shared<ProcessRunner>())
            .convert(item, request.format, aside + QStringLiteral("/out.") + request.format.fileExtension(),
                     std::nullopt, PhotoCrop::off, subtitle, {});
    });
    // A success or another kind of exception here would make the row meaningless, so it ends now.
    QVERIFY(ffmpegFailure.startsWith(QStringLiteral("ConversionError: ")));
    QString expected = QStringLiteral("none");
    if (failureFrom == QStringLiteral("ffmpeg")) {
        expected = ffmpegFailure;
    } else if (failureFrom == QStringLiteral("photo")) {
        expected = QStringLiteral("ConversionError: Could not read %1.").arg(request.file);
    } else if (failureFrom == QStringLiteral("exporter")) {
        expected = failureOf([&] {
            VideoTranscoder::convertBlocking(item, request.format,
                                             aside + QStringLiteral("/out.") + request.format.fileExtension(),
                                             std::nullopt, {}, {});
        });
        QVERIFY(expected.startsWith(QStringLiteral("ConversionError: ")));
        // With two equal texts the comparison below could not tell whose failure arrived.
        QVERIFY(expected != ffmpegFailure);
    }

    ConversionEngine engine(countingLocate(failing));
    const Result result = run(engine, m_media, request, m_out);

    QCOMPARE(result.failure, expected);
    QCOMPARE(filesUnder(m_out), outputs);
    if (!outputs.isEmpty()) {
        QCOMPARE(result.outcome->outputURL, m_out + u'/' + outputs.first());
        // The failing script writes no video at all, so an H.264 stream can only come from the
        // exporter.
        QCOMPARE(streamCodecs(result.outcome->outputURL).value(QStringLiteral("video")),
                 QStringList{QStringLiteral("h264")});
    }
}

void ConversionEngineTest::stopDuringFFmpegEndsCancelled_data()
{
    QTest::addColumn<bool>("byToken");
    QTest::addColumn<bool>("byCancel");

    // A stop can reach a running conversion in two ways, through its token and through the
    // engine's cancel(). Each has to be enough alone, and both together must still give a single
    // ordinary cancellation.
    QTest::addRow("run stopped") << true << false;
    QTest::addRow("engine cancelled") << false << true;
    QTest::addRow("both, as a stopped run does") << true << true;
}

void ConversionEngineTest::stopDuringFFmpegEndsCancelled()
{
    QFETCH(bool, byToken);
    QFETCH(bool, byCancel);

    // A stand-in ffmpeg that announces its start and then waits until it is stopped.
    const QString marker = m_media + QStringLiteral("/hanging-started");
    // The media folder is shared between rows. A marker from the row before would let the stop go
    // out before the program had started.
    QFile::remove(marker);
    // The script creates the empty marker and then becomes the sleep through exec. Without exec
    // the sleep would be a child of the shell, and ending the shell could leave it running.
    const QString program = FFmpegTestMedia::writeProgram(media(QStringLiteral("hanging-ffmpeg")),
                                                          QByteArray("#!/bin/sh\n: > '") + marker.toUtf8() +
                                                              QByteArray("'\nexec sleep 30\n"));
    const FFmpegTools hanging{program, QStringLiteral("/usr/bin/ffprobe"), QStringLiteral("stand-in")};

    ConversionEngine engine(countingLocate(hanging));
    std::stop_source stop;
    // `ended` is the thread's own token, separate from `stop`: it lets the polling end when the
    // conversion finishes without the program ever having started. The thread uses engine and stop
    // by reference, so it is declared after them and joined before they go.
    std::jthread stopper([&engine, &stop, marker, byToken, byCancel](std::stop_token ended) {
        while (!ended.stop_requested() && !QFileInfo::exists(marker)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (byToken) {
            stop.request_stop();
        }
        if (byCancel) {
            engine.cancel();
        }
    });
    const Result result =
        run(engine, m_media, Request{kClip, MediaKind::video, OutputFormat::mp4, false, false}, m_out,
            stop.get_token());
    stopper.request_stop();
    stopper.join();
    // Lets work still queued or running on the global pool finish before the results are looked
    // at.
    QThreadPool::globalInstance()->waitForDone();

    // Proves that the program really ran; without it, a conversion stopped earlier could pass as
    // well.
    QVERIFY(QFileInfo::exists(marker));
    QCOMPARE(result.failure, kCancelled);
    QCOMPARE(filesUnder(m_out), QStringList());
    // The process may take a moment to disappear from the list, so the check is repeated until it
    // holds or times out.
    QTRY_VERIFY(childProcesses(QStringLiteral("sleep")).isEmpty());
}

// A goal of one byte cannot be met by any JPEG, so the converter has to search through its
// settings. The stop comes from inside the progress callback, which places it in the middle of the
// work without a second thread or any waiting.
void ConversionEngineTest::stopInsidePhotoEndsCancelled()
{
    ConversionEngine engine(countingLocate(m_realTools));
    std::stop_source stop;
    // The size search notices the stop at its next step; the first report comes before it.
    const Result result = run(
        engine, m_media, Request{kPhoto, MediaKind::photo, OutputFormat::jpeg, false, false}, m_out,
        stop.get_token(), [&stop](double) { stop.request_stop(); }, qint64(1));

    QCOMPARE(result.failure, kCancelled);
    // A cancelled photo must not be taken for a failed one and handed to ffmpeg, which would show
    // up here as a search.
    QCOMPARE(m_searches->load(), 0);
    QCOMPARE(filesUnder(m_out), QStringList());
}

// Two conversions on one engine must each have a running program at the same time, and one
// cancel() must end both. Sharing a single runner that ends the first program when the second
// starts would leave one sleep instead of two.
void ConversionEngineTest::photoFallbacksSideBySideStopTogether()
{
    // A stand-in ffmpeg that announces each start and then waits until it is stopped.
    const QString markers = FixtureTree::freshFolder(QStringLiteral("started"));
    // The quote is closed before $$, so the shell puts in its process number and each start leaves
    // a marker of its own. A fixed name would count two starts as one.
    const QString program = FFmpegTestMedia::writeProgram(
        media(QStringLiteral("waiting-ffmpeg")),
        QByteArray("#!/bin/sh\n: > '") + markers.toUtf8() + QByteArray("/'$$\nexec sleep 30\n"));
    const FFmpegTools waiting{program, QStringLiteral("/usr/bin/ffprobe"), QStringLiteral("stand-in")};
    ConversionEngine engine(countingLocate(waiting));
    const auto started = [markers] { return QDir(markers).entryList(QDir::Files).size(); };

    int sleepingTogether = 0;
    std::jthread stopper([&](std::stop_token ended) {
        while (!ended.stop_requested() && started() < 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Long enough for a second program to have ended the first, as one shared runner would.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // Counted before the cancel, while both should still be asleep. The main thread reads the
        // value only after join(), so the plain int needs no lock.
        sleepingTogether = int(childProcesses(QStringLiteral("sleep")).size());
        engine.cancel();
    });
    // Photos to a type only ffmpeg writes go to ffmpeg, as photo fallbacks do.
    const MediaItem photo = itemFor(media(kPhoto), MediaKind::photo);
    // Both tasks are created before either is waited for. Settling the first one straight away
    // would run them one after the other.
    QCoro::Task<ConversionOutcome> first = engine.convert(photo, OutputFormat::mp4, m_out, std::nullopt,
                                                          PhotoCrop::off, std::nullopt, {}, {});
    QCoro::Task<ConversionOutcome> second = engine.convert(photo, OutputFormat::mp4, m_out, std::nullopt,
                                                           PhotoCrop::off, std::nullopt, {}, {});
    const Result firstResult = settle(std::move(first));
    const Result secondResult = settle(std::move(second));
    stopper.join();
    QThreadPool::globalInstance()->waitForDone();

    // Exactly two, so neither cancelled conversion started its program again.
    QCOMPARE(started(), 2);
    QCOMPARE(sleepingTogether, 2);
    QCOMPARE(firstResult.failure, kCancelled);
    QCOMPARE(secondResult.failure, kCancelled);
    QCOMPARE(filesUnder(m_out), QStringList());
    QTRY_VERIFY(childProcesses(QStringLiteral("sleep")).isEmpty());
}

void ConversionEngineTest::outputTooLargeForTheDestination_data()
{
    addRequestColumns();

    // A photo that cannot be written is not handed to ffmpeg. (ffmpeg itself is started with the
    // default signal actions, so a file-size limit would kill it rather than fail its write.)
    QTest::addRow("photo") << QStringLiteral("large.jpg") << MediaKind(MediaKind::photo)
                           << OutputFormat(OutputFormat::png) << false << false;
}

// The limit applies to the whole process, so everything the test needs is prepared before it and
// everything it checks comes after it.
void ConversionEngineTest::outputTooLargeForTheDestination()
{
    const Request request = fetchRequest();
    // Written before the limit is set, because this file would run into it too. At 400 by 300
    // pixels its PNG does not fit into 1024 bytes.
    TestMedia::writeImage(media(QStringLiteral("large.jpg")), 400, 300);
    // Keeps the source's bytes, to show at the end that a failed write did not touch the original.
    const QByteArray original = [&] {
        QFile file(media(request.file));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    // Every write past 1 KiB fails, in this process and in the ffmpeg it starts: the same
    // failure for every engine, as a full disk would give.
    Result result;
    {
        // The inner block ends the limit's lifetime before the checks, and `result` is declared
        // outside it so that it survives.
        const FileSizeLimit limit(1024);
        // If the limit could not be set, the conversion would succeed and the row would fail for a
        // misleading reason.
        QVERIFY(limit.applied());
        ConversionEngine engine(countingLocate(m_realTools));
        result = run(engine, m_media, request, m_out);
    }

    QCOMPARE(result.failure, QStringLiteral("ConversionError: The output folder is not writable."));
    QCOMPARE(filesUnder(m_out), QStringList());
    QFile source(media(request.file));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QVERIFY(source.readAll() == original);
}

// A stream copy into a folder that fills up part-way: the row says the output could not be
// written, nothing is left in the folder, and the copy does not turn into a re-encode by the
// fallback exporter, whose far smaller output would fit.
void ConversionEngineTest::streamCopyIntoAFullFolderFailsWhole()
{
    const QString small = qEnvironmentVariable("KESTRAVA_TEST_SMALL_FOLDER");
    if (small.isEmpty()) {
        // On an ordinary disk the copy would simply fit, so there would be nothing to test.
        QSKIP("needs a small file system of its own: run by the engines_full_folder test");
    }
    // A few megabytes of noisy, nearly lossless H.264: more than the folder holds.
    const QString source = media(QStringLiteral("large.mp4"));
    // Noise hardly compresses and a low -qp throws little of it away, so 50 frames of only 320 by
    // 180 pixels still become megabytes.
    QVERIFY(FFmpegTestMedia::make(
        {QStringLiteral("-f"),        QStringLiteral("lavfi"),
         QStringLiteral("-i"),        QStringLiteral("testsrc2=s=320x180:r=25:d=2,noise=alls=60:allf=t+u"),
         QStringLiteral("-f"),        QStringLiteral("lavfi"),
         QStringLiteral("-i"),        QStringLiteral("sine=d=2"),
         QStringLiteral("-c:v"),      QStringLiteral("libx264"),
         QStringLiteral("-preset"),   QStringLiteral("ultrafast"),
         QStringLiteral("-qp"),       QStringLiteral("10"),
         QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p"),
         QStringLiteral("-c:a"),      QStringLiteral("aac"),
         QStringLiteral("-shortest"), source}));
    // Ensures that the source is over 2 MiB (2,097,152 bytes). The small folder must hold less
    // than the copy needs, otherwise no write fails.
    QVERIFY(QFileInfo(source).size() > 2 * 1024 * 1024);
    const QByteArray original = [&] {
        QFile file(source);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    ConversionEngine engine(countingLocate(m_realTools));
    // Writes into the small file system instead of m_out. MOV can hold both H.264 and AAC, so the
    // streams need no new encoding.
    const Result result = run(
        engine, m_media, Request{QStringLiteral("large.mp4"), MediaKind::video, OutputFormat::mov}, small);

    QCOMPARE(result.failure, QStringLiteral("ConversionError: The output folder is not writable."));
    QCOMPARE(filesUnder(small), QStringList());
    QFile file(source);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == original);
}

// Each row takes another way into the photo code: streamed, held whole, placed in a PDF, cropped,
// or meant for ffmpeg. All of them expect the same refusal, so a new way of reading photos
// deserves a row here.
void ConversionEngineTest::hostilePhotoFailsFast_data()
{
    addRequestColumns();
    QTest::addColumn<std::optional<qint64>>("targetBytes");
    QTest::addColumn<PhotoCrop>("crop");
    const MediaKind photo = MediaKind::photo;
    const std::optional<qint64> none;
    const PhotoCrop whole = PhotoCrop::off;
    QTest::addRow("lying JPEG streamed")
        << "lying.jpg" << photo << OutputFormat(OutputFormat::png) << false << false << none << whole;
    // A size goal means encoding the same picture several times, so it takes another path than the
    // streamed row above.
    QTest::addRow("lying JPEG held whole for a size goal")
        << "lying.jpg" << photo << OutputFormat(OutputFormat::jpeg) << false << false
        << std::optional<qint64>(50000) << whole;
    QTest::addRow("lying JPEG into a PDF")
        << "lying.jpg" << photo << OutputFormat(OutputFormat::pdf) << false << false << none << whole;
    // ffmpeg is the one that writes this format, yet the file must be refused before it gets
    // there.
    QTest::addRow("lying JPEG to a format only ffmpeg writes")
        << "lying.jpg" << photo << OutputFormat(OutputFormat::mp4) << false << false << none << whole;
    // A JPEG cropped to JPEG without a size goal is cut without decoding.
    QTest::addRow("lying JPEG cropped") << "lying.jpg" << photo << OutputFormat(OutputFormat::jpeg) << false
                                        << false << none << PhotoCrop(PhotoCrop::oneToOne);
    QTest::addRow("lying PNG") << "lying.png" << photo << OutputFormat(OutputFormat::jpeg) << false << false
                               << none << whole;
    QTest::addRow("lying WebP") << "lying.webp" << photo << OutputFormat(OutputFormat::jpeg) << false << false
                                << none << whole;
    QTest::addRow("oversized HEIC grid")
        << "grid.heic" << photo << OutputFormat(OutputFormat::jpeg) << false << false << none << whole;
}

// Calls convert() directly because run() has no parameter for the crop.
void ConversionEngineTest::hostilePhotoFailsFast()
{
    QFETCH(std::optional<qint64>, targetBytes);
    QFETCH(PhotoCrop, crop);
    const Request request = fetchRequest();
    // A real ffmpeg is at hand, so a fallback would really run; none may.
    ConversionEngine engine(countingLocate(m_realTools));
    QElapsedTimer timer;
    // Started after the engine is built, so the time covers the conversion and not the
    // preparation.
    timer.start();
    const MediaItem item = itemFor(media(request.file), request.kind);
    const Result result =
        settle(engine.convert(item, request.format, m_out, targetBytes, crop, std::nullopt, {}, {}));
    QVERIFY2(timer.elapsed() < kFailsFastMs, qPrintable(QString::number(timer.elapsed())));
    // The message names the file and blames reading it; a text from ffmpeg here would mean that
    // the photo had been handed on.
    QCOMPARE(result.failure, QStringLiteral("ConversionError: Could not read %1.").arg(request.file));
    QCOMPARE(filesUnder(m_out), QStringList());
}

// The other side of hostilePhotoFailsFast(): a huge picture whose header tells the truth has to
// convert, so a limit on dimensions must not be set too low.
void ConversionEngineTest::largestStreamablePhotoConverts_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("output");
    QTest::addRow("to JPEG, streamed") << OutputFormat(OutputFormat::jpeg) << "black-30000.jpg";
    QTest::addRow("into a PDF page, shrunk while read")
        << OutputFormat(OutputFormat::pdf) << "black-30000.pdf";
}

void ConversionEngineTest::largestStreamablePhotoConverts()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, output);
    // The slow case: 900 megapixels, 2.7 GB of pixels in 2.6 MB, made once (about ten seconds).
    static const QString bomb =
        HostilePhotos::blackPNG(FixtureTree::freshFolder(QStringLiteral("bomb")), 30000);
    // The path above is a static local, so the picture is made for the first row and used again by
    // the second.
    ConversionEngine engine(countingLocate(m_realTools));
    const MediaItem item = itemFor(bomb, MediaKind::photo);
    const Result result =
        settle(engine.convert(item, format, m_out, std::nullopt, PhotoCrop::off, std::nullopt, {}, {}));
    QCOMPARE(result.failure, QStringLiteral("none"));
    QCOMPARE(filesUnder(m_out), QStringList{output});
    QVERIFY(result.outcome->outputBytes > 0);
}

// `program` names a script in the media folder. Photos, and videos that run ffmpeg out of memory,
// report a plain sentence with the file's name; the script's own words must not show up in it.
void ConversionEngineTest::programWordsStayInTheLog_data()
{
    addRequestColumns();
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected");
    QTest::addRow("photo encode through ffmpeg")
        << kPhoto << MediaKind(MediaKind::photo) << OutputFormat(OutputFormat::mp4) << false << false
        << "failing-ffmpeg"
        << "Could not read photo.jpg.";
    // The clip itself is fine and MP4 is a type the exporter can write, so a fallback would
    // succeed. The expected failure therefore also shows that none was tried.
    QTest::addRow("video that runs ffmpeg out of memory")
        << kClip << MediaKind(MediaKind::video) << OutputFormat(OutputFormat::mp4) << false << false
        << "starved-ffmpeg"
        << "Could not read clip.mp4.";
    QTest::addRow("music from a video that runs ffmpeg out of memory")
        << kClip << MediaKind(MediaKind::video) << OutputFormat(OutputFormat::mp4) << false << true
        << "starved-ffmpeg"
        << "Could not read clip.mp4.";
    // Other video failures keep ffmpeg's last lines, the way a video row always reported them.
    QTest::addRow("video failure for another reason")
        << kClip << MediaKind(MediaKind::video) << OutputFormat(OutputFormat::webm) << false << false
        << "failing-ffmpeg"
        << "the stand-in encoder refused";
}

void ConversionEngineTest::programWordsStayInTheLog()
{
    QFETCH(QString, program);
    QFETCH(QString, expected);
    const Request request = fetchRequest();
    const FFmpegTools tools{media(program), QStringLiteral("/usr/bin/ffprobe"), QStringLiteral("stand-in")};
    ConversionEngine engine(countingLocate(tools));
    const Result result = run(engine, m_media, request, m_out);
    // Compares the whole text, so even one extra line from the program would fail the row.
    QCOMPARE(result.failure, QStringLiteral("ConversionError: ") + expected);
    // A file that ran ffmpeg out of memory is not decoded again by the exporter in this process.
    QCOMPARE(filesUnder(m_out), QStringList());
}

// Two threads ask for ffmpeg at the same moment and must share one search and one result, which
// later conversions go on using.
void ConversionEngineTest::searchesOnceWhenFound()
{
    // The 150 ms keep the first search running while the second request arrives, so the count
    // tests overlapping calls and not just later ones.
    ConversionEngine engine(countingLocate(m_realTools, 150));
    QFuture<std::optional<FFmpegConverter>> first =
        QtConcurrent::run([&engine] { return engine.makeFFmpeg(); });
    QFuture<std::optional<FFmpegConverter>> second =
        QtConcurrent::run([&engine] { return engine.makeFFmpeg(); });
    // result() blocks until the pool thread is done, so both calls have ended before the counter
    // is read and before the engine can go.
    const std::optional<FFmpegConverter> a = first.result();
    const std::optional<FFmpegConverter> b = second.result();

    QVERIFY(a && b);
    QCOMPARE(m_searches->load(), 1);
    QCOMPARE(a->tools(), m_realTools);
    // One engine: a stop through either copy reaches the same program.
    QCOMPARE(a->runner(), b->runner());

    const Result result =
        run(engine, m_media, Request{kClip, MediaKind::video, OutputFormat::mkv, false, false}, m_out);
    QCOMPARE(result.failure, QStringLiteral("none"));
    QCOMPARE(m_searches->load(), 1);
    // Still the same runner after a conversion, so the kept converter was used and not replaced.
    QCOMPARE(engine.makeFFmpeg()->runner(), a->runner());
}

// The count of ffprobe starts shows whether an earlier answer was used: it stays at 1 through the
// first conversion and rises to 2 once the file has been written to.
void ConversionEngineTest::probedAheadUntilTheFileChanges()
{
    // An ffprobe that notes each start before it does the real work.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("probe-ahead"));
    // The script hands its arguments on to the real ffprobe, so conversions get true answers while
    // the starts are counted.
    const FFmpegTestMedia::CountedProgram ffprobe = FFmpegTestMedia::writeCountedProgram(
        folder + QStringLiteral("/ffprobe"), "exec /usr/bin/ffprobe \"$@\"\n");
    ConversionEngine engine(countingLocate(FFmpegTools{m_realTools.ffmpeg, ffprobe.path, {}}));
    const QString clip = folder + QStringLiteral("/clip.mp4");
    // A copy of its own, because the test rewrites the file and later replaces it with a FIFO.
    QVERIFY(QFile::copy(media(QStringLiteral("clip.mp4")), clip));
    const MediaItem item = itemFor(clip, MediaKind::video);

    engine.probeAhead(clip).waitForFinished();
    QCOMPARE(ffprobe.starts(), 1);
    QCOMPARE(m_searches->load(), 1);
    const Result first =
        settle(engine.convert(item, OutputFormat::mkv, m_out, std::nullopt, PhotoCrop::off, std::nullopt, {}, {}));
    QCOMPARE(first.failure, QStringLiteral("none"));
    // No second start: the conversion took the answer that probeAhead() had fetched.
    QCOMPARE(ffprobe.starts(), 1);

    // A file written since it was read is read again.
    {
        // Reads the first byte and writes it back in the same place. Content and size stay the
        // same and only the file's times change, so the new probe cannot have been caused by a
        // different size. ReadWrite keeps the content, and seek(0) is needed because the read
        // moved the position.
        QFile file(clip);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray head = file.read(1);
        file.seek(0);
        file.write(head);
    }
    const Result second =
        settle(engine.convert(item, OutputFormat::mkv, m_out, std::nullopt, PhotoCrop::off, std::nullopt, {}, {}));
    QCOMPARE(second.failure, QStringLiteral("none"));
    QCOMPARE(ffprobe.starts(), 2);
    QCOMPARE(m_searches->load(), 1);

    // A listed file swapped for a FIFO is not read ahead: ffprobe would wait in open() for ever.
    QVERIFY(QFile::remove(clip));
    // mkfifo() returns 0 on success. The FIFO takes the clip's old name, so the path is one the
    // engine already knows.
    QCOMPARE(::mkfifo(QFile::encodeName(clip).constData(), 0600), 0);
    // Has to return by itself: nobody writes to the FIFO, so opening it for reading would block.
    engine.probeAhead(clip).waitForFinished();
    QCOMPARE(ffprobe.starts(), 2);
}

void ConversionEngineTest::conversionWaitsForTheProbeUnderWay_data()
{
    QTest::addColumn<bool>("aheadFirst");
    QTest::addColumn<bool>("stopped");

    // The first column says who starts the probe and the second whether a stop arrives during it.
    // A look-ahead that comes second and is not stopped has no row.
    QTest::addRow("the probe ahead answers") << true << false;
    QTest::addRow("a stop ends the wait") << true << true;
    QTest::addRow("a look-ahead gives way to a stopped conversion") << false << true;
}

// A conversion pressed while its file is still being probed ahead (an assistant choosing the task
// and starting it at once) takes that answer rather than starting a second ffprobe beside it. A
// look-ahead that finds the conversion's probe under way waits for it, and starts none after a
// stop has ended it.
void ConversionEngineTest::conversionWaitsForTheProbeUnderWay()
{
    QFETCH(bool, aheadFirst);
    QFETCH(bool, stopped);

    // An ffprobe that notes each start, then takes its time: a second, or until it is stopped.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("probe-under-way"));
    // In the stopped rows the script only sleeps, so no answer can arrive before the stop.
    // Otherwise it waits one second, which gives the conversion time to arrive while the probe is
    // under way, and then answers properly.
    const FFmpegTestMedia::CountedProgram ffprobe = FFmpegTestMedia::writeCountedProgram(
        folder + QStringLiteral("/ffprobe"),
        stopped ? "exec sleep 30\n" : "sleep 1\nexec /usr/bin/ffprobe \"$@\"\n");
    ConversionEngine engine(countingLocate(FFmpegTools{m_realTools.ffmpeg, ffprobe.path, {}}));
    const QString clip = folder + QStringLiteral("/clip.mp4");
    QVERIFY(QFile::copy(media(QStringLiteral("clip.mp4")), clip));
    std::stop_source stop;
    // The one definition of the conversion, used by whichever branch starts it first or second.
    const auto convert = [&] {
        return engine.convert(itemFor(clip, MediaKind::video), OutputFormat::mkv, m_out, std::nullopt,
                              PhotoCrop::off, std::nullopt, {}, stop.get_token());
    };

    QFuture<void> ahead;
    // Optional because the task is created in one of two places below and is moved out later.
    std::optional<QCoro::Task<ConversionOutcome>> conversion;
    if (aheadFirst) {
        ahead = engine.probeAhead(clip);
        // The second party may start only once the probe is known to be running. While it waits,
        // QTRY_COMPARE also keeps the event loop going, which a started conversion may need to
        // move on.
        QTRY_COMPARE(ffprobe.starts(), 1);
        conversion.emplace(convert());
    } else {
        conversion.emplace(convert());
        QTRY_COMPARE(ffprobe.starts(), 1);
        ahead = engine.probeAhead(clip);
    }
    // Stays without a thread unless the row is a stopped one, hence the joinable() check before
    // join().
    std::jthread stopper;
    if (stopped) {
        // The session's Stop, once the second is waiting: the run's token and the engine's
        // programs together.
        stopper = std::jthread([&engine, &stop] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            stop.request_stop();
            engine.cancel();
        });
    }
    QElapsedTimer clock;
    clock.start();
    const Result result = settle(std::move(*conversion));
    if (stopper.joinable()) {
        stopper.join();
    }
    // The look-ahead has to be over before the starts are counted, or a second ffprobe it launched
    // late could be missed.
    ahead.waitForFinished();
    const qint64 took = clock.elapsed();

    // One start in all three rows: whoever comes second joins the running probe or gives up, and
    // does not begin another.
    QCOMPARE(ffprobe.starts(), 1);
    if (stopped) {
        QCOMPARE(result.failure, kCancelled);
        // Only a guard against waiting out the stopped probe.
        QVERIFY2(took < kFailsFastMs, qPrintable(QString::number(took)));
        QCOMPARE(filesUnder(m_out), QStringList());
        QTRY_VERIFY(childProcesses(QStringLiteral("sleep")).isEmpty());
    } else {
        QCOMPARE(result.failure, QStringLiteral("none"));
    }
}

// The opposite of searchesOnceWhenFound(): finding nothing is not remembered, so an ffmpeg
// installed while the application runs is found by the next attempt.
void ConversionEngineTest::searchesEveryTimeWhenMissing()
{
    ConversionEngine engine(countingLocate(std::nullopt, 50));
    const MediaItem item = itemFor(media(kClip), MediaKind::video);
    // Both tasks start at once and wait for the search on the thread pool together.
    QCoro::Task<ConversionOutcome> first =
        engine.convert(item, OutputFormat::mkv, m_out, std::nullopt, PhotoCrop::off, std::nullopt, {}, {});
    QCoro::Task<ConversionOutcome> second =
        engine.convert(item, OutputFormat::webm, m_out, std::nullopt, PhotoCrop::off, std::nullopt, {}, {});

    QCOMPARE(settle(std::move(first)).failure, kMissingEngine);
    QCOMPARE(settle(std::move(second)).failure, kMissingEngine);
    // One search for each conversion, although the two overlapped.
    QCOMPARE(m_searches->load(), 2);
    QVERIFY(!engine.makeFFmpeg());
    // The direct call adds the third search, so the two earlier misses were not kept.
    QCOMPARE(m_searches->load(), 3);
}

// Cancelling must neither start a search nor leave a stop behind that would hit a later
// conversion.
void ConversionEngineTest::cancelWithoutEngineDoesNothing()
{
    ConversionEngine engine(countingLocate(m_realTools));
    engine.cancel();
    // If cancel() had put a search on the pool, it would be finished by now and show in the count.
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(m_searches->load(), 0);

    // A stop asked for while no program runs leaves the next conversion alone.
    QVERIFY(engine.makeFFmpeg());
    // The engine now holds a converter but no program is running, a different state from the first
    // cancel(), where there was no converter yet.
    engine.cancel();
    QThreadPool::globalInstance()->waitForDone();
    const Result result =
        run(engine, m_media, Request{kClip, MediaKind::video, OutputFormat::mkv, false, false}, m_out);
    QCOMPARE(result.failure, QStringLiteral("none"));
    // The one search is the one makeFFmpeg() made above, so the cancel did not throw the converter
    // away either.
    QCOMPARE(m_searches->load(), 1);
}
