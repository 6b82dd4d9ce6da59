#pragma once

#include <QString>
#include <optional>

// Reads ffmpeg's machine-readable progress ("-progress pipe:1").
namespace FFmpegProgress {

// The fraction 0…1 that a chunk of progress lines reports for a program of `duration` seconds:
// from the last out_time_us, out_time_ms (both microseconds) or out_time line, else 1 when the
// chunk says "progress=end"; none when it says neither or the duration is not above 0.
std::optional<double> parse(const QString &text, double duration);

} // namespace FFmpegProgress
