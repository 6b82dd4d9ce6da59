#pragma once

#include "OutputFormat.h"

#include <QString>
#include <QStringList>
#include <optional>

// When a video can go into another container unchanged, and the arguments that copy it.
namespace VideoStreamCopy {

// Whether the codecs may be copied into the container; a video without audio passes on audio.
bool isCompatible(const QString &videoCodec, const std::optional<QString> &audioCodec, OutputFormat format);
// The streams every conversion keeps: "-map 0:v:0 -map 0:a?" and the embeddable subtitle streams.
QStringList streamMaps(OutputFormat format, const QStringList &subtitleCodecs);
// Stream copy of the first video, all audio and the embeddable subtitles (and MKV attachments).
QStringList arguments(OutputFormat format, const QString &videoCodec, const QStringList &subtitleCodecs);
// For the MP4 family: the hvc1 tag for HEVC, then the muxer flags (VideoMetadata::quickTimeFlags);
// nothing for others.
QStringList quickTimeTail(OutputFormat format, const QString &videoCodec);

} // namespace VideoStreamCopy
