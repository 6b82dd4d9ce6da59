#pragma once

#include "OutputFormat.h"

#include <QString>
#include <QStringList>

// The arguments that add one external subtitle file (ffmpeg's second input) to a video while the
// subtitle streams it already has are kept where the container allows.
namespace SubtitleAttach {

// The encoder for the added subtitle in this container: webvtt for WebM, srt for MKV, else mov_text.
QString addedSubtitleCodec(OutputFormat format);
// Encoder arguments for the kept streams followed by the added one.
QStringList subtitleCodecArguments(OutputFormat format, const QStringList &existingCodecs);
// Stream copy of video and audio, the kept subtitles and the added file.
QStringList copyArguments(OutputFormat format, const QString &videoCodec, const QStringList &existingCodecs);

} // namespace SubtitleAttach
