#include "VideoTranscoderPipeline.h"

#include "ThreadHandOver.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>
#include <memory>
#include <mutex>

namespace VideoTranscoderPipeline {
namespace {

using VideoTranscoder::ExportPreset;

// How long the media framework may take to read a file's streams and duration.
constexpr GstClockTime kDiscoverTimeout = 15 * GST_SECOND;

// How much of the stated duration must have been decoded for an export to count as complete: a
// little less than all, as the last timestamps of a stream can fall short of the container's
// duration.
constexpr double kCompleteShare = 0.9;
constexpr double kCompleteSlack = 0.25;

// How often a running export reports its progress.
constexpr std::chrono::milliseconds kProgressPeriod{120};

void ensureInitialized()
{
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

struct GObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct GFreeDeleter
{
    void operator()(gpointer memory) const { g_free(memory); }
};
struct CapsUnref
{
    void operator()(GstCaps *caps) const { gst_caps_unref(caps); }
};
struct MessageUnref
{
    void operator()(GstMessage *message) const { gst_message_unref(message); }
};

template<typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;
using CapsPtr = std::unique_ptr<GstCaps, CapsUnref>;
using MessagePtr = std::unique_ptr<GstMessage, MessageUnref>;
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

// Takes the message out of a GError and frees it; empty when there was none.
std::string takeMessage(GError *error)
{
    if (!error) {
        return {};
    }
    std::string message = error->message ? error->message : "";
    g_error_free(error);
    return message;
}

std::string errorMessageText(GstMessage *message)
{
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    return takeMessage(error);
}

CapsPtr capsFromString(const char *text)
{
    return CapsPtr(gst_caps_from_string(text));
}

// The element and the pads one export uses, shared with the callbacks that run on GStreamer's
// streaming threads while the pipeline plays.
struct ExportSession
{
    GstElement *pipeline = nullptr;
    // Request pads of the encoder bin; null when the input has no such stream.
    GstPad *videoSink = nullptr;
    GstPad *audioSink = nullptr;
    // Where decoded pictures enter: the element that turns them upright, in front of `videoSink`
    // (or `videoSink` itself where that element is missing).
    GstPad *videoEntry = nullptr;

    std::mutex mutex;
    bool videoLinked = false;
    bool audioLinked = false;

    // How far decoding has come in each stream (the end of its latest buffer), for progress and
    // for noticing a file that ends early.
    std::atomic<gint64> videoPosition{0};
    std::atomic<gint64> audioPosition{0};

    // GStreamer hands the session to its streaming threads when the pipeline starts playing and
    // back when it stops, under GLib's locks (ThreadHandOver.h).
    void handToStreamingThreads()
    {
        ThreadHandOver::handOver(this);
        ThreadHandOver::handOver(&videoPosition);
        ThreadHandOver::handOver(&audioPosition);
    }
    void takeBackFromStreamingThreads()
    {
        ThreadHandOver::takeOver(this);
        ThreadHandOver::takeOver(&videoPosition);
        ThreadHandOver::takeOver(&audioPosition);
    }

    ~ExportSession()
    {
        if (pipeline) {
            gst_element_set_state(pipeline, GST_STATE_NULL);
            takeBackFromStreamingThreads();
        }
        if (videoSink) {
            gst_object_unref(videoSink);
        }
        if (videoEntry) {
            gst_object_unref(videoEntry);
        }
        if (audioSink) {
            gst_object_unref(audioSink);
        }
        if (pipeline) {
            gst_object_unref(pipeline);
        }
    }
};

void postError(ExportSession *session, const char *text)
{
    GError *error = g_error_new_literal(GST_CORE_ERROR, GST_CORE_ERROR_NEGOTIATION, text);
    gst_element_post_message(session->pipeline,
                             gst_message_new_error(GST_OBJECT(session->pipeline), error, nullptr));
    g_error_free(error);
}

// One callback on a streaming thread, from its start to its end, for the session part `token`.
class OnStreamingThread
{
public:
    explicit OnStreamingThread(const void *token)
        : m_token(token)
    {
        ThreadHandOver::takeOver(m_token);
    }
    ~OnStreamingThread() { ThreadHandOver::handOver(m_token); }
    OnStreamingThread(const OnStreamingThread &) = delete;
    OnStreamingThread &operator=(const OnStreamingThread &) = delete;

private:
    const void *m_token;
};

GstPadProbeReturn recordPosition(GstPad *, GstPadProbeInfo *info, gpointer data)
{
    const OnStreamingThread callback(data);
    auto *position = static_cast<std::atomic<gint64> *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
        auto end = static_cast<gint64>(GST_BUFFER_PTS(buffer));
        if (GST_BUFFER_DURATION_IS_VALID(buffer)) {
            end += static_cast<gint64>(GST_BUFFER_DURATION(buffer));
        }
        if (end > position->load()) {
            position->store(end);
        }
    }
    return GST_PAD_PROBE_OK;
}

// Streams that the export does not carry (a second audio track, subtitles) end in a sink that
// drops them, so the demuxer never sees an unlinked stream.
void discardStream(ExportSession *session, GstPad *pad)
{
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink) {
        return;
    }
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(session->pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad *sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

void onPadAdded(GstElement *, GstPad *pad, gpointer data)
{
    const OnStreamingThread callback(data);
    auto *session = static_cast<ExportSession *>(data);
    CapsPtr caps(gst_pad_get_current_caps(pad));
    if (!caps) {
        caps.reset(gst_pad_query_caps(pad, nullptr));
    }
    const gchar *media = caps && gst_caps_get_size(caps.get()) > 0
                             ? gst_structure_get_name(gst_caps_get_structure(caps.get(), 0))
                             : "";

    GstPad *target = nullptr;
    std::atomic<gint64> *position = nullptr;
    {
        const std::lock_guard lock(session->mutex);
        if (g_str_has_prefix(media, "video/") && session->videoEntry && !session->videoLinked) {
            session->videoLinked = true;
            target = session->videoEntry;
            position = &session->videoPosition;
        } else if (g_str_has_prefix(media, "audio/") && session->audioSink && !session->audioLinked) {
            session->audioLinked = true;
            target = session->audioSink;
            position = &session->audioPosition;
        }
    }
    if (!target) {
        discardStream(session, pad);
        return;
    }
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, recordPosition, position, nullptr);
    if (gst_pad_link(pad, target) != GST_PAD_LINK_OK) {
        postError(session, "The decoded stream could not be passed to the encoder.");
    }
}

// A stream that the file announced but the decoder never delivered would keep the muxer waiting
// for ever; ending it lets the export finish with the streams that did arrive.
void onNoMorePads(GstElement *, gpointer data)
{
    const OnStreamingThread callback(data);
    auto *session = static_cast<ExportSession *>(data);
    GstPad *unlinkedVideo = nullptr;
    GstPad *unlinkedAudio = nullptr;
    bool anyLinked = false;
    {
        const std::lock_guard lock(session->mutex);
        anyLinked =
            (session->videoEntry && session->videoLinked) || (session->audioSink && session->audioLinked);
        if (session->videoEntry && !session->videoLinked) {
            unlinkedVideo = session->videoEntry;
        }
        if (session->audioSink && !session->audioLinked) {
            unlinkedAudio = session->audioSink;
        }
        session->videoLinked = session->videoLinked || unlinkedVideo;
        session->audioLinked = session->audioLinked || unlinkedAudio;
    }
    if (!anyLinked) {
        postError(session, "The file holds no stream that can be decoded.");
        return;
    }
    for (GstPad *pad : {unlinkedVideo, unlinkedAudio}) {
        if (pad) {
            gst_pad_send_event(pad, gst_event_new_eos());
        }
    }
}

// How x264 encodes for each preset: a constant-quality level, and the peak bitrate in kbit/s,
// which x264enc applies as a buffer limit in constant-quality mode (its default of 2 Mbit/s
// would starve every picture larger than a small one). Smaller presets trade a little quality
// for size, as the size goal that chose them asks.
struct EncoderSettings
{
    const char *quantizer;
    const char *peakKbps;
};

EncoderSettings encoderSettings(ExportPreset preset)
{
    switch (preset) {
    case ExportPreset::highestQuality:
        return {"20", "100000"};
    case ExportPreset::preset1920x1080:
        return {"21", "40000"};
    case ExportPreset::preset1280x720:
        return {"22", "20000"};
    case ExportPreset::mediumQuality:
        return {"24", "8000"};
    }
    return {"21", "40000"};
}

// The tags an export writes: when the video was filmed, its title and camera, and where it was
// filmed unless that is to be removed.
bool isCarriedTag(const gchar *name, bool removeLocation)
{
    if (g_str_has_prefix(name, "geo-location-")) {
        return !removeLocation;
    }
    for (const gchar *kept : {GST_TAG_DATE_TIME, GST_TAG_DATE, GST_TAG_TITLE, GST_TAG_DEVICE_MANUFACTURER,
                              GST_TAG_DEVICE_MODEL}) {
        if (g_str_equal(name, kept)) {
            return true;
        }
    }
    return false;
}

struct TagListUnref
{
    void operator()(GstTagList *tags) const { gst_tag_list_unref(tags); }
};
using TagListPtr = std::unique_ptr<GstTagList, TagListUnref>;

// The carried tags of `from`, copied into a new list.
TagListPtr carriedTags(const GstTagList *from, bool removeLocation)
{
    struct Filter
    {
        GstTagList *into;
        bool removeLocation;
    };
    TagListPtr kept(gst_tag_list_new_empty());
    if (!from) {
        return kept;
    }
    Filter wanted{kept.get(), removeLocation};
    gst_tag_list_foreach(
        from,
        [](const GstTagList *list, const gchar *tag, gpointer data) {
            const auto *filter = static_cast<const Filter *>(data);
            if (!isCarriedTag(tag, filter->removeLocation)) {
                return;
            }
            const guint count = gst_tag_list_get_tag_size(list, tag);
            for (guint i = 0; i < count; ++i) {
                if (const GValue *value = gst_tag_list_get_value_index(list, tag, i)) {
                    gst_tag_list_add_value(filter->into, GST_TAG_MERGE_APPEND, tag, value);
                }
            }
        },
        &wanted);
    return kept;
}

// Whether the file's orientation tag turns the picture a quarter, so it is shown with its sides
// swapped.
bool turnsAQuarter(const GstTagList *tags)
{
    gchar *orientation = nullptr;
    if (!tags || !gst_tag_list_get_string(tags, GST_TAG_IMAGE_ORIENTATION, &orientation)) {
        return false;
    }
    const GCharPtr owned(orientation);
    return g_str_has_suffix(orientation, "-90") || g_str_has_suffix(orientation, "-270");
}

// Sets the encoder's quality and the muxer's index placement and tags on the elements the encoder
// bin made. The muxer writes only the tags given here, never those that arrive with the streams,
// so a location the decoders pass on cannot slip through.
void configureElements(GstElement *encodebin, ExportPreset preset, const QByteArray &scratchPath,
                       const GstTagList *tags)
{
    GstIterator *iterator = gst_bin_iterate_recurse(GST_BIN(encodebin));
    GValue item = G_VALUE_INIT;
    bool done = false;
    while (!done) {
        switch (gst_iterator_next(iterator, &item)) {
        case GST_ITERATOR_OK: {
            auto *element = GST_ELEMENT(g_value_get_object(&item));
            GstElementFactory *factory = gst_element_get_factory(element);
            const gchar *name = factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
            if (g_str_equal(name, "x264enc")) {
                gst_util_set_object_arg(G_OBJECT(element), "pass", "qual");
                const EncoderSettings settings = encoderSettings(preset);
                gst_util_set_object_arg(G_OBJECT(element), "quantizer", settings.quantizer);
                gst_util_set_object_arg(G_OBJECT(element), "bitrate", settings.peakKbps);
            } else if (g_str_equal(name, "mp4mux") || g_str_equal(name, "qtmux")) {
                g_object_set(element, "faststart", TRUE, "faststart-file", scratchPath.constData(), nullptr);
                if (GST_IS_TAG_SETTER(element)) {
                    GstTagSetter *setter = GST_TAG_SETTER(element);
                    gst_tag_setter_set_tag_merge_mode(setter, GST_TAG_MERGE_KEEP_ALL);
                    if (tags) {
                        gst_tag_setter_merge_tags(setter, tags, GST_TAG_MERGE_REPLACE_ALL);
                    }
                }
            }
            g_value_reset(&item);
            break;
        }
        case GST_ITERATOR_RESYNC:
            gst_iterator_resync(iterator);
            break;
        case GST_ITERATOR_ERROR:
        case GST_ITERATOR_DONE:
            done = true;
            break;
        }
    }
    g_value_unset(&item);
    gst_iterator_free(iterator);
}

GstEncodingContainerProfile *makeProfile(OutputFormat format, ExportPreset preset, const AssetInfo &asset)
{
    // QuickTime movies come from qtmux; MPEG-4 and Apple's M4V (an MPEG-4 file by another name)
    // from mp4mux.
    const CapsPtr containerCaps =
        capsFromString(format == OutputFormat::mov ? "video/quicktime,variant=(string)apple"
                                                   : "video/quicktime,variant=(string)iso");
    GstEncodingContainerProfile *container =
        gst_encoding_container_profile_new("export", nullptr, containerCaps.get(), nullptr);

    if (asset.hasVideo) {
        // 4:2:0 pictures in square pixels play everywhere H.264 plays.
        const QSize size = preset.outputSize(asset.displaySize);
        const QByteArray restrictionText = size.isValid() && !size.isEmpty()
                                               ? QByteArray("video/x-raw,format=(string)I420,width=(int)") +
                                                     QByteArray::number(size.width()) + ",height=(int)" +
                                                     QByteArray::number(size.height()) +
                                                     ",pixel-aspect-ratio=(fraction)1/1"
                                               : QByteArray("video/x-raw,format=(string)I420");
        const CapsPtr videoCaps = capsFromString("video/x-h264");
        const CapsPtr restriction = capsFromString(restrictionText.constData());
        GstEncodingVideoProfile *video =
            gst_encoding_video_profile_new(videoCaps.get(), nullptr, restriction.get(), 0);
        gst_encoding_container_profile_add_profile(container, GST_ENCODING_PROFILE(video));
    }
    if (asset.hasAudio) {
        const CapsPtr audioCaps = capsFromString("audio/mpeg,mpegversion=(int)4");
        GstEncodingAudioProfile *audio = gst_encoding_audio_profile_new(audioCaps.get(), nullptr, nullptr, 0);
        gst_encoding_container_profile_add_profile(container, GST_ENCODING_PROFILE(audio));
    }
    return container;
}

GCharPtr fileURI(const QString &path)
{
    return GCharPtr(gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr));
}

// Puts the elements that turn decoded pictures as the file's orientation tag says in front of the
// encoder's video pad. Without them the pictures go to the encoder as they are.
void addUprightStage(ExportSession &session)
{
    GstElement *convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement *flip = gst_element_factory_make("videoflip", nullptr);
    if (!convert || !flip) {
        for (GstElement *element : {convert, flip}) {
            if (element) {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        session.videoEntry = GST_PAD(gst_object_ref(session.videoSink));
        return;
    }
    gst_util_set_object_arg(G_OBJECT(flip), "video-direction", "auto");
    gst_bin_add_many(GST_BIN(session.pipeline), convert, flip, nullptr);
    GstPad *flipOut = gst_element_get_static_pad(flip, "src");
    const bool linked =
        gst_element_link(convert, flip) && gst_pad_link(flipOut, session.videoSink) == GST_PAD_LINK_OK;
    gst_object_unref(flipOut);
    if (!linked) {
        throw SessionError("The pictures could not be turned upright.");
    }
    session.videoEntry = gst_element_get_static_pad(convert, "sink");
}

// Builds the decoder, the encoder bin with its profile and the file sink. Throws SessionError.
void buildPipeline(ExportSession &session, const QString &inputPath, const QString &outputPath,
                   const QByteArray &scratchPath, OutputFormat format, ExportPreset preset,
                   const AssetInfo &asset, bool removeLocation)
{
    const GCharPtr uri = fileURI(inputPath);
    session.pipeline = gst_pipeline_new("video-export");
    GstElement *decoder = gst_element_factory_make("uridecodebin", nullptr);
    GstElement *encodebin = gst_element_factory_make("encodebin", nullptr);
    GstElement *sink = gst_element_factory_make("filesink", nullptr);
    if (!uri || !session.pipeline || !decoder || !encodebin || !sink) {
        for (GstElement *element : {decoder, encodebin, sink}) {
            if (element) {
                gst_object_unref(gst_object_ref_sink(element));
            }
        }
        throw SessionError("An element of the export pipeline is missing.");
    }
    gst_bin_add_many(GST_BIN(session.pipeline), decoder, encodebin, sink, nullptr);

    g_object_set(decoder, "uri", uri.get(), nullptr);
    g_object_set(sink, "location", QFile::encodeName(outputPath).constData(), nullptr);
    GstEncodingContainerProfile *profile = makeProfile(format, preset, asset);
    g_object_set(encodebin, "profile", profile, nullptr);
    gst_encoding_profile_unref(profile);

    if (asset.hasVideo) {
        session.videoSink = gst_element_request_pad_simple(encodebin, "video_%u");
        if (!session.videoSink) {
            throw SessionError("No H.264 encoder is available.");
        }
        addUprightStage(session);
    }
    if (asset.hasAudio) {
        session.audioSink = gst_element_request_pad_simple(encodebin, "audio_%u");
        if (!session.audioSink) {
            throw SessionError("No AAC encoder is available.");
        }
    }
    if (!gst_element_link(encodebin, sink)) {
        throw SessionError("The encoder could not be connected to the file.");
    }
    const TagListPtr stored(asset.tags.isEmpty() ? nullptr
                                                 : gst_tag_list_new_from_string(asset.tags.constData()));
    const TagListPtr tags = carriedTags(stored.get(), removeLocation);
    configureElements(encodebin, preset, scratchPath, tags.get());

    g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), &session);
    g_signal_connect(decoder, "no-more-pads", G_CALLBACK(onNoMorePads), &session);
}

double fractionDone(const ExportSession &session, const AssetInfo &asset)
{
    if (asset.duration <= 0.0) {
        return 0.0;
    }
    const gint64 position = session.videoSink ? session.videoPosition.load() : session.audioPosition.load();
    const double fraction =
        static_cast<double>(position) / (asset.duration * static_cast<double>(GST_SECOND));
    return std::clamp(fraction, 0.0, 1.0);
}

} // namespace

AssetInfo loadAsset(const QString &path)
{
    ensureInitialized();
    const GCharPtr uri = fileURI(path);
    if (!uri) {
        throw AssetLoadError("The file name cannot be opened.");
    }
    GError *error = nullptr;
    const GObjectPtr<GstDiscoverer> discoverer(gst_discoverer_new(kDiscoverTimeout, &error));
    if (!discoverer) {
        throw AssetLoadError(takeMessage(error));
    }
    const GObjectPtr<GstDiscovererInfo> info(
        gst_discoverer_discover_uri(discoverer.get(), uri.get(), &error));
    const std::string message = takeMessage(error);
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) {
        throw AssetLoadError(message);
    }

    AssetInfo asset;
    const GstClockTime duration = gst_discoverer_info_get_duration(info.get());
    asset.duration = GST_CLOCK_TIME_IS_VALID(duration) ? static_cast<double>(duration) / GST_SECOND : 0.0;

    // The file's own tags and each stream's, the first value of each tag winning.
    TagListPtr found(gst_tag_list_new_empty());
    GList *streams = gst_discoverer_info_get_stream_list(info.get());
    for (GList *entry = streams; entry; entry = entry->next) {
        auto *stream = GST_DISCOVERER_STREAM_INFO(entry->data);
        if (const GstTagList *streamTags = gst_discoverer_stream_info_get_tags(stream)) {
            gst_tag_list_insert(found.get(), streamTags, GST_TAG_MERGE_KEEP);
        }
    }
    gst_discoverer_stream_info_list_free(streams);
    if (GstDiscovererStreamInfo *top = gst_discoverer_info_get_stream_info(info.get())) {
        if (GST_IS_DISCOVERER_CONTAINER_INFO(top)) {
            if (const GstTagList *fileTags =
                    gst_discoverer_container_info_get_tags(GST_DISCOVERER_CONTAINER_INFO(top))) {
                gst_tag_list_insert(found.get(), fileTags, GST_TAG_MERGE_KEEP);
            }
        }
        gst_discoverer_stream_info_unref(top);
    }
    const TagListPtr carried = carriedTags(found.get(), false);
    if (!gst_tag_list_is_empty(carried.get())) {
        const GCharPtr text(gst_tag_list_to_string(carried.get()));
        asset.tags = QByteArray(text.get());
    }

    GList *videos = gst_discoverer_info_get_video_streams(info.get());
    if (videos) {
        auto *video = GST_DISCOVERER_VIDEO_INFO(videos->data);
        const double width = gst_discoverer_video_info_get_width(video);
        const double height = gst_discoverer_video_info_get_height(video);
        const guint parNumerator = gst_discoverer_video_info_get_par_num(video);
        const guint parDenominator = gst_discoverer_video_info_get_par_denom(video);
        const double par =
            parNumerator > 0 && parDenominator > 0 ? double(parNumerator) / parDenominator : 1.0;
        asset.displaySize = QSize(static_cast<int>(std::lround(width * par)), static_cast<int>(height));
        if (turnsAQuarter(gst_discoverer_stream_info_get_tags(GST_DISCOVERER_STREAM_INFO(video))) ||
            turnsAQuarter(found.get())) {
            asset.displaySize.transpose();
        }
        asset.hasVideo = width > 0 && height > 0;
    }
    gst_discoverer_stream_info_list_free(videos);

    GList *audios = gst_discoverer_info_get_audio_streams(info.get());
    asset.hasAudio = audios != nullptr;
    gst_discoverer_stream_info_list_free(audios);

    if (!asset.hasVideo && !asset.hasAudio) {
        throw AssetLoadError("The file holds no video or audio.");
    }
    return asset;
}

void exportFile(const QString &inputPath, const QString &outputPath, const QString &scratchPath,
                OutputFormat format, ExportPreset preset, const AssetInfo &asset,
                const VideoTranscoder::ProgressHandler &onProgress, std::stop_token stop, bool removeLocation)
{
    ensureInitialized();
    const QByteArray scratch = QFile::encodeName(scratchPath);
    // The muxer keeps its media data in the scratch file until it has written the index; a stop
    // or failure leaves it behind unless it is removed here.
    struct ScratchRemoval
    {
        QString path;
        ~ScratchRemoval() { QFile::remove(path); }
    } scratchRemoval{scratchPath};

    ExportSession session;
    buildPipeline(session, inputPath, outputPath, scratch, format, preset, asset, removeLocation);

    const GObjectPtr<GstBus> bus(gst_element_get_bus(session.pipeline));
    // A stop wakes the bus wait at once instead of at the next progress report.
    const std::stop_callback wake(stop, [bus = bus.get()] {
        gst_bus_post(bus, gst_message_new_application(nullptr, gst_structure_new_empty("stop")));
    });

    session.handToStreamingThreads();
    if (gst_element_set_state(session.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        const MessagePtr failure(gst_bus_pop_filtered(bus.get(), GST_MESSAGE_ERROR));
        throw ExportError(failure ? errorMessageText(failure.get()) : std::string());
    }

    using Clock = std::chrono::steady_clock;
    auto nextReport = Clock::now();
    double reported = 0.0;
    for (;;) {
        const auto now = Clock::now();
        if (now >= nextReport) {
            reported = std::max(reported, fractionDone(session, asset));
            if (onProgress) {
                onProgress(reported);
            }
            nextReport = now + kProgressPeriod;
        }
        const auto wait = std::chrono::duration_cast<std::chrono::nanoseconds>(nextReport - Clock::now());
        const MessagePtr message(gst_bus_timed_pop_filtered(
            bus.get(), static_cast<GstClockTime>(std::max<gint64>(wait.count(), 0)),
            GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_APPLICATION)));
        if (stop.stop_requested()) {
            throw ExportStopped();
        }
        if (!message) {
            continue;
        }
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_EOS) {
            break;
        }
        if (GST_MESSAGE_TYPE(message.get()) == GST_MESSAGE_ERROR) {
            throw ExportError(errorMessageText(message.get()));
        }
    }
    // Closing the pipeline closes the file.
    gst_element_set_state(session.pipeline, GST_STATE_NULL);
    session.takeBackFromStreamingThreads();

    // A file cut short after its index (one written with the index at the front) decodes without
    // an error and simply stops; an export of half the video is no success.
    const double decoded =
        static_cast<double>(std::max(session.videoPosition.load(), session.audioPosition.load())) /
        GST_SECOND;
    if (asset.duration > 0.0 && decoded < asset.duration * kCompleteShare - kCompleteSlack) {
        throw TruncatedInput();
    }
}

} // namespace VideoTranscoderPipeline
