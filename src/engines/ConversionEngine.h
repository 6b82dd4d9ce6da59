#pragma once

#include "FFmpegConverter.h"
#include "FFmpegLocator.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <vector>

// The one entry point through which a run turns a queued item into output files. It decides
// which engine serves the item (the image pipeline, ffmpeg, the system exporter or the PDF page
// renderer), names the single output file, turns a stop inside an engine into
// ConversionError::cancelled and falls back from one engine to another when the first fails.
// One engine lives as long as the session; runs share it from the thread pool and the main
// thread.
class ConversionEngine
{
public:
    // Receives the fraction done, 0…1, from any thread.
    using Progress = std::function<void(double)>;
    // Finds ffmpeg; tests stand in for machines with and without it.
    using Locate = std::function<std::optional<FFmpegTools>()>;

    ConversionEngine();
    explicit ConversionEngine(Locate locate);

    // Writes the item in `format` into `outputRoot` (next to the original without one). The output
    // keeps what the file says about itself; with `removeLocation` nothing of where it was taken.
    // A PDF's pages are converted up to `pagesAtOnce` at the same time. Throws Cancelled when the
    // run was stopped before any engine started, ConversionError for the failures users see, and
    // SystemError for failures of the system.
    QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format,
                                           std::optional<QString> outputRoot,
                                           std::optional<qint64> targetBytes, PhotoCrop crop,
                                           std::optional<QString> externalSubtitle, Progress onProgress,
                                           std::stop_token stop, bool removeLocation = false,
                                           int pagesAtOnce = 1);

    // Writes the video's sound as an MP3 file.
    QCoro::Task<ConversionOutcome> extractMusic(MediaItem item, std::optional<QString> outputRoot,
                                                Progress onProgress, std::stop_token stop);

    // Reads a video's streams before its turn, with a program of its own on a thread of its own,
    // so that its conversion starts without waiting for ffprobe (and, for the session's first
    // video, for the search for ffmpeg). Nothing is reported: a failed or stopped look leaves
    // the conversion to probe as it always does. The future is for tests.
    QFuture<void> probeAhead(const QString &path);

    // Stops the running ffmpeg programs, of videos and of photos alike, if an ffmpeg engine exists;
    // returns at once. Looks ahead are stopped too.
    void cancel();

    // The cached ffmpeg engine, searched for under the lock on first need; none when no usable
    // ffmpeg exists (and then the next call searches again). Blocks while searching.
    std::optional<FFmpegConverter> makeFFmpeg();

    // Where the single output of a conversion goes: the item's destination folder, the base name
    // of its display path made safe, and `extension`, under a name no existing file has.
    static QString outputURL(const MediaItem &item, const std::optional<QString> &outputRoot,
                             const QString &extension);

    // Whether the system exporter can write the format, and so stands in when ffmpeg fails.
    static bool exporterWrites(OutputFormat format);

private:
    // The cached engine and the search that fills it. Background work (a stop request, a search on
    // the thread pool) holds this rather than the engine, so it never outlives what it touches.
    struct FFmpegSlot
    {
        Locate locate;
        // Guards `ffmpeg` and the search.
        std::mutex lock;
        std::optional<FFmpegConverter> ffmpeg;

        // The runners of conversions that have one of their own, so a stop reaches each.
        std::vector<std::weak_ptr<ProcessRunner>> ownRunners;

        std::optional<FFmpegConverter> make();
        // Stops the programs of the cached engine and of every runner of its own.
        void stopAll();
        // The cached engine with a runner of its own: photos and PDF pages convert side by side,
        // and a runner stops its previous program when it starts the next one.
        std::optional<FFmpegConverter> makeOwn();
    };

    // makeOwn() on the thread pool.
    QCoro::Task<std::optional<FFmpegConverter>> findOwnFFmpeg();

    // makeFFmpeg() on the thread pool, so a search never blocks the caller's thread.
    QCoro::Task<std::optional<FFmpegConverter>> findFFmpeg();

    QCoro::Task<ConversionOutcome> convertPhoto(MediaItem item, OutputFormat format, QString outputURL,
                                                std::optional<qint64> targetBytes, PhotoCrop crop,
                                                Progress onProgress, std::stop_token stop,
                                                bool removeLocation);
    QCoro::Task<ConversionOutcome> convertVideo(MediaItem item, OutputFormat format, QString outputURL,
                                                std::optional<qint64> targetBytes, PhotoCrop crop,
                                                Progress onProgress, std::stop_token stop,
                                                bool removeLocation);

    std::shared_ptr<FFmpegSlot> m_slot;
};
