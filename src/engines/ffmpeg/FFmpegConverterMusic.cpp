/*
 * Turns a video's first audio stream into an MP3: the input is checked and probed, the attempts
 * run in order into a temporary file until one succeeds, and that file is then promoted to the
 * output path and measured.
 */
#include "ConversionError.h"
#include "FFmpegConverter.h"
#include "FFmpegWorkspace.h"
#include "OutputIO.h"
#include "VideoMetadata.h"

using namespace FFmpegWorkspace;

ConversionOutcome FFmpegConverter::extractMusic(const MediaItem &item, const QString &outputURL,
                                                const ProgressHandler &onProgress, std::stop_token stop) const
{
    checkStop(stop);
    if (item.kind != MediaKind::video) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Music can only be extracted from a video."));
    }
    const QString source = absolutePath(item.url);
    if (!isReadableFile(source)) {
        throw ConversionError::unreadableFile(lastPathComponent(item.url));
    }
    // Held from before the probe, so a failed probe, a video without audio or a stopped run still
    // removes the temporary file.
    FileGuard temporary(OutputIO::createBeside(outputURL));
    const FFmpegProbe::Result probe = probeMedia(source, stop);
    if (!probe.audioCodec) {
        throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "This video has no audio."));
    }
    {
        // The inner scope removes the work folder before the result is promoted.
        const WorkFolder work;
        runAttempts(musicAttempts(source, probe), temporary.path(), work.path(), probe.duration, onProgress,
                    QT_TRANSLATE_NOOP("ConversionError", "Video conversion failed."), stop);
    }
    // Releasing ends the guard's hold, so it cannot delete the file once promotion has taken over
    // the path.
    const QString placed = OutputIO::promoteBlocking(temporary.release(), outputURL, stop);
    return measuredOutcome(placed, onProgress);
}

QList<QStringList> FFmpegConverter::musicAttempts(const QString &source, const FFmpegProbe::Result &probe)
{
    // Ends in "-c:a", so each attempt must continue with an encoder name or "copy".
    const QStringList common = {QStringLiteral("-i"),   source,
                                QStringLiteral("-map"), QStringLiteral("0:a:0"),
                                QStringLiteral("-vn"),  QStringLiteral("-c:a")};
    const QStringList tags = VideoMetadata::musicArguments(probe);
    QList<QStringList> attempts;
    // A probed "MP3" gives two attempts, copy then encode; "aac" gives only the encode.
    if (probe.audioCodec && probe.audioCodec->toLower() == u"mp3") {
        attempts.append(common + QStringList{QStringLiteral("copy")} + tags);
    }
    attempts.append(common +
                    QStringList{QStringLiteral("libmp3lame"), QStringLiteral("-q:a"), QStringLiteral("2")} +
                    tags);
    return attempts;
}
