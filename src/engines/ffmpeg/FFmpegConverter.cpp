#include "FFmpegConverter.h"

#include "ConversionError.h"
#include "FFmpegProgress.h"
#include "FFmpegWorkspace.h"
#include "OutputIO.h"
#include "SubtitlePreserve.h"
#include "SubtitleText.h"
#include "VideoMetadata.h"
#include "VideoStreamCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cmath>
#include <cstdio>

using namespace FFmpegWorkspace;

namespace {

const QStringList kRunPrefix = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                QStringLiteral("-y")};

QStringList progressPrefix()
{
    return kRunPrefix + QStringList{QStringLiteral("-progress"), QStringLiteral("pipe:1")};
}

bool isLossyPhotoFormat(OutputFormat format)
{
    return format == OutputFormat::jpeg || format == OutputFormat::heic || format == OutputFormat::webp ||
           format == OutputFormat::avif || format == OutputFormat::pdf;
}

void report(const FFmpegConverter::ProgressHandler &onProgress, double fraction)
{
    if (onProgress) {
        onProgress(fraction);
    }
}

// Whether a failed ffmpeg attempt failed because its output could not be written.
bool isOutputWriteFailure(const std::exception_ptr &failure, const QString &tempURL)
{
    QString message;
    try {
        std::rethrow_exception(failure);
    } catch (const ConversionError &error) {
        if (error.errorCase() == ConversionError::Case::outputNotWritable) {
            return true;
        }
        message = error.errorDescription();
    } catch (const std::exception &error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
    }
    return OutputIO::isOutputWriteFailure(QFileInfo(tempURL).absolutePath(), message);
}

// A finished encode held during the photo size search, removed when it is replaced or dropped.
struct HeldProbe
{
    std::unique_ptr<FileGuard> file;
    qint64 size = 0;

    explicit operator bool() const { return file != nullptr; }
};

} // namespace

FFmpegConverter::FFmpegConverter(FFmpegTools tools, std::shared_ptr<ProcessRunner> runner,
                                 std::shared_ptr<FFmpegProbeMemo> probes)
    : m_tools(std::move(tools))
    , m_runner(std::move(runner))
    , m_probes(std::move(probes))
{}

FFmpegConverter FFmpegConverter::withRunner(std::shared_ptr<ProcessRunner> runner) const
{
    return FFmpegConverter(m_tools, std::move(runner), m_probes);
}

void FFmpegConverter::cancel() const
{
    m_runner->stop();
}

QString FFmpegConverter::runFFmpeg(const QStringList &arguments, std::stop_token stop) const
{
    return m_runner->run(m_tools.ffmpeg, kRunPrefix + arguments, std::nullopt, {}, stop);
}

QStringList FFmpegConverter::probeArguments(const QString &path)
{
    return {
        QStringLiteral("-hide_banner"),
        QStringLiteral("-v"),
        QStringLiteral("error"),
        QStringLiteral("-show_entries"),
        QStringLiteral("format=duration:format_tags"),
        QStringLiteral("-show_entries"),
        QStringLiteral("stream=codec_type,codec_name,color_transfer:stream_tags:stream_side_data=rotation"),
        QStringLiteral("-of"),
        QStringLiteral("json"),
        path};
}

FFmpegProbe::Result FFmpegConverter::probeMedia(const QString &url, std::stop_token stop) const
{
    return *probe(url, stop, FFmpegProbeMemo::AfterWaiting::probe);
}

void FFmpegConverter::probeAhead(const QString &url) const
{
    probe(url, {}, FFmpegProbeMemo::AfterWaiting::giveUp);
}

std::optional<FFmpegProbe::Result> FFmpegConverter::probe(const QString &url, std::stop_token stop,
                                                          FFmpegProbeMemo::AfterWaiting afterWaiting) const
{
    const QString path = absolutePath(url);
    // A FIFO or device under a media name would hold ffprobe in its open() for ever.
    if (!isReadableFile(path)) {
        throw ConversionError::unreadableFile(lastPathComponent(url));
    }
    // Stamped before ffprobe reads, so a file changed while it reads is probed again next time.
    const std::optional<FFmpegProbeMemo::Stamp> stamp = FFmpegProbeMemo::stampOf(path);
    bool claimed = false;
    if (stamp) {
        // A probe of the same file under way (one run ahead of its turn) is waited for.
        if (std::optional<FFmpegProbe::Result> known =
                m_probes->findOrClaim(path, *stamp, stop, afterWaiting, &claimed)) {
            return known;
        }
        if (!claimed && afterWaiting == FFmpegProbeMemo::AfterWaiting::giveUp) {
            return std::nullopt;
        }
    }
    const auto release = qScopeGuard([&] {
        if (claimed) {
            m_probes->release(path, *stamp);
        }
    });
    checkStop(stop);
    const QString output = m_runner->run(m_tools.ffprobe, probeArguments(path), std::nullopt, {}, stop);
    if (const std::optional<FFmpegProbe::Result> result = FFmpegProbe::parse(output)) {
        if (stamp) {
            m_probes->keep(path, *stamp, *result);
        }
        return result;
    }
    throw ConversionError::probeFailed(QStringLiteral("Could not read video duration."));
}

ConversionOutcome FFmpegConverter::convert(const MediaItem &item, OutputFormat format,
                                           const QString &outputURL, std::optional<qint64> targetBytes,
                                           PhotoCrop crop, const std::optional<QString> &externalSubtitle,
                                           const ProgressHandler &onProgress, std::stop_token stop,
                                           bool removeLocation) const
{
    checkStop(stop);
    const QString source = absolutePath(item.url);
    if (!isReadableFile(source)) {
        throw ConversionError::unreadableFile(lastPathComponent(item.url));
    }
    // ffmpeg writes straight into a hidden file beside the final name, so the finished output is
    // renamed into place instead of copied, whatever the size of the temporary folder.
    FileGuard temporary(OutputIO::createBeside(outputURL));
    const QString tempURL = temporary.path();

    std::optional<FFmpegProbe::Result> probe;
    if (item.kind != MediaKind::photo) {
        if (!externalSubtitle) {
            probe = convertVideo(source, format, tempURL, targetBytes, onProgress, stop, removeLocation);
        } else {
            const QString subtitle = absolutePath(*externalSubtitle);
            if (!isReadableFile(subtitle)) {
                throw ConversionError::unreadableFile(lastPathComponent(*externalSubtitle));
            }
            // ffmpeg is told the file is UTF-8, so it reads a UTF-8 copy of whatever encoding the
            // file was saved in. Only text whose encoding cannot be told at all is refused, with a
            // sentence naming the actual problem.
            const WorkFolder subtitleFolder;
            const std::optional<QString> utf8Subtitle =
                SubtitleText::utf8Copy(subtitle, subtitleFolder.path());
            if (!utf8Subtitle) {
                throw ConversionError::encodeFailed(
                    QStringLiteral("The subtitle file %1 is not saved as UTF-8 text.")
                        .arg(lastPathComponent(*externalSubtitle)));
            }
            probe = convertVideoAddingSubtitle(source, *utf8Subtitle, format, tempURL, onProgress, stop,
                                               removeLocation);
        }
    } else {
        const std::optional<PhotoCropBox> box = photoCropBox(crop, source);
        const LiteralInput input(source);
        if (!targetBytes || *targetBytes < 1) {
            report(onProgress, 0.15);
            encodePhoto(input.path(), format, 3, 1.0, box, tempURL, stop);
            report(onProgress, 1.0);
        } else {
            convertPhotoToSize(input.path(), format, tempURL, *targetBytes, box, onProgress, stop);
        }
    }

    const QString placed = OutputIO::promoteBlocking(temporary.release(), outputURL, stop);
    if (probe) {
        writeSubtitleSidecars(source, placed, format, *probe, stop);
    }
    return measuredOutcome(placed, onProgress);
}

ConversionOutcome FFmpegConverter::measuredOutcome(const QString &outputURL,
                                                   const ProgressHandler &onProgress)
{
    const qint64 size = fileSize(outputURL);
    if (!QFileInfo::exists(outputURL) || size <= 0) {
        // An empty result is no output: the final name must not keep it.
        QFile::remove(outputURL);
        throw ConversionError::encodeFailed(QStringLiteral("The output file was not created."));
    }
    report(onProgress, 1.0);
    return ConversionOutcome{outputURL, size, {}};
}

FFmpegProbe::Result FFmpegConverter::convertVideo(const QString &source, OutputFormat format,
                                                  const QString &tempURL, std::optional<qint64> targetBytes,
                                                  const ProgressHandler &onProgress, std::stop_token stop,
                                                  bool removeLocation) const
{
    const FFmpegProbe::Result probe = probeMedia(source, stop);
    const WorkFolder work;
    runAttempts(videoAttempts(source, format, probe, targetBytes, removeLocation), tempURL, work.path(),
                probe.duration, onProgress, QStringLiteral("Video conversion failed."), stop);
    return probe;
}

QList<QStringList> FFmpegConverter::videoAttempts(const QString &source, OutputFormat format,
                                                  const FFmpegProbe::Result &probe,
                                                  std::optional<qint64> targetBytes, bool removeLocation)
{
    const QStringList subs = probe.subtitleCodecs();
    const QStringList input = {QStringLiteral("-i"), source};
    auto encodeList = [&](const QStringList &codecs) {
        QStringList list = VideoStreamCopy::streamMaps(format, codecs);
        if (format == OutputFormat::mkv) {
            list << QStringLiteral("-map") << QStringLiteral("0:t?");
        }
        list += videoEncodeArgs(format, probe.duration, targetBytes);
        list += dynamicRangeArgs(format, probe);
        list += SubtitlePreserve::codecArguments(format, codecs);
        return list;
    };

    ArgumentsFor copy;
    if (!targetBytes && probe.videoCodec &&
        VideoStreamCopy::isCompatible(*probe.videoCodec, probe.audioCodec, format) &&
        VideoMetadata::copyShowsUpright(format, probe.rotation)) {
        copy = [&](const QStringList &codecs) {
            return VideoStreamCopy::arguments(format, *probe.videoCodec, codecs);
        };
    }
    return withMetadata(attemptLadder(input, subs, copy, encodeList),
                        VideoMetadata::arguments(format, probe, removeLocation));
}

QList<QStringList> FFmpegConverter::withMetadata(QList<QStringList> attempts, const QStringList &metadata)
{
    for (QStringList &attempt : attempts) {
        attempt += metadata;
    }
    return attempts;
}

QList<QStringList> FFmpegConverter::attemptLadder(const QStringList &inputs,
                                                  const QStringList &subtitleCodecs, const ArgumentsFor &copy,
                                                  const ArgumentsFor &encode)
{
    QList<QStringList> attempts;
    if (copy) {
        attempts.append(inputs + copy(subtitleCodecs));
        if (!subtitleCodecs.isEmpty()) {
            attempts.append(inputs + copy({}));
        }
    }
    const QStringList withSubtitles = encode(subtitleCodecs);
    attempts.append(QStringList{QStringLiteral("-hwaccel"), QStringLiteral("auto")} + inputs + withSubtitles);
    attempts.append(inputs + withSubtitles);
    if (!subtitleCodecs.isEmpty()) {
        attempts.append(inputs + encode({}));
    }
    return attempts;
}

void FFmpegConverter::runAttempts(const QList<QStringList> &attempts, const QString &tempURL,
                                  const QString &workFolder, double duration,
                                  const ProgressHandler &onProgress, const QString &noAttemptFailure,
                                  std::stop_token stop) const
{
    ProcessRunner::ProgressHandler progress;
    if (onProgress) {
        progress = [onProgress, duration](const QString &chunk) {
            if (const std::optional<double> fraction = FFmpegProgress::parse(chunk, duration)) {
                onProgress(std::min(std::max(*fraction, 0.0), 0.99));
            }
        };
    }
    std::exception_ptr lastFailure;
    for (const QStringList &attempt : attempts) {
        try {
            m_runner->run(m_tools.ffmpeg, progressPrefix() + attempt + QStringList{tempURL}, workFolder,
                          progress, stop);
            return;
        } catch (...) {
            lastFailure = std::current_exception();
        }
        if (isCancellation(lastFailure)) {
            throw ConversionError::cancelled();
        }
        // A full, read-only or over-quota destination fails every later attempt the same way, and
        // a stream copy must never quietly turn into a re-encode because the disk filled up.
        if (isOutputWriteFailure(lastFailure, tempURL)) {
            QFile::remove(tempURL);
            throw ConversionError::outputNotWritable();
        }
        QFile::remove(tempURL);
    }
    if (lastFailure) {
        std::rethrow_exception(lastFailure);
    }
    throw ConversionError::encodeFailed(noAttemptFailure);
}

QStringList FFmpegConverter::videoEncodeArgs(OutputFormat format, double duration,
                                             std::optional<qint64> targetBytes)
{
    auto rate = [&](double audio) { return videoBitrate(duration, targetBytes, audio); };
    auto buffer = [&](double audio) { return bufferSize(duration, targetBytes, audio); };
    QStringList arguments;
    switch (format) {
    case OutputFormat::webm:
        arguments = {QStringLiteral("-c:v"),      QStringLiteral("libvpx-vp9"),
                     QStringLiteral("-b:v"),      rate(96000),
                     QStringLiteral("-row-mt"),   QStringLiteral("1"),
                     QStringLiteral("-deadline"), QStringLiteral("good"),
                     QStringLiteral("-cpu-used"), QStringLiteral("4"),
                     QStringLiteral("-c:a"),      QStringLiteral("libopus"),
                     QStringLiteral("-b:a"),      QStringLiteral("96k")};
        if (targetBytes) {
            arguments << QStringLiteral("-maxrate") << rate(96000) << QStringLiteral("-bufsize")
                      << buffer(96000);
        }
        return arguments;
    case OutputFormat::avi:
        return {QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                QStringLiteral("-q:v"), targetBytes ? QStringLiteral("6") : QStringLiteral("4"),
                QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                QStringLiteral("-b:a"), QStringLiteral("192k")};
    case OutputFormat::mpeg:
        return {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-b:v"),
                rate(192000),           QStringLiteral("-c:a"),       QStringLiteral("mp2"),
                QStringLiteral("-b:a"), QStringLiteral("192k")};
    case OutputFormat::wmv:
        return {QStringLiteral("-c:v"), QStringLiteral("wmv2"), QStringLiteral("-b:v"),
                rate(160000),           QStringLiteral("-c:a"), QStringLiteral("wmav2"),
                QStringLiteral("-b:a"), QStringLiteral("160k")};
    default:
        // libx264 stands in for the hardware H.264 encoder; its software-fallback switch has no
        // counterpart here.
        arguments = {QStringLiteral("-c:v"), QStringLiteral("libx264"),   QStringLiteral("-b:v"),
                     rate(160000),           QStringLiteral("-pix_fmt"),  QStringLiteral("yuv420p"),
                     QStringLiteral("-c:a"), QStringLiteral("aac"),       QStringLiteral("-b:a"),
                     QStringLiteral("160k"), QStringLiteral("-movflags"), VideoMetadata::quickTimeFlags()};
        if (targetBytes) {
            arguments << QStringLiteral("-maxrate") << rate(160000) << QStringLiteral("-bufsize")
                      << buffer(160000);
        }
        if (format == OutputFormat::mkv) {
            arguments.removeAll(QStringLiteral("-movflags"));
            arguments.removeAll(VideoMetadata::quickTimeFlags());
        }
        return arguments;
    }
}

QStringList FFmpegConverter::dynamicRangeArgs(OutputFormat format, const FFmpegProbe::Result &probe)
{
    // VP9 in WebM is encoded at the source's depth and carries its transfer tags, so HDR stays HDR.
    // Every other encoder writes 8-bit video that would show HDR values washed out: they are first
    // brought to linear light, tone-mapped into BT.709's range and tagged as BT.709 SDR.
    if (!probe.highDynamicRange || format == OutputFormat::webm) {
        return {};
    }
    return {QStringLiteral("-vf"),
            QStringLiteral("zscale=t=linear:npl=100,format=gbrpf32le,zscale=p=bt709,"
                           "tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv,format=yuv420p"),
            QStringLiteral("-color_primaries"),
            QStringLiteral("bt709"),
            QStringLiteral("-color_trc"),
            QStringLiteral("bt709"),
            QStringLiteral("-colorspace"),
            QStringLiteral("bt709")};
}

QString FFmpegConverter::videoBitrate(double duration, std::optional<qint64> targetBytes, double audioBitrate)
{
    if (!targetBytes || !(duration > 0.25)) {
        return QStringLiteral("8M");
    }
    double videoBits = static_cast<double>(*targetBytes) * 8 - duration * audioBitrate;
    if (!(videoBits > 180'000)) {
        videoBits = 180'000;
    }
    qint64 rate = std::llround(videoBits / duration);
    if (rate < 120'001) {
        rate = 120'000;
    }
    return QString::number(rate);
}

QString FFmpegConverter::bufferSize(double duration, std::optional<qint64> targetBytes, double audioBitrate)
{
    bool ok = false;
    const qint64 rate = videoBitrate(duration, targetBytes, audioBitrate).toLongLong(&ok);
    return ok ? QString::number(rate * 2) : QStringLiteral("16M");
}

QStringList FFmpegConverter::photoEncodeArgs(OutputFormat format, int quality, double scale,
                                             const std::optional<PhotoCropBox> &crop)
{
    QStringList arguments = {QStringLiteral("-an"), QStringLiteral("-frames:v"), QStringLiteral("1")};
    QStringList filters;
    if (crop) {
        filters << QStringLiteral("crop=%1:%2:%3:%4")
                       .arg(crop->width)
                       .arg(crop->height)
                       .arg(crop->x)
                       .arg(crop->y);
    }
    if (scale < 0.999) {
        const QString s = QString::number(scale, 'f', 4);
        filters << QStringLiteral("scale=iw*%1:ih*%1").arg(s);
    }
    if (!filters.isEmpty()) {
        arguments << QStringLiteral("-vf") << filters.join(u',');
    }
    const int q = std::clamp(quality, 2, 31);
    switch (format) {
    case OutputFormat::jpeg:
        arguments << QStringLiteral("-q:v") << QString::number(q);
        break;
    case OutputFormat::png:
        arguments << QStringLiteral("-c:v") << QStringLiteral("png");
        break;
    case OutputFormat::heic:
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx265") << QStringLiteral("-still-picture")
                  << QStringLiteral("1") << QStringLiteral("-tag:v") << QStringLiteral("hvc1");
        break;
    case OutputFormat::tiff:
        arguments << QStringLiteral("-c:v") << QStringLiteral("tiff");
        break;
    case OutputFormat::webp:
        arguments << QStringLiteral("-c:v") << QStringLiteral("libwebp") << QStringLiteral("-quality")
                  << QString::number(static_cast<int>((31.0 - q) / 29.0 * 90.0 + 8.0));
        break;
    case OutputFormat::bmp:
        arguments << QStringLiteral("-c:v") << QStringLiteral("bmp");
        break;
    case OutputFormat::gif:
        arguments << QStringLiteral("-c:v") << QStringLiteral("gif");
        break;
    case OutputFormat::avif:
        arguments << QStringLiteral("-c:v") << QStringLiteral("libaom-av1")
                  << QStringLiteral("-still-picture") << QStringLiteral("1") << QStringLiteral("-crf")
                  << QString::number(std::clamp(quality + 12, 16, 50));
        break;
    default:
        break;
    }
    return arguments;
}

qint64 FFmpegConverter::fileSize(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

std::optional<PhotoCropBox> FFmpegConverter::photoCropBox(PhotoCrop crop, const QString &source) const
{
    if (crop == PhotoCrop::off) {
        return std::nullopt;
    }
    const std::optional<PixelSize> size = PhotoCrop::pixelSize(source);
    if (!size) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not read the photo to crop it."));
    }
    return crop.box(size->width, size->height);
}

void FFmpegConverter::encodePhoto(const QString &source, OutputFormat format, int quality, double scale,
                                  const std::optional<PhotoCropBox> &box, const QString &path,
                                  std::stop_token stop) const
{
    const LiteralOutput output(path);
    runFFmpeg(QStringList{QStringLiteral("-i"), source} + photoEncodeArgs(format, quality, scale, box) +
                  QStringList{output.path()},
              stop);
}

void FFmpegConverter::convertPhotoToSize(const QString &source, OutputFormat format, const QString &tempURL,
                                         qint64 targetBytes, const std::optional<PhotoCropBox> &box,
                                         const ProgressHandler &onProgress, std::stop_token stop) const
{
    checkStop(stop);
    report(onProgress, 0);
    double scale = 1.0;
    const auto target = static_cast<double>(targetBytes);

    // The trial encodes are as large as the output, so they are written beside it too.
    auto probeEncode = [&](int quality) {
        HeldProbe probe{std::make_unique<FileGuard>(OutputIO::createBeside(tempURL)), 0};
        encodePhoto(source, format, quality, scale, box, probe.file->path(), stop);
        probe.size = fileSize(probe.file->path());
        return probe;
    };

    HeldProbe result;
    HeldProbe fallback;
    // Keeps whichever of the held fallback and `candidate` exceeds the target by less.
    auto holdSmallerExcess = [&](HeldProbe candidate) {
        if (!fallback || candidate.size - targetBytes < fallback.size - targetBytes) {
            fallback = std::move(candidate);
        }
    };

    for (int step = 0; step <= 5; ++step) {
        if (isLossyPhotoFormat(format)) {
            int low = 2;
            int high = 28;
            HeldProbe closest;
            for (int probes = 0; probes < 6;) {
                const int quality = probes == 0 ? 15 : (low + high) / 2;
                HeldProbe probe = probeEncode(quality);
                ++probes;
                const qint64 size = probe.size;
                if (!closest || std::abs(size - targetBytes) < std::abs(closest.size - targetBytes)) {
                    closest = std::move(probe);
                }
                if ((size <= targetBytes && static_cast<double>(size) >= 0.88 * target) || probes == 6) {
                    break;
                }
                if (size > targetBytes) {
                    low = quality + 1;
                } else {
                    high = quality - 1;
                }
            }
            if (closest.size <= targetBytes) {
                result = std::move(closest);
                break;
            }
            holdSmallerExcess(std::move(closest));
        } else {
            HeldProbe probe = probeEncode(3);
            if (probe.size <= targetBytes) {
                result = std::move(probe);
                break;
            }
            fallback = std::move(probe);
        }
        if (step == 5) {
            break;
        }
        scale *= 0.82;
        checkStop(stop);
        report(onProgress, (step + 1) / 6.0);
    }

    HeldProbe &chosen = result ? result : fallback;
    if (!chosen) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not reach the requested photo size."));
    }
    // Both names are this conversion's own hidden files, so the chosen encode simply takes the
    // place of the empty one.
    if (::rename(QFile::encodeName(chosen.file->path()).constData(),
                 QFile::encodeName(tempURL).constData()) != 0) {
        throw ConversionError::outputNotWritable();
    }
    OutputIO::discard(chosen.file->release());
}
