#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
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

// One tag of a stream, as ffprobe names it.
struct Tag
{
    QString name;
    QString value;

    friend bool operator==(const Tag &, const Tag &) = default;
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
    // How far the first video stream turns when it is shown, in degrees counter-clockwise: 0, 90,
    // 180 or 270.
    int rotation = 0;
    // The file's own tags (creation time, title, make, location, …), those of the first video
    // stream, and every stream's, in stream order, as ffprobe names them. A file decides what it
    // says here, so each is bounded: names of more than kMostTagNameLength characters and tags
    // past the first kMostTags are not kept, values are cut at kMostTagValueLength characters,
    // and `tagsLeftOut` tells that something was not kept.
    QMap<QString, QString> tags;
    QMap<QString, QString> videoTags;
    QList<Tag> streamTags;
    bool tagsLeftOut = false;

    // The subtitle codec names, in stream order.
    QStringList subtitleCodecs() const;

    friend bool operator==(const Result &, const Result &) = default;
};

inline constexpr qsizetype kMostTags = 256;
inline constexpr qsizetype kMostTagNameLength = 256;
inline constexpr qsizetype kMostTagValueLength = 4096;

// Reads ffprobe's JSON (lines around the object are tolerated). Gives none when the text holds no
// JSON object or no duration above 0.
std::optional<Result> parse(const QString &text);

} // namespace FFmpegProbe
