#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <stop_token>

// Grabs single frames of a video with the media framework (GStreamer), for files ffmpeg could not
// give a picture of. The pipeline decodes the video stream only, turns each frame upright by the
// stream's rotation tag, and stays paused between requests. Each wait for the framework is bounded,
// and a stop request ends it early. Only this translation unit sees GLib or GStreamer headers.
//
// Use one generator from one thread; it blocks while the framework works.
class VideoFrameGenerator
{
public:
    // How long one step (opening the file, or one seek) may take before it counts as failed.
    static constexpr int kStepTimeoutMilliseconds = 4000;

    // Prepares a pipeline for the file; nothing is read until the first frame is asked for.
    // Frames are made at most `maxPixelSize` on their longer side.
    VideoFrameGenerator(const QString &path, int maxPixelSize, std::stop_token stop);
    ~VideoFrameGenerator();
    VideoFrameGenerator(const VideoFrameGenerator &) = delete;
    VideoFrameGenerator &operator=(const VideoFrameGenerator &) = delete;

    // The frame nearest to `seconds` that can be reached without decoding from an earlier key
    // frame (any nearby frame will do for a preview); none when the file has no decodable video
    // stream, a step timed out, or a stop was requested.
    std::optional<QImage> copyFrame(double seconds);

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> m_pipeline;
};
