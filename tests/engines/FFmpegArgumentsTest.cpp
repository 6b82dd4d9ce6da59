/*
 * Checks the ffmpeg argument lists, bit rates, progress values and tag decisions the converter
 * computes, against expected results written out by hand. Qt Test calls a method ending in _data
 * first to fill a table, then runs the method of the same name once for each row, where QFETCH
 * reads the columns by name and type. Argument lists are compared whole, so their order counts as
 * much as their content. Small helpers build the lists and the probe results, and no test leaves
 * state behind for another.
 */
#include "FFmpegArgumentsTest.h"

#include "FFmpegConverter.h"
#include "FFmpegProgress.h"
#include "SubtitleAttach.h"
#include "SubtitlePreserve.h"
#include "VideoMetadata.h"
#include "VideoSizeGoal.h"
#include "VideoStreamCopy.h"

#include <QTest>

// Table columns travel through Qt's meta-type system, so these types must be declared outside any
// namespace and before the first addColumn or QFETCH that uses them. Lists such as
// QList<QStringList> need no line, because Qt registers a list of a known type by itself.
Q_DECLARE_METATYPE(OutputFormat)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<PhotoCropBox>)
Q_DECLARE_METATYPE(FFmpegProbe::Result)

namespace {

// An argument list written as one line; no argument in these tables holds a space.
QStringList args(const char *line)
{
    // Skipping empty parts lets the long lists be broken into several string pieces: a doubled or
    // trailing space at a seam gives no empty argument.
    return QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
}

// The order is the stream order: codecs("subrip ass") means subtitle stream 0 is subrip and stream
// 1 is ass. A later "-map 0:s:1" in an expected list refers to that position.
QStringList codecs(const char *line)
{
    return args(line);
}

// Builds the probe result of a file with these streams. Fields not named, such as rotation and the
// tags, keep their defaults, and the tests that need them set them on the returned value.
FFmpegProbe::Result probe(double duration, std::optional<QString> video, std::optional<QString> audio,
                          const QStringList &subtitles = {})
{
    FFmpegProbe::Result result;
    result.duration = duration;
    result.videoCodec = std::move(video);
    result.audioCodec = std::move(audio);
    for (const QString &codec : subtitles) {
        // The second member is the language, as sidecarFile() fills it; these streams have none.
        result.subtitles.append({codec, std::nullopt, std::nullopt});
    }
    return result;
}

// The metadata options of every conversion of a file that says nothing about itself.
const QStringList kUntaggedMetadata =
    args("-map_metadata 0 -metadata major_brand= -metadata minor_version= -metadata compatible_brands=");

} // namespace

// A copy needs both codecs to fit the container. In these rows the MP4 family takes h264 or hevc
// with aac, WebM takes vp9 or av1 with opus or vorbis, Matroska takes anything, and AVI and MPEG
// refuse even codecs they commonly hold.
void FFmpegArgumentsTest::streamCopyCompatibility_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<std::optional<QString>>("audio");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("compatible");
    // No audio codec means a file without sound, which must not block a copy that the video alone
    // allows.
    const std::optional<QString> none;
    QTest::addRow("h264 aac mp4") << "h264" << std::optional<QString>("aac")
                                  << OutputFormat(OutputFormat::mp4) << true;
    // Codec names are matched without regard to case.
    QTest::addRow("HEVC upper case mov")
        << "HEVC" << std::optional<QString>("AAC") << OutputFormat(OutputFormat::mov) << true;
    QTest::addRow("h264 without audio m4v") << "h264" << none << OutputFormat(OutputFormat::m4v) << true;
    // The video fits and the audio doesn't; the next row turns that round. One stream that doesn't
    // fit is enough to refuse the copy.
    QTest::addRow("h264 opus mp4") << "h264" << std::optional<QString>("opus")
                                   << OutputFormat(OutputFormat::mp4) << false;
    QTest::addRow("vp9 aac mp4") << "vp9" << std::optional<QString>("aac") << OutputFormat(OutputFormat::mp4)
                                 << false;
    QTest::addRow("anything mkv") << "theora" << std::optional<QString>("flac")
                                  << OutputFormat(OutputFormat::mkv) << true;
    QTest::addRow("vp9 opus webm") << "vp9" << std::optional<QString>("opus")
                                   << OutputFormat(OutputFormat::webm) << true;
    QTest::addRow("av1 vorbis webm") << "av1" << std::optional<QString>("vorbis")
                                     << OutputFormat(OutputFormat::webm) << true;
    QTest::addRow("h264 webm") << "h264" << none << OutputFormat(OutputFormat::webm) << false;
    QTest::addRow("vp9 aac webm") << "vp9" << std::optional<QString>("aac")
                                  << OutputFormat(OutputFormat::webm) << false;
    QTest::addRow("h264 avi never") << "h264" << std::optional<QString>("mp3")
                                    << OutputFormat(OutputFormat::avi) << false;
    QTest::addRow("mpeg2 mpeg never")
        << "mpeg2video" << std::optional<QString>("mp2") << OutputFormat(OutputFormat::mpeg) << false;
}

void FFmpegArgumentsTest::streamCopyCompatibility()
{
    QFETCH(QString, video);
    QFETCH(std::optional<QString>, audio);
    QFETCH(OutputFormat, format);
    QFETCH(bool, compatible);
    QCOMPARE(VideoStreamCopy::isCompatible(video, audio, format), compatible);
}

// Expected order: maps first, then "-c copy", then the exceptions for subtitles or the video tag,
// then the muxer flags. ffmpeg lets the last matching codec option win, so "-c:s" must follow "-c
// copy" to override it for subtitles.
void FFmpegArgumentsTest::streamCopyArguments_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QStringList>("expected");
    // The question mark makes the audio map optional; without it ffmpeg would fail on a silent
    // video. faststart moves the index to the front of the file, and use_metadata_tags lets the
    // muxer write tags it has no fixed place for.
    QTest::addRow("h264 into mov")
        << OutputFormat(OutputFormat::mov) << "h264" << QStringList()
        << args("-map 0:v:0 -map 0:a? -c copy -movflags +faststart+use_metadata_tags");
    // ffmpeg labels HEVC in MP4 as hev1 unless told otherwise, and Apple's players want hvc1.
    QTest::addRow("hevc into mp4 gets hvc1")
        << OutputFormat(OutputFormat::mp4) << "hevc" << QStringList()
        << args("-map 0:v:0 -map 0:a? -c copy -tag:v hvc1 -movflags +faststart+use_metadata_tags");
    // Matroska gets no movflags, which belong to the MP4 and MOV muxer. Its attachments are mapped
    // as well, since they can hold the fonts that subtitles need, and "?" again covers a file that
    // has none.
    QTest::addRow("hevc into mkv keeps its tag")
        << OutputFormat(OutputFormat::mkv) << "hevc" << codecs("subrip hdmv_pgs_subtitle")
        << args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 0:s:1 -map 0:t? -c copy -c:s copy");
    QTest::addRow("subrip into mp4 as mov_text")
        << OutputFormat(OutputFormat::mp4) << "h264" << codecs("subrip")
        << args("-map 0:v:0 -map 0:a? -map 0:s:0 -c copy -c:s mov_text -movflags "
                "+faststart+use_metadata_tags");
    // The PGS bitmap stream can't go into MOV and is left out. Source streams 0 and 2 are mapped,
    // but the codec options count output streams, so the ass stream is 0:s:2 in its map and s:1 in
    // its codec.
    QTest::addRow("mixed subtitles into mov")
        << OutputFormat(OutputFormat::mov) << "h264" << codecs("mov_text hdmv_pgs_subtitle ass")
        << args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 0:s:2 -c copy -c:s:0 copy -c:s:1 mov_text "
                "-movflags +faststart+use_metadata_tags");
    // Copying concerns video and audio only: the ass subtitle is still converted to webvtt, the
    // text format WebM holds.
    QTest::addRow("webm") << OutputFormat(OutputFormat::webm) << "vp9" << codecs("ass")
                          << args("-map 0:v:0 -map 0:a? -map 0:s:0 -c copy -c:s webvtt");
}

void FFmpegArgumentsTest::streamCopyArguments()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, video);
    QFETCH(QStringList, subtitles);
    QFETCH(QStringList, expected);
    QCOMPARE(VideoStreamCopy::arguments(format, video, subtitles), expected);
}

// Traced for the first row: 98.5 % of 3,000,000 is 2,955,000. Less 491,392 bytes of audio and
// 2,048 + 30 * 900 = 29,048 bytes of container, 2,434,560 bytes are left for the video. Times 8
// over 30 seconds gives 649,216 bits a second.
void FFmpegArgumentsTest::sizeGoalRate_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<double>("duration");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("audio");
    QTest::addColumn<bool>("withAudio");
    // Empty when no rate can be given for the goal.
    QTest::addColumn<std::optional<qint64>>("rate");
    // (98.5 % of the goal - audio - container) * 8 / duration; the MP4 container beside audio is
    // 2048 bytes and 30 a frame at 30 frames a second.
    QTest::addRow("30 s to 3 MB beside measured audio")
        << OutputFormat(OutputFormat::mp4) << 30.0 << qint64(3'000'000) << qint64(491'392) << true
        << std::optional<qint64>(649'216);
    // Without audio a frame costs 13 bytes of index instead of 30: 2,048 + 13 * 900 = 13,748.
    // (2,955,000 - 13,748) * 8 / 30 is 784,333.87, rounded to the nearest whole rate. That is why
    // withAudio is passed beside the audio size.
    QTest::addRow("no audio, a smaller index") << OutputFormat(OutputFormat::mp4) << 30.0 << qint64(3'000'000)
                                               << qint64(0) << false << std::optional<qint64>(784'334);
    // The expected rate fits 4,096 bytes and 10 a frame, 13,096 in all: (7,880,000 - 500,000 -
    // 13,096) * 8 / 30 = 1,964,507.7, rounded up.
    QTest::addRow("matroska frames a block each")
        << OutputFormat(OutputFormat::mkv) << 30.0 << qint64(8'000'000) << qint64(500'000) << true
        << std::optional<qint64>(1'964'508);
    // 985,000 - 240,000 leaves 745,000 bytes, but the rate amounts to only about 721,204 bytes in
    // ten seconds; the other 23,796 go to the packs.
    QTest::addRow("mpeg packs take a share") << OutputFormat(OutputFormat::mpeg) << 10.0 << qint64(1'000'000)
                                             << qint64(240'000) << true << std::optional<qint64>(576'963);
    // 98.5 % of the goal is 1,970,000 bytes, less than the audio alone, so the sum would be
    // negative. The rate stops at 120,000 instead, and the file may then come out larger than the
    // goal.
    QTest::addRow("audio filling the goal gives the floor")
        << OutputFormat(OutputFormat::mp4) << 100.0 << qint64(2'000'000) << qint64(2'000'000) << true
        << std::optional<qint64>(120'000);
    // The goal leaves plenty of room, so it is the length alone that makes the result empty.
    QTest::addRow("a quarter second is too short")
        << OutputFormat(OutputFormat::mp4) << 0.25 << qint64(1'000'000) << qint64(5'000) << true
        << std::optional<qint64>();
}

void FFmpegArgumentsTest::sizeGoalRate()
{
    QFETCH(OutputFormat, format);
    QFETCH(double, duration);
    QFETCH(qint64, target);
    QFETCH(qint64, audio);
    QFETCH(bool, withAudio);
    QFETCH(std::optional<qint64>, rate);
    QCOMPARE(VideoSizeGoal::videoRate(format, duration, target, audio, withAudio), rate);
}

// Measuring the audio beforehand costs an extra run, so it is asked for only where the sound is a
// noticeable share of the goal.
void FFmpegArgumentsTest::sizeGoalMeasuresAudio_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("measures");
    // 160 kbit/s of AAC: 20,000 bytes a second.
    QTest::addRow("30 s in 3 MB, a fifth is sound") << 30.0 << qint64(3'000'000) << true;
    // 600,000 of 30,000,000 bytes is exactly 2 percent and doesn't count, so the share has to be
    // above that limit.
    QTest::addRow("30 s in 30 MB, exactly 2 percent") << 30.0 << qint64(30'000'000) << false;
    // 3,600 * 20,000 = 72,000,000 bytes, 7.2 percent of the goal. The next row has 12,000,000
    // bytes of sound, 1.2 percent. The share decides, not the length or the goal by itself.
    QTest::addRow("an hour in 1 GB, 7 percent") << 3600.0 << qint64(1'000'000'000) << true;
    QTest::addRow("ten minutes in 1 GB, 1.2 percent") << 600.0 << qint64(1'000'000'000) << false;
}

void FFmpegArgumentsTest::sizeGoalMeasuresAudio()
{
    QFETCH(double, duration);
    QFETCH(qint64, target);
    QFETCH(bool, measures);
    QCOMPARE(VideoSizeGoal::measuresAudio(OutputFormat::mp4, duration, target), measures);
}

void FFmpegArgumentsTest::measuredAudioIsTheEncodedAudio_data()
{
    QTest::addColumn<OutputFormat>("format");
    // The rows come from the list of formats, so a video format added there is tested without a
    // change to this table.
    for (const OutputFormat format : OutputFormat::allCases()) {
        if (format.isVideo()) {
            QTest::addRow("%s", qPrintable(format.rawValue())) << format;
        }
    }
}

// The audio measured before a size goal's encode must be encoded as that encode encodes it.
void FFmpegArgumentsTest::measuredAudioIsTheEncodedAudio()
{
    // The rate calculation subtracts the measured size from the goal. If the two encodes used
    // different audio options, that size would be wrong and the finished file would miss the goal.
    QFETCH(OutputFormat, format);
    const QStringList audio = FFmpegConverter::audioEncodeArgs(format);
    // Only audio is mapped, and video, subtitles and data streams are switched off, so what is
    // written is the sound with its container.
    QCOMPARE(FFmpegConverter::audioAttempt(QStringLiteral("/v.mp4"), format),
             args("-i /v.mp4 -map 0:a? -vn -sn -dn") + audio);
    // Both without a rate and with one, because a rate adds options of its own to some formats and
    // must not alter the audio options. This overload takes a finished rate, while
    // videoEncodeArgs() below takes a duration and a goal.
    for (const std::optional<qint64> rate : {std::optional<qint64>(), std::optional<qint64>(500'000)}) {
        const QStringList encode = FFmpegConverter::videoEncodeArgs(format, rate);
        // Finds where the audio options start in the full list; from there they must follow one
        // another without a gap, in the same order.
        const qsizetype at = encode.indexOf(audio.constFirst());
        // indexOf gives -1 when the option is missing. Stopping on that reports the real cause
        // rather than a confusing difference from mid().
        QVERIFY(at >= 0);
        QCOMPARE(encode.mid(at, audio.size()), audio);
    }
}

// A file lands when it is at most the goal and at least 97 percent of it, both ends included:
// 2,910,000 to 3,000,000 bytes. The aim of 98.5 percent used for the rate lies in the middle of
// that band.
void FFmpegArgumentsTest::sizeGoalLands_data()
{
    QTest::addColumn<qint64>("made");
    QTest::addColumn<bool>("lands");
    QTest::addRow("exactly the goal") << qint64(3'000'000) << true;
    QTest::addRow("a byte over") << qint64(3'000'001) << false;
    QTest::addRow("97 percent of it") << qint64(2'910'000) << true;
    QTest::addRow("a byte under 97 percent") << qint64(2'909'999) << false;
}

void FFmpegArgumentsTest::sizeGoalLands()
{
    QFETCH(qint64, made);
    QFETCH(bool, lands);
    QCOMPARE(VideoSizeGoal::lands(made, 3'000'000), lands);
}

void FFmpegArgumentsTest::sizeGoalCorrection_data()
{
    QTest::addColumn<qint64>("rate");
    QTest::addColumn<qint64>("made");
    QTest::addColumn<qint64>("target");
    // Empty when there is no other rate worth a second encode.
    QTest::addColumn<std::optional<qint64>>("next");
    // A 30-second MP4 beside 491,392 bytes of audio, whose container takes 29,048 bytes: the rate
    // is scaled by what the video should have taken over what it took.
    QTest::addRow("over the goal, slower")
        << qint64(649'216) << qint64(3'060'000) << qint64(3'000'000) << std::optional<qint64>(622'374);
    // The video took 2,800,000 - 491,392 - 29,048 = 2,279,560 bytes and should have taken
    // 2,434,560. 649,216 * 2,434,560 / 2,279,560 gives 693,360. In the row before, the video took
    // 2,539,560 bytes, so the same ratio lowers the rate.
    QTest::addRow("under the band, faster")
        << qint64(649'216) << qint64(2'800'000) << qint64(3'000'000) << std::optional<qint64>(693'360);
    // 2,955,000 is exactly 98.5 percent of the goal, so the ratio is 1 and another encode would
    // only repeat this one.
    QTest::addRow("on the aim, no change")
        << qint64(649'216) << qint64(2'955'000) << qint64(3'000'000) << std::optional<qint64>();
    // The file is far too large, but the rate can't go below 120,000 and already stands there.
    QTest::addRow("at the floor already")
        << qint64(120'000) << qint64(3'500'000) << qint64(1'000'000) << std::optional<qint64>();
    // 400,000 bytes is less than audio and container together, 520,440, so the size left for the
    // video is negative and gives no usable ratio. The floor is the answer then.
    QTest::addRow("nothing but audio, the floor")
        << qint64(300'000) << qint64(400'000) << qint64(3'000'000) << std::optional<qint64>(120'000);
}

void FFmpegArgumentsTest::sizeGoalCorrection()
{
    QFETCH(qint64, rate);
    QFETCH(qint64, made);
    QFETCH(qint64, target);
    QFETCH(std::optional<qint64>, next);
    // The length, the audio size and the presence of audio are fixed to the file described in the
    // table, so the container takes the same 29,048 bytes in each row.
    QCOMPARE(VideoSizeGoal::correctedRate(OutputFormat::mp4, 30.0, rate, made, target, 491'392, true), next);
}

// The order of preference against a goal of 3,000,000: a file inside the band from 97 to 100
// percent, then one below it, then one above the goal. Between two below the band the larger wins,
// being nearer the goal; between two above the goal the smaller does.
void FFmpegArgumentsTest::sizeGoalKeepsTheBetterEncode_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("second");
    QTest::addColumn<bool>("secondWins");
    QTest::addRow("the one that lands") << qint64(3'050'000) << qint64(2'950'000) << true;
    QTest::addRow("landing beats fitting") << qint64(2'950'000) << qint64(2'700'000) << false;
    QTest::addRow("the larger of two that fit") << qint64(2'700'000) << qint64(2'800'000) << true;
    QTest::addRow("fitting beats over") << qint64(2'800'000) << qint64(3'010'000) << false;
    QTest::addRow("the smaller of two over") << qint64(3'100'000) << qint64(3'010'000) << true;
}

// Runs after a corrected encode: the second file isn't always the better one, so the first has to
// be kept until both sizes are known.
void FFmpegArgumentsTest::sizeGoalKeepsTheBetterEncode()
{
    QFETCH(qint64, first);
    QFETCH(qint64, second);
    QFETCH(bool, secondWins);
    QCOMPARE(VideoSizeGoal::prefersSecond(first, second, 3'000'000), secondWins);
}

// The rows with a goal ask for 1,000,000 bytes in ten seconds, so 985,000 bytes are shared by
// video, audio and container. Their audio size is reckoned from the bit rate in the arguments, as
// this overload is given no measured one.
void FFmpegArgumentsTest::videoEncodeArgs_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::addColumn<QStringList>("expected");
    const std::optional<qint64> none;
    const std::optional<qint64> megabyte = 1'000'000;
    // Without a goal the video gets a flat 8 Mbit/s. yuv420p is forced because many players can't
    // decode other pixel formats in H.264.
    QTest::addRow("mp4") << OutputFormat(OutputFormat::mp4) << none
                         << args("-c:v libx264 -b:v 8M -pix_fmt yuv420p -c:a aac -b:a 160k -movflags "
                                 "+faststart+use_metadata_tags");
    // 160 kbit/s for ten seconds is 200,000 bytes and the container takes 2,048 + 30 * 300 =
    // 11,048. (985,000 - 211,048) * 8 / 10 = 619,161.6, rounded to 619,162. ratetol narrows how
    // far x264 may stray from that average, which matters only when a size has to be met.
    QTest::addRow("mp4 with target") << OutputFormat(OutputFormat::mp4) << megabyte
                                     << args("-c:v libx264 -b:v 619162 -pix_fmt yuv420p -c:a aac -b:a 160k "
                                             "-movflags +faststart+use_metadata_tags -x264-params ratetol=0.1");
    // The smaller Matroska overhead, 4,096 + 10 * 300 = 7,096 bytes, leaves the video a little
    // more than MP4 does: 777,904 * 8 / 10 = 622,323.
    QTest::addRow("mkv has no movflags")
        << OutputFormat(OutputFormat::mkv) << megabyte
        << args("-c:v libx264 -b:v 622323 -pix_fmt yuv420p -c:a aac -b:a 160k -x264-params ratetol=0.1");
    QTest::addRow("webm") << OutputFormat(OutputFormat::webm) << none
                          << args("-c:v libvpx-vp9 -b:v 8M -row-mt 1 -deadline good -cpu-used 4 -c:a libopus "
                                  "-b:a 96k");
    // Opus at 96 kbit/s takes 120,000 bytes, so the video rate is (985,000 - 120,000 - 7,096) * 8
    // / 10 = 686,323. The peak rate is held to the same number and the buffer to twice it,
    // 1,372,646.
    QTest::addRow("webm with target")
        << OutputFormat(OutputFormat::webm) << megabyte
        << args("-c:v libvpx-vp9 -b:v 686323 -row-mt 1 -deadline good -cpu-used 4 "
                "-c:a libopus -b:a 96k -maxrate 686323 -bufsize 1372646");
    QTest::addRow("avi") << OutputFormat(OutputFormat::avi) << none
                         << args("-c:v mpeg4 -q:v 4 -c:a libmp3lame -b:a 192k");
    // AVI is encoded by quality, not by rate: this goal moves the quantizer from 4 to 6, where a
    // higher number means a smaller and coarser picture. The size isn't calculated as it is for
    // the other formats.
    QTest::addRow("avi with target") << OutputFormat(OutputFormat::avi) << megabyte
                                     << args("-c:v mpeg4 -q:v 6 -c:a libmp3lame -b:a 192k");
    // MP2 at 192 kbit/s for ten seconds is 240,000 bytes, the audio size of the MPEG row in
    // sizeGoalRate_data(), so both tables have to give the same rate.
    QTest::addRow("mpeg with target") << OutputFormat(OutputFormat::mpeg) << megabyte
                                      << args("-c:v mpeg2video -b:v 576963 -c:a mp2 -b:a 192k");
    QTest::addRow("wmv") << OutputFormat(OutputFormat::wmv) << none
                         << args("-c:v wmv2 -b:v 8M -c:a wmav2 -b:a 160k");
}

void FFmpegArgumentsTest::videoEncodeArgs()
{
    QFETCH(OutputFormat, format);
    QFETCH(std::optional<qint64>, target);
    QFETCH(QStringList, expected);
    // Ten seconds for the whole table; the expected rates hold only for this length.
    QCOMPARE(FFmpegConverter::videoEncodeArgs(format, 10.0, target), expected);
}

// The attempts are listed in the order they are to be tried, from the quickest and most faithful
// to the one that asks least of the file. They hold no output path.
void FFmpegArgumentsTest::videoAttempts_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<FFmpegProbe::Result>("probe");
    QTest::addColumn<std::optional<qint64>>("target");
    QTest::addColumn<QList<QStringList>>("expected");
    const std::optional<qint64> none;
    const QStringList encode = args(
        "-c:v libx264 -b:v 8M -pix_fmt yuv420p -c:a aac -b:a 160k -movflags +faststart+use_metadata_tags");
    // A probe without tags still copies the file's tags and leaves the source's brand behind.
    const auto tagged = [](QList<QStringList> attempts) {
        for (QStringList &attempt : attempts) {
            // Metadata options belong to the output, so they come after the inputs and codecs, at
            // the end of each attempt.
            attempt += kUntaggedMetadata;
        }
        return attempts;
    };

    // "-hwaccel auto" is an input option and has to stand before "-i". The last attempt is the
    // same encode without it, for a machine or file where hardware decoding fails.
    QTest::addRow("copy first, then hardware and software decode")
        << OutputFormat(OutputFormat::mov) << probe(10, "h264", "aac") << none
        << tagged({args("-i /v.mp4 -map 0:v:0 -map 0:a? -c copy -movflags +faststart+use_metadata_tags"),
                   args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a?") + encode,
                   args("-i /v.mp4 -map 0:v:0 -map 0:a?") + encode});
    // A copy keeps the size of the source's streams, so it can't meet a goal, although these
    // codecs would fit MOV. What stays is the encode at 619,162, the rate worked out for MP4
    // above.
    QTest::addRow("a size goal never copies")
        << OutputFormat(OutputFormat::mov) << probe(10, "h264", "aac") << std::optional<qint64>(1'000'000)
        << tagged({args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a? -c:v libx264 -b:v 619162 "
                        "-pix_fmt yuv420p -c:a aac "
                        "-b:a 160k -movflags +faststart+use_metadata_tags -x264-params ratetol=0.1"),
                   args("-i /v.mp4 -map 0:v:0 -map 0:a? -c:v libx264 -b:v 619162 -pix_fmt yuv420p "
                        "-c:a aac -b:a 160k "
                        "-movflags +faststart+use_metadata_tags -x264-params ratetol=0.1")});
    // One subtitle stream that can't be converted makes the whole ffmpeg run fail. The copy is
    // therefore repeated without subtitles before anything is encoded, and the final software
    // encode drops them too. Losing the subtitles is the price of still getting the video.
    QTest::addRow("subtitles add attempts without them")
        << OutputFormat(OutputFormat::mp4) << probe(10, "h264", "aac", codecs("subrip")) << none
        << tagged({args("-i /v.mp4 -map 0:v:0 -map 0:a? -map 0:s:0 -c copy -c:s mov_text -movflags "
                        "+faststart+use_metadata_tags"),
                   args("-i /v.mp4 -map 0:v:0 -map 0:a? -c copy -movflags +faststart+use_metadata_tags"),
                   args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a? -map 0:s:0") + encode +
                       args("-c:s mov_text"),
                   args("-i /v.mp4 -map 0:v:0 -map 0:a? -map 0:s:0") + encode + args("-c:s mov_text"),
                   args("-i /v.mp4 -map 0:v:0 -map 0:a?") + encode});
    // With the video codec unknown there is no copy attempt, even into Matroska. The attachments
    // stay mapped when encoding, as they do in a copy.
    QTest::addRow("mkv maps attachments when encoding")
        << OutputFormat(OutputFormat::mkv) << probe(10, std::nullopt, "aac") << none
        << tagged(
               {args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a? -map 0:t? -c:v libx264 -b:v 8M -pix_fmt "
                     "yuv420p "
                     "-c:a aac -b:a 160k"),
                args(
                    "-i /v.mp4 -map 0:v:0 -map 0:a? -map 0:t? -c:v libx264 -b:v 8M -pix_fmt yuv420p -c:a aac "
                    "-b:a 160k")});
    // h264 with aac would normally be copied into either container, so the rotation alone makes
    // the difference between the next two rows.
    FFmpegProbe::Result turned = probe(10, "h264", "aac");
    turned.rotation = 90;
    // ffmpeg 5.1 writes no display matrix into Matroska, so only an encode shows it upright there.
    QTest::addRow("a turned video is encoded into mkv")
        << OutputFormat(OutputFormat::mkv) << turned << none
        << tagged({args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a? -map 0:t? -c:v libx264 -b:v 8M "
                        "-pix_fmt yuv420p -c:a aac -b:a 160k"),
                   args("-i /v.mp4 -map 0:v:0 -map 0:a? -map 0:t? -c:v libx264 -b:v 8M -pix_fmt yuv420p "
                        "-c:a aac -b:a 160k")});
    // MOV can store the rotation beside the copied stream, so the copy stays first and the picture
    // is still shown upright.
    QTest::addRow("a turned video is still copied into mov")
        << OutputFormat(OutputFormat::mov) << turned << none
        << tagged({args("-i /v.mp4 -map 0:v:0 -map 0:a? -c copy -movflags +faststart+use_metadata_tags"),
                   args("-hwaccel auto -i /v.mp4 -map 0:v:0 -map 0:a?") + encode,
                   args("-i /v.mp4 -map 0:v:0 -map 0:a?") + encode});
}

void FFmpegArgumentsTest::videoAttempts()
{
    QFETCH(OutputFormat, format);
    // The local variable hides the helper probe() for the rest of the method.
    QFETCH(FFmpegProbe::Result, probe);
    QFETCH(std::optional<qint64>, target);
    QFETCH(QList<QStringList>, expected);
    // The path is only text placed after "-i"; it must be the same as in the expected lists.
    QCOMPARE(FFmpegConverter::videoAttempts(QStringLiteral("/v.mp4"), format, probe, target), expected);
}

// Whatever the format, the list begins by dropping audio and taking a single frame. The quality
// number follows ffmpeg's scale for JPEG, where lower is better, and is translated for encoders
// that use another scale.
void FFmpegArgumentsTest::photoEncodeArgs_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<int>("quality");
    QTest::addColumn<double>("scale");
    QTest::addColumn<std::optional<PhotoCropBox>>("crop");
    QTest::addColumn<QStringList>("expected");
    const std::optional<PhotoCropBox> none;
    QTest::addRow("jpeg") << OutputFormat(OutputFormat::jpeg) << 3 << 1.0 << none
                          << args("-an -frames:v 1 -q:v 3");
    // ffmpeg's quantizer scale for JPEG ends at 31, so 40 is cut to that.
    QTest::addRow("jpeg quality limited")
        << OutputFormat(OutputFormat::jpeg) << 40 << 1.0 << none << args("-an -frames:v 1 -q:v 31");
    // The box is given as left, top, width, height, while ffmpeg's crop filter wants width,
    // height, left, top. The crop comes first, so iw and ih mean the cropped picture: 3000 * 0.82
    // makes 2460 pixels a side. In the other order the box would be cut from an already shrunken
    // picture.
    QTest::addRow("crop and scale")
        << OutputFormat(OutputFormat::png) << 3 << 0.82
        << std::optional<PhotoCropBox>(PhotoCropBox{500, 0, 3000, 3000})
        << args("-an -frames:v 1 -vf crop=3000:3000:500:0,scale=iw*0.8200:ih*0.8200 "
                "-c:v png");
    // 0.9995 is close enough to full size that no scale filter is added, which spares the picture
    // a pointless resampling.
    QTest::addRow("scale just below one is ignored")
        << OutputFormat(OutputFormat::gif) << 3 << 0.9995 << none << args("-an -frames:v 1 -c:v gif");
    // The quality number 15 appears nowhere in the HEIC arguments. The hvc1 tag is the one that
    // the HEVC videos for MP4 and MOV get.
    QTest::addRow("heic") << OutputFormat(OutputFormat::heic) << 15 << 1.0 << none
                          << args("-an -frames:v 1 -c:v libx265 -still-picture 1 -tag:v hvc1");
    // WebP counts the other way, with 100 as best, so the number is turned round: 2 gives 98, 3
    // gives 94 and 31 gives 8.
    QTest::addRow("webp best") << OutputFormat(OutputFormat::webp) << 2 << 1.0 << none
                               << args("-an -frames:v 1 -c:v libwebp -quality 98");
    QTest::addRow("webp default quality index") << OutputFormat(OutputFormat::webp) << 3 << 1.0 << none
                                                << args("-an -frames:v 1 -c:v libwebp -quality 94");
    QTest::addRow("webp worst") << OutputFormat(OutputFormat::webp) << 31 << 1.0 << none
                                << args("-an -frames:v 1 -c:v libwebp -quality 8");
    QTest::addRow("avif") << OutputFormat(OutputFormat::avif) << 3 << 1.0 << none
                          << args("-an -frames:v 1 -c:v libaom-av1 -still-picture 1 -crf 16");
    // The CRF value grows with the quality number and is held at 50 for a number beyond the scale.
    QTest::addRow("avif crf limited") << OutputFormat(OutputFormat::avif) << 40 << 1.0 << none
                                      << args("-an -frames:v 1 -c:v libaom-av1 -still-picture 1 -crf 50");
    QTest::addRow("tiff") << OutputFormat(OutputFormat::tiff) << 3 << 1.0 << none
                          << args("-an -frames:v 1 -c:v tiff");
    QTest::addRow("bmp") << OutputFormat(OutputFormat::bmp) << 3 << 1.0 << none
                         << args("-an -frames:v 1 -c:v bmp");
    // No codec option and no quality: only the two arguments shared by all formats remain.
    QTest::addRow("pdf adds nothing")
        << OutputFormat(OutputFormat::pdf) << 3 << 1.0 << none << args("-an -frames:v 1");
}

void FFmpegArgumentsTest::photoEncodeArgs()
{
    QFETCH(OutputFormat, format);
    QFETCH(int, quality);
    QFETCH(double, scale);
    QFETCH(std::optional<PhotoCropBox>, crop);
    QFETCH(QStringList, expected);
    QCOMPARE(FFmpegConverter::photoEncodeArgs(format, quality, scale, crop), expected);
}

// The text is what ffmpeg writes for its -progress option, lines of key=value. The result is the
// position divided by the duration, or empty when the text says nothing usable; an empty result
// isn't the same as 0.
void FFmpegArgumentsTest::progress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("duration");
    QTest::addColumn<std::optional<double>>("expected");
    const std::optional<double> none;
    QTest::addRow("out_time_us") << "out_time_us=5000000\n" << 10.0 << std::optional<double>(0.5);
    // Despite its name ffmpeg writes this field in microseconds: 2,500,000 is 2.5 seconds, a
    // quarter of ten. Read as milliseconds it would be far beyond the end.
    QTest::addRow("out_time_ms is microseconds too") << "out_time_ms=2500000\n"
                                                     << 10.0 << std::optional<double>(0.25);
    QTest::addRow("out_time clock") << "out_time=00:00:07.500000\n" << 10.0 << std::optional<double>(0.75);
    // One read can bring several reports. The last position counts, 2 seconds of 10, whichever key
    // it came under.
    QTest::addRow("later line wins") << "out_time_us=1000000\nout_time=00:00:02.000000\n"
                                     << 10.0 << std::optional<double>(0.2);
    QTest::addRow("end alone") << "progress=end\n" << 10.0 << std::optional<double>(1.0);
    QTest::addRow("continue alone") << "progress=continue\n" << 10.0 << none;
    // "end" means 1.0 only when no position comes with it. With 4 of 10 seconds reported, the
    // result is 0.4.
    QTest::addRow("position beats end") << "out_time_us=4000000\nprogress=end\n"
                                        << 10.0 << std::optional<double>(0.4);
    // 20 seconds of 10 would be 2.0. The duration from the probe may be shorter than what ffmpeg
    // writes, so the fraction is capped at 1.
    QTest::addRow("beyond the end is limited") << "out_time_us=20000000\n"
                                               << 10.0 << std::optional<double>(1.0);
    // ffmpeg can report a time before zero or N/A at the start of a run. Neither may become a
    // progress value.
    QTest::addRow("negative position ignored") << "out_time_us=-5\n" << 10.0 << none;
    QTest::addRow("N/A ignored") << "out_time_us=N/A\nframe=3\n" << 10.0 << none;
    // A duration of zero gives nothing to divide by, so the position is ignored.
    QTest::addRow("no duration") << "out_time_us=5000000\n" << 0.0 << none;
    QTest::addRow("stats line without key") << "garbage\r\n" << 10.0 << none;
}

void FFmpegArgumentsTest::progress()
{
    QFETCH(QString, text);
    QFETCH(double, duration);
    QFETCH(std::optional<double>, expected);
    QCOMPARE(FFmpegProgress::parse(text, duration), expected);
}

// The answer is "copy" when the container can hold the stream as it is, the name of an encoder
// when text can be converted, and empty when the stream can't be embedded. Bitmap subtitles can't
// be turned into text by ffmpeg, so for them it is a copy or nothing.
void FFmpegArgumentsTest::subtitleCodecArgument_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    QTest::addRow("subrip into mp4") << "subrip" << OutputFormat(OutputFormat::mp4)
                                     << std::optional<QString>("mov_text");
    QTest::addRow("mov_text into m4v")
        << "mov_text" << OutputFormat(OutputFormat::m4v) << std::optional<QString>("copy");
    QTest::addRow("dvdsub into mov") << "dvd_subtitle" << OutputFormat(OutputFormat::mov)
                                     << std::optional<QString>("copy");
    // PGS is a bitmap format that MP4 has no place for, while Matroska in the next row takes it
    // unchanged.
    QTest::addRow("pgs into mp4") << "hdmv_pgs_subtitle" << OutputFormat(OutputFormat::mp4) << none;
    QTest::addRow("pgs into mkv") << "hdmv_pgs_subtitle" << OutputFormat(OutputFormat::mkv)
                                  << std::optional<QString>("copy");
    QTest::addRow("ASS upper case into webm")
        << "ASS" << OutputFormat(OutputFormat::webm) << std::optional<QString>("webvtt");
    QTest::addRow("webvtt into webm")
        << "webvtt" << OutputFormat(OutputFormat::webm) << std::optional<QString>("copy");
    // AVI and WMV have no text subtitles to convert to. The xsub row shows that AVI still accepts
    // its own bitmap format.
    QTest::addRow("subrip into avi") << "subrip" << OutputFormat(OutputFormat::avi) << none;
    QTest::addRow("xsub into avi") << "xsub" << OutputFormat(OutputFormat::avi)
                                   << std::optional<QString>("copy");
    QTest::addRow("dvdsub into mpeg")
        << "dvdsub" << OutputFormat(OutputFormat::mpeg) << std::optional<QString>("copy");
    QTest::addRow("subrip into wmv") << "subrip" << OutputFormat(OutputFormat::wmv) << none;
}

void FFmpegArgumentsTest::subtitleCodecArgument()
{
    QFETCH(QString, codec);
    QFETCH(OutputFormat, format);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(SubtitlePreserve::codecArgument(codec, format), expected);
}

// The maps and the codec options are made by two separate calls, which must agree on which streams
// are kept. If they differed, an encoder would be applied to the wrong stream.
void FFmpegArgumentsTest::subtitleCodecArguments_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QStringList>("codecs");
    QTest::addColumn<QStringList>("maps");
    QTest::addColumn<QStringList>("encoders");
    QTest::addRow("none") << OutputFormat(OutputFormat::mp4) << QStringList() << QStringList()
                          << QStringList();
    // When all kept streams need the same encoder, one "-c:s" without a position is enough.
    QTest::addRow("shared encoder") << OutputFormat(OutputFormat::mp4) << codecs("subrip ass")
                                    << args("-map 0:s:0 -map 0:s:1") << args("-c:s mov_text");
    // The first stream is left out, so source streams 1 and 2 become output streams 0 and 1. Maps
    // use the source numbers and codec options the output numbers.
    QTest::addRow("positions count the output streams")
        << OutputFormat(OutputFormat::mp4) << codecs("hdmv_pgs_subtitle mov_text subrip")
        << args("-map 0:s:1 -map 0:s:2") << args("-c:s:0 copy -c:s:1 mov_text");
    // With no stream kept both lists are empty; a codec option without a stream to act on isn't
    // given.
    QTest::addRow("nothing embeddable")
        << OutputFormat(OutputFormat::avi) << codecs("subrip") << QStringList() << QStringList();
}

void FFmpegArgumentsTest::subtitleCodecArguments()
{
    QFETCH(OutputFormat, format);
    // This local hides the helper codecs(), which is only needed in the table.
    QFETCH(QStringList, codecs);
    QFETCH(QStringList, maps);
    QFETCH(QStringList, encoders);
    QCOMPARE(SubtitlePreserve::mapArguments(format, codecs), maps);
    QCOMPARE(SubtitlePreserve::codecArguments(format, codecs), encoders);
}

// The cleaned language ends up in file names such as Movie.eng.sup, so only lower-case letters get
// through, eight at most.
void FFmpegArgumentsTest::sanitizedLanguage_data()
{
    QTest::addColumn<std::optional<QString>>("tag");
    QTest::addColumn<std::optional<QString>>("expected");
    const std::optional<QString> none;
    QTest::addRow("none") << none << none;
    QTest::addRow("eng") << std::optional<QString>("eng") << std::optional<QString>("eng");
    // The hyphen is dropped rather than ending the tag, so the region stays as part of the name.
    QTest::addRow("upper case with region")
        << std::optional<QString>("pt-BR") << std::optional<QString>("ptbr");
    // "und" is the standard code for an undetermined language and says no more than having no tag.
    QTest::addRow("und") << std::optional<QString>("UND") << none;
    // With the digits removed nothing is left, which counts as no language rather than an empty
    // one.
    QTest::addRow("digits only") << std::optional<QString>("123") << none;
    QTest::addRow("long") << std::optional<QString>("abcdefghijk") << std::optional<QString>("abcdefgh");
}

void FFmpegArgumentsTest::sanitizedLanguage()
{
    QFETCH(std::optional<QString>, tag);
    QFETCH(std::optional<QString>, expected);
    QCOMPARE(SubtitlePreserve::sanitizedLanguage(tag), expected);
}

// The name is built from the base name, then the language or the position, then the extension of
// the codec. The position is added only to tell several files apart.
void FFmpegArgumentsTest::sidecarFile_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<std::optional<QString>>("language");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("codecArguments");
    const std::optional<QString> none;
    // The index is 1 but the total is also 1, so no number is added: the total decides. The index
    // counts from zero, so index 0 of 2 becomes Movie.1.sup in the next row.
    QTest::addRow("one pgs") << "hdmv_pgs_subtitle" << none << 1 << 1 << "Movie.sup" << args("-c copy");
    QTest::addRow("two pgs, first") << "hdmv_pgs_subtitle" << none << 0 << 2 << "Movie.1.sup"
                                    << args("-c copy");
    QTest::addRow("two pgs, second") << "hdmv_pgs_subtitle" << none << 1 << 2 << "Movie.2.sup"
                                     << args("-c copy");
    // This is the second of two streams, yet the language takes the place of the number and the
    // name isn't Movie.2.eng.sup.
    QTest::addRow("language replaces position")
        << "pgssub" << std::optional<QString>("eng") << 1 << 2 << "Movie.eng.sup" << args("-c copy");
    QTest::addRow("subrip") << "subrip" << none << 0 << 1 << "Movie.srt" << args("-c copy");
    QTest::addRow("ssa") << "ssa" << std::optional<QString>("fra") << 0 << 1 << "Movie.fra.ass"
                         << args("-c copy");
    QTest::addRow("webvtt") << "webvtt" << none << 0 << 1 << "Movie.vtt" << args("-c copy");
    QTest::addRow("dvd") << "dvd_subtitle" << none << 0 << 1 << "Movie.sub" << args("-c copy");
    // mov_text is a packed form that exists only inside MP4 and MOV, so it has to be converted to
    // srt. The other codecs in this table are copied as they are.
    QTest::addRow("mov_text becomes srt") << "mov_text" << none << 0 << 1 << "Movie.srt" << args("-c:s srt");
    QTest::addRow("unknown bitmap") << "xsub" << none << 0 << 1 << "Movie.sup" << args("-c copy");
}

void FFmpegArgumentsTest::sidecarFile()
{
    QFETCH(QString, codec);
    QFETCH(std::optional<QString>, language);
    QFETCH(int, index);
    QFETCH(int, total);
    QFETCH(QString, expected);
    QFETCH(QStringList, codecArguments);
    const FFmpegProbe::SubtitleStream stream{codec, language, std::nullopt};
    // The same codec decides the extension in the name and the arguments that write the content,
    // so both are checked for each row.
    QCOMPARE(SubtitlePreserve::sidecarFile(QStringLiteral("Movie"), stream, index, total), expected);
    QCOMPARE(SubtitlePreserve::sidecarType(codec).codecArguments, codecArguments);
}

// The options cover the subtitles kept from the video first and the newly attached one last, which
// matches the order of the maps.
void FFmpegArgumentsTest::attachCodecArguments_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("mp4, nothing kept")
        << OutputFormat(OutputFormat::mp4) << QStringList() << args("-c:s mov_text");
    QTest::addRow("mkv") << OutputFormat(OutputFormat::mkv) << QStringList() << args("-c:s srt");
    QTest::addRow("webm") << OutputFormat(OutputFormat::webm) << QStringList() << args("-c:s webvtt");
    // The kept subrip stream has to become mov_text in MP4 anyway, the same codec as the new one,
    // so a single option covers both.
    QTest::addRow("kept streams share the codec")
        << OutputFormat(OutputFormat::mp4) << codecs("subrip") << args("-c:s mov_text");
    // Matroska keeps streams 0 and 1 as they are; the new subtitle is output stream 2 and is
    // written as srt. Different codecs need one option for each position.
    QTest::addRow("kept streams copied") << OutputFormat(OutputFormat::mkv) << codecs("subrip ass")
                                         << args("-c:s:0 copy -c:s:1 copy -c:s:2 srt");
}

void FFmpegArgumentsTest::attachCodecArguments()
{
    QFETCH(OutputFormat, format);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);
    QCOMPARE(SubtitleAttach::subtitleCodecArguments(format, existing), expected);
}

// "-map 1:0" takes the first stream of the second input, the subtitle file. It comes after the
// kept subtitles so that the new one gets the last position.
void FFmpegArgumentsTest::attachCopyArguments_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");
    QTest::addRow("srt into h264 mp4") << OutputFormat(OutputFormat::mp4) << "h264" << QStringList()
                                       << args("-map 0:v:0 -map 0:a? -map 1:0 -c copy -c:s mov_text "
                                               "-movflags +faststart+use_metadata_tags");
    // Output subtitle 0 is the kept mov_text and is copied, and 1 is the new one. The hvc1 tag is
    // needed just as in a copy without subtitles.
    QTest::addRow("hevc mov keeps a subtitle")
        << OutputFormat(OutputFormat::mov) << "hevc" << codecs("mov_text")
        << args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 1:0 -c copy -c:s:0 copy -c:s:1 mov_text -tag:v hvc1 "
                "-movflags +faststart+use_metadata_tags");
    QTest::addRow("mkv") << OutputFormat(OutputFormat::mkv) << "hevc" << QStringList()
                         << args("-map 0:v:0 -map 0:a? -map 1:0 -c copy -c:s srt");
}

void FFmpegArgumentsTest::attachCopyArguments()
{
    QFETCH(OutputFormat, format);
    QFETCH(QString, video);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);
    QCOMPARE(SubtitleAttach::copyArguments(format, video, existing), expected);
}

void FFmpegArgumentsTest::subtitleAttempts()
{
    // "-sub_charenc" applies to the input that follows it, so it stands between the two files and
    // describes only the subtitle file.
    const QStringList inputs = args("-i /v.mp4 -sub_charenc UTF-8 -i /s.srt");
    const QStringList encode = args(
        "-c:v libx264 -b:v 8M -pix_fmt yuv420p -c:a aac -b:a 160k -movflags +faststart+use_metadata_tags");
    // The same sequence of fallbacks as in videoAttempts(). The attempts that give up subtitles
    // drop only those of the video: "-map 1:0" is in all five, since attaching that file is the
    // whole purpose.
    const QList<QStringList> expected = {
        inputs + args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 1:0 -c copy -c:s mov_text -movflags "
                      "+faststart+use_metadata_tags"),
        inputs +
            args(
                "-map 0:v:0 -map 0:a? -map 1:0 -c copy -c:s mov_text -movflags +faststart+use_metadata_tags"),
        args("-hwaccel auto") + inputs + args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 1:0") + encode +
            args("-c:s mov_text"),
        inputs + args("-map 0:v:0 -map 0:a? -map 0:s:0 -map 1:0") + encode + args("-c:s mov_text"),
        inputs + args("-map 0:v:0 -map 0:a? -map 1:0") + encode + args("-c:s mov_text"),
    };
    QList<QStringList> tagged = expected;
    for (QStringList &attempt : tagged) {
        attempt += kUntaggedMetadata;
    }
    // The codecs fit MP4, so the two copy attempts come first.
    QCOMPARE(FFmpegConverter::subtitleAttempts(QStringLiteral("/v.mp4"), QStringLiteral("/s.srt"),
                                               OutputFormat::mp4, probe(10, "h264", "aac", codecs("subrip"))),
             tagged);
}

void FFmpegArgumentsTest::musicAttempts_data()
{
    QTest::addColumn<QString>("audio");
    QTest::addColumn<QList<QStringList>>("expected");
    // The file's tags are dropped and ID3 version 2.3 is asked for, which more players read than
    // 2.4. The probe has no tags, so nothing is named again between the two.
    const QStringList id3 = args("-map_metadata -1 -id3v2_version 3");
    // MP3 sound can be taken over without loss, and the encode follows in case the copy fails.
    // "-map 0:a:0" has no question mark: without an audio stream there is nothing to make.
    QTest::addRow("mp3 is copied first")
        << "MP3"
        << QList<QStringList>{args("-i /v.mp4 -map 0:a:0 -vn -c:a copy") + id3,
                              args("-i /v.mp4 -map 0:a:0 -vn -c:a libmp3lame -q:a 2") + id3};
    QTest::addRow("aac is encoded") << "aac"
                                    << QList<QStringList>{
                                           args("-i /v.mp4 -map 0:a:0 -vn -c:a libmp3lame -q:a 2") + id3};
}

void FFmpegArgumentsTest::musicAttempts()
{
    QFETCH(QString, audio);
    QFETCH(QList<QStringList>, expected);
    QCOMPARE(FFmpegConverter::musicAttempts(QStringLiteral("/v.mp4"), probe(10, "h264", audio)), expected);
}

void FFmpegArgumentsTest::musicTags_data()
{
    QTest::addColumn<QVariantMap>("tags");
    QTest::addColumn<QStringList>("expected");
    // The list is built from separate strings because a title may hold spaces or line breaks,
    // which args() would split or which would be hard to tell apart.
    const auto tagged = [](const QStringList &middle) {
        return QStringList{QStringLiteral("-map_metadata"), QStringLiteral("-1")} + middle +
               QStringList{QStringLiteral("-id3v2_version"), QStringLiteral("3")};
    };
    // Only the title and the year are carried over. The camera's make and the place of filming
    // stay out of the music file.
    QTest::addRow("title and the year it was filmed")
        << QVariantMap{{"title", "Eiffel"},
                       {"creation_time", "2021-06-05T14:03:07.000000Z"},
                       {"make", "Apple"},
                       {"location", "+48.8577+002.2950/"}}
        << tagged({"-metadata", "title=Eiffel", "-metadata", "date=2021"});
    // The value goes as one argument, whatever it holds; only control characters are left out.
    QTest::addRow("a title with a line break and an equals sign")
        << QVariantMap{{"title", "a=b\nc\x01"}} << tagged({"-metadata", "title=a=b\nc"});
    // Apple's long key stands in for a plain title, and a date tag is found in upper case too. The
    // date is again cut to its year.
    QTest::addRow("Apple's title and a date tag")
        << QVariantMap{{"com.apple.quicktime.title", "Trip"}, {"DATE", "1999-12-31"}}
        << tagged({"-metadata", "title=Trip", "-metadata", "date=1999"});
    // The name of the program that wrote the source isn't passed on, so only the options around
    // the tags are left.
    QTest::addRow("nothing to say") << QVariantMap{{"encoder", "Lavf"}} << tagged({});
}

void FFmpegArgumentsTest::musicTags()
{
    QFETCH(QVariantMap, tags);
    QFETCH(QStringList, expected);
    FFmpegProbe::Result result = probe(10, "h264", "aac");
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        result.tags.insert(it.key(), it.value().toString());
    }
    QCOMPARE(VideoMetadata::musicArguments(result), expected);
}

// An accepted time is rewritten in one form: UTC, six digits of fraction and a final Z. That makes
// it fit to be placed in an argument whatever the source wrote.
void FFmpegArgumentsTest::creationTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("ffmpeg's own form") << "2021-06-05T14:03:07.000000Z"
                                       << "2021-06-05T14:03:07.000000Z";
    QTest::addRow("no fraction, no zone is UTC") << "2021-06-05 14:03:07"
                                                 << "2021-06-05T14:03:07.000000Z";
    // 16:03:07 at two hours ahead of UTC is 14:03:07 in UTC. The offset is accepted without a
    // colon, and with one in the next row.
    QTest::addRow("Apple's local time with its offset") << "2021-06-05T16:03:07+0200"
                                                        << "2021-06-05T14:03:07.000000Z";
    // 01:30 at five hours behind UTC is 06:30 on the same day, and the fraction .25 is filled up
    // to .250000.
    QTest::addRow("an offset across midnight") << "2021-01-01T01:30:00.25-05:00"
                                               << "2021-01-01T06:30:00.250000Z";
    // The last three digits are cut, not rounded: .123456789 becomes .123456.
    QTest::addRow("nanoseconds are cut to microseconds") << "2021-06-05T14:03:07.123456789Z"
                                                         << "2021-06-05T14:03:07.123456Z";
    // QuickTime counts seconds from the start of 1904, so this time lies one second before its
    // zero.
    QTest::addRow("before QuickTime's clock") << "1903-12-31T23:59:59Z"
                                              << "";
    QTest::addRow("no such day") << "2021-02-30T10:00:00Z"
                                 << "";
    QTest::addRow("a date alone") << "2021-06-05"
                                  << "";
    QTest::addRow("an option in disguise") << "-i /etc/passwd"
                                           << "";
    QTest::addRow("trailing words") << "2021-06-05T14:03:07Z and more"
                                    << "";
}

void FFmpegArgumentsTest::creationTime()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // value_or turns a missing result into a null QString, which Qt treats as equal to an empty
    // text, so the table needs no optional column.
    QCOMPARE(VideoMetadata::normalizedCreationTime(text).value_or(QString()), expected);
}

// Copying the tags is the starting point; the options after it name what must be set, cleared or
// removed. "-metadata name=" with nothing after the sign deletes that tag from the output.
void FFmpegArgumentsTest::metadataArguments_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<QVariantMap>("tags");
    QTest::addColumn<QStringList>("streamTags");
    QTest::addColumn<bool>("removeLocation");
    QTest::addColumn<QStringList>("expected");

    // "qt" is the brand of the source container and would be wrong in the new file, so it is
    // cleared even when everything else is kept.
    const QVariantMap phone{{"creation_time", "2021-06-05T14:03:07.000000Z"},
                            {"location", "+48.8577+002.2950/"},
                            {"location-eng", "+48.8577+002.2950/"},
                            {"make", "Apple"},
                            {"major_brand", "qt  "}};
    // Global tags are copied by "-map_metadata 0", but the creation time is named as well, because
    // the MP4 and MOV muxers write it only when it is among the output's tags and ffmpeg may leave
    // it out of the copy.
    const QStringList keep =
        args("-map_metadata 0 -metadata creation_time=2021-06-05T14:03:07.000000Z "
             "-metadata major_brand= -metadata minor_version= -metadata compatible_brands=");
    QTest::addRow("mp4 keeps everything, creation time named")
        << OutputFormat(OutputFormat::mp4) << phone << QStringList() << false << keep;
    QTest::addRow("mkv the same") << OutputFormat(OutputFormat::mkv) << phone << QStringList() << false
                                  << keep;
    // The date is the first part of the creation time, 2021-06-05. It is added for AVI and not for
    // the formats in the rows before.
    QTest::addRow("avi gets the day as its date") << OutputFormat(OutputFormat::avi) << phone << QStringList()
                                                  << false << keep + args("-metadata date=2021-06-05");
    // An existing date, here under an upper-case name, isn't overwritten with the day of the
    // creation time.
    QTest::addRow("avi keeps a date of its own")
        << OutputFormat(OutputFormat::avi)
        << QVariantMap{{"creation_time", "2021-06-05T14:03:07Z"}, {"DATE", "2021"}} << QStringList() << false
        << keep;
    // The file itself has no tags. The test gives the video stream the same time as the phone's,
    // so the same list is expected.
    QTest::addRow("the first video's creation time stands in")
        << OutputFormat(OutputFormat::mov) << QVariantMap() << QStringList{"creation_time"} << false << keep;
    // The two place tags of the file are removed by name, and the stream's with "-metadata:s".
    // handler_name isn't a place and isn't touched.
    QTest::addRow("location removed from the file and its streams")
        << OutputFormat(OutputFormat::mp4) << phone << QStringList{"LOCATION", "handler_name"} << true
        << keep + args("-metadata location= -metadata location-eng= -metadata:s LOCATION=");
    // Apple's key for the make is repeated as plain "make", while its key for the place is
    // removed. The expected removals are in order of name with capitals first, and the comparison
    // depends on it.
    QTest::addRow("Apple's keys and GPS tags")
        << OutputFormat(OutputFormat::webm)
        << QVariantMap{{"com.apple.quicktime.location.ISO6709", "+48.8577+002.2950+035.000/"},
                       {"com.apple.quicktime.make", "Apple"},
                       {"GPSCoordinates", "48 2"}}
        << QStringList() << true
        << args(
               "-map_metadata 0 -metadata major_brand= -metadata minor_version= -metadata compatible_brands= "
               "-metadata make=Apple -metadata GPSCoordinates= -metadata "
               "com.apple.quicktime.location.ISO6709=");
    // "-metadata a=b=" would set "a" rather than remove "a=b": the file's tags all stay behind, and
    // what identifies the video is named again.
    QTest::addRow("a location tag ffmpeg cannot name")
        << OutputFormat(OutputFormat::mov)
        << QVariantMap{{"location=x", "+48.8577+002.2950/"},
                       {"title", "Eiffel"},
                       {"make", "Apple"},
                       {"creation_time", "2021-06-05T14:03:07Z"}}
        << QStringList() << true
        << args("-map_metadata -1 -metadata creation_time=2021-06-05T14:03:07.000000Z -metadata title=Eiffel "
                "-metadata make=Apple");
    // ffprobe prints a byte that is no UTF-8 as U+FFFD, which may stand inside "location".
    QTest::addRow("a stream tag ffprobe could not print")
        << OutputFormat(OutputFormat::mkv) << QVariantMap{{"title", "Eiffel"}}
        << QStringList{QStringLiteral("loc\uFFFDation")} << true
        << args("-map_metadata 0 -map_metadata:s -1 -metadata major_brand= -metadata minor_version= "
                "-metadata compatible_brands=");
    // A place is a place under any name.
    QTest::addRow("a coordinate under a name of its own")
        << OutputFormat(OutputFormat::mp4)
        << QVariantMap{{"loc\u00ffation", "+48.8577+002.2950/"},
                       {"where", " +48.85-002.29+35.5CRSWGS_84/ "},
                       {"comment", "48 apples"}}
        << QStringList() << true << kUntaggedMetadata + args("-metadata loc\u00ffation= -metadata where=");
    // The tag is one that can't be removed by name, but with removeLocation off it doesn't need to
    // be, so the plain copy of all tags is enough.
    QTest::addRow("nothing is dropped for a name when keeping")
        << OutputFormat(OutputFormat::mov) << QVariantMap{{"location=x", "+48.8577+002.2950/"}}
        << QStringList() << false << kUntaggedMetadata;
}

void FFmpegArgumentsTest::metadataArguments()
{
    QFETCH(OutputFormat, format);
    QFETCH(QVariantMap, tags);
    QFETCH(QStringList, streamTags);
    QFETCH(bool, removeLocation);
    QFETCH(QStringList, expected);
    FFmpegProbe::Result result = probe(10, "h264", "aac");
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        result.tags.insert(it.key(), it.value().toString());
    }
    for (const QString &name : streamTags) {
        // Each stream tag gets the same time as its value, including LOCATION. The value doesn't
        // look like a place, so that tag can only be recognised by its name.
        result.streamTags.append({name, QStringLiteral("2021-06-05T14:03:07.000000Z")});
        // The first video's tags are a separate field, and the row where the creation time stands
        // in depends on it.
        result.videoTags.insert(name, QStringLiteral("2021-06-05T14:03:07.000000Z"));
    }
    QCOMPARE(VideoMetadata::arguments(format, result, removeLocation), expected);
}

// A probe that had to leave tags out cannot tell which of them were places.
void FFmpegArgumentsTest::metadataArgumentsWhenTagsWereLeftOut()
{
    FFmpegProbe::Result result = probe(10, "h264", "aac");
    result.tags.insert(QStringLiteral("title"), QStringLiteral("Eiffel"));
    result.tagsLeftOut = true;
    // With places to be removed, nothing can be copied wholesale: file tags and stream tags are
    // both dropped, and the known title is named again.
    QCOMPARE(VideoMetadata::arguments(OutputFormat::mp4, result, true),
             args("-map_metadata -1 -map_metadata:s -1 -metadata title=Eiffel"));
    // When places may stay, the gap in the probe doesn't matter and the ordinary copy is expected,
    // title included.
    QCOMPARE(VideoMetadata::arguments(OutputFormat::mp4, result, false), kUntaggedMetadata);
}

// Only the name is judged here; values that look like coordinates are covered by
// metadataArguments_data(). The names that count include language suffixes, upper case, a GPS part
// behind a prefix, and Apple's accuracy key, which holds no position itself.
void FFmpegArgumentsTest::locationTags_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("location");
    for (const char *name : {"location", "location-eng", "LOCATION", "com.apple.quicktime.location.ISO6709",
                             "com.apple.quicktime.location.accuracy.horizontal", "GPSLatitude", "\u00a9xyz",
                             "xmp:GPSAltitude"}) {
        QTest::addRow("%s", name) << QString::fromUtf8(name) << true;
    }
    // com.apple.quicktime.make shares its prefix with the place keys above, so the prefix alone
    // must not make a tag a place.
    for (const char *name : {"creation_time", "make", "model", "title", "com.apple.quicktime.make",
                             "handler_name", "major_brand"}) {
        QTest::addRow("%s", name) << QString::fromUtf8(name) << false;
    }
}

void FFmpegArgumentsTest::locationTags()
{
    QFETCH(QString, name);
    QFETCH(bool, location);
    QCOMPARE(VideoMetadata::isLocationTag(name), location);
}
