#pragma once

#include "FFmpegProbe.h"
#include "OutputFormat.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Which subtitle streams of a source survive a change of container, and how the ones that cannot
// be carried are written as side files next to the output.
namespace SubtitlePreserve {

// The subtitle codecs that ffmpeg can turn into another text subtitle format.
bool isTextCodec(const QString &codec);

// The encoder text that carries `codec` into `format` ("copy" or a text subtitle encoder), or none
// when the container cannot hold it.
std::optional<QString> codecArgument(const QString &codec, OutputFormat format);

// A subtitle stream that goes into the output: its position among the source's subtitle streams
// and the encoder text it gets.
struct EmbedAction
{
    int sourceIndex = 0;
    QString codec;

    friend bool operator==(const EmbedAction &, const EmbedAction &) = default;
};

QList<EmbedAction> embedActions(OutputFormat format, const QStringList &codecs);
// "-map 0:s:N" for every embedded stream.
QStringList mapArguments(OutputFormat format, const QStringList &codecs);
// "-c:s:J X" for each action at output position J.
QStringList positionalCodecArguments(const QList<EmbedAction> &actions);
// One "-c:s X" when all embedded streams share an encoder, else "-c:s:J X" per output position.
QStringList codecArguments(OutputFormat format, const QStringList &codecs);

// The language tag reduced to lower-case letters, at most 8; none for a missing, empty or "und" tag.
std::optional<QString> sanitizedLanguage(const std::optional<QString> &tag);

// The file type and ffmpeg codec arguments of a side file for a source subtitle codec.
struct SidecarType
{
    QString extension;
    QStringList codecArguments;

    friend bool operator==(const SidecarType &, const SidecarType &) = default;
};
SidecarType sidecarType(const QString &codec);

// The side file's name: BASE.LANG.EXT with a language, BASE.N.EXT (N from 1) when several side
// files are written, else BASE.EXT.
QString sidecarFile(const QString &baseName, const FFmpegProbe::SubtitleStream &stream, int index, int total);

} // namespace SubtitlePreserve
