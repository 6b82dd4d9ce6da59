#include "VideoSizeGoal.h"

#include <algorithm>
#include <cmath>

namespace VideoSizeGoal {

namespace {

// The frame rate the container's tables are counted for.
constexpr double kFramesPerSecond = 30.0;

} // namespace

bool aims(OutputFormat format)
{
    switch (format.value()) {
    case OutputFormat::mp4:
    case OutputFormat::mov:
    case OutputFormat::m4v:
    case OutputFormat::mkv:
    case OutputFormat::webm:
    case OutputFormat::mpeg:
    case OutputFormat::wmv:
        return true;
    default:
        return false;
    }
}

qint64 audioBitrate(OutputFormat format)
{
    switch (format.value()) {
    case OutputFormat::webm:
        return 96'000;
    case OutputFormat::avi:
    case OutputFormat::mpeg:
        return 192'000;
    default:
        return 160'000;
    }
}

qint64 nominalAudioBytes(OutputFormat format, double duration)
{
    return std::llround(std::max(duration, 0.0) * double(audioBitrate(format)) / 8.0);
}

bool measuresAudio(OutputFormat format, double duration, qint64 targetBytes)
{
    return double(nominalAudioBytes(format, duration)) > 0.02 * double(targetBytes);
}

qint64 containerBytes(OutputFormat format, double duration, bool withAudio)
{
    const double frames = std::max(duration, 0.0) * kFramesPerSecond;
    switch (format.value()) {
    case OutputFormat::mp4:
    case OutputFormat::mov:
    case OutputFormat::m4v:
        // Sizes, composition offsets and chunk offsets per frame; beside audio each frame is a
        // chunk of its own, which adds the audio's chunk offsets and sample-to-chunk runs.
        return 2048 + std::llround(frames * (withAudio ? 30.0 : 13.0));
    case OutputFormat::mkv:
    case OutputFormat::webm:
        // A block header per frame, clusters and cues.
        return 4096 + std::llround(frames * 10.0);
    case OutputFormat::mpeg:
    case OutputFormat::wmv:
        // Headers; their pack and packet headers take a share of everything (proportionalShare).
        return 4096;
    default:
        return 0;
    }
}

namespace {

// The share of the file that MPEG pack and ASF packet headers take whatever they carry.
double proportionalShare(OutputFormat format)
{
    return format == OutputFormat::mpeg || format == OutputFormat::wmv ? 0.02 : 0.0;
}

// What the video may take of a file of `bytes`, once the audio and the container have theirs.
double videoShareOf(OutputFormat format, double bytes, double duration, qint64 audioBytes, bool withAudio)
{
    return bytes * (1.0 - proportionalShare(format)) - double(audioBytes) -
           double(containerBytes(format, duration, withAudio));
}

} // namespace

std::optional<qint64> videoRate(OutputFormat format, double duration, qint64 targetBytes, qint64 audioBytes,
                                bool withAudio)
{
    if (!(duration > 0.25)) {
        return std::nullopt;
    }
    const double video = videoShareOf(format, kAim * double(targetBytes), duration, audioBytes, withAudio);
    return std::max(kLowestRate, qint64(std::llround(std::max(video, 0.0) * 8.0 / duration)));
}

bool lands(qint64 madeBytes, qint64 targetBytes)
{
    return madeBytes <= targetBytes && double(madeBytes) >= kLowestShare * double(targetBytes);
}

std::optional<qint64> correctedRate(OutputFormat format, double duration, qint64 rate, qint64 madeBytes,
                                    qint64 targetBytes, qint64 audioBytes, bool withAudio)
{
    const double made = videoShareOf(format, double(madeBytes), duration, audioBytes, withAudio);
    const double wanted = videoShareOf(format, kAim * double(targetBytes), duration, audioBytes, withAudio);
    if (!(made > 0.0) || !(wanted > 0.0)) {
        return rate > kLowestRate ? std::optional(kLowestRate) : std::nullopt;
    }
    const qint64 next = std::max(kLowestRate, qint64(std::llround(double(rate) * wanted / made)));
    if (next == rate) {
        return std::nullopt;
    }
    return next;
}

bool prefersSecond(qint64 firstBytes, qint64 secondBytes, qint64 targetBytes)
{
    const bool firstLands = lands(firstBytes, targetBytes);
    const bool secondLands = lands(secondBytes, targetBytes);
    if (firstLands != secondLands) {
        return secondLands;
    }
    const bool firstFits = firstBytes <= targetBytes;
    const bool secondFits = secondBytes <= targetBytes;
    if (firstFits != secondFits) {
        return secondFits;
    }
    return firstFits ? secondBytes > firstBytes : secondBytes < firstBytes;
}

} // namespace VideoSizeGoal
