#include "ConversionError.h"
#include "FFmpegConverter.h"
#include "FFmpegWorkspace.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "SubtitleAttach.h"
#include "SubtitlePreserve.h"
#include "VideoMetadata.h"
#include "VideoStreamCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <optional>
#include <utility>

using namespace FFmpegWorkspace;

namespace {

// One side file planned for a source subtitle stream. ffmpeg writes it under a hidden name
// beside its final one, like every other output, and it is renamed into place when complete.
struct Sidecar
{
    int index = 0;
    QString path;
    QStringList codecArguments;
    QString hidden;
};

QStringList sidecarOutput(const Sidecar &sidecar)
{
    return QStringList{QStringLiteral("-map"), QStringLiteral("0:s:%1").arg(sidecar.index)} +
           sidecar.codecArguments + QStringList{sidecar.hidden};
}

// Removes the hidden files of side files not placed yet, on every way out.
struct HiddenSidecars
{
    QList<Sidecar> &sidecars;
    ~HiddenSidecars()
    {
        for (const Sidecar &sidecar : sidecars) {
            OutputIO::discard(sidecar.hidden);
        }
    }
};

// Renames a finished side file into place; returns its final path, or none when it could not be
// placed (a side file is a bonus: the video itself is already in place).
std::optional<QString> place(Sidecar &sidecar)
{
    try {
        return OutputIO::promote(std::exchange(sidecar.hidden, QString()), sidecar.path);
    } catch (const ConversionError &) {
        return std::nullopt;
    }
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile::remove(path);
    }
}

} // namespace

QList<QStringList> FFmpegConverter::subtitleAttempts(const QString &source, const QString &subtitle,
                                                     OutputFormat format, const FFmpegProbe::Result &probe,
                                                     bool removeLocation)
{
    const QStringList existing = probe.subtitleCodecs();
    const QStringList inputs = {QStringLiteral("-i"),           source,
                                QStringLiteral("-sub_charenc"), QStringLiteral("UTF-8"),
                                QStringLiteral("-i"),           subtitle};
    auto encodeList = [&](const QStringList &codecs) {
        QStringList list = VideoStreamCopy::streamMaps(format, codecs);
        list << QStringLiteral("-map") << QStringLiteral("1:0");
        list += videoEncodeArgs(format, probe.duration, std::nullopt);
        list += dynamicRangeArgs(format, probe);
        list += SubtitleAttach::subtitleCodecArguments(format, codecs);
        return list;
    };

    ArgumentsFor copy;
    if (probe.videoCodec && VideoStreamCopy::isCompatible(*probe.videoCodec, probe.audioCodec, format) &&
        VideoMetadata::copyShowsUpright(format, probe.rotation)) {
        copy = [&](const QStringList &codecs) {
            return SubtitleAttach::copyArguments(format, *probe.videoCodec, codecs);
        };
    }
    // The video's own tags, never the subtitle file's.
    return withMetadata(attemptLadder(inputs, existing, copy, encodeList),
                        VideoMetadata::arguments(format, probe, removeLocation));
}

FFmpegProbe::Result FFmpegConverter::convertVideoAddingSubtitle(
    const QString &source, const QString &subtitle, OutputFormat format, const QString &tempURL,
    const ProgressHandler &onProgress, std::stop_token stop, bool removeLocation) const
{
    const FFmpegProbe::Result probe = probeMedia(source, stop);
    const WorkFolder work;
    runAttempts(subtitleAttempts(source, subtitle, format, probe, removeLocation), tempURL, work.path(),
                probe.duration, onProgress,
                QT_TRANSLATE_NOOP("ConversionError", "Could not add the subtitle."), stop);
    return probe;
}

void FFmpegConverter::writeSubtitleSidecars(const QString &source, const QString &output, OutputFormat format,
                                            const FFmpegProbe::Result &probe, std::stop_token stop) const
{
    if (probe.subtitles.isEmpty()) {
        return;
    }
    std::optional<FFmpegProbe::Result> carried;
    try {
        carried = probeMedia(output, stop);
    } catch (...) {
        if (isCancellation(std::current_exception())) {
            throw ConversionError::cancelled();
        }
    }
    QList<int> missing;
    for (int index = 0; index < probe.subtitles.size(); ++index) {
        if (!carried || carried->subtitles.isEmpty() ||
            !SubtitlePreserve::codecArgument(probe.subtitles[index].codec, format)) {
            missing.append(index);
        }
    }
    if (missing.isEmpty()) {
        return;
    }

    const QFileInfo outputInfo(output);
    const QString folder = outputInfo.absolutePath();
    const QString base = OutputNaming::deletingPathExtension(outputInfo.fileName());
    const auto total = static_cast<int>(missing.size());
    QList<Sidecar> sidecars;
    // Names chosen in this call are reserved, so two streams of one language never share a file.
    QSet<QString> reserved;
    for (const int index : std::as_const(missing)) {
        checkStop(stop);
        const FFmpegProbe::SubtitleStream &stream = probe.subtitles[index];
        const QString path = OutputNaming::uniqueURL(
            folder, SubtitlePreserve::sidecarFile(base, stream, index, total), reserved);
        reserved.insert(path);
        sidecars.append(Sidecar{index, path, SubtitlePreserve::sidecarType(stream.codec).codecArguments, {}});
    }
    const HiddenSidecars hiddenGuard{sidecars};
    try {
        for (Sidecar &sidecar : sidecars) {
            sidecar.hidden = OutputIO::createBeside(sidecar.path);
        }
    } catch (const ConversionError &) {
        // The video is in place; side files that cannot be written are left out, as when ffmpeg
        // cannot write them.
        return;
    }

    const QStringList input = {QStringLiteral("-i"), source};
    QStringList together = input;
    for (const Sidecar &sidecar : std::as_const(sidecars)) {
        together += sidecarOutput(sidecar);
    }
    try {
        runFFmpeg(together, stop);
        for (Sidecar &sidecar : sidecars) {
            place(sidecar);
        }
        return;
    } catch (...) {
        if (isCancellation(std::current_exception())) {
            throw ConversionError::cancelled();
        }
    }

    // One stream that ffmpeg cannot write must not cost the others their side file.
    QStringList written;
    for (Sidecar &sidecar : sidecars) {
        try {
            checkStop(stop);
            runFFmpeg(input + sidecarOutput(sidecar), stop);
            if (const std::optional<QString> placed = place(sidecar)) {
                written.append(*placed);
            }
        } catch (...) {
            if (isCancellation(std::current_exception())) {
                removeAll(written);
                throw ConversionError::cancelled();
            }
        }
    }
}
