/*
 * Runs the converter against real ffmpeg and ffprobe processes and checks the files they leave
 * behind. initTestCase encodes a set of small clips once into a media folder; init gives each test
 * row a fresh output folder, and cleanup checks for temporary leftovers before removing it. The
 * tests call convert, extractMusic or probeMedia on one shared converter and then read the result
 * back with ffprobe, ffmpeg or plain file checks. The grain and HLG clips are made by the first
 * row that needs them and reused by later rows.
 */
#include "FFmpegConverterTest.h"

#include "ConversionError.h"
#include "FFmpegTestMedia.h"
#include "FixtureTree.h"
#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QStringEncoder>
#include <QTest>
#include <future>

// The test tables store each cell by its meta type, so these types must be declared before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(OutputFormat)
Q_DECLARE_METATYPE(PhotoCrop)
Q_DECLARE_METATYPE(std::optional<qint64>)

using FFmpegTestMedia::conversionErrorOf;
using FFmpegTestMedia::streamCodecs;
using FFmpegTestMedia::temporaryLeftovers;

namespace {

// Two generated inputs: a 64x48 picture at 10 frames a second and a tone, one second each. Each
// input takes exactly four arguments; the silent clip relies on that when it cuts the list after
// the fourth.
const QStringList kTestSource = {QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("testsrc2=s=64x48:r=10:d=1"),
                                 QStringLiteral("-f"), QStringLiteral("lavfi"),
                                 QStringLiteral("-i"), QStringLiteral("sine=d=1")};

// Splits at spaces and drops empty parts, so joined literals may end in a space. There is no
// quoting: an argument that itself contains a space, such as the path of "mp3 track.mkv", must be
// appended as its own list entry.
QStringList list(const char *line)
{
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// Collects progress reports from any thread.
class ProgressLog
{
public:
    // The returned function keeps a pointer to this log, so the log must outlive the conversion
    // that reports to it.
    FFmpegConverter::ProgressHandler handler()
    {
        return [this](double fraction) {
            const QMutexLocker locker(&m_mutex);
            m_values.append(fraction);
        };
    }
    // Hands out a copy taken under the lock, so the caller can walk the values without holding the
    // mutex.
    QList<double> values() const
    {
        const QMutexLocker locker(&m_mutex);
        return m_values;
    }

private:
    // Mutable because the const reader has to lock it too.
    mutable QMutex m_mutex;
    QList<double> m_values;
};

// Returns width and height joined by an x, such as "64x48". If ffprobe does not start or cannot
// read the file, the result is an empty string, which fails the caller's comparison instead of
// ending the test run.
QString pixelSize(const QString &path)
{
    QProcess probe;
    // In the output format p=0 leaves out the section name and s=x replaces the comma between the
    // two numbers. Each stream gets its own line, so the plain "64x48" form holds for a file with
    // one stream, such as a photo.
    probe.start(QStringLiteral("/usr/bin/ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("stream=width,height"), QStringLiteral("-of"), QStringLiteral("csv=p=0:s=x"),
                 path});
    probe.waitForFinished();
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// The first video stream as ffprobe describes it: pixel format, profile and colour tags.
QJsonObject videoStream(const QString &path)
{
    QProcess probe;
    // v:0 limits the report to the first video stream, so the array read below has one entry at
    // most.
    probe.start(QStringLiteral("/usr/bin/ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QStringLiteral("v:0"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    probe.waitForFinished();
    // Output that is not JSON gives a null document, and each step of this chain then yields an
    // empty value. A failed probe therefore ends as an empty object, whose fields read as empty
    // strings.
    const QJsonArray streams = QJsonDocument::fromJson(probe.readAllStandardOutput())
                                   .object()
                                   .value(QStringLiteral("streams"))
                                   .toArray();
    return streams.isEmpty() ? QJsonObject() : streams.first().toObject();
}

} // namespace

// Only usable once initTestCase has set the folder. It does not check that the file exists, and
// the missing file row of the music failures depends on that.
QString FFmpegConverterTest::media(const QString &name) const
{
    return m_media + u'/' + name;
}

// Builds the converter's input from a path alone, with the bare file name as the display path.
MediaItem FFmpegConverterTest::item(const QString &path) const
{
    MediaItem result;
    result.url = path;
    result.displayPath = QFileInfo(path).fileName();
    // The classifier decides between photo and video. A path it cannot place counts as video, so
    // such an item still goes down the video route.
    result.kind = MediaClassifier::kind(path).value_or(MediaKind::video);
    return result;
}

// Qt runs this once before all tests. A skip or a failed check here keeps the other tests from
// running, so a missing encoder shows up as one failure at the clip that needs it and not as many
// unrelated ones later.
void FFmpegConverterTest::initTestCase()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        QSKIP("ffmpeg is not installed");
    }
    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    QVERIFY(tools);
    // The converter can only be built once the tools are found, so the member stays empty until
    // here.
    m_converter.emplace(*tools, std::make_shared<ProcessRunner>());
    m_media = FixtureTree::freshFolder(QStringLiteral("media"));

    using FFmpegTestMedia::make;
    // -shortest ends the file when the shorter input runs out, so picture and tone stop together
    // and the clip stays close to one second, well inside the range that probeMedia accepts.
    const QStringList h264 = list("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -shortest");
    QVERIFY(make(kTestSource + h264 + QStringList{media(QStringLiteral("h264.mp4"))}));
    QVERIFY(make(kTestSource +
                 list("-c:v libx265 -preset ultrafast -x265-params log-level=error -tag:v hvc1 "
                      "-pix_fmt yuv420p -c:a aac -shortest") +
                 QStringList{media(QStringLiteral("hevc.mp4"))}));
    QVERIFY(make(kTestSource + list("-c:v libvpx-vp9 -deadline realtime -c:a libopus -shortest") +
                 QStringList{media(QStringLiteral("vp9.webm"))}));
    // The first four arguments are the picture input alone, so this clip gets no audio track.
    QVERIFY(make(kTestSource.mid(0, 4) + list("-c:v libx264 -preset ultrafast -pix_fmt yuv420p") +
                 QStringList{media(QStringLiteral("silent.mp4"))}));
    // The audio is MP3 already, which gives the music and mp4 tests a track that needs no new
    // encode.
    QVERIFY(make(kTestSource +
                 list("-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a libmp3lame -shortest") +
                 QStringList{media(QStringLiteral("mp3 track.mkv"))}));

    // The escapes are the UTF-8 bytes of "Grüße". The literal is split before the last e because a
    // hex escape swallows every hex digit that follows it: "\x9fe" would be read as one value. The
    // cue ends at 0.9 seconds, inside the one second clip.
    FixtureTree::writeFile(m_media, QStringLiteral("subs.srt"),
                           "1\n00:00:00,000 --> 00:00:00,900\nGr\xc3\xbc\xc3\x9f"
                           "e\n\n");
    // Input 0 is the clip and input 1 the subtitle text, and the -map options below refer to them
    // by those numbers. In each list -c copy comes first and the later -c:s overrides it for
    // subtitles only, so picture and sound are taken over as they are.
    const QStringList withSrt = {QStringLiteral("-i"), media(QStringLiteral("h264.mp4")),
                                 QStringLiteral("-i"), media(QStringLiteral("subs.srt"))};
    QVERIFY(make(withSrt + list("-map 0 -map 1 -c copy -c:s srt -metadata:s:s:0 language=eng") +
                 QStringList{media(QStringLiteral("subrip.mkv"))}));
    // The same track without a language tag, for the side file whose name then carries no
    // language.
    QVERIFY(make(withSrt + list("-map 0 -map 1 -c copy -c:s srt") +
                 QStringList{media(QStringLiteral("untagged.mkv"))}));
    QVERIFY(make(withSrt + list("-map 0 -map 1 -c copy -c:s ass") +
                 QStringList{media(QStringLiteral("ass.mkv"))}));
    QVERIFY(make(withSrt + list("-map 0 -map 1 -c copy -c:s mov_text -metadata:s:s:0 language=fra") +
                 QStringList{media(QStringLiteral("movtext.mp4"))}));
    // Mapping input 1 twice stores the same subtitle two times. Both copies are tagged eng, so
    // their side files would ask for the same name.
    QVERIFY(make(withSrt +
                 list("-map 0 -map 1 -map 1 -c copy -c:s srt -metadata:s:s:0 language=eng "
                      "-metadata:s:s:1 language=eng") +
                 QStringList{media(QStringLiteral("two english.mkv"))}));
    // Ten seconds of larger frames, so a conversion runs long enough to be stopped halfway.
    QVERIFY(make(
        list("-f lavfi -i testsrc2=s=640x360:r=25:d=10 -f lavfi -i sine=d=10 -c:v libx264 -preset ultrafast "
             "-pix_fmt yuv420p -c:a aac -shortest") +
        QStringList{media(QStringLiteral("long.mp4"))}));
    // The photo tests count on these 64 by 48 pixels: their expected sizes are derived from them.
    TestMedia::writeImage(media(QStringLiteral("photo.jpg")), 64, 48);
}

void FFmpegConverterTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("out"));
}

void FFmpegConverterTest::cleanup()
{
    // Checked before the folder goes: when the comparison fails, it returns from here and the
    // output of the failed row stays on disk to be looked at.
    QCOMPARE(temporaryLeftovers(), QStringList());
    QDir(m_out).removeRecursively();
}

void FFmpegConverterTest::probeMedia_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QStringList>("subtitles");
    // An empty language means that the tag is not checked for this row, not that the track has
    // none.
    QTest::addColumn<QString>("language");
    QTest::addRow("h264 aac") << "h264.mp4"
                              << "h264"
                              << "aac" << QStringList() << QString();
    QTest::addRow("hevc") << "hevc.mp4"
                          << "hevc"
                          << "aac" << QStringList() << QString();
    QTest::addRow("vp9 opus") << "vp9.webm"
                              << "vp9"
                              << "opus" << QStringList() << QString();
    QTest::addRow("no audio") << "silent.mp4"
                              << "h264" << QString() << QStringList() << QString();
    QTest::addRow("mp3 track") << "mp3 track.mkv"
                               << "h264"
                               << "mp3" << QStringList() << QString();
    QTest::addRow("subrip with language") << "subrip.mkv"
                                          << "h264"
                                          << "aac" << QStringList{"subrip"} << "eng";
    QTest::addRow("ass") << "ass.mkv"
                         << "h264"
                         << "aac" << QStringList{"ass"} << QString();
    QTest::addRow("mov_text") << "movtext.mp4"
                              << "h264"
                              << "aac" << QStringList{"mov_text"} << "fra";
}

void FFmpegConverterTest::probeMedia()
{
    QFETCH(QString, file);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    QFETCH(QStringList, subtitles);
    QFETCH(QString, language);
    const FFmpegProbe::Result probe = m_converter->probeMedia(media(file));
    // The clips last about one second. An exact comparison would be brittle, since audio frames
    // and container timing shift the length a little from codec to codec.
    QVERIFY(probe.duration > 0.5 && probe.duration < 1.5);
    // A missing codec is folded into an empty string, which is how the row without audio states
    // its expectation.
    QCOMPARE(probe.videoCodec.value_or(QString()), video);
    QCOMPARE(probe.audioCodec.value_or(QString()), audio);
    QCOMPARE(probe.subtitleCodecs(), subtitles);
    if (!language.isEmpty()) {
        // Taking the first element needs a non-empty list. The comparison of subtitle codecs above
        // has already ensured that, because the rows with a language also expect one codec.
        QCOMPARE(probe.subtitles.constFirst().language, std::optional<QString>(language));
    }
}

// The last two columns name the codecs expected in the result. Where the container can hold the
// source codecs and no goal is set, they equal those of the source; avi, mpeg and wmv each expect
// a codec pair of their own.
void FFmpegConverterTest::convertsVideo_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("audio");
    const std::optional<qint64> none;
    // A cell must have the very type of its column, and the row takes that type from the argument.
    // Hence the explicit OutputFormat around each enumerator and the typed empty optional in place
    // of std::nullopt; text literals have an overload that makes them QString.
    QTest::addRow("h264 copied into mov") << "h264.mp4" << OutputFormat(OutputFormat::mov) << none << "h264"
                                          << "aac";
    QTest::addRow("h264 to mp4 with a size goal")
        << "h264.mp4" << OutputFormat(OutputFormat::mp4) << std::optional<qint64>(200'000) << "h264"
        << "aac";
    QTest::addRow("hevc copied into mp4") << "hevc.mp4" << OutputFormat(OutputFormat::mp4) << none << "hevc"
                                          << "aac";
    QTest::addRow("hevc copied into mkv") << "hevc.mp4" << OutputFormat(OutputFormat::mkv) << none << "hevc"
                                          << "aac";
    QTest::addRow("vp9 copied into webm") << "vp9.webm" << OutputFormat(OutputFormat::webm) << none << "vp9"
                                          << "opus";
    QTest::addRow("h264 encoded to webm") << "h264.mp4" << OutputFormat(OutputFormat::webm) << none << "vp9"
                                          << "opus";
    QTest::addRow("vp9 encoded to m4v")
        << "vp9.webm" << OutputFormat(OutputFormat::m4v) << std::optional<qint64>(100'000) << "h264"
        << "aac";
    QTest::addRow("avi") << "h264.mp4" << OutputFormat(OutputFormat::avi) << none << "mpeg4"
                         << "mp3";
    QTest::addRow("mpeg") << "h264.mp4" << OutputFormat(OutputFormat::mpeg) << none << "mpeg2video"
                          << "mp2";
    QTest::addRow("wmv") << "h264.mp4" << OutputFormat(OutputFormat::wmv) << none << "wmv2"
                         << "wmav2";
    QTest::addRow("no audio") << "silent.mp4" << OutputFormat(OutputFormat::mov) << none << "h264"
                              << QString();
    QTest::addRow("mp3 track copied into mp4")
        << "mp3 track.mkv" << OutputFormat(OutputFormat::mp4) << none << "h264"
        << "mp3";
}

void FFmpegConverterTest::convertsVideo()
{
    QFETCH(QString, file);
    QFETCH(OutputFormat, format);
    QFETCH(std::optional<qint64>, target);
    QFETCH(QString, video);
    QFETCH(QString, audio);
    const QString output = m_out + QStringLiteral("/result.") + format.fileExtension();
    ProgressLog progress;
    const ConversionOutcome outcome = m_converter->convert(item(media(file)), format, output, target,
                                                           PhotoCrop::off, std::nullopt, progress.handler());
    QCOMPARE(outcome.outputURL, output);
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    // A conversion to one file is reported through outputURL alone, so the list must stay empty.
    QVERIFY(outcome.outputURLs.isEmpty());
    const QHash<QString, QStringList> streams = streamCodecs(output);
    // The whole list of codecs is compared, so a second video stream would fail the row just as a
    // wrong codec would.
    QCOMPARE(streams.value(QStringLiteral("video")), QStringList{video});
    QCOMPARE(streams.value(QStringLiteral("audio")), audio.isEmpty() ? QStringList() : QStringList{audio});
    const QList<double> values = progress.values();
    QVERIFY(!values.isEmpty());
    QCOMPARE(values.constLast(), 1.0);
    // Every report but the last must lie between 0 and 0.99, so completion is announced once, at
    // the very end. For 0.2, 0.99 and 1.0 the loop checks the first two values; a single report of
    // 1.0 skips it.
    for (qsizetype i = 0; i + 1 < values.size(); ++i) {
        QVERIFY(values[i] >= 0 && values[i] <= 0.99);
    }
    // Exactly one visible file may remain, so a side file or a partial result next to the output
    // fails the row.
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList{QFileInfo(output).fileName()});
}

void FFmpegConverterTest::reducedVideoLandsWithinItsGoal_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<qint64>("target");
    QTest::addRow("mp4") << OutputFormat(OutputFormat::mp4) << qint64(400'000);
    QTest::addRow("mkv") << OutputFormat(OutputFormat::mkv) << qint64(400'000);
    QTest::addRow("mov, a tighter goal") << OutputFormat(OutputFormat::mov) << qint64(250'000);
}

void FFmpegConverterTest::reducedVideoLandsWithinItsGoal()
{
    QFETCH(OutputFormat, format);
    QFETCH(qint64, target);
    // Six seconds of a moving pattern under grain, with a tone: far larger than the goal.
    const QString source = media(QStringLiteral("grain.mp4"));
    // Noise compresses badly and -qp 16 fixes the quality instead of the bit rate, which makes the
    // file big. Anyone who changes the source must keep it above 1,600,000 bytes, four times the
    // largest goal in the table, or the size check below fails.
    if (!QFileInfo::exists(source)) {
        QVERIFY(FFmpegTestMedia::make(
            list("-f lavfi -i testsrc2=s=640x360:r=30:d=6,noise=alls=6:allf=t -f lavfi -i "
                 "sine=frequency=330:d=6 "
                 "-c:v libx264 -preset ultrafast -qp 16 -pix_fmt yuv420p -c:a aac -b:a 192k -shortest") +
            QStringList{source}));
    }
    // A precondition of the test itself: a source close to the goal could meet it almost
    // untouched, and landing within the goal would then prove little.
    QVERIFY(QFileInfo(source).size() > 4 * target);
    const QString output = m_out + QStringLiteral("/small.") + format.fileExtension();
    ProgressLog progress;
    const ConversionOutcome outcome = m_converter->convert(item(source), format, output, target,
                                                           PhotoCrop::off, std::nullopt, progress.handler());
    // The result may not exceed the goal but must use at least 97 percent of it. For 400,000 bytes
    // it has to lie between 388,000 and 400,000, for 250,000 between 242,500 and 250,000. The
    // lower bound catches an encode that gives away quality by aiming too low.
    QVERIFY2(outcome.outputBytes <= target, qPrintable(QString::number(outcome.outputBytes)));
    QVERIFY2(outcome.outputBytes >= qint64(0.97 * double(target)),
             qPrintable(QString::number(outcome.outputBytes)));
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    QCOMPARE(streamCodecs(output).value(QStringLiteral("audio")), QStringList{QStringLiteral("aac")});
    // One bar for the audio, the encode and any correction: it only fills.
    const QList<double> values = progress.values();
    // Equal neighbours pass, a single step back fails.
    QVERIFY(std::is_sorted(values.cbegin(), values.cend()));
    QCOMPARE(values.constLast(), 1.0);
    // Hidden files are listed as well, so a trial encode left under a dot name would be found.
    QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(output).fileName()});
}

// Each row expects the subtitle in one place: inside the output, with the codec named in the third
// column, or beside it, under the file name in the fourth. The side file takes the output's base
// name, then the language if the track has a tag, then srt.
void FFmpegConverterTest::keepsOrWritesSubtitles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QStringList>("embedded");
    QTest::addColumn<QStringList>("sidecars");
    QTest::addRow("subrip kept in mp4 as mov_text")
        << "subrip.mkv" << OutputFormat(OutputFormat::mp4) << QStringList{"mov_text"} << QStringList();
    QTest::addRow("subrip to avi as a side file")
        << "subrip.mkv" << OutputFormat(OutputFormat::avi) << QStringList() << QStringList{"Movie.eng.srt"};
    QTest::addRow("untagged subrip to wmv")
        << "untagged.mkv" << OutputFormat(OutputFormat::wmv) << QStringList() << QStringList{"Movie.srt"};
    QTest::addRow("ass into webm as webvtt")
        << "ass.mkv" << OutputFormat(OutputFormat::webm) << QStringList{"webvtt"} << QStringList();
    // Matroska cannot hold mov_text: the copy with subtitles fails, the copy without them stands,
    // and the stream is written next to it as SubRip.
    QTest::addRow("mov_text that mkv cannot hold")
        << "movtext.mp4" << OutputFormat(OutputFormat::mkv) << QStringList() << QStringList{"Movie.fra.srt"};
}

void FFmpegConverterTest::keepsOrWritesSubtitles()
{
    QFETCH(QString, file);
    QFETCH(OutputFormat, format);
    QFETCH(QStringList, embedded);
    QFETCH(QStringList, sidecars);
    const QString output = m_out + QStringLiteral("/Movie.") + format.fileExtension();
    // The empty braces pass no progress function, so these rows also cover a conversion that
    // nobody follows.
    m_converter->convert(item(media(file)), format, output, std::nullopt, PhotoCrop::off, std::nullopt, {});
    QCOMPARE(streamCodecs(output).value(QStringLiteral("subtitle")), embedded);
    // The folder must hold exactly the side files and the video. The list is sorted because
    // entryList returns the names in order, and an unexpected extra file fails the comparison too.
    QStringList expectedFiles = sidecars;
    expectedFiles.append(QFileInfo(output).fileName());
    expectedFiles.sort();
    QCOMPARE(QDir(m_out).entryList(QDir::Files, QDir::Name), expectedFiles);
    for (const QString &sidecar : sidecars) {
        QFile text(m_out + u'/' + sidecar);
        QVERIFY(text.open(QIODevice::ReadOnly));
        // The umlaut and the sharp s only survive if the text was written as UTF-8, so this checks
        // the content and not just that a file is there.
        QVERIFY(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Grüße")));
    }
}

void FFmpegConverterTest::sidecarsOfOneLanguageGetDistinctNames()
{
    const QString output = m_out + QStringLiteral("/Movie.avi");
    m_converter->convert(item(media(QStringLiteral("two english.mkv"))), OutputFormat::avi, output,
                         std::nullopt, PhotoCrop::off, std::nullopt, {});
    // Both tracks are tagged eng, so one keeps the plain name and the other gets "-1" after the
    // language. The numbered file is listed first because a hyphen sorts before a dot.
    QCOMPARE(QDir(m_out).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("Movie.avi"), QStringLiteral("Movie.eng-1.srt"),
                          QStringLiteral("Movie.eng.srt")}));
    // The numbered file must have content; a name that was merely reserved is not enough.
    QVERIFY(QFileInfo(m_out + QStringLiteral("/Movie.eng-1.srt")).size() > 0);
}

void FFmpegConverterTest::sidecarNeverOverwritesAFile()
{
    // Takes the very name the side file would get before the converter runs. The old bytes must
    // survive and the subtitle must move on to the numbered name.
    const QString existing = FixtureTree::writeFile(m_out, QStringLiteral("Movie.eng.srt"), "mine");
    const QString output = m_out + QStringLiteral("/Movie.avi");
    m_converter->convert(item(media(QStringLiteral("subrip.mkv"))), OutputFormat::avi, output, std::nullopt,
                         PhotoCrop::off, std::nullopt, {});
    QFile mine(existing);
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("mine"));
    QVERIFY(QFileInfo(m_out + QStringLiteral("/Movie.eng-1.srt")).size() > 0);
}

// The same SubRip file goes into each container, and the last column shows what it becomes there:
// mov_text in the mp4 family, subrip in mkv, webvtt in webm.
void FFmpegConverterTest::addsSubtitle_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addRow("srt into h264 mp4")
        << "h264.mp4" << OutputFormat(OutputFormat::mp4) << QStringList{"mov_text"};
    QTest::addRow("srt into mkv") << "h264.mp4" << OutputFormat(OutputFormat::mkv) << QStringList{"subrip"};
    QTest::addRow("srt into webm") << "vp9.webm" << OutputFormat(OutputFormat::webm) << QStringList{"webvtt"};
    // The source already holds one mov_text track. Two are expected, so the added subtitle joins
    // the old one and does not replace it.
    QTest::addRow("kept next to an existing one")
        << "movtext.mp4" << OutputFormat(OutputFormat::mov) << QStringList{"mov_text", "mov_text"};
}

void FFmpegConverterTest::addsSubtitle()
{
    QFETCH(QString, file);
    QFETCH(OutputFormat, format);
    QFETCH(QStringList, subtitles);
    const QString output = m_out + QStringLiteral("/with subtitle.") + format.fileExtension();
    m_converter->convert(item(media(file)), format, output, std::nullopt, PhotoCrop::off,
                         media(QStringLiteral("subs.srt")), {});
    const QHash<QString, QStringList> streams = streamCodecs(output);
    QCOMPARE(streams.value(QStringLiteral("subtitle")), subtitles);
    // The subtitle arrives as a second input; this makes sure the picture is still present exactly
    // once.
    QCOMPARE(streams.value(QStringLiteral("video")).size(), 1);
}

void FFmpegConverterTest::subtitleInAnyEncodingKeepsItsText_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QString>("text");
    // Long enough for the detector to tell the legacy code pages apart, as real files are.
    const QString western = QStringLiteral("Grüße aus Köln, déjà vu à la française, señor!\n"
                                           "Où est le café? Très bien, merci. Ça va très bien.");
    const QString cyrillic = QStringLiteral("Привет, как дела? Всё хорошо, спасибо.\n"
                                            "Мы идём в кино сегодня вечером, ты с нами?");
    QTest::addRow("utf-8") << QByteArray("UTF-8") << western;
    QTest::addRow("utf-8 with mark") << QByteArray("UTF-8 BOM") << western;
    QTest::addRow("utf-16 le") << QByteArray("UTF-16LE") << western;
    QTest::addRow("utf-16 be") << QByteArray("UTF-16BE") << cyrillic;
    QTest::addRow("utf-32 le") << QByteArray("UTF-32LE") << western;
    QTest::addRow("utf-32 be") << QByteArray("UTF-32BE") << cyrillic;
    QTest::addRow("windows-1252") << QByteArray("windows-1252") << western;
    QTest::addRow("windows-1251") << QByteArray("windows-1251") << cyrillic;
}

void FFmpegConverterTest::subtitleInAnyEncodingKeepsItsText()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, text);
    const QString srt = QStringLiteral("1\n00:00:00,000 --> 00:00:00,900\n") + text + QStringLiteral("\n\n");
    QByteArray bytes;
    if (encoding == "UTF-8 BOM") {
        bytes = "\xEF\xBB\xBF" + srt.toUtf8();
    } else {
        // Qt knows the Unicode encodings by an enum value. The Windows code pages have none, so
        // their encoder is looked up by name, which works only if Qt was built with support for
        // them; isValid below catches a Qt without it.
        const std::optional<QStringConverter::Encoding> unicode =
            QStringConverter::encodingForName(encoding.constData());
        // WriteBom puts a byte-order mark in front of the Unicode encodings. The code page rows
        // carry no mark and have to be recognised from their bytes alone.
        QStringEncoder encoder = unicode ? QStringEncoder(*unicode, QStringConverter::Flag::WriteBom)
                                         : QStringEncoder(encoding.constData());
        QVERIFY(encoder.isValid());
        bytes = encoder.encode(srt);
        // Guards the test's own input: letters that the chosen encoding cannot express should be
        // noticed here and not look like a converter error later. This is why the Cyrillic text is
        // not paired with windows-1252.
        QVERIFY(!encoder.hasError());
    }
    const QString subtitle = FixtureTree::writeFile(m_media, QStringLiteral("encoded.srt"), bytes);
    const QString output = m_out + QStringLiteral("/with subtitle.mkv");
    m_converter->convert(item(media(QStringLiteral("h264.mp4"))), OutputFormat::mkv, output, std::nullopt,
                         PhotoCrop::off, subtitle, {});

    // The attached track, read back as SubRip, holds the text with every accent.
    QProcess extract;
    extract.start(QStringLiteral("/usr/bin/ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), output,
                   QStringLiteral("-map"), QStringLiteral("0:s:0"), QStringLiteral("-f"),
                   QStringLiteral("srt"), QStringLiteral("-")});
    QVERIFY(extract.waitForFinished());
    const QString track = QString::fromUtf8(extract.readAllStandardOutput());
    // Compared line by line, because ffmpeg writes the cue anew and may choose other line endings
    // than the source had.
    for (const QString &line : text.split(u'\n')) {
        QVERIFY2(track.contains(line), qPrintable(track));
    }
}

void FFmpegConverterTest::hdrVideoIsToneMappedWhereItCannotStay_data()
{
    QTest::addColumn<OutputFormat>("format");
    // A goal of 0 stands for no goal and is turned into an empty optional at the call.
    QTest::addColumn<qint64>("goal");
    QTest::addColumn<QString>("pixelFormat");
    QTest::addColumn<QString>("transfer");
    // AVI holds no colour tags; its 8-bit picture must already be tone-mapped. MPEG and MP4 say BT.709.
    QTest::addRow("avi") << OutputFormat(OutputFormat::avi) << qint64(0) << "yuv420p"
                         << "";
    QTest::addRow("mpeg") << OutputFormat(OutputFormat::mpeg) << qint64(0) << "yuv420p"
                          << "bt709";
    QTest::addRow("mp4 within a goal") << OutputFormat(OutputFormat::mp4) << qint64(200'000) << "yuv420p"
                                       << "bt709";
    // Without a goal the HEVC stream can be copied into mkv, so the ten bits and the HLG transfer
    // must both come through unchanged.
    QTest::addRow("mkv copy keeps hdr") << OutputFormat(OutputFormat::mkv) << qint64(0) << "yuv420p10le"
                                        << "arib-std-b67";
}

void FFmpegConverterTest::hdrVideoIsToneMappedWhereItCannotStay()
{
    QFETCH(OutputFormat, format);
    QFETCH(qint64, goal);
    QFETCH(QString, pixelFormat);
    QFETCH(QString, transfer);
    // A phone's HLG clip: HEVC Main 10 in BT.2020.
    const QString hlg = media(QStringLiteral("hlg.mp4"));
    if (!QFileInfo::exists(hlg)) {
        // The colour description is given both in the x265 parameters and as ffmpeg options; the
        // two have to be changed together or the clip would contradict itself.
        QVERIFY(FFmpegTestMedia::make(
            list(
                "-f lavfi -i testsrc2=size=128x72:rate=10:d=1 -pix_fmt yuv420p10le -c:v libx265 -preset "
                "ultrafast -x265-params log-level=error:colorprim=bt2020:transfer=arib-std-b67:colormatrix="
                "bt2020nc -color_primaries bt2020 -color_trc arib-std-b67 -colorspace bt2020nc -tag:v hvc1") +
            QStringList{hlg}));
    }
    const QString output = m_out + QStringLiteral("/hdr.") + format.fileExtension();
    m_converter->convert(item(hlg), format, output, goal > 0 ? std::optional<qint64>(goal) : std::nullopt,
                         PhotoCrop::off, std::nullopt, {});
    const QJsonObject stream = videoStream(output);
    QCOMPARE(stream.value(QStringLiteral("pix_fmt")).toString(), pixelFormat);
    // A field that ffprobe leaves out reads as an empty string, which is what the avi row expects
    // for its transfer.
    QCOMPARE(stream.value(QStringLiteral("color_transfer")).toString(), transfer);
    // High 10 is the ten-bit profile of H.264, which many players cannot decode. The copied HEVC
    // stream reports a Main 10 profile and passes.
    QVERIFY(stream.value(QStringLiteral("profile")).toString() != u"High 10");
}

void FFmpegConverterTest::undecodableSubtitleIsRefused()
{
    // Bytes of no text encoding: NULs between random bytes, with no byte-order mark.
    QByteArray bytes = "1\n00:00:00,000 --> 00:00:00,900\n";
    // Each round adds one byte from 0x80 upwards and a NUL: 0x80 for i = 0, 0xA5 for i = 1, and
    // 0x94 for i = 4, where 148 wraps to 20. As 37 and 128 share no factor, the 64 values all
    // differ, and being computed they are the same in every run.
    for (int i = 0; i < 64; ++i) {
        bytes += char(0x80 + (i * 37) % 128);
        bytes += '\0';
    }
    FixtureTree::writeFile(m_media, QStringLiteral("binary.srt"), bytes);
    const QString output = m_out + QStringLiteral("/with subtitle.mp4");
    const auto error = conversionErrorOf([&] {
        m_converter->convert(item(media(QStringLiteral("h264.mp4"))), OutputFormat::mp4, output, std::nullopt,
                             PhotoCrop::off, media(QStringLiteral("binary.srt")), {});
    });
    // Has to come before the error is read: if nothing was thrown there is no error to point to.
    QVERIFY(error);
    QCOMPARE(error->errorDescription(),
             QStringLiteral("The subtitle file binary.srt is not saved as UTF-8 text."));
    // A refused subtitle must stop the whole conversion; an output without the subtitle would hide
    // the problem.
    QVERIFY(!QFile::exists(output));
}

void FFmpegConverterTest::extractsMusic_data()
{
    QTest::addColumn<QString>("file");
    QTest::addRow("aac encoded") << "h264.mp4";
    QTest::addRow("mp3 copied") << "mp3 track.mkv";
    QTest::addRow("opus encoded") << "vp9.webm";
}

void FFmpegConverterTest::extractsMusic()
{
    QFETCH(QString, file);
    // Neither nested nor folder exists yet, since the output folder is fresh, so the converter has
    // to create both.
    const QString output = m_out + QStringLiteral("/nested/folder/music.mp3");
    ProgressLog progress;
    const ConversionOutcome outcome =
        m_converter->extractMusic(item(media(file)), output, progress.handler());
    QCOMPARE(outcome.outputURL, output);
    QVERIFY(outcome.outputBytes > 0);
    const QHash<QString, QStringList> streams = streamCodecs(output);
    // Each row expects MP3, whether the source track was AAC, Opus or MP3 already.
    QCOMPARE(streams.value(QStringLiteral("audio")), QStringList{QStringLiteral("mp3")});
    QCOMPARE(streams.value(QStringLiteral("video")), QStringList());
    QCOMPARE(progress.values().constLast(), 1.0);
}

// Three separate reasons to fail, each with its own sentence: a video without an audio track, an
// item of the wrong kind, and a path with no file behind it.
void FFmpegConverterTest::musicFailures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addRow("video without audio") << "silent.mp4"
                                         << "This video has no audio.";
    QTest::addRow("a photo") << "photo.jpg"
                             << "Music can only be extracted from a video.";
    QTest::addRow("missing file") << "gone.mp4"
                                  << "Could not read gone.mp4.";
}

void FFmpegConverterTest::musicFailures()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString output = m_out + QStringLiteral("/music.mp3");
    const auto error = conversionErrorOf([&] { m_converter->extractMusic(item(media(file)), output, {}); });
    QVERIFY(error);
    // The sentence is compared word for word, so a change to the wording in the converter has to
    // be made here as well.
    QCOMPARE(error->errorDescription(), message);
    QVERIFY(!QFile::exists(output));
}

void FFmpegConverterTest::badInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("contents");
    // Qt calls this after initTestCase, so the clip is already there to be read.
    QFile real(media(QStringLiteral("h264.mp4")));
    real.open(QIODevice::ReadOnly);
    const QByteArray whole = real.readAll();
    QTest::addRow("text renamed .mp4") << "notes.mp4" << QByteArray("just some text, not a video\n");
    QTest::addRow("zero bytes") << "empty.mov" << QByteArray();
    // By default ffmpeg writes the index of an mp4 at the end of the file. The first third
    // therefore begins like a video but lacks what is needed to read its streams.
    QTest::addRow("truncated mp4") << "cut.mp4" << whole.left(whole.size() / 3);
}

void FFmpegConverterTest::badInput()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, contents);
    // The input sits in a subfolder of the output folder, apart from the result, and goes away
    // with it in cleanup.
    const QString input = FixtureTree::writeFile(m_out, QStringLiteral("in/") + name, contents);
    const QString output = m_out + QStringLiteral("/result.mkv");
    const auto error = conversionErrorOf([&] {
        m_converter->convert(item(input), OutputFormat::mkv, output, std::nullopt, PhotoCrop::off,
                             std::nullopt, {});
    });
    QVERIFY(error);
    // A broken input must count as a failure; reported as cancelled, it would look like the user's
    // own choice.
    QVERIFY(error->errorCase() != ConversionError::Case::cancelled);
    // ffprobe's own sentence names the file it could not read.
    QVERIFY2(error->errorDescription().contains(name), qPrintable(error->errorDescription()));
    QVERIFY(!QFile::exists(output));
}

// Names with characters that a shell, ffmpeg's option parser, its numbered image patterns or its
// filter syntax would read as something other than plain text.
void FFmpegConverterTest::awkwardNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addRow("spaces") << "my holiday clip";
    QTest::addRow("quotes") << "it's \"quoted\"";
    QTest::addRow("percent") << "100% done";
    QTest::addRow("percent d") << "clip%d%03d";
    QTest::addRow("leading dash") << "-y -i clip";
    QTest::addRow("brackets") << "[draft] (1) {x}";
    QTest::addRow("non-Latin letters") << "Ünïcödé 日本語 клип";
}

void FFmpegConverterTest::awkwardNames()
{
    QFETCH(QString, name);
    // Folder and files share the name, so the awkward characters appear both in the middle of a
    // path and at its end.
    const QString folder = m_out + u'/' + name;
    QVERIFY(QDir().mkpath(folder));
    const QString input = folder + u'/' + name + QStringLiteral(".mkv");
    QVERIFY(QFile::copy(media(QStringLiteral("subrip.mkv")), input));

    // Video to a container that needs a side file for the subtitle.
    const QString output = folder + u'/' + name + QStringLiteral(" out.avi");
    m_converter->convert(item(input), OutputFormat::avi, output, std::nullopt, PhotoCrop::off, std::nullopt,
                         {});
    QVERIFY(QFileInfo(output).size() > 0);
    QVERIFY(QFileInfo(folder + u'/' + name + QStringLiteral(" out.eng.srt")).size() > 0);

    // An external subtitle file with the same kind of name.
    const QString subtitle = folder + u'/' + name + QStringLiteral(".srt");
    QVERIFY(QFile::copy(media(QStringLiteral("subs.srt")), subtitle));
    const QString withSubtitle = folder + u'/' + name + QStringLiteral(" sub.mp4");
    m_converter->convert(item(input), OutputFormat::mp4, withSubtitle, std::nullopt, PhotoCrop::off, subtitle,
                         {});
    // The input brings one subtitle track of its own and the external file adds another, hence
    // two.
    QCOMPARE(streamCodecs(withSubtitle).value(QStringLiteral("subtitle")),
             (QStringList{"mov_text", "mov_text"}));

    // Music and a photo.
    const QString music = folder + u'/' + name + QStringLiteral(".mp3");
    m_converter->extractMusic(item(input), music, {});
    QVERIFY(QFileInfo(music).size() > 0);
    const QString photo = folder + u'/' + name + QStringLiteral(".jpg");
    QVERIFY(QFile::copy(media(QStringLiteral("photo.jpg")), photo));
    const QString png = folder + u'/' + name + QStringLiteral(".png");
    m_converter->convert(item(photo), OutputFormat::png, png, std::nullopt, PhotoCrop::off, std::nullopt, {});
    // The unchanged size shows that this very photo was read, which matters most for the name with
    // %d in it.
    QCOMPARE(pixelSize(png), QStringLiteral("64x48"));
}

void FFmpegConverterTest::photoWithPercentDReadsThatFile()
{
    // ffmpeg would read "shot%d.jpg" as the sequence shot0.jpg, shot1.jpg, …: a decoy of another
    // size stands where that sequence starts.
    const QString folder = m_out + QStringLiteral("/photos");
    QDir().mkpath(folder);
    TestMedia::writeImage(folder + QStringLiteral("/shot1.jpg"), 32, 24);
    TestMedia::writeImage(folder + QStringLiteral("/shot%d.jpg"), 64, 48);
    const QString output = folder + QStringLiteral("/converted.png");
    m_converter->convert(item(folder + QStringLiteral("/shot%d.jpg")), OutputFormat::png, output,
                         std::nullopt, PhotoCrop::off, std::nullopt, {});
    // A result of 32x24 would mean that the name was taken as a pattern and the decoy was read.
    QCOMPARE(pixelSize(output), QStringLiteral("64x48"));

    // With a size goal and a crop the same file is read for every probe encode.
    const QString small = folder + QStringLiteral("/small.jpg");
    m_converter->convert(item(folder + QStringLiteral("/shot%d.jpg")), OutputFormat::jpeg, small,
                         std::optional<qint64>(100'000), PhotoCrop::oneToOne, std::nullopt, {});
    // The square crop keeps the shorter side, so 64x48 becomes 48x48; the decoy would have given
    // 24x24.
    QCOMPARE(pixelSize(small), QStringLiteral("48x48"));
}

void FFmpegConverterTest::convertsPhotos_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::addColumn<PhotoCrop>("crop");
    QTest::addColumn<QString>("size");
    const std::optional<qint64> none;
    QTest::addRow("webp") << OutputFormat(OutputFormat::webp) << none << PhotoCrop(PhotoCrop::off) << "64x48";
    // The square is as large as the shorter side allows, so 48 pixels remain of the 64 in width.
    QTest::addRow("bmp cropped square")
        << OutputFormat(OutputFormat::bmp) << none << PhotoCrop(PhotoCrop::oneToOne) << "48x48";
    QTest::addRow("jpeg within a roomy goal")
        << OutputFormat(OutputFormat::jpeg) << std::optional<qint64>(50'000) << PhotoCrop(PhotoCrop::off)
        << "64x48";
    // No encode fits 200 bytes: the closest one, shrunk five times, is kept.
    QTest::addRow("png goal out of reach") << OutputFormat(OutputFormat::png) << std::optional<qint64>(200)
                                           << PhotoCrop(PhotoCrop::off) << "23x17";
}

void FFmpegConverterTest::convertsPhotos()
{
    QFETCH(OutputFormat, format);
    QFETCH(std::optional<qint64>, target);
    QFETCH(PhotoCrop, crop);
    QFETCH(QString, size);
    const QString output = m_out + QStringLiteral("/photo.") + format.fileExtension();
    ProgressLog progress;
    const ConversionOutcome outcome =
        m_converter->convert(item(media(QStringLiteral("photo.jpg"))), format, output, target, crop,
                             std::nullopt, progress.handler());
    QCOMPARE(outcome.outputBytes, QFileInfo(output).size());
    QCOMPARE(pixelSize(output), size);
    // The limit is only enforced for goals of 50,000 bytes and up. The row with 200 bytes is
    // expected to miss its goal, and the comparison of pixel sizes above covers it instead.
    if (target && *target >= 50'000) {
        QVERIFY(outcome.outputBytes <= *target);
    }
    QCOMPARE(progress.values().constLast(), 1.0);
}

// A conversion can be ended in two ways, by the stop token given to convert or by a call to
// cancel, and both must leave the same state behind.
void FFmpegConverterTest::stopReallyStops_data()
{
    QTest::addColumn<bool>("throughToken");
    QTest::addRow("stop token") << true;
    QTest::addRow("cancel()") << false;
}

void FFmpegConverterTest::stopReallyStops()
{
    QFETCH(bool, throughToken);
    const QString output = m_out + QStringLiteral("/stopped.webm");
    // The order of these locals matters. The future from std::async waits in its destructor, and
    // as the last one declared it is destroyed first. If a check below returns early, the thread
    // still ends before the objects it refers to are gone.
    std::stop_source source;
    std::promise<void> running;
    std::atomic<bool> once = true;
    auto onProgress = [&](double) {
        // Only the first report finds true here. Setting the promise a second time would throw,
        // and the flag is atomic because reports may come from another thread than the test's.
        if (once.exchange(false)) {
            running.set_value();
        }
    };
    auto conversion = std::async(std::launch::async, [&] {
        return conversionErrorOf([&] {
            // Ten seconds of H.264 have to be encoded anew for webm, which leaves time to stop the
            // encode while it is running.
            m_converter->convert(item(media(QStringLiteral("long.mp4"))), OutputFormat::webm, output,
                                 std::optional<qint64>(500'000), PhotoCrop::off, std::nullopt, onProgress,
                                 source.get_token());
        });
    });
    // Waits for the first progress report, so the stop hits a conversion at work and not one that
    // has yet to start.
    running.get_future().wait();
    // Without this check the later one for no remaining processes could pass simply because none
    // was ever running.
    QVERIFY(!FFmpegTestMedia::childProcesses(QStringLiteral("ffmpeg")).isEmpty());
    if (throughToken) {
        source.request_stop();
    } else {
        // Called from the test's thread while convert is still busy in the other one, so cancel
        // has to work across threads.
        m_converter->cancel();
    }
    // Blocks until convert has ended, so the checks that follow see the final state.
    const auto error = conversion.get();
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::cancelled());
    // Once convert has returned, its ffmpeg process must be gone and not merely asked to end.
    QCOMPARE(FFmpegTestMedia::childProcesses(QStringLiteral("ffmpeg")), QStringList());
    QVERIFY(!QFile::exists(output));
    // Nothing may be left in the folder under another name either, such as a half-written file.
    QCOMPARE(QDir(m_out).entryList(QDir::Files), QStringList());
}
