#pragma once

#include "OutputFormat.h"

#include <QtGlobal>
#include <optional>

// The arithmetic of a video size goal, kept free of ffmpeg so each rule can be checked on its own.
//
// A file of the goal's size holds the video, the audio and the container's own bytes (its index
// of every frame). The audio is measured by encoding it before the video, the container is
// estimated from the duration, and the video gets the rest, aimed a little under the goal so that
// the encoder's small misses still land beneath it. When the first encode lands outside the band
// (over the goal, or under kLowestShare of it), its real size corrects the rate for one more
// encode, since the encoder misses by about the same share again.
namespace VideoSizeGoal {

// The share of the goal the video, audio and container are planned to fill.
inline constexpr double kAim = 0.985;
// A result from this share of the goal up to the goal itself is kept.
inline constexpr double kLowestShare = 0.97;
// The lowest video bitrate asked of an encoder, in bits per second.
inline constexpr qint64 kLowestRate = 120'000;
// Encodes that may follow the first one while it is over the goal.
inline constexpr int kMostCorrections = 2;

// Whether the format's encoder is given a bitrate, and so can aim at a size: every video format
// but avi, whose encoder is given a quality.
bool aims(OutputFormat format);

// The audio bitrate of the format's audio encoder, in bits per second.
qint64 audioBitrate(OutputFormat format);

// The audio's size when it cannot be measured: its bitrate over the duration.
qint64 nominalAudioBytes(OutputFormat format, double duration);

// Whether the audio is worth encoding once on its own to learn its size: only when its nominal
// size is more than 2 % of the goal. Below that even a large miss of the estimate moves the
// result by less than the band's margin, and the extra encode of the sound would only cost time.
bool measuresAudio(OutputFormat format, double duration, qint64 targetBytes);

// The container's own bytes for the video beside audio, from the duration: MP4 and QuickTime list
// every frame in several tables (and, beside audio, one chunk per frame), Matroska frames a block
// each, MPEG packs and ASF packets take a share of the file. Counted for up to 30 frames a second.
qint64 containerBytes(OutputFormat format, double duration, bool withAudio);

// The video bitrate, in bits per second, that fills the aimed share of the goal beside
// `audioBytes` of audio and the container's bytes; never below kLowestRate. None when the
// duration is not above 0.25 seconds, which leaves nothing to divide by.
std::optional<qint64> videoRate(OutputFormat format, double duration, qint64 targetBytes, qint64 audioBytes,
                                bool withAudio);

// Whether a result of `madeBytes` is kept: within the goal and no more than 3 % under it.
bool lands(qint64 madeBytes, qint64 targetBytes);

// The rate for another encode after one at `rate` made `madeBytes`: the video's real share of the
// result scaled to the share it should have had. None when it would not change (the floor is
// reached, or nothing of the result is video).
std::optional<qint64> correctedRate(OutputFormat format, double duration, qint64 rate, qint64 madeBytes,
                                    qint64 targetBytes, qint64 audioBytes, bool withAudio);

// Which of two finished encodes of one goal to keep: one that lands, else the larger of those
// within the goal, else the smaller. True for the second.
bool prefersSecond(qint64 firstBytes, qint64 secondBytes, qint64 targetBytes);

} // namespace VideoSizeGoal
