#pragma once

#include "VideoTranscoder.h"

#include <QByteArray>
#include <QSize>
#include <QString>
#include <stdexcept>
#include <stop_token>

// The GStreamer side of VideoTranscoder, kept in its own translation unit so that no other part
// of the program sees GLib or GStreamer headers.
namespace VideoTranscoderPipeline {

// What the media framework learned about an input file.
struct AssetInfo
{
    // Seconds; 0 when the file does not say.
    double duration = 0.0;
    // The picture's size in square pixels (the stored size scaled by the pixel aspect ratio) as it
    // is shown, turned when the file says to turn it; empty without a video stream.
    QSize displaySize;
    bool hasVideo = false;
    bool hasAudio = false;
    // What the file says about itself that an export carries (when it was filmed, its title, the
    // camera, where it was filmed), as a serialized GStreamer tag list; empty when it says nothing.
    QByteArray tags;
};

// The input could not be opened as a video or audio asset. Carries GStreamer's own description.
class AssetLoadError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The export pipeline could not be built (a missing encoder or muxer).
class SessionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The export ran and failed. Carries GStreamer's description; empty when it gave none.
class ExportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The input ended well before its stated duration: the file was cut short.
class TruncatedInput : public std::exception
{};

// The export was stopped through its stop token.
class ExportStopped : public std::exception
{};

// Opens the file and reads its duration, picture size and streams. Throws AssetLoadError.
AssetInfo loadAsset(const QString &path);

// Decodes `inputPath` and encodes it as H.264/AAC into `outputPath` in the container of `format`,
// with the index at the front of the file, the pictures turned upright and the asset's tags
// written into the file (without any location when `removeLocation`). `scratchPath` is where the muxer keeps
// the media data while it writes the index; it is removed on every way out. Calls `onProgress` every 0.12
// seconds while the export runs. Throws SessionError, ExportError, TruncatedInput or
// ExportStopped; on a throw
// the pipeline has stopped and `outputPath` may hold a partial file.
void exportFile(const QString &inputPath, const QString &outputPath, const QString &scratchPath,
                OutputFormat format, VideoTranscoder::ExportPreset preset, const AssetInfo &asset,
                const VideoTranscoder::ProgressHandler &onProgress, std::stop_token stop,
                bool removeLocation = false);

} // namespace VideoTranscoderPipeline
