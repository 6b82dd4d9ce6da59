/*
 * Checks how an ffmpeg and ffprobe pair is picked from lists of candidate paths, and how ffprobe's
 * JSON output becomes a Result. The locator tests build small folders of shell scripts, symbolic
 * links and altered ELF headers, then compare the chosen paths and version line. They share one
 * folder made at the start, so each test keeps to names of its own. The parser tests need no
 * program at all: a table pairs each text with the expected result.
 */
#include "FFmpegLocatorTest.h"

#include "FFmpegLocator.h"
#include "FFmpegProbe.h"
#include "FFmpegTestMedia.h"
#include "FixtureTree.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Lets an optional result travel through the QVariant-based columns of parse_data, where an empty
// one stands for text the parser must refuse.
Q_DECLARE_METATYPE(std::optional<FFmpegProbe::Result>)

using FFmpegTestMedia::writeProgram;

namespace {

// A stand-in program: a script, so never a build for this machine.
QString scriptIn(const QString &folder, const QString &name,
                 const QByteArray &versionLine = "fake ffmpeg 1.0")
{
    // mkpath also succeeds when the folder is already there, so ffmpeg and ffprobe can be put into
    // one folder by two calls.
    QDir().mkpath(folder);
    // The version line ends up between single quotes in the shell script, so it must not contain a
    // single quote itself. The script ignores its arguments and prints the same line however it is
    // started.
    return writeProgram(folder + u'/' + name, "#!/bin/sh\necho '" + versionLine + "'\n");
}

// Returns the path of the link and not of its target, so a test can tell whether the locator
// reports the candidate as given. QFile::link does not replace an existing file, so the name must
// still be free in that folder.
QString linkIn(const QString &folder, const QString &name, const QString &target)
{
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name;
    QFile::link(target, path);
    return path;
}

// An ELF header whose machine field differs from this executable's.
QString foreignElf(const QString &path)
{
    // On Linux this path leads to the running test program, which gives a header that is valid for
    // this machine whatever the architecture.
    QFile self(QStringLiteral("/proc/self/exe"));
    self.open(QIODevice::ReadOnly);
    // 64 bytes is the whole header of a 64-bit ELF file; the machine field is the two bytes at
    // offset 18.
    QByteArray header = self.read(64);
    // One step is enough to name another machine: on x86-64 the low byte 62 becomes 63, while the
    // rest of the header still matches this executable.
    header[18] = static_cast<char>(header[18] + 1);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(header);
    file.close();
    // The file is executable but holds no code after its header. It also loses its write
    // permission, so a path is meant for one call.
    file.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    return path;
}

// Sets just the fields that most rows of parse_data vary; rotation and the tag lists keep their
// defaults until the caller fills them.
FFmpegProbe::Result result(double duration, std::optional<QString> video, std::optional<QString> audio,
                           QList<FFmpegProbe::SubtitleStream> subtitles = {})
{
    FFmpegProbe::Result probe;
    probe.duration = duration;
    probe.videoCodec = std::move(video);
    probe.audioCodec = std::move(audio);
    probe.subtitles = std::move(subtitles);
    return probe;
}

// Works on its own copy of the probe and replaces the stream tags alone, leaving the video tags as
// they were.
FFmpegProbe::Result withStreamTags(FFmpegProbe::Result probe, const QList<FFmpegProbe::Tag> &tags)
{
    probe.streamTags = tags;
    return probe;
}

} // namespace

void FFmpegLocatorTest::initTestCase()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("locator"));
}

// The first call relies on the sandbox variable being absent from the environment in which the
// tests run.
void FFmpegLocatorTest::defaultCandidatesFollowTheSandbox()
{
    const FFmpegLocator::Candidates outside = FFmpegLocator::defaultCandidates();
    // Three places are common to both cases and two system paths follow them, so mid(3) below
    // checks those last two and their order.
    QCOMPARE(outside.ffmpeg.size(), 5);
    QVERIFY(outside.ffmpeg[0].endsWith(QStringLiteral("/libexec/kestrava-media-converter/ffmpeg")));
    QCOMPARE(outside.ffmpeg.mid(3),
             (QStringList{QStringLiteral("/usr/local/bin/ffmpeg"), QStringLiteral("/usr/bin/ffmpeg")}));
    QCOMPARE(outside.ffprobe.size(), 3);
    QVERIFY(outside.ffprobe.constLast().endsWith(QStringLiteral("/ffprobe")));

    // The variable is read at each call, so setting it here changes the next list. It is removed
    // before the comparison because a failing QCOMPARE returns at once and would leave it set for
    // later tests.
    qputenv("APP_SANDBOX_CONTAINER_ID", "test");
    const FFmpegLocator::Candidates inside = FFmpegLocator::defaultCandidates();
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    QCOMPARE(inside.ffmpeg, outside.ffmpeg.mid(0, 3));
}

void FFmpegLocatorTest::machineWithoutFFmpegYieldsNothing()
{
    // This folder is not created, so neither program exists and the result must be empty.
    const QString empty = m_folder + QStringLiteral("/nothing");
    QCOMPARE(
        FFmpegLocator::locate({{empty + QStringLiteral("/ffmpeg")}, {empty + QStringLiteral("/ffprobe")}}),
        std::nullopt);
}

void FFmpegLocatorTest::ffmpegWithoutFFprobeIsSkipped()
{
    const QString lonely = scriptIn(m_folder + QStringLiteral("/lonely"), QStringLiteral("ffmpeg"));
    // The ffmpeg script exists, but there is no ffprobe beside it or at the helper path, and half
    // a pair does not count.
    QCOMPARE(FFmpegLocator::locate({{lonely}, {m_folder + QStringLiteral("/nowhere/ffprobe")}}),
             std::nullopt);
}

void FFmpegLocatorTest::ffprobeComesFromTheHelperCandidates()
{
    const QString ffmpeg = scriptIn(m_folder + QStringLiteral("/split/bin"), QStringLiteral("ffmpeg"));
    const QString ffprobe = scriptIn(m_folder + QStringLiteral("/split/helpers"), QStringLiteral("ffprobe"));
    // No ffprobe lies beside this ffmpeg, and the first helper path does not exist, so the search
    // has to go on to the second one.
    const auto tools =
        FFmpegLocator::locate({{ffmpeg}, {m_folder + QStringLiteral("/split/none/ffprobe"), ffprobe}});
    QVERIFY(tools);
    QCOMPARE(tools->ffmpeg, ffmpeg);
    QCOMPARE(tools->ffprobe, ffprobe);
    QCOMPARE(tools->version, QStringLiteral("fake ffmpeg 1.0"));
}

void FFmpegLocatorTest::nativeBuildIsPreferred()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        QSKIP("ffmpeg is not installed");
    }
    const QString foreignFolder = m_folder + QStringLiteral("/foreign");
    const QString script = scriptIn(foreignFolder, QStringLiteral("ffmpeg"));
    // With an ffprobe of its own the script is a complete pair, so it can lose only for not being
    // a native build.
    scriptIn(foreignFolder, QStringLiteral("ffprobe"));
    const QString nativeFolder = m_folder + QStringLiteral("/native");
    const QString native = linkIn(nativeFolder, QStringLiteral("ffmpeg"), QStringLiteral("/usr/bin/ffmpeg"));
    linkIn(nativeFolder, QStringLiteral("ffprobe"), QStringLiteral("/usr/bin/ffprobe"));

    // The native link stands between two mentions of the script, so taking simply the first or the
    // last candidate would fail. The empty helper list means ffprobe must be found beside the
    // chosen ffmpeg.
    const auto tools = FFmpegLocator::locate({{script, native, script}, {}});
    QVERIFY(tools);
    QCOMPARE(tools->ffmpeg, native);
    QCOMPARE(tools->ffprobe, nativeFolder + QStringLiteral("/ffprobe"));
    QVERIFY2(tools->version.startsWith(QStringLiteral("ffmpeg version")), qPrintable(tools->version));
}

// The names follow the order of creation, not of the search: the altered ELF file is listed ahead
// of the script. Neither is native, so the order of the list decides and the ELF file wins.
void FFmpegLocatorTest::firstPairWhenNoneIsNative()
{
    const QString first =
        scriptIn(m_folder + QStringLiteral("/first"), QStringLiteral("ffmpeg"), "first build");
    scriptIn(m_folder + QStringLiteral("/first"), QStringLiteral("ffprobe"));
    const QString second = foreignElf(m_folder + QStringLiteral("/second-ffmpeg"));
    const auto tools =
        FFmpegLocator::locate({{second, first}, {scriptIn(m_folder, QStringLiteral("ffprobe"))}});
    QVERIFY(tools);
    QCOMPARE(tools->ffmpeg, second);
    // A foreign build cannot run here, so its version line falls back.
    QCOMPARE(tools->version, QStringLiteral("FFmpeg"));
}

void FFmpegLocatorTest::versionFallsBackToFFmpeg()
{
    const QString folder = m_folder + QStringLiteral("/mute");
    QDir().mkpath(folder);
    // The script writes to standard error alone. Its empty standard output gives no version, yet
    // the pair is still accepted under the plain name.
    const QString mute = writeProgram(folder + QStringLiteral("/ffmpeg"), "#!/bin/sh\necho oops >&2\n");
    scriptIn(folder, QStringLiteral("ffprobe"));
    QCOMPARE(FFmpegLocator::probeVersion(mute), std::nullopt);
    const auto tools = FFmpegLocator::locate({{mute}, {}});
    QVERIFY(tools);
    QCOMPARE(tools->version, QStringLiteral("FFmpeg"));
}

void FFmpegLocatorTest::skippingTheVersionStartsNothing()
{
    // The engines' search: the same pair, found without starting the program.
    const QString folder = m_folder + QStringLiteral("/quiet");
    QDir().mkpath(folder);
    const QString marker = folder + QStringLiteral("/started");
    // Starting the program leaves the marker file behind, so the marker shows whether the locator
    // ran it.
    const QString ffmpeg =
        writeProgram(folder + QStringLiteral("/ffmpeg"), "#!/bin/sh\ntouch '" + marker.toUtf8() + "'\necho 'ffmpeg 1'\n");
    const QString ffprobe = scriptIn(folder, QStringLiteral("ffprobe"));
    const auto tools = FFmpegLocator::locate({{ffmpeg}, {}}, FFmpegLocator::Version::skip);
    QVERIFY(tools);
    QCOMPARE(tools->ffmpeg, ffmpeg);
    QCOMPARE(tools->ffprobe, ffprobe);
    QVERIFY(tools->version.isEmpty());
    QVERIFY(!QFile::exists(marker));
    // The default search does start the program. This must come after the check for a missing
    // marker, and it proves that the marker can appear at all.
    QCOMPARE(FFmpegLocator::locate({{ffmpeg}, {}})->version, QStringLiteral("ffmpeg 1"));
    QVERIFY(QFile::exists(marker));
}

void FFmpegLocatorTest::isNativeBinary_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("native");
    QTest::addRow("this executable") << QStringLiteral("/proc/self/exe") << true;
    QTest::addRow("system shell") << QStringLiteral("/bin/sh") << true;
    QTest::addRow("script") << scriptIn(FixtureTree::freshFolder(QStringLiteral("scripts")),
                                        QStringLiteral("s"))
                            << false;
    // Differs from the first row in the machine field, so recognising the ELF format alone is not
    // enough to pass.
    QTest::addRow("other machine") << foreignElf(FixtureTree::freshFolder(QStringLiteral("elf")) +
                                                 QStringLiteral("/other"))
                                   << false;
    QTest::addRow("missing") << QStringLiteral("/no/such/file") << false;
}

void FFmpegLocatorTest::isNativeBinary()
{
    QFETCH(QString, path);
    QFETCH(bool, native);
    QCOMPARE(FFmpegLocator::isNativeBinary(path), native);
}

void FFmpegLocatorTest::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<FFmpegProbe::Result>>("expected");
    // Qt Test wants each value to have the exact type of its column, so refused texts use this
    // typed empty optional and not a bare nullopt.
    const std::optional<FFmpegProbe::Result> none;
    QTest::addRow("plain") << R"({"streams":[{"codec_type":"video","codec_name":"h264"},
        {"codec_type":"audio","codec_name":"aac"}],"format":{"duration":"10.500000"}})"
                           << std::optional(result(10.5, "h264", "aac"));
    // The text holds a square bracket before the object starts and words after it ends, and the
    // duration is a number here instead of a string.
    QTest::addRow("warning before and text after")
        << "[mov @ 0x1] stream 0, timescale not set\n{\"format\":{\"duration\":2}}\ntrailing words\n"
        << std::optional(result(2, std::nullopt, std::nullopt));
    // The leading space alone makes the duration unusable, and without a duration there is no
    // result.
    QTest::addRow("numeric string with spaces") << R"({"format":{"duration":" 2.5"}})" << none;
    QTest::addRow("non-numeric string") << R"({"format":{"duration":"N/A"}})" << none;
    QTest::addRow("zero") << R"({"format":{"duration":0}})" << none;
    QTest::addRow("missing format") << R"({"streams":[]})" << none;
    QTest::addRow("not json") << "Invalid data found when processing input" << none;
    QTest::addRow("top level array") << "[1, 2]" << none;
    QTest::addRow("first audio stream wins")
        << R"({"streams":[{"codec_type":"audio","codec_name":"opus"},{"codec_type":"audio","codec_name":"aac"}],
              "format":{"duration":"1"}})"
        << std::optional(result(1, std::nullopt, "opus"));
    // The first video stream decides even though it has no codec name; hevc must not be borrowed
    // from the second.
    QTest::addRow("video without codec name is not replaced")
        << R"({"streams":[{"codec_type":"video"},{"codec_type":"video","codec_name":"hevc"}],
              "format":{"duration":"1"}})"
        << std::optional(result(1, std::nullopt, std::nullopt));
    // The language 5 is not a string, so it is dropped both from the ass subtitle and from the
    // stream tags, which keep just eng and Full.
    QTest::addRow("subtitles with tags, nameless one left out")
        << R"({"streams":[{"codec_type":"subtitle","codec_name":"subrip","tags":{"language":"eng","title":"Full"}},
              {"codec_type":"subtitle"},{"codec_type":"subtitle","codec_name":"ass","tags":{"language":5}},
              {"codec_name":"mystery"}],"format":{"duration":"3"}})"
        << std::optional(withStreamTags(
               result(3, std::nullopt, std::nullopt,
                      {{QStringLiteral("subrip"), QStringLiteral("eng"), QStringLiteral("Full")},
                       {QStringLiteral("ass"), std::nullopt, std::nullopt}}),
               {{QStringLiteral("language"), QStringLiteral("eng")},
                {QStringLiteral("title"), QStringLiteral("Full")}}));

    // A turn of -90 degrees is stored as 270, which is 360 - 90. The tags of the video stream are
    // expected in two lists, the video's own and the one for streams, while the file's tags stay
    // apart.
    FFmpegProbe::Result phone = result(1, QStringLiteral("h264"), std::nullopt);
    phone.rotation = 270;
    phone.tags = {{QStringLiteral("creation_time"), QStringLiteral("2021-06-05T14:03:07.000000Z")},
                  {QStringLiteral("location"), QStringLiteral("+48.8577+002.2950/")}};
    phone.videoTags = {{QStringLiteral("handler_name"), QStringLiteral("Core Media Video")}};
    phone.streamTags = {{QStringLiteral("handler_name"), QStringLiteral("Core Media Video")}};
    QTest::addRow("the file's tags and the video's turn")
        << R"({"streams":[{"codec_type":"video","codec_name":"h264","tags":{"handler_name":"Core Media Video"},
                          "side_data_list":[{"side_data_type":"Display Matrix","rotation":-90}]}],
              "format":{"duration":"1","tags":{"creation_time":"2021-06-05T14:03:07.000000Z",
                                               "location":"+48.8577+002.2950/"}}})"
        << std::optional(phone);
    FFmpegProbe::Result old = result(1, QStringLiteral("h264"), std::nullopt);
    // Here the turn comes from the tag's text, and the tag itself is still kept in both lists.
    old.rotation = 180;
    old.videoTags = {{QStringLiteral("rotate"), QStringLiteral("180")}};
    old.streamTags = {{QStringLiteral("rotate"), QStringLiteral("180")}};
    QTest::addRow("an older ffprobe's rotate tag")
        << R"({"streams":[{"codec_type":"video","codec_name":"h264","tags":{"rotate":"180"}}],
              "format":{"duration":"1"}})"
        << std::optional(old);
    // A file names its own tags: one whose name is too long to be any tag is not kept, and the
    // probe says that it left something out.
    FFmpegProbe::Result bounded = result(1, std::nullopt, std::nullopt);
    // An overlong value is cut and not dropped: the text below is nine letters over the limit, and
    // the expected title has exactly the limit.
    bounded.tags = {{QStringLiteral("title"), QString(FFmpegProbe::kMostTagValueLength, u'a')}};
    bounded.tagsLeftOut = true;
    QTest::addRow("tags within bounds")
        << QStringLiteral(R"({"format":{"duration":"1","tags":{"%1":"x","title":"%2"}}})")
               .arg(QString(FFmpegProbe::kMostTagNameLength + 1, u'n'),
                    QString(FFmpegProbe::kMostTagValueLength + 9, u'a'))
        << std::optional(bounded);
}

void FFmpegLocatorTest::parse()
{
    QFETCH(QString, text);
    QFETCH(std::optional<FFmpegProbe::Result>, expected);
    QCOMPARE(FFmpegProbe::parse(text), expected);
}
