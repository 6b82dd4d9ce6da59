#pragma once

#include "FFmpegConverter.h"
#include "FFmpegLocator.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>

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

    // Writes the item in `format` into `outputRoot` (next to the original without one). Throws
    // Cancelled when the run was stopped before any engine started, ConversionError for the
    // failures users see, and SystemError for failures of the system.
    QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, std::optional<QString> outputRoot,
                                           std::optional<qint64> targetBytes, PhotoCrop crop,
                                           std::optional<QString> externalSubtitle, Progress onProgress,
                                           std::stop_token stop);

    // Writes the video's sound as an MP3 file.
    QCoro::Task<ConversionOutcome> extractMusic(MediaItem item, std::optional<QString> outputRoot, Progress onProgress,
                                                std::stop_token stop);

    // Stops the running ffmpeg program, if an ffmpeg engine exists; returns at once.
    void cancel();

    // The cached ffmpeg engine, searched for under the lock on first need; none when no usable
    // ffmpeg exists (and then the next call searches again). Blocks while searching.
    std::optional<FFmpegConverter> makeFFmpeg();

private:
    Locate m_locate;
    std::mutex m_lock;
    // Guarded by m_lock.
    std::optional<FFmpegConverter> m_ffmpeg;
};
