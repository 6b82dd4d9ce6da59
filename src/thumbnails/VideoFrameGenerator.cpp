/*
 * Runs a GStreamer playbin with fake sinks on one file and takes still pictures from it. The
 * constructor only sets the elements up; the first copyFrame pauses the pipeline, and each call
 * then seeks, waits for the new picture and converts it to RGBA. All state sits in Pipeline, whose
 * destructor shuts the framework side down. A failed setup or first pause is final, while a failed
 * seek leaves the generator usable for another position.
 */
#include "VideoFrameGenerator.h"

#include "ThumbnailPicture.h"

#include <QFile>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <gst/gst.h>
#include <mutex>

namespace {

// How often a wait for the pipeline looks at the stop request.
constexpr GstClockTime kStopPollInterval = 50 * GST_MSECOND;

// Generators may be built on several threads; call_once lets one run gst_init while the others
// wait for it to finish.
void ensureInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

struct CapsUnref
{
    void operator()(GstCaps *caps) const { gst_caps_unref(caps); }
};
struct SampleUnref
{
    void operator()(GstSample *sample) const { gst_sample_unref(sample); }
};

// A frame of the pipeline's last picture as RGBA with square pixels; none when there is none.
std::optional<QImage> imageOf(GstSample *sample)
{
    // Caps and buffer are borrowed from the sample: they are not released here and are valid only
    // while the caller holds the sample.
    GstCaps *caps = gst_sample_get_caps(sample);
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    if (!caps || !buffer || gst_caps_get_size(caps) == 0) {
        return std::nullopt;
    }
    const GstStructure *structure = gst_caps_get_structure(caps, 0);
    int width = 0;
    int height = 0;
    if (!gst_structure_get_int(structure, "width", &width) ||
        !gst_structure_get_int(structure, "height", &height) || width <= 0 || height <= 0) {
        return std::nullopt;
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return std::nullopt;
    }
    // RGBA rows need no padding to stay aligned, so the converter packs them tightly.
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    std::optional<QImage> picture;
    // The size is checked before QImage reads the mapping: a 144x81 frame needs 576 * 81 = 46656
    // bytes. The deep copy is needed because the mapped memory may not be used after the unmap
    // below.
    if (map.size >= gsize(bytesPerLine) * gsize(height)) {
        picture = QImage(map.data, width, height, bytesPerLine, QImage::Format_RGBA8888).copy();
    }
    gst_buffer_unmap(buffer, &map);
    return picture;
}

} // namespace

struct VideoFrameGenerator::Pipeline
{
    GstElement *playbin = nullptr;
    int maxPixelSize = 0;
    std::stop_token stop;
    // Set once the pipeline has reached the paused state, so that later requests go straight to
    // the seek.
    bool prerolled = false;
    // Never cleared once set: each later copyFrame returns none at once.
    bool failed = false;

    ~Pipeline()
    {
        if (playbin) {
            // An element must be back in the NULL state before its last reference goes; this also
            // stops its streaming threads.
            gst_element_set_state(playbin, GST_STATE_NULL);
            gst_object_unref(playbin);
        }
    }

    // Waits until the pipeline has a picture ready after a state change or a seek. False on an
    // error, a timeout or a stop request.
    bool waitForPreroll()
    {
        GstBus *bus = gst_element_get_bus(playbin);
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(VideoFrameGenerator::kStepTimeoutMilliseconds);
        bool ready = false;
        // Waiting in slices of 50 ms lets a stop request be noticed soon, though no message
        // arrives; the deadline can be overrun by about one slice.
        while (!stop.stop_requested() && std::chrono::steady_clock::now() < deadline) {
            // Messages of other types are taken off the bus and dropped while waiting.
            GstMessage *message = gst_bus_timed_pop_filtered(
                bus, kStopPollInterval, GstMessageType(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
            if (!message) {
                continue;
            }
            // Either message ends the wait; an error leaves `ready` false.
            ready = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
            gst_message_unref(message);
            break;
        }
        gst_object_unref(bus);
        return ready;
    }

    bool preroll()
    {
        // Only an asynchronous change is followed by a message worth waiting for. Success means
        // that the state is already reached, and NO_PREROLL is what live sources report, which
        // have no picture to give while paused.
        switch (gst_element_set_state(playbin, GST_STATE_PAUSED)) {
        case GST_STATE_CHANGE_FAILURE:
        case GST_STATE_CHANGE_NO_PREROLL:
            return false;
        case GST_STATE_CHANGE_SUCCESS:
            return true;
        case GST_STATE_CHANGE_ASYNC:
            break;
        }
        return waitForPreroll();
    }

    bool seek(double seconds)
    {
        // Negative times count as the start; 1.5 seconds becomes 1500000000 nanoseconds.
        const auto position = gint64(std::llround(std::max(0.0, seconds) * double(GST_SECOND)));
        // The flush throws away the old picture and makes the pipeline preroll again, which brings
        // the message waitForPreroll looks for. KEY_UNIT settles for a key frame, sparing the
        // decoding from there to the exact position.
        if (!gst_element_seek_simple(playbin, GST_FORMAT_TIME,
                                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), position)) {
            return false;
        }
        return waitForPreroll();
    }

    std::optional<QImage> currentFrame() const
    {
        const std::unique_ptr<GstCaps, CapsUnref> caps(
            gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "RGBA", "pixel-aspect-ratio",
                                GST_TYPE_FRACTION, 1, 1, nullptr));
        GstSample *converted = nullptr;
        // playbin converts its current picture to the caps asked for and returns a sample the
        // caller owns, or null when it has none. Asking for a 1:1 pixel aspect ratio makes it
        // resample anamorphic video, so width and height can be used directly.
        g_signal_emit_by_name(playbin, "convert-sample", caps.get(), &converted);
        if (!converted) {
            return std::nullopt;
        }
        const std::unique_ptr<GstSample, SampleUnref> sample(converted);
        const std::optional<QImage> frame = imageOf(sample.get());
        if (!frame) {
            return std::nullopt;
        }
        return ThumbnailPicture::fittedInto(*frame, maxPixelSize);
    }
};

VideoFrameGenerator::VideoFrameGenerator(const QString &path, int maxPixelSize, std::stop_token stop)
    : m_pipeline(std::make_unique<Pipeline>())
{
    // Has to come before the other GStreamer calls below.
    ensureInitialized();
    m_pipeline->maxPixelSize = maxPixelSize;
    m_pipeline->stop = std::move(stop);

    GError *error = nullptr;
    gchar *uri = gst_filename_to_uri(QFile::encodeName(path).constData(), &error);
    if (!uri) {
        g_clear_error(&error);
        m_pipeline->failed = true;
        return;
    }
    GstElement *playbin = gst_element_factory_make("playbin", nullptr);
    GstElement *videoSink = gst_element_factory_make("fakesink", nullptr);
    GstElement *audioSink = gst_element_factory_make("fakesink", nullptr);
    if (!playbin || !videoSink || !audioSink) {
        g_free(uri);
        // New elements carry a floating reference. Sinking it and then dropping it destroys those
        // that were made when another is missing.
        for (GstElement *element : {playbin, videoSink, audioSink}) {
            if (element) {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        m_pipeline->failed = true;
        return;
    }
    // Turns the floating reference into one this object owns, which ~Pipeline gives back. The
    // sinks need no such step, as playbin takes them over when they are set.
    m_pipeline->playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
    // The picture is taken from the sink's last buffer; nothing is shown or played.
    g_object_set(videoSink, "sync", FALSE, "enable-last-sample", TRUE, nullptr);
    g_object_set(playbin, "uri", uri, "video-sink", videoSink, "audio-sink", audioSink, nullptr);
    g_free(uri);
    // Decode the picture only: no sound, no subtitles drawn over the frame.
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "video");
    // Turn the frame upright the way the stream's rotation tag says.
    if (GstElement *flip = gst_element_factory_make("videoflip", nullptr)) {
        // The filter is optional: where the element isn't installed, frames come out as they are
        // stored.
        gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
        g_object_set(playbin, "video-filter", flip, nullptr);
    }
}

VideoFrameGenerator::~VideoFrameGenerator() = default;

std::optional<QImage> VideoFrameGenerator::copyFrame(double seconds)
{
    Pipeline &pipeline = *m_pipeline;
    if (pipeline.failed || pipeline.stop.stop_requested()) {
        return std::nullopt;
    }
    if (!pipeline.prerolled) {
        pipeline.prerolled = pipeline.preroll();
        if (!pipeline.prerolled) {
            pipeline.failed = true;
            return std::nullopt;
        }
    }
    // Every request seeks, the first one included, because the preroll alone only shows the start
    // of the file.
    if (!pipeline.seek(seconds)) {
        return std::nullopt;
    }
    return pipeline.currentFrame();
}
