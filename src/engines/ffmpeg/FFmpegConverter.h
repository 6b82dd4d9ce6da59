#pragma once

#include "FFmpegLocator.h"
#include "FFmpegProbe.h"
#include "FFmpegProbeMemo.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "ProcessRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// Turns one queued file into one output file by running ffmpeg: videos to every video container,
// with or without a size goal, with an added subtitle file or as an MP3 of their sound, and the
// photo encodes the image pipeline cannot do. Results are written under a temporary name and
// promoted to the final name only when ffmpeg succeeded, so a failed or stopped conversion leaves
// nothing at the output path; temporary files and work folders go on every way out.
//
// A small value: copies share the runner, so any copy's cancel() stops the same program. The
// conversions block their calling thread until ffmpeg is done: run them on the thread pool. A
// stop arrives through the stop token (the run was stopped) or through cancel().
class FFmpegConverter
{
public:
    // Receives the fraction done, 0…1, from any thread.
    using ProgressHandler = std::function<void(double fraction)>;

    // `probes` is shared with the converters made from this one for other runners.
    FFmpegConverter(FFmpegTools tools, std::shared_ptr<ProcessRunner> runner,
                    std::shared_ptr<FFmpegProbeMemo> probes = std::make_shared<FFmpegProbeMemo>());

    const FFmpegTools &tools() const { return m_tools; }
    const std::shared_ptr<ProcessRunner> &runner() const { return m_runner; }
    // The same programs and memory of probes, with another runner.
    FFmpegConverter withRunner(std::shared_ptr<ProcessRunner> runner) const;

    // Writes the item in `format` to `outputURL` (already named and unique). Throws Cancelled when
    // the token was set before the work began, ConversionError for the failures users see, and
    // SystemError when a folder cannot be made.
    // A video keeps its creation time, camera, title and orientation; with `removeLocation` it
    // keeps no trace of where it was filmed.
    ConversionOutcome convert(const MediaItem &item, OutputFormat format, const QString &outputURL,
                              std::optional<qint64> targetBytes, PhotoCrop crop,
                              const std::optional<QString> &externalSubtitle,
                              const ProgressHandler &onProgress, std::stop_token stop = {},
                              bool removeLocation = false) const;

    // Writes the first audio stream of a video as an MP3 file at `outputURL`, tagged with the
    // video's title and year.
    ConversionOutcome extractMusic(const MediaItem &item, const QString &outputURL,
                                   const ProgressHandler &onProgress, std::stop_token stop = {}) const;

    // Stops the running ffmpeg or ffprobe program; returns at once.
    void cancel() const;

    // Duration, first video and audio codecs and subtitle streams of a file, from ffprobe, or as
    // ffprobe said it before when the file has not changed since. Throws
    // ConversionError::unreadableFile for anything but a readable regular file, the runner's
    // failures, or ConversionError::probeFailed when no duration can be read.
    FFmpegProbe::Result probeMedia(const QString &url, std::stop_token stop = {}) const;
    // Reads a file's streams ahead of its turn, for probeMedia to answer from later. When another
    // probe of the file is under way, waits for it and never probes after it: that probe failed
    // or was stopped, and a look-ahead must not start a program a stop has just ended. Throws as
    // probeMedia does.
    void probeAhead(const QString &url) const;

    // The argument lists, as pure functions so each rule can be checked on its own.

    // ffprobe's arguments for reading a file's duration, codecs and subtitle streams as JSON.
    static QStringList probeArguments(const QString &path);

    // Video and audio encoder arguments for a container, with bitrates for the size goal planned
    // from the audio encoder's nominal bitrate (VideoSizeGoal).
    static QStringList videoEncodeArgs(OutputFormat format, double duration,
                                       std::optional<qint64> targetBytes);
    // The same with the video bitrate a size goal asks for; none without a goal.
    static QStringList videoEncodeArgs(OutputFormat format, std::optional<qint64> videoRate);
    // The audio encoder arguments of a container.
    static QStringList audioEncodeArgs(OutputFormat format);
    // The attempt that encodes only the audio of `source` as it will be in `format`, so its size
    // is known before the video's bitrate is chosen.
    static QStringList audioAttempt(const QString &source, OutputFormat format);
    // Filter and tag arguments that tone-map an HDR source to 8-bit BT.709 SDR when the output's
    // encoder cannot carry HDR; none for SDR sources and for VP9, which keeps HDR.
    static QStringList dynamicRangeArgs(OutputFormat format, const FFmpegProbe::Result &probe);
    // One-frame photo encode arguments: crop and scale filters, then the encoder for the format.
    // `quality` is ffmpeg's quality index, 2 (best) to 31.
    static QStringList photoEncodeArgs(OutputFormat format, int quality, double scale,
                                       const std::optional<PhotoCropBox> &crop);
    // The attempts for a video conversion, cheapest first; each list goes between the common
    // prefix and the output path. A turned video is copied only into a container that can say so
    // (VideoMetadata). With a size goal the video bitrate is `videoRate`, or the one planned from
    // the nominal audio bitrate when none is given.
    static QList<QStringList> videoAttempts(const QString &source, OutputFormat format,
                                            const FFmpegProbe::Result &probe,
                                            std::optional<qint64> targetBytes, bool removeLocation = false,
                                            std::optional<qint64> videoRate = std::nullopt);
    // The attempts for adding a subtitle file to a video.
    static QList<QStringList> subtitleAttempts(const QString &source, const QString &subtitle,
                                               OutputFormat format, const FFmpegProbe::Result &probe,
                                               bool removeLocation = false);
    // The attempts for music extraction: a copy when the audio is already MP3, then an encode.
    static QList<QStringList> musicAttempts(const QString &source, const FFmpegProbe::Result &probe);

    // The size of a file in bytes, 0 when it cannot be read.
    static qint64 fileSize(const QString &path);

    // Steps of convert(), open so their failure rules can be shown one by one.

    FFmpegProbe::Result convertVideo(const QString &source, OutputFormat format, const QString &tempURL,
                                     std::optional<qint64> targetBytes, const ProgressHandler &onProgress,
                                     std::stop_token stop, bool removeLocation = false) const;
    FFmpegProbe::Result convertVideoAddingSubtitle(const QString &source, const QString &subtitle,
                                                   OutputFormat format, const QString &tempURL,
                                                   const ProgressHandler &onProgress, std::stop_token stop,
                                                   bool removeLocation = false) const;
    void convertPhotoToSize(const QString &source, OutputFormat format, const QString &tempURL,
                            qint64 targetBytes, const std::optional<PhotoCropBox> &box,
                            const ProgressHandler &onProgress, std::stop_token stop) const;
    std::optional<PhotoCropBox> photoCropBox(PhotoCrop crop, const QString &source) const;

    // Writes the subtitle streams of `source` that `output` could not carry as side files next to
    // it. Only a stop fails it (ConversionError::cancelled, the side files of this call removed);
    // side files that cannot be written are left out.
    void writeSubtitleSidecars(const QString &source, const QString &output, OutputFormat format,
                               const FFmpegProbe::Result &probe, std::stop_token stop) const;

private:
    using ArgumentsFor = std::function<QStringList(const QStringList &subtitleCodecs)>;
    // The ladder of attempts shared by conversions and subtitle additions: stream copies with and
    // without the subtitle streams (when `copy` is given), then encodes after hardware and after
    // software decoding, then a software encode without the subtitle streams.
    // Each attempt with the metadata options after it.
    static QList<QStringList> withMetadata(QList<QStringList> attempts, const QStringList &metadata);
    static QList<QStringList> attemptLadder(const QStringList &inputs, const QStringList &subtitleCodecs,
                                            const ArgumentsFor &copy, const ArgumentsFor &encode);
    // Runs the attempts in order into `tempURL` until one succeeds, and returns its index, with
    // progress read from ffmpeg's progress lines and reported between `from` and `to`. A stop ends
    // it as ConversionError::cancelled at once; otherwise the last attempt's failure is thrown, or
    // `noAttemptFailure` when there was none.
    int runAttempts(const QList<QStringList> &attempts, const QString &tempURL, const QString &workFolder,
                    double duration, const ProgressHandler &onProgress, const char *noAttemptFailure,
                    std::stop_token stop, double from = 0.0, double to = 0.99) const;
    // A video conversion with a size goal: the audio measured first, then the video encoded at the
    // rate that leaves it room, and encoded once more at a corrected rate when the result missed.
    void convertVideoToSize(const QString &source, OutputFormat format, const QString &tempURL,
                            const FFmpegProbe::Result &probe, qint64 targetBytes, const QString &workFolder,
                            const ProgressHandler &onProgress, std::stop_token stop, bool removeLocation) const;
    // The size of the audio of `source` as `format` will hold it; none when it cannot be encoded.
    std::optional<qint64> measuredAudioBytes(const QString &source, OutputFormat format, double duration,
                                             const QString &workFolder, const ProgressHandler &onProgress,
                                             std::stop_token stop) const;
    // One still-image encode of `source` into `path`.
    void encodePhoto(const QString &source, OutputFormat format, int quality, double scale,
                     const std::optional<PhotoCropBox> &box, const QString &path, std::stop_token stop) const;
    QString runFFmpeg(const QStringList &arguments, std::stop_token stop) const;
    // probeMedia and probeAhead: none only when a look-ahead gave way to another's probe.
    std::optional<FFmpegProbe::Result> probe(const QString &url, std::stop_token stop,
                                             FFmpegProbeMemo::AfterWaiting afterWaiting) const;
    // The outcome for a promoted output, after reporting completion. A missing or empty file is
    // removed and fails as not created.
    static ConversionOutcome measuredOutcome(const QString &outputURL, const ProgressHandler &onProgress);

    FFmpegTools m_tools;
    std::shared_ptr<ProcessRunner> m_runner;
    std::shared_ptr<FFmpegProbeMemo> m_probes;
};
