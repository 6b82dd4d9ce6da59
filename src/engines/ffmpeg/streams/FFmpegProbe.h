#pragma once

#include <QList>
#include <QString>
#include <optional>

// What ffprobe reports about a media file, read from its JSON output.
namespace FFmpegProbe {

struct SubtitleStream
{
    QString codec;
    std::optional<QString> language;
    std::optional<QString> title;

    friend bool operator==(const SubtitleStream &, const SubtitleStream &) = default;
};

struct Result
{
    // Seconds; always finite and above 0.
    double duration = 0;
    // Codec names of the first video and first audio stream.
    std::optional<QString> videoCodec;
    std::optional<QString> audioCodec;
    // Every subtitle stream that names its codec, in stream order.
    QList<SubtitleStream> subtitles;
    // Whether the first video stream is high dynamic range: its transfer is PQ or HLG.
    bool highDynamicRange = false;

    // The subtitle codec names, in stream order.
    QStringList subtitleCodecs() const;

    friend bool operator==(const Result &, const Result &) = default;
};

// Reads ffprobe's JSON (lines around the object are tolerated). Gives none when the text holds no
// JSON object or no duration above 0.
std::optional<Result> parse(const QString &text);

} // namespace FFmpegProbe
