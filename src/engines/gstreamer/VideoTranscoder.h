#pragma once

#include "MediaItem.h"
#include "OutputFormat.h"
#include "RawEnum.h"

#include <QCoro/QCoroTask>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <stop_token>

// Converts a video with the system's media framework (GStreamer) instead of ffmpeg. It writes
// H.264 video and AAC audio into the three containers that framework export supports (mp4, mov
// and m4v) and can only approximate a target size by choosing an export preset, which here is an
// output picture size.
namespace VideoTranscoder {

// The export presets: HighestQuality keeps the picture size, the others scale it down (never up)
// to fit within their box, keeping the shape of the picture.
class ExportPreset
{
public:
    enum Value
    {
        highestQuality,
        preset1920x1080,
        preset1280x720,
        mediumQuality
    };
    KESTRAVA_VALUE_ENUM(ExportPreset)

    static const std::array<ExportPreset, 4> &allCases();
    // The preset's name: "HighestQuality", "1920x1080", "1280x720" or "MediumQuality".
    QString rawValue() const;
    // The box the picture must fit within; none for HighestQuality.
    std::optional<QSize> boundingBox() const;
    // The picture size this preset writes for a picture of `displaySize` (square pixels): the
    // size itself when it already fits (an odd side one pixel shorter), else the picture scaled
    // to fit within the box, turned upright for a portrait picture, each side rounded to the
    // nearest even number.
    QSize outputSize(QSize displaySize) const;
};

// Called with the fraction done, 0 to 1, from the exporting thread.
using ProgressHandler = std::function<void(double)>;

// The preset that approximates a size goal: the ratio of target to original size picks it. The
// duration does not change the choice.
ExportPreset exportPreset(std::optional<qint64> targetBytes, double duration, qint64 originalBytes);

// Exports the item's file to `outputURL` in `format` (mp4, mov or m4v). Reads the file through
// the media framework, writes under a temporary name and moves the finished file into place, so
// nothing appears under `outputURL` unless the export completed. Reports progress every 0.12
// seconds. A stop requested before the work starts throws Cancelled; a stop during the export
// ends the pipeline and throws ConversionError::cancelled. Failures are ConversionError values
// (or SystemError for a folder that cannot be made). Blocks; run it off the main thread.
// The export keeps the file's creation time (in its tags, as the framework cannot set the
// movie header's date), title and camera, and turns the pictures upright; with `removeLocation`
// it carries no location.
ConversionOutcome convertBlocking(const MediaItem &item, OutputFormat format, const QString &outputURL,
                                  std::optional<qint64> targetBytes, const ProgressHandler &onProgress,
                                  std::stop_token stop, bool removeLocation = false);

// convertBlocking on the thread pool, awaited by the caller.
QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, QString outputURL,
                                       std::optional<qint64> targetBytes, ProgressHandler onProgress,
                                       std::stop_token stop, bool removeLocation = false);

} // namespace VideoTranscoder
