/*
 * Drives the video export with generated media and reads the results back with an independent
 * program. The test media is built once at the start, shared by the later tests as input and
 * copied when a test needs another name or damaged bytes. The preset and size rules are checked
 * from tables without media; the other tests run whole exports, some of them with awkward names,
 * bad input or a stop request. Around each test, two listings of the temporary folder are
 * compared, so an export that leaves a working file behind fails even if its result is right.
 * Expected failures are caught and turned into optional values, which lets a test compare the
 * error and then look at the disk.
 */
#include "VideoTranscoderTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "VideoTranscoder.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <mutex>

using VideoTranscoder::ExportPreset;

namespace {

// Runs a program without a shell and returns its standard output; fails the test on a bad exit.
QByteArray run(const QString &program, const QStringList &arguments)
{
    // The wait is limited to 120000 ms, two minutes, and comes first in the condition because the
    // exit status means something only once the process has ended. A timeout, crash or nonzero
    // exit is logged and gives an empty array, so callers notice it through what they check next:
    // a clip's size or a probe's fields.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(u' ') << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// Makes a clip from ffmpeg's test sources: H.264 video of the given size and, unless `audio` is
// false, AAC audio.
QString makeClip(const QString &path, const QString &size, double seconds, int rate, bool audio,
                 const QStringList &extra = {})
{
    // ffmpeg applies options to the next input or output named after them, so the order matters:
    // each input has its own `-f lavfi`, and the codec options and `extra` come after the inputs
    // and before `path`. The yuv420p format needs even sides, so pass an even width and height in
    // `size`.
    QStringList arguments{
        QStringLiteral("-nostdin"),
        QStringLiteral("-loglevel"),
        QStringLiteral("error"),
        QStringLiteral("-y"),
        QStringLiteral("-f"),
        QStringLiteral("lavfi"),
        QStringLiteral("-i"),
        QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(seconds)};
    if (audio) {
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("sine=frequency=440:duration=%1").arg(seconds) << QStringLiteral("-c:a")
                  << QStringLiteral("aac");
    }
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("ultrafast") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
              << extra << path;
    run(QStringLiteral("ffmpeg"), arguments);
    return path;
}

// What ffprobe found in a file. Codecs stay in stream order, and the sides stay 0 when no stream
// has a picture.
struct Probe
{
    QString formatName;
    QString majorBrand;
    QStringList codecs;
    int width = 0;
    int height = 0;
};

// If ffprobe fails, `run` returns nothing, the JSON parses to an empty object and the result keeps
// its defaults, so the caller's comparison with real codecs fails instead of passing by accident.
Probe probe(const QString &path)
{
    const QByteArray json =
        run(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name,width,height:format=format_name:format_tags="
                            "major_brand"),
             QStringLiteral("-of"), QStringLiteral("json"), path});
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    Probe result;
    result.formatName = root.value(u"format").toObject().value(u"format_name").toString();
    result.majorBrand =
        root.value(u"format").toObject().value(u"tags").toObject().value(u"major_brand").toString();
    for (const QJsonValue &value : root.value(u"streams").toArray()) {
        const QJsonObject stream = value.toObject();
        result.codecs << stream.value(u"codec_name").toString();
        // Audio streams carry no width, and without this test an audio stream after the video
        // would set the size back to 0.
        if (stream.contains(u"width")) {
            result.width = stream.value(u"width").toInt();
            result.height = stream.value(u"height").toInt();
        }
    }
    return result;
}

// The size is read from disk at this moment and is 0 for a missing file, which lets `badInput`
// build an item for a path that does not exist.
MediaItem videoItem(const QString &path)
{
    MediaItem item;
    item.url = path;
    item.displayPath = QFileInfo(path).fileName();
    item.kind = MediaKind::video;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

// QDir sorts by name by default, so two listings of the same files compare equal. Only files are
// listed, not folders, and another process making files with this prefix during a test would
// change the result.
QStringList temporaryOutputs()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("brevlin-*")}, QDir::Files | QDir::Hidden);
}

// Collects the progress values an export reports, from whichever thread reports them.
struct ProgressLog
{
    // Guards the writes made by the handler. The tests read `values` without it, which is fine
    // only after the blocking export has returned.
    std::mutex mutex;
    QList<double> values;

    VideoTranscoder::ProgressHandler handler()
    {
        // The lambda keeps a pointer to this log, so the log must outlive every export that was
        // given the handler.
        return [this](double value) {
            const std::lock_guard lock(mutex);
            values << value;
        };
    }
};

// Equal neighbours pass, so 0.5 followed by 0.5 is accepted, while 0.5 followed by 0.4 is not. A
// failed check returns from this helper only; the calling test carries on with its next line.
void verifyProgress(const QList<double> &values)
{
    QVERIFY(!values.isEmpty());
    for (qsizetype i = 0; i < values.size(); ++i) {
        QVERIFY2(values[i] >= 0.0 && values[i] <= 1.0, qPrintable(QString::number(values[i])));
        if (i > 0) {
            QVERIFY2(values[i] >= values[i - 1], "progress went back");
        }
    }
}

// The ConversionError a call throws, or none when it throws nothing or something else.
template<typename Work>
std::optional<ConversionError> conversionFailure(Work work)
{
    // An unexpected exception is logged and becomes an empty result, which then fails the caller's
    // comparison with the expected error. Something thrown that is not a std::exception passes
    // through to the test framework.
    try {
        work();
    } catch (const ConversionError &error) {
        return error;
    } catch (const std::exception &other) {
        qWarning() << "unexpected failure:" << other.what();
    }
    return std::nullopt;
}

// The ConversionError a task ends with. QCoro::waitFor alone never returns when the task throws,
// so the failure is caught inside a coroutine of its own.
QCoro::Task<std::optional<ConversionError>> taskFailure(QCoro::Task<ConversionOutcome> task)
{
    try {
        // A QCoro task can be moved but not copied. The parameter lives in this coroutine's frame,
        // so the export stays alive while it is awaited.
        co_await std::move(task);
    } catch (const ConversionError &error) {
        co_return error;
    } catch (...) {
    }
    co_return std::nullopt;
}

} // namespace

void VideoTranscoderTest::initTestCase()
{
    // A skip in initTestCase skips the whole class, including the table tests that need no media.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("ffprobe")).isEmpty()) {
        QSKIP("ffmpeg and ffprobe make and check the test media");
    }
    m_media = FixtureTree::freshFolder(QStringLiteral("transcoder-media"));
    // The clips differ for a reason: `m_wide` exceeds the 1920-pixel side so that presets must
    // shrink it, `m_silent` has no audio and is small enough for quick exports, and `m_long` has
    // 60 × 25 = 1500 frames so that a stop can arrive while the export is still busy.
    m_clip = makeClip(m_media + QStringLiteral("/clip.mp4"), QStringLiteral("320x240"), 1, 15, true);
    m_wide = makeClip(m_media + QStringLiteral("/wide.mp4"), QStringLiteral("2000x1000"), 0.4, 10, true);
    m_silent = makeClip(m_media + QStringLiteral("/silent.mp4"), QStringLiteral("64x48"), 1, 15, false);
    m_long = makeClip(m_media + QStringLiteral("/long.mp4"), QStringLiteral("320x240"), 60, 25, true);
    // `makeClip` returns its path even when ffmpeg failed, and QFileInfo gives size 0 for a
    // missing file, so this is where a failed clip is noticed.
    for (const QString &clip : {m_clip, m_wide, m_silent, m_long}) {
        QVERIFY2(QFileInfo(clip).size() > 0, qPrintable(clip));
    }
}

void VideoTranscoderTest::init()
{
    // Taken anew for each test and each data row, so files left by earlier runs are not blamed on
    // the current one.
    m_temporaryBefore = temporaryOutputs();
}

void VideoTranscoderTest::cleanup()
{
    // Runs after failed tests too. The lists must match exactly, so removing a file that was there
    // before fails just as leaving a new one does.
    QCOMPARE(temporaryOutputs(), m_temporaryBefore);
}

void VideoTranscoderTest::exportPreset_data()
{
    // The rows fix the preset by target divided by original: above 0.75 highest quality, down to
    // just above 0.4 1920x1080, down to just above 0.2 1280x720, and medium from 0.2 down. A value
    // exactly on a limit belongs to the smaller preset, so 750 of 1000 already gives 1920x1080.
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::addColumn<qint64>("original");
    QTest::addColumn<double>("duration");
    QTest::addColumn<ExportPreset>("expected");

    // A typed empty optional is needed because a data row accepts only values of the column's
    // exact type, which std::nullopt is not.
    const std::optional<qint64> none;
    QTest::addRow("no target") << none << qint64(1000) << 10.0 << ExportPreset(ExportPreset::highestQuality);
    QTest::addRow("80 percent") << std::optional<qint64>(800) << qint64(1000) << 10.0
                                << ExportPreset(ExportPreset::highestQuality);
    QTest::addRow("exactly 75 percent")
        << std::optional<qint64>(750) << qint64(1000) << 10.0 << ExportPreset(ExportPreset::preset1920x1080);
    QTest::addRow("50 percent") << std::optional<qint64>(500) << qint64(1000) << 10.0
                                << ExportPreset(ExportPreset::preset1920x1080);
    QTest::addRow("exactly 40 percent")
        << std::optional<qint64>(400) << qint64(1000) << 10.0 << ExportPreset(ExportPreset::preset1280x720);
    QTest::addRow("30 percent") << std::optional<qint64>(300) << qint64(1000) << 10.0
                                << ExportPreset(ExportPreset::preset1280x720);
    QTest::addRow("exactly 20 percent")
        << std::optional<qint64>(200) << qint64(1000) << 10.0 << ExportPreset(ExportPreset::mediumQuality);
    QTest::addRow("10 percent") << std::optional<qint64>(100) << qint64(1000) << 10.0
                                << ExportPreset(ExportPreset::mediumQuality);
    QTest::addRow("larger than the original")
        << std::optional<qint64>(5000) << qint64(1000) << 10.0 << ExportPreset(ExportPreset::highestQuality);
    // Ten hours instead of ten seconds, with the same sizes as the 50 percent row, must give the
    // same preset.
    QTest::addRow("duration does not matter") << std::optional<qint64>(500) << qint64(1000) << 36000.0
                                              << ExportPreset(ExportPreset::preset1920x1080);
    // With an original of 0 the ratio cannot be formed directly. The expected values agree with a
    // divisor of at least one: 1 / 1 = 1 lies above 0.75, and the zero target below gives 0 / 1 =
    // 0, which is medium.
    QTest::addRow("unknown original, positive target")
        << std::optional<qint64>(1) << qint64(0) << 10.0 << ExportPreset(ExportPreset::highestQuality);
    QTest::addRow("one-byte original, positive target")
        << std::optional<qint64>(1) << qint64(1) << 10.0 << ExportPreset(ExportPreset::highestQuality);
    QTest::addRow("unknown original, zero target")
        << std::optional<qint64>(0) << qint64(0) << 10.0 << ExportPreset(ExportPreset::mediumQuality);
}

void VideoTranscoderTest::exportPreset()
{
    QFETCH(std::optional<qint64>, target);
    QFETCH(qint64, original);
    QFETCH(double, duration);
    QFETCH(ExportPreset, expected);
    // The duration is the second argument here, although the table has the original size second.
    QCOMPARE(VideoTranscoder::exportPreset(target, duration, original).rawValue(), expected.rawValue());
}

void VideoTranscoderTest::outputSize_data()
{
    // Each preset except the highest is a box the picture must fit into with its shape kept, and
    // it never enlarges. For 2000x1000 in 1920x1080 the width decides: 1920 / 2000 = 0.96, and
    // 1000 × 0.96 = 960.
    QTest::addColumn<ExportPreset>("preset");
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("expected");

    QTest::addRow("highest keeps 4K")
        << ExportPreset(ExportPreset::highestQuality) << QSize(3840, 2160) << QSize(3840, 2160);
    // 4:2:0 video shares one colour sample among two by two pixels, so both sides have to be even.
    QTest::addRow("highest evens odd sides")
        << ExportPreset(ExportPreset::highestQuality) << QSize(321, 241) << QSize(320, 240);
    QTest::addRow("1080 fits 4K") << ExportPreset(ExportPreset::preset1920x1080) << QSize(3840, 2160)
                                  << QSize(1920, 1080);
    QTest::addRow("1080 fits a wide picture")
        << ExportPreset(ExportPreset::preset1920x1080) << QSize(2000, 1000) << QSize(1920, 960);
    QTest::addRow("1080 keeps a smaller picture")
        << ExportPreset(ExportPreset::preset1920x1080) << QSize(1280, 720) << QSize(1280, 720);
    // The box turns with the picture: an upright 2160x3840 is fitted into 1080x1920. Fitted into
    // the unturned box, it would be only about 608 pixels wide.
    QTest::addRow("1080 turns for portrait")
        << ExportPreset(ExportPreset::preset1920x1080) << QSize(2160, 3840) << QSize(1080, 1920);
    QTest::addRow("720 fits 1080p") << ExportPreset(ExportPreset::preset1280x720) << QSize(1920, 1080)
                                    << QSize(1280, 720);
    QTest::addRow("720 fits a square")
        << ExportPreset(ExportPreset::preset1280x720) << QSize(1000, 1000) << QSize(720, 720);
    // The height decides: 480 / 1080 × 1920 = 853.3, and the expected width is the even 854.
    QTest::addRow("medium fits 1080p")
        << ExportPreset(ExportPreset::mediumQuality) << QSize(1920, 1080) << QSize(854, 480);
    QTest::addRow("medium fits 4:3") << ExportPreset(ExportPreset::mediumQuality) << QSize(1440, 1080)
                                     << QSize(640, 480);
    QTest::addRow("medium keeps a tiny picture")
        << ExportPreset(ExportPreset::mediumQuality) << QSize(64, 48) << QSize(64, 48);
    // A default QSize is invalid, with both sides -1, and has to come back unchanged rather than
    // be scaled.
    QTest::addRow("no picture") << ExportPreset(ExportPreset::mediumQuality) << QSize() << QSize();
}

void VideoTranscoderTest::outputSize()
{
    QFETCH(ExportPreset, preset);
    QFETCH(QSize, source);
    QFETCH(QSize, expected);
    QCOMPARE(preset.outputSize(source), expected);
}

void VideoTranscoderTest::convertsToEachContainerAndPreset_data()
{
    // The rows read the clip members, so `initTestCase` must have filled them before this runs.
    QTest::addColumn<QString>("source");
    QTest::addColumn<OutputFormat>("format");
    // The target as a fraction of the source's size; negative for no target.
    QTest::addColumn<double>("targetRatio");
    QTest::addColumn<QSize>("expectedSize");
    QTest::addColumn<QString>("expectedBrand");

    QTest::addRow("mp4 highest") << m_clip << OutputFormat(OutputFormat::mp4) << -1.0 << QSize(320, 240)
                                 << QStringLiteral("mp42");
    // A major brand always has four characters, so the two trailing spaces belong to the value.
    // The ratio 0.9 is above 0.75 and therefore still selects the highest quality.
    QTest::addRow("mov highest") << m_clip << OutputFormat(OutputFormat::mov) << 0.9 << QSize(320, 240)
                                 << QStringLiteral("qt  ");
    QTest::addRow("m4v highest") << m_clip << OutputFormat(OutputFormat::m4v) << -1.0 << QSize(320, 240)
                                 << QStringLiteral("mp42");
    QTest::addRow("mp4 1920x1080") << m_wide << OutputFormat(OutputFormat::mp4) << 0.5 << QSize(1920, 960)
                                   << QStringLiteral("mp42");
    QTest::addRow("mov 1280x720") << m_wide << OutputFormat(OutputFormat::mov) << 0.3 << QSize(1280, 640)
                                  << QStringLiteral("qt  ");
    // 854 / 2000 = 0.427 gives a height of 427, which is odd, so 428 is expected.
    QTest::addRow("m4v medium") << m_wide << OutputFormat(OutputFormat::m4v) << 0.1 << QSize(854, 428)
                                << QStringLiteral("mp42");
    QTest::addRow("medium keeps a small picture")
        << m_clip << OutputFormat(OutputFormat::mp4) << 0.1 << QSize(320, 240) << QStringLiteral("mp42");
}

void VideoTranscoderTest::convertsToEachContainerAndPreset()
{
    QFETCH(QString, source);
    QFETCH(OutputFormat, format);
    QFETCH(double, targetRatio);
    QFETCH(QSize, expectedSize);
    QFETCH(QString, expectedBrand);

    const MediaItem item = videoItem(source);
    // The cast drops any fraction of a byte. The ratios in the table lie well away from the preset
    // limits, so this cannot move a row to another preset.
    const std::optional<qint64> target =
        targetRatio < 0 ? std::nullopt : std::optional<qint64>(qint64(item.originalBytes * targetRatio));
    const QString output =
        FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/result.") + format.fileExtension();
    ProgressLog progress;
    const ConversionOutcome outcome =
        VideoTranscoder::convertBlocking(item, format, output, target, progress.handler(), {});

    QCOMPARE(outcome.outputURL, output);
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    QVERIFY(outcome.outputURLs.isEmpty());
    const Probe result = probe(output);
    // ffprobe gives the same list of format names for MP4, MOV and M4V, so this shows only the
    // family; the major brand below tells QuickTime from the others.
    QVERIFY2(result.formatName.contains(u"mp4"), qPrintable(result.formatName));
    QCOMPARE(result.majorBrand, expectedBrand);
    // The order counts too: the video stream must come before the audio stream.
    QCOMPARE(result.codecs, (QStringList{QStringLiteral("h264"), QStringLiteral("aac")}));
    QCOMPARE(QSize(result.width, result.height), expectedSize);
    verifyProgress(progress.values);
    // Progress has to finish at exactly 1.0, not just close to it.
    QCOMPARE(progress.values.last(), 1.0);
}

void VideoTranscoderTest::convertsVideoWithoutAudio()
{
    const QString output = FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/silent.mov");
    const ConversionOutcome outcome = VideoTranscoder::convertBlocking(videoItem(m_silent), OutputFormat::mov,
                                                                       output, std::nullopt, {}, {});
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    const Probe result = probe(output);
    // The list must hold one codec only, so an added silent audio track would fail here.
    QCOMPARE(result.codecs, QStringList{QStringLiteral("h264")});
    QCOMPARE(QSize(result.width, result.height), QSize(64, 48));
}

void VideoTranscoderTest::keepsAFileThatTookTheOutputName()
{
    // A file that appeared under the chosen name after it was chosen is never replaced: the export
    // lands under the next free name.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("out"));
    const QString output = FixtureTree::writeFile(folder, QStringLiteral("taken.mp4"), "an older file");
    const ConversionOutcome outcome = VideoTranscoder::convertBlocking(videoItem(m_silent), OutputFormat::mp4,
                                                                       output, std::nullopt, {}, {});
    // The outcome has to name the file really written, since callers cannot rely on the path they
    // asked for.
    QCOMPARE(outcome.outputURL, folder + QStringLiteral("/taken-1.mp4"));
    QCOMPARE(probe(outcome.outputURL).codecs, QStringList{QStringLiteral("h264")});
    QFile kept(output);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("an older file"));
}

void VideoTranscoderTest::awkwardFileNames_data()
{
    // Each name holds characters that some layer may treat as syntax: quotes in a pipeline
    // description, `%d` in a numbered file pattern, brackets in a wildcard, or `#` and `?`, which
    // end the path of a URI when not escaped.
    QTest::addColumn<QString>("name");
    QTest::addRow("spaces") << QStringLiteral("my holiday clip");
    QTest::addRow("quotes") << QStringLiteral("it's \"the\" clip");
    QTest::addRow("percent") << QStringLiteral("clip %d 100%");
    QTest::addRow("leading dash") << QStringLiteral("-clip");
    QTest::addRow("brackets") << QStringLiteral("clip [1] (2) {3}");
    QTest::addRow("non-Latin") << QStringLiteral("видео 動画 ταινία");
    QTest::addRow("uri characters") << QStringLiteral("a#b?c&d=e;f");
}

void VideoTranscoderTest::awkwardFileNames()
{
    QFETCH(QString, name);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("awkward"));
    const QString input = folder + u'/' + name + QStringLiteral(".mp4");
    // Copying the clip gives the source the awkward name as well, so both reading and writing are
    // tried.
    QVERIFY(QFile::copy(m_silent, input));
    // The output goes into a folder that does not exist yet, with the same awkward name.
    const QString output = folder + u'/' + name + QStringLiteral("/") + name + QStringLiteral(".m4v");
    const ConversionOutcome outcome =
        VideoTranscoder::convertBlocking(videoItem(input), OutputFormat::m4v, output, std::nullopt, {}, {});
    QCOMPARE(outcome.outputURL, output);
    QCOMPARE(probe(output).codecs, QStringList{QStringLiteral("h264")});
}

void VideoTranscoderTest::awaitsThroughTheTask()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("out"));
    const ConversionOutcome outcome = QCoro::waitFor(VideoTranscoder::convert(
        videoItem(m_silent), OutputFormat::mp4, folder + QStringLiteral("/task.mp4"), std::nullopt, {}, {}));
    QVERIFY(outcome.outputBytes > 0);

    // The expected failure goes through `taskFailure` so that the exception ends inside a
    // coroutine and the wait can return.
    const std::optional<ConversionError> failure = QCoro::waitFor(
        taskFailure(VideoTranscoder::convert(videoItem(m_silent), OutputFormat::webm,
                                             folder + QStringLiteral("/task.webm"), std::nullopt, {}, {})));
    QCOMPARE(failure, ConversionError::unsupportedFormat(OutputFormat::webm));
}

void VideoTranscoderTest::refusesOtherFormatsBeforeTouchingFiles()
{
    // The extra level is left uncreated on purpose: if the export made the output folder before it
    // checked the format, the folder would exist at the end.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/not yet");
    const auto failure = conversionFailure([&] {
        VideoTranscoder::convertBlocking(videoItem(m_clip), OutputFormat::mkv,
                                         folder + QStringLiteral("/a.mkv"), std::nullopt, {}, {});
    });
    QCOMPARE(failure, ConversionError::unsupportedFormat(OutputFormat::mkv));
    // Reading through `failure` is valid here because the comparison above has already returned
    // from the test if it was empty.
    QCOMPARE(failure->errorDescription(), QStringLiteral("Cannot write MKV with the current engine."));
    QVERIFY(!QFileInfo::exists(folder));
}

void VideoTranscoderTest::badInput_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");

    const QString folder = FixtureTree::freshFolder(QStringLiteral("bad"));
    QTest::addRow("text renamed .mp4")
        << FixtureTree::writeFile(folder, QStringLiteral("notes.mp4"), "These are my notes, not a video.\n")
        << QStringLiteral("Could not read notes.mp4.");
    QTest::addRow("zero bytes") << FixtureTree::writeFile(folder, QStringLiteral("empty.mp4"), QByteArray())
                                << QStringLiteral("Could not read empty.mp4.");
    QFile clip(m_clip);
    QVERIFY(clip.open(QIODevice::ReadOnly));
    const QByteArray whole = clip.readAll();
    // ffmpeg writes the index at the end, so the first half holds media data without an index.
    QTest::addRow("truncated mp4") << FixtureTree::writeFile(folder, QStringLiteral("cut.mp4"),
                                                             whole.left(whole.size() / 2))
                                   << QStringLiteral("Could not read cut.mp4.");
    // With `+faststart` ffmpeg moves the index ahead of the media data, so cutting the file in
    // half keeps the index and loses only media.
    const QString indexFirst =
        makeClip(folder + QStringLiteral("/index-first.mp4"), QStringLiteral("64x48"), 2, 15, true,
                 {QStringLiteral("-movflags"), QStringLiteral("+faststart")});
    QFile indexed(indexFirst);
    QVERIFY(indexed.open(QIODevice::ReadOnly));
    const QByteArray indexedWhole = indexed.readAll();
    // With the index at the front, the first half decodes without an error and simply stops.
    QTest::addRow("truncated mp4, index first")
        << FixtureTree::writeFile(folder, QStringLiteral("cut short.mp4"),
                                  indexedWhole.left(indexedWhole.size() / 2))
        << QStringLiteral("Could not read cut short.mp4.");
    QTest::addRow("missing file") << folder + QStringLiteral("/gone.mp4")
                                  << QStringLiteral("Could not read gone.mp4.");
}

void VideoTranscoderTest::badInput()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const QString output = FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/bad.mp4");
    const auto failure = conversionFailure([&] {
        VideoTranscoder::convertBlocking(videoItem(input), OutputFormat::mp4, output, qint64(1000), {}, {});
    });
    // Must come before the description is read, since an export that wrongly succeeds leaves
    // `failure` empty.
    QVERIFY(failure);
    QCOMPARE(failure->errorDescription(), expected);
    QVERIFY(!QFileInfo::exists(output));
}

void VideoTranscoderTest::stopBeforeStartIsTheCancellationSignal()
{
    std::stop_source stop;
    stop.request_stop();
    const QString output = FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/never.mp4");
    // Checks the exception's type directly, which `conversionFailure` would lose by returning a
    // plain ConversionError.
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             VideoTranscoder::convertBlocking(videoItem(m_clip), OutputFormat::mp4, output,
                                                              std::nullopt, {}, stop.get_token()));
    QVERIFY(!QFileInfo::exists(output));
}

void VideoTranscoderTest::stopMidwayLeavesNothing()
{
    const QString output = FixtureTree::freshFolder(QStringLiteral("out")) + QStringLiteral("/stopped.mp4");
    std::stop_source stop;
    ProgressLog progress;
    const VideoTranscoder::ProgressHandler record = progress.handler();
    // The stop arrives from the exporting thread once real progress shows the pipeline is running.
    const auto onProgress = [&](double value) {
        // Recorded before the stop is requested, so the value that triggers the stop is in the log
        // too.
        record(value);
        // On the 60-second clip this is about three seconds in, which leaves most of the work
        // undone. Later calls may request the stop again; a stop source ignores repeats.
        if (value > 0.05) {
            stop.request_stop();
        }
    };
    const auto failure = conversionFailure([&] {
        VideoTranscoder::convertBlocking(videoItem(m_long), OutputFormat::mp4, output, std::nullopt,
                                         onProgress, stop.get_token());
    });
    QCOMPARE(failure, ConversionError::cancelled());
    QCOMPARE(failure->errorDescription(), QStringLiteral("Conversion cancelled."));
    QVERIFY(!QFileInfo::exists(output));
    verifyProgress(progress.values);
    // A stopped export must not report completion. Together with the missing output and the check
    // in `cleanup`, this shows that it ended early and left no working file.
    QVERIFY(progress.values.last() < 1.0);
}
