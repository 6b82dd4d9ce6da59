/*
 * Answers two separate questions for a stream copy: whether a container takes the codecs, and
 * which ffmpeg arguments do the copying. The argument builders never consult the compatibility
 * check, so a caller has to ask it first. The full argument list is put together from the stream
 * maps, the copy codec, the subtitle codecs and the QuickTime tail, in that order.
 */
#include "VideoStreamCopy.h"

#include "SubtitlePreserve.h"
#include "VideoMetadata.h"

namespace VideoStreamCopy {

namespace {

bool isQuickTimeFamily(OutputFormat format)
{
    return format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v;
}

} // namespace

bool isCompatible(const QString &videoCodec, const std::optional<QString> &audioCodec, OutputFormat format)
{
    // The lists below are in lower case, so "HEVC" has to become "hevc" to match.
    const QString video = videoCodec.toLower();
    const std::optional<QString> audio = audioCodec ? std::optional(audioCodec->toLower()) : std::nullopt;
    auto audioIn = [&](const QStringList &allowed) { return !audio || allowed.contains(*audio); };
    if (isQuickTimeFamily(format)) {
        static const QStringList videos = {QStringLiteral("h264"), QStringLiteral("avc1"),
                                           QStringLiteral("hevc"), QStringLiteral("h265"),
                                           QStringLiteral("mpeg4")};
        static const QStringList audios = {QStringLiteral("aac"),  QStringLiteral("ac3"),
                                           QStringLiteral("eac3"), QStringLiteral("mp3"),
                                           QStringLiteral("alac"), QStringLiteral("mp4a")};
        return videos.contains(video) && audioIn(audios);
    }
    // Any codec passes for Matroska. Rotation plays no part in this answer;
    // VideoMetadata::copyShowsUpright judges that.
    if (format == OutputFormat::mkv) {
        return true;
    }
    if (format == OutputFormat::webm) {
        static const QStringList videos = {QStringLiteral("vp8"), QStringLiteral("vp9"),
                                           QStringLiteral("av1")};
        static const QStringList audios = {QStringLiteral("opus"), QStringLiteral("vorbis")};
        return videos.contains(video) && audioIn(audios);
    }
    // A format not named above is refused, so a new container needs its own branch before it can
    // be copied into.
    return false;
}

QStringList quickTimeTail(OutputFormat format, const QString &videoCodec)
{
    if (!isQuickTimeFamily(format)) {
        return {};
    }
    QStringList arguments;
    const QString video = videoCodec.toLower();
    // Apple's players expect HEVC in these containers under the tag hvc1, while ffmpeg writes hev1
    // by default.
    if (video == u"hevc" || video == u"h265") {
        arguments << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
    }
    arguments << QStringLiteral("-movflags") << VideoMetadata::quickTimeFlags();
    return arguments;
}

QStringList streamMaps(OutputFormat format, const QStringList &subtitleCodecs)
{
    // The "?" lets a file without audio through; the video map has none, so ffmpeg fails when
    // there is no video stream.
    return QStringList{QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-map"),
                       QStringLiteral("0:a?")} +
           SubtitlePreserve::mapArguments(format, subtitleCodecs);
}

QStringList arguments(OutputFormat format, const QString &videoCodec, const QStringList &subtitleCodecs)
{
    QStringList arguments = streamMaps(format, subtitleCodecs);
    if (format == OutputFormat::mkv) {
        arguments << QStringLiteral("-map") << QStringLiteral("0:t?");
    }
    arguments << QStringLiteral("-c") << QStringLiteral("copy");
    // These follow "-c copy" because ffmpeg lets the last option matching a stream win, so a codec
    // named here for subtitles overrides the copy.
    arguments += SubtitlePreserve::codecArguments(format, subtitleCodecs);
    arguments += quickTimeTail(format, videoCodec);
    return arguments;
}

} // namespace VideoStreamCopy
