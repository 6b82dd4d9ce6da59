/*
 * Runs ffmpeg and ffprobe as child processes to turn one video or photo into another format, with
 * an optional size goal. convert() writes into a hidden file beside the final name, takes the
 * video or the photo path, moves the result into place and then measures it. Videos are probed
 * first and go through a ladder of argument lists, from stream copy to plain encode, until one
 * succeeds; a size goal adds corrected re-encodes. Photos with a goal are searched by quality and
 * then by scale. Converters share their runner and probe memo through pointers, so cancelling
 * reaches each converter that holds the same runner.
 */
#include "FFmpegConverter.h"

#include "ConversionError.h"
#include "FFmpegProgress.h"
#include "FFmpegWorkspace.h"
#include "OutputIO.h"
#include "SubtitlePreserve.h"
#include "SubtitleText.h"
#include "VideoMetadata.h"
#include "VideoSizeGoal.h"
#include "VideoStreamCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUuid>
#include <cmath>
#include <cstdio>

using namespace FFmpegWorkspace;

namespace {

// -y is needed because the hidden output file already exists, empty, when ffmpeg starts, and
// ffmpeg would otherwise refuse or ask. -nostdin keeps it from reading the terminal or waiting
// there for an answer.
const QStringList kRunPrefix = {QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"),
                                QStringLiteral("-y")};

// With pipe:1 ffmpeg writes its progress as key=value lines to standard output, which runAttempts
// parses chunk by chunk.
QStringList progressPrefix()
{
    return kRunPrefix + QStringList{QStringLiteral("-progress"), QStringLiteral("pipe:1")};
}

// Picks the search convertPhotoToSize uses: these formats get up to six quality probes at each
// scale, the others a single encode at each scale.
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
    // Stays empty for an exception that is not a std::exception, so such a failure is judged with
    // no text to go by.
    QString message;
    try {
        // An exception_ptr can be examined only by throwing it again. The typed case answers at
        // once; other errors are judged by their message together with the output folder.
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
    // Null means nothing is held. Moving another probe in destroys the previous guard, which
    // removes that trial file from disk.
    std::unique_ptr<FileGuard> file;
    // Also 0 in an empty holder, so test the holder before comparing sizes.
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

// The copy shares the tools and the probe memo but not the runner: what one has probed the other
// can reuse, while cancel() on the copy leaves this converter's runner alone.
FFmpegConverter FFmpegConverter::withRunner(std::shared_ptr<ProcessRunner> runner) const
{
    return FFmpegConverter(m_tools, std::move(runner), m_probes);
}

// Const because the converter itself does not change; the stop goes to the shared runner and so
// concerns whatever else runs through it.
void FFmpegConverter::cancel() const
{
    m_runner->stop();
}

// The plain run used for photo encodes, with no work folder and no progress handler. Videos go
// through runAttempts instead.
QString FFmpegConverter::runFFmpeg(const QStringList &arguments, std::stop_token stop) const
{
    return m_runner->run(m_tools.ffmpeg, kRunPrefix + arguments, std::nullopt, {}, stop);
}

// FFmpegProbe::parse reads the JSON this asks for, so a field dropped from these entries is lost
// to the later choice between copying, encoding and tone mapping.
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
    // The dereference holds because probe() returns nothing only under giveUp; with
    // AfterWaiting::probe it gives a result or throws.
    return *probe(url, stop, FFmpegProbeMemo::AfterWaiting::probe);
}

// Fills the memo so that a later probeMedia() of the unchanged file can answer from it. The result
// is dropped here, the empty token means no stop request reaches this probe, and failures are
// thrown as in any other probe.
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
    // Set by findOrClaim when this call is the one that must run ffprobe for the file. It then
    // owes the memo a release.
    bool claimed = false;
    // A file that cannot be stamped bypasses the memo altogether: it is probed directly and its
    // result is not kept.
    if (stamp) {
        // A probe of the same file under way (one run ahead of its turn) is waited for.
        if (std::optional<FFmpegProbe::Result> known =
                m_probes->findOrClaim(path, *stamp, stop, afterWaiting, &claimed)) {
            return known;
        }
        // Neither a known result nor a claim: a probe made ahead has nothing useful left to do,
        // whereas a real conversion goes on and probes the file itself without a claim.
        if (!claimed && afterWaiting == FFmpegProbeMemo::AfterWaiting::giveUp) {
            return std::nullopt;
        }
    }
    // Runs on every way out, including a stop or a failed ffprobe, so that calls waiting on this
    // file are not left behind a claim nobody is working on. On success keep() has already stored
    // the result by then.
    const auto release = qScopeGuard([&] {
        if (claimed) {
            m_probes->release(path, *stamp);
        }
    });
    // The stop may have come during the wait above, before ffprobe was started.
    checkStop(stop);
    const QString output = m_runner->run(m_tools.ffprobe, probeArguments(path), std::nullopt, {}, stop);
    if (const std::optional<FFmpegProbe::Result> result = FFmpegProbe::parse(output)) {
        if (stamp) {
            m_probes->keep(path, *stamp, *result);
        }
        return result;
    }
    // Nothing is kept for an unreadable answer, so the next call probes the file again.
    throw ConversionError::probeFailed(
        QT_TRANSLATE_NOOP("ConversionError", "Could not read video duration."));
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
    // Until release() below, the guard owns this file, so any exception on the way removes the
    // partial output and the final name is never touched.
    const QString tempURL = temporary.path();

    // Stays empty for photos, which is what later skips the subtitle sidecars.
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
                //: %1 is the subtitle's file name.
                throw ConversionError::encodeFailed(
                    Phrase::text("ConversionError",
                                 QT_TRANSLATE_NOOP("ConversionError",
                                                   "The subtitle file %1 is not saved as UTF-8 text."))
                        .arg(lastPathComponent(*externalSubtitle)));
            }
            probe = convertVideoAddingSubtitle(source, *utf8Subtitle, format, tempURL, onProgress, stop,
                                               removeLocation);
        }
    } else {
        // The box is worked out from the source's own pixel size before any encode, and the same
        // box then serves every quality and scale tried.
        const std::optional<PhotoCropBox> box = photoCropBox(crop, source);
        const LiteralInput input(source);
        // A goal below one byte counts as no goal: the photo gets one encode at full scale and
        // quality 3.
        if (!targetBytes || *targetBytes < 1) {
            report(onProgress, 0.15);
            encodePhoto(input.path(), format, 3, 1.0, box, tempURL, stop);
            report(onProgress, 1.0);
        } else {
            convertPhotoToSize(input.path(), format, tempURL, *targetBytes, box, onProgress, stop);
        }
    }

    // release() hands the file over, so the guard no longer removes it. Everything after this must
    // use the returned path, not outputURL, because that is where the output was placed.
    const QString placed = OutputIO::promoteBlocking(temporary.release(), outputURL, stop);
    // Sidecars come after the move because they are written for the placed file, from the probe
    // the video path returned.
    if (probe) {
        writeSubtitleSidecars(source, placed, format, *probe, stop);
    }
    return measuredOutcome(placed, onProgress);
}

ConversionOutcome FFmpegConverter::measuredOutcome(const QString &outputURL,
                                                   const ProgressHandler &onProgress)
{
    // A missing file measures 0, so the test below treats it like an empty one.
    const qint64 size = fileSize(outputURL);
    if (!QFileInfo::exists(outputURL) || size <= 0) {
        // An empty result is no output: the final name must not keep it.
        QFile::remove(outputURL);
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "The output file was not created."));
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
    // Asked with no audio at all, this tells whether the goal leaves any video rate for the clip's
    // length. If not, the ordinary ladder runs, still with targetBytes, which rules out a stream
    // copy.
    if (targetBytes && VideoSizeGoal::aims(format) &&
        VideoSizeGoal::videoRate(format, probe.duration, *targetBytes, 0, false)) {
        convertVideoToSize(source, format, tempURL, probe, *targetBytes, work.path(), onProgress, stop,
                           removeLocation);
        return probe;
    }
    runAttempts(videoAttempts(source, format, probe, targetBytes, removeLocation), tempURL, work.path(),
                probe.duration, onProgress, QT_TRANSLATE_NOOP("ConversionError", "Video conversion failed."),
                stop);
    return probe;
}

namespace {

// The share of the bar for measuring the audio, and where the first video encode ends: a
// correction, when one is needed, fills the rest.
constexpr double kAudioProgress = 0.03;
// The first encode of a size goal fills 0.03 to 0.9 of the bar and corrections share what is left
// up to 0.99; 1.0 is reported once the output has been placed and measured.
constexpr double kFirstEncodeProgress = 0.9;
constexpr double kLastProgress = 0.99;

} // namespace

// Encodes once at a rate computed from the goal, the duration and the audio's share, then corrects
// that rate from the size that came out. tempURL holds a complete result from the first encode on,
// and later ones replace it only when they are preferred.
void FFmpegConverter::convertVideoToSize(const QString &source, OutputFormat format, const QString &tempURL,
                                         const FFmpegProbe::Result &probe, qint64 targetBytes,
                                         const QString &workFolder, const ProgressHandler &onProgress,
                                         std::stop_token stop, bool removeLocation) const
{
    const double duration = probe.duration;
    const bool withAudio = probe.audioCodec.has_value();
    std::optional<qint64> measured;
    if (withAudio && VideoSizeGoal::measuresAudio(format, duration, targetBytes)) {
        measured = measuredAudioBytes(source, format, duration, workFolder, onProgress, stop);
    }
    // The measured size wins; when it was not measured or measuring failed, the nominal size for
    // the format and duration stands in. A silent clip reserves nothing.
    const qint64 audioBytes =
        withAudio ? measured.value_or(VideoSizeGoal::nominalAudioBytes(format, duration)) : 0;
    qint64 rate = *VideoSizeGoal::videoRate(format, duration, targetBytes, audioBytes, withAudio);
    // The index of the attempt that succeeded is kept so that a correction repeats it instead of
    // going through the failing ones again.
    const int used = runAttempts(videoAttempts(source, format, probe, targetBytes, removeLocation, rate),
                                 tempURL, workFolder, duration, onProgress,
                                 QT_TRANSLATE_NOOP("ConversionError", "Video conversion failed."), stop,
                                 kAudioProgress, kFirstEncodeProgress);
    qint64 made = fileSize(tempURL);

    double from = kFirstEncodeProgress;
    for (int correction = 0; correction < VideoSizeGoal::kMostCorrections; ++correction) {
        // A result under the band is corrected once; one over the goal until it fits.
        if (VideoSizeGoal::lands(made, targetBytes) || (correction > 0 && made <= targetBytes)) {
            return;
        }
        const std::optional<qint64> next =
            VideoSizeGoal::correctedRate(format, duration, rate, made, targetBytes, audioBytes, withAudio);
        // No better rate to try, so the result already in tempURL is the answer.
        if (!next) {
            return;
        }
        // The same attempt that worked, at the corrected rate, into a second hidden file: the
        // first result stays until a better one is whole.
        FileGuard again(OutputIO::createBeside(tempURL));
        // Each correction takes 70% of what is left, so the bar keeps moving forward however many
        // are run: the first goes from 0.9 to 0.963, the second from 0.963 to about 0.982.
        const double to = from + (kLastProgress - from) * 0.7;
        try {
            // The list is rebuilt with the same inputs, so `used` still points at the same kind of
            // attempt; only the rate differs. A size goal never adds copy attempts, so the index
            // is that of an encode.
            runAttempts({videoAttempts(source, format, probe, targetBytes, removeLocation, *next).at(used)},
                        again.path(), workFolder, duration, onProgress,
                        QT_TRANSLATE_NOOP("ConversionError", "Video conversion failed."), stop, from, to);
        } catch (const ConversionError &error) {
            // A stop or an unwritable destination must end the whole conversion. Other conversion
            // errors only cost the correction.
            if (error.errorCase() == ConversionError::Case::cancelled ||
                error.errorCase() == ConversionError::Case::outputNotWritable) {
                throw;
            }
            // The first result still stands.
            return;
        }
        from = to;
        const qint64 remade = fileSize(again.path());
        // When the second file is not preferred, its guard removes it on return and tempURL keeps
        // the earlier result.
        if (!VideoSizeGoal::prefersSecond(made, remade, targetBytes)) {
            return;
        }
        // Both files lie in the same folder, so the rename replaces the earlier result in one
        // step, with no moment at which tempURL is missing or half written.
        if (::rename(QFile::encodeName(again.path()).constData(), QFile::encodeName(tempURL).constData()) !=
            0) {
            throw ConversionError::outputNotWritable();
        }
        // After the rename this name no longer holds a file, so the guard has to let go of it.
        OutputIO::discard(again.release());
        // Rate and size move on together: the next correction is computed from the pair that
        // belongs to the file now in tempURL.
        rate = *next;
        made = remade;
    }
}

std::optional<qint64> FFmpegConverter::measuredAudioBytes(const QString &source, OutputFormat format,
                                                          double duration, const QString &workFolder,
                                                          const ProgressHandler &onProgress,
                                                          std::stop_token stop) const
{
    // Named as every hidden output is, so a stray encode is found and ended with the others.
    const QString scratch = workFolder + QStringLiteral("/.brevlin-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'.' +
                            format.fileExtension();
    // Only the size of this file matters, so it goes on every exit, whether the encode succeeded,
    // failed or was stopped.
    const auto removeScratch = qScopeGuard([&scratch] { QFile::remove(scratch); });
    try {
        // A ladder of one attempt, reported in the first 3% of the bar.
        runAttempts({audioAttempt(source, format)}, scratch, workFolder, duration, onProgress,
                    QT_TRANSLATE_NOOP("ConversionError", "The audio could not be measured."), stop, 0.0,
                    kAudioProgress);
    } catch (const ConversionError &error) {
        if (error.errorCase() == ConversionError::Case::cancelled) {
            throw;
        }
        // Measuring is optional: any failure but a stop lets the caller fall back on the nominal
        // audio size.
        return std::nullopt;
    } catch (const Cancelled &) {
        throw;
    } catch (const std::exception &) {
        return std::nullopt;
    }
    const qint64 size = fileSize(scratch);
    return size > 0 ? std::optional(size) : std::nullopt;
}

// Encodes the audio alone, dropping video, subtitles and data. The ? lets a source without audio
// pass the mapping. The codec and bitrate must stay the same as those in videoEncodeArgs, or the
// measured size would not be what the real output spends on audio.
QStringList FFmpegConverter::audioAttempt(const QString &source, OutputFormat format)
{
    return QStringList{QStringLiteral("-i"),   source,
                       QStringLiteral("-map"), QStringLiteral("0:a?"),
                       QStringLiteral("-vn"),  QStringLiteral("-sn"),
                       QStringLiteral("-dn")} +
           audioEncodeArgs(format);
}

QList<QStringList> FFmpegConverter::videoAttempts(const QString &source, OutputFormat format,
                                                  const FFmpegProbe::Result &probe,
                                                  std::optional<qint64> targetBytes, bool removeLocation,
                                                  std::optional<qint64> videoRate)
{
    // The subtitle codecs are handed to the builders as a parameter because the ladder calls them
    // a second time with an empty list to leave the subtitles out.
    const QStringList subs = probe.subtitleCodecs();
    const QStringList input = {QStringLiteral("-i"), source};
    auto encodeList = [&](const QStringList &codecs) {
        QStringList list = VideoStreamCopy::streamMaps(format, codecs);
        // Matroska can carry attachments such as subtitle fonts; the ? keeps a source without any
        // from failing.
        if (format == OutputFormat::mkv) {
            list << QStringLiteral("-map") << QStringLiteral("0:t?");
        }
        // An explicit rate comes from the size search. Without one, the overload taking a duration
        // derives a rate from targetBytes, or uses the encoder's usual one.
        list += videoRate ? videoEncodeArgs(format, videoRate)
                          : videoEncodeArgs(format, probe.duration, targetBytes);
        list += dynamicRangeArgs(format, probe);
        list += SubtitlePreserve::codecArguments(format, codecs);
        return list;
    };

    ArgumentsFor copy;
    // Left empty, `copy` adds no copy attempts. A size goal rules copying out because copied
    // streams keep their size; otherwise both codecs must suit the container and the picture must
    // still show upright without a re-encode.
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
    // Appended at the end of each attempt, yet still before the output name that runAttempts adds:
    // ffmpeg applies options to the file that follows them.
    for (QStringList &attempt : attempts) {
        attempt += metadata;
    }
    return attempts;
}

QList<QStringList> FFmpegConverter::attemptLadder(const QStringList &inputs,
                                                  const QStringList &subtitleCodecs, const ArgumentsFor &copy,
                                                  const ArgumentsFor &encode)
{
    // Goes from the cheapest and most faithful to the most forgiving. With a copy and subtitles
    // there are five attempts: copy, copy without subtitles, hardware-decoded encode, plain
    // encode, encode without subtitles. With neither there are just the two encodes.
    QList<QStringList> attempts;
    if (copy) {
        attempts.append(inputs + copy(subtitleCodecs));
        if (!subtitleCodecs.isEmpty()) {
            attempts.append(inputs + copy({}));
        }
    }
    const QStringList withSubtitles = encode(subtitleCodecs);
    // -hwaccel is an input option, so it must stand before -i. The next attempt repeats the encode
    // without it, in case hardware decoding is what failed.
    attempts.append(QStringList{QStringLiteral("-hwaccel"), QStringLiteral("auto")} + inputs + withSubtitles);
    attempts.append(inputs + withSubtitles);
    if (!subtitleCodecs.isEmpty()) {
        attempts.append(inputs + encode({}));
    }
    return attempts;
}

// Tries the attempts in order and returns the index of the first that succeeds. A stop or an
// output that cannot be written ends the ladder at once; otherwise the last failure is thrown when
// none is left.
int FFmpegConverter::runAttempts(const QList<QStringList> &attempts, const QString &tempURL,
                                 const QString &workFolder, double duration,
                                 const ProgressHandler &onProgress, const char *noAttemptFailure,
                                 std::stop_token stop, double from, double to) const
{
    ProcessRunner::ProgressHandler progress;
    if (onProgress) {
        progress = [onProgress, duration, from, to](const QString &chunk) {
            if (const std::optional<double> fraction = FFmpegProgress::parse(chunk, duration)) {
                // Maps ffmpeg's own 0 to 1 onto this run's part of the bar: halfway through a run
                // from 0.03 to 0.9 reports 0.465. The cap at 0.99 keeps a running encode from
                // looking finished.
                onProgress(std::min(from + std::clamp(*fraction, 0.0, 1.0) * (to - from), 0.99));
            }
        };
    }
    std::exception_ptr lastFailure;
    for (int index = 0; index < attempts.size(); ++index) {
        try {
            m_runner->run(m_tools.ffmpeg, progressPrefix() + attempts[index] + QStringList{tempURL},
                          workFolder, progress, stop);
            return index;
        } catch (...) {
            lastFailure = std::current_exception();
        }
        // Checked first, so a stopped run is neither taken for a write failure nor followed by the
        // next attempt.
        if (isCancellation(lastFailure)) {
            throw ConversionError::cancelled();
        }
        // A full, read-only or over-quota destination fails every later attempt the same way, and
        // a stream copy must never quietly turn into a re-encode because the disk filled up.
        if (isOutputWriteFailure(lastFailure, tempURL)) {
            QFile::remove(tempURL);
            throw ConversionError::outputNotWritable();
        }
        // The failed attempt's partial file goes, so the next one starts fresh and a complete
        // failure leaves nothing behind.
        QFile::remove(tempURL);
    }
    if (lastFailure) {
        std::rethrow_exception(lastFailure);
    }
    // Reached only with an empty list of attempts.
    throw ConversionError::encodeFailed(noAttemptFailure);
}

QStringList FFmpegConverter::videoEncodeArgs(OutputFormat format, double duration,
                                             std::optional<qint64> targetBytes)
{
    // Used without a rate from the size search, so the audio's share is its nominal size, assumed
    // present.
    const std::optional<qint64> rate =
        targetBytes ? VideoSizeGoal::videoRate(format, duration, *targetBytes,
                                               VideoSizeGoal::nominalAudioBytes(format, duration), true)
                    : std::nullopt;
    // A clip too short to divide a goal by gets the encoder's own rate, as without a goal; avi's
    // encoder, which takes a quality, still gets the lower quality of a goal.
    if (targetBytes && !rate && format == OutputFormat::avi) {
        // The value itself does not reach avi's arguments; having a rate at all is what selects
        // the lower quality there.
        return videoEncodeArgs(format, std::optional<qint64>(VideoSizeGoal::kLowestRate));
    }
    return videoEncodeArgs(format, rate);
}

QStringList FFmpegConverter::audioEncodeArgs(OutputFormat format)
{
    switch (format.value()) {
    case OutputFormat::webm:
        return {QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-b:a"),
                QStringLiteral("96k")};
    case OutputFormat::avi:
        return {QStringLiteral("-c:a"), QStringLiteral("libmp3lame"), QStringLiteral("-b:a"),
                QStringLiteral("192k")};
    case OutputFormat::mpeg:
        return {QStringLiteral("-c:a"), QStringLiteral("mp2"), QStringLiteral("-b:a"),
                QStringLiteral("192k")};
    case OutputFormat::wmv:
        return {QStringLiteral("-c:a"), QStringLiteral("wmav2"), QStringLiteral("-b:a"),
                QStringLiteral("160k")};
    default:
        return {QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                QStringLiteral("160k")};
    }
}

QStringList FFmpegConverter::videoEncodeArgs(OutputFormat format, std::optional<qint64> videoRate)
{
    const bool goal = videoRate.has_value();
    // The rate already leaves room for the audio (VideoSizeGoal), so the audio bitrate each format
    // names beside its rate below only tells which encoder's rate it is.
    auto rate = [&](double) { return goal ? QString::number(*videoRate) : QStringLiteral("8M"); };
    // Reads videoRate unchecked, so it may be called only when there is a goal. A rate of 1000000
    // gives a buffer of 2000000, two seconds' worth.
    auto buffer = [&](double) { return QString::number(*videoRate * 2); };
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
        // Capping peaks at the average rate keeps VP9 from overspending on busy scenes, at the
        // price of some quality there.
        if (goal) {
            arguments << QStringLiteral("-maxrate") << rate(96000) << QStringLiteral("-bufsize")
                      << buffer(96000);
        }
        return arguments;
    // mpeg4 is driven by a quality here, where a higher number means a smaller file, so a goal
    // moves it from 4 to 6.
    case OutputFormat::avi:
        return {QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
                QStringLiteral("-q:v"), goal ? QStringLiteral("6") : QStringLiteral("4"),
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
        if (goal) {
            // For a size goal the average is what counts: a tenth of x264's usual rate tolerance
            // keeps the average close to the rate all through the clip, and no peak limit makes
            // the encoder spend less than it may.
            arguments << QStringLiteral("-x264-params") << QStringLiteral("ratetol=0.1");
        }
        // Only the MP4 and QuickTime muxers know -movflags. The option and its value must go
        // together: a value left alone would be read by ffmpeg as an output file name.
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
    // The order matters: tone mapping works on linear light, which needs floating-point pixels,
    // and the BT.709 curve and 8-bit format come last. ffmpeg honours one -vf per stream, so
    // another video filter would have to join this string.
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

QStringList FFmpegConverter::photoEncodeArgs(OutputFormat format, int quality, double scale,
                                             const std::optional<PhotoCropBox> &crop)
{
    // One frame is enough, also when the source is animated.
    QStringList arguments = {QStringLiteral("-an"), QStringLiteral("-frames:v"), QStringLiteral("1")};
    QStringList filters;
    // The crop must come before the scale because its box is in source pixels; after scaling, the
    // same numbers would cut out a different area.
    if (crop) {
        filters << QStringLiteral("crop=%1:%2:%3:%4")
                       .arg(crop->width)
                       .arg(crop->height)
                       .arg(crop->x)
                       .arg(crop->y);
    }
    // Full size needs no scale filter. After two reductions the factor is 0.6724, written with
    // four decimals.
    if (scale < 0.999) {
        const QString s = QString::number(scale, 'f', 4);
        filters << QStringLiteral("scale=iw*%1:ih*%1").arg(s);
    }
    if (!filters.isEmpty()) {
        arguments << QStringLiteral("-vf") << filters.join(u',');
    }
    // On ffmpeg's scale for JPEG a lower number means better quality and a larger file; the
    // branches below that use a quality translate from it.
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
        // Turns the scale round into WebP's, where higher is better: 2 becomes 98, 3 becomes 94
        // and 31 becomes 8.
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
        // AV1's crf also falls as quality rises, so it is only shifted and bounded: 3 becomes 16,
        // 15 becomes 27 and 28 becomes 40.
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
        // A requested crop that cannot be worked out fails the conversion instead of quietly
        // giving the whole picture.
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not read the photo to crop it."));
    }
    return crop.box(size->width, size->height);
}

void FFmpegConverter::encodePhoto(const QString &source, OutputFormat format, int quality, double scale,
                                  const std::optional<PhotoCropBox> &box, const QString &path,
                                  std::stop_token stop) const
{
    // Callers measure or move `path` as soon as this returns, so the picture has to be there once
    // `output` goes out of scope.
    const LiteralOutput output(path);
    runFFmpeg(QStringList{QStringLiteral("-i"), source} + photoEncodeArgs(format, quality, scale, box) +
                  QStringList{output.path()},
              stop);
}

// Tries full size first and shrinks only when no kept encode fits, at most six scales: 1, 0.82,
// 0.6724 and so on down to about 0.37. That bounds the work at 36 encodes for the quality-searched
// formats and six for the others.
void FFmpegConverter::convertPhotoToSize(const QString &source, OutputFormat format, const QString &tempURL,
                                         qint64 targetBytes, const std::optional<PhotoCropBox> &box,
                                         const ProgressHandler &onProgress, std::stop_token stop) const
{
    checkStop(stop);
    report(onProgress, 0);
    // probeEncode captures this by reference, so each reduction below applies to the trials that
    // follow.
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
        // Candidates come here only when they are over the target, so the smaller difference is
        // the smaller overshoot.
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
                // Bisects the quality, where a higher number means a smaller file. For a goal of
                // 1000000 bytes: 15 gives 1200000, so the range becomes 16 to 28 and 22 is next;
                // that gives 800000, so it becomes 16 to 21 and 18 is next; 930000 lies within the
                // accepted 88 to 100% and ends the search.
                const int quality = probes == 0 ? 15 : (low + high) / 2;
                HeldProbe probe = probeEncode(quality);
                ++probes;
                // Copied out because the probe may be moved into `closest` before its size is used
                // again.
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
            // The nearest result counts only when it does not exceed the goal. Otherwise it is
            // kept as a fallback and the search goes on with a smaller picture.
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
            // Each round here is encoded at a smaller scale than the one before, so the newest
            // replaces the older fallback.
            fallback = std::move(probe);
        }
        // The last scale has been tried, so there is nothing left to shrink for.
        if (step == 5) {
            break;
        }
        scale *= 0.82;
        checkStop(stop);
        report(onProgress, (step + 1) / 6.0);
    }

    // When nothing fitted, the held fallback is delivered, so the output can be larger than the
    // goal rather than missing.
    HeldProbe &chosen = result ? result : fallback;
    if (!chosen) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not reach the requested photo size."));
    }
    // Both names are this conversion's own hidden files, so the chosen encode simply takes the
    // place of the empty one.
    if (::rename(QFile::encodeName(chosen.file->path()).constData(),
                 QFile::encodeName(tempURL).constData()) != 0) {
        throw ConversionError::outputNotWritable();
    }
    OutputIO::discard(chosen.file->release());
}
