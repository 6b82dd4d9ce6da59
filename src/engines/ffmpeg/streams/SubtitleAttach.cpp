/*
 * Builds the ffmpeg arguments for adding a subtitle file from the second input to a video.
 * SubtitlePreserve decides what happens to the existing subtitles, and the added one gets the
 * position after them.
 */
#include "SubtitleAttach.h"

#include "SubtitlePreserve.h"
#include "VideoStreamCopy.h"

namespace SubtitleAttach {

QString addedSubtitleCodec(OutputFormat format)
{
    switch (format) {
    case OutputFormat::webm:
        return QStringLiteral("webvtt");
    case OutputFormat::mkv:
        return QStringLiteral("srt");
    default:
        return QStringLiteral("mov_text");
    }
}

QStringList subtitleCodecArguments(OutputFormat format, const QStringList &existingCodecs)
{
    const QString added = addedSubtitleCodec(format);
    const QStringList kept = SubtitlePreserve::codecArguments(format, existingCodecs);
    if (kept.isEmpty()) {
        return {QStringLiteral("-c:s"), added};
    }
    // The kept streams already share the added one's encoder, so one unnumbered option covers them
    // all.
    if (kept == QStringList{QStringLiteral("-c:s"), added}) {
        return kept;
    }
    const QList<SubtitlePreserve::EmbedAction> actions =
        SubtitlePreserve::embedActions(format, existingCodecs);
    // Numbered options are needed here, as a plain "-c:s copy" would reach the added stream too.
    // An MP4 with one mov_text stream gets "-c:s:0 copy -c:s:1 mov_text".
    QStringList arguments = SubtitlePreserve::positionalCodecArguments(actions);
    arguments << QStringLiteral("-c:s:%1").arg(actions.size()) << added;
    return arguments;
}

QStringList copyArguments(OutputFormat format, const QString &videoCodec, const QStringList &existingCodecs)
{
    QStringList arguments = VideoStreamCopy::streamMaps(format, existingCodecs);
    // The added file is mapped after the source's streams, to match its encoder's last position.
    // The general "-c copy" must precede the subtitle options, because ffmpeg applies the last
    // option that matches a stream.
    arguments << QStringLiteral("-map") << QStringLiteral("1:0") << QStringLiteral("-c")
              << QStringLiteral("copy");
    arguments += subtitleCodecArguments(format, existingCodecs);
    arguments += VideoStreamCopy::quickTimeTail(format, videoCodec);
    return arguments;
}

} // namespace SubtitleAttach
