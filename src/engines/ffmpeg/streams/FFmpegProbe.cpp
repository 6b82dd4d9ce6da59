/*
 * Turns the text ffprobe prints into one Result, or into none when no usable duration can be read.
 * The parser cuts the JSON object out of the text, checks the duration, gathers the file's tags
 * and then walks the streams once in order. The first video and first audio stream supply the
 * single-valued fields, while subtitles and stream tags accumulate over the whole walk. One tag
 * filter serves both file and stream tags, and its left-out flag is only ever raised, so a single
 * dropped tag marks the entire result.
 */
#include "FFmpegProbe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace FFmpegProbe {

namespace {

// Takes the duration as a JSON number or as numeric text such as "12.5"; text such as "N/A" fails
// the conversion and gives none. The range is left to the caller, since "inf" and "nan" convert
// successfully.
std::optional<double> durationOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        const QString text = value.toString();
        // The whole string must be the number; QString::toDouble would forgive surrounding spaces.
        if (text.isEmpty() || text.front().isSpace() || text.back().isSpace()) {
            return std::nullopt;
        }
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok) {
            return number;
        }
    }
    return std::nullopt;
}

std::optional<QString> stringMember(const QJsonObject &object, const QString &key)
{
    // A missing key yields an undefined value, which is not a string, so absent and wrongly typed
    // members both end as none.
    const QJsonValue value = object.value(key);
    if (value.isString()) {
        return value.toString();
    }
    return std::nullopt;
}

// Keeps the text tags of one ffprobe "tags" object, within the bounds, in `into` and, when given,
// in `all`.
void keepTags(const QJsonObject &tags, QMap<QString, QString> *into, QList<Tag> *all, bool *leftOut)
{
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        const QString &name = it.key();
        // ffprobe writes every tag as text; anything else is no tag ffmpeg would copy.
        if (!it.value().isString()) {
            continue;
        }
        if (name.isEmpty() || name.size() > kMostTagNameLength) {
            *leftOut = true;
            continue;
        }
        QString value = it.value().toString();
        if (value.size() > kMostTagValueLength) {
            value.truncate(kMostTagValueLength);
        }
        if (all) {
            // The limit counts what the list already holds, and parse passes the same list for
            // every stream, so it bounds the tags of all streams together.
            if (all->size() >= kMostTags) {
                *leftOut = true;
            } else {
                all->append(Tag{name, value});
            }
        }
        if (into) {
            if (into->size() >= kMostTags) {
                *leftOut = true;
            } else {
                into->insert(name, value);
            }
        }
    }
}

// The turn of a stream's display matrix, from its side data, as 0, 90, 180 or 270 degrees; older
// files say it in a "rotate" tag instead.
int rotationOf(const QJsonObject &stream)
{
    double degrees = 0;
    bool found = false;
    // The first entry with a numeric rotation wins; side data of other kinds has no such member
    // and is passed over.
    for (const QJsonValue &entry : stream.value(QStringLiteral("side_data_list")).toArray()) {
        const QJsonValue rotation = entry.toObject().value(QStringLiteral("rotation"));
        if (rotation.isDouble()) {
            degrees = rotation.toDouble();
            found = true;
            break;
        }
    }
    if (!found) {
        bool ok = false;
        degrees = stream.value(QStringLiteral("tags"))
                      .toObject()
                      .value(QStringLiteral("rotate"))
                      .toString()
                      .toDouble(&ok);
        if (!ok) {
            return 0;
        }
    }
    // The tag's text may convert to infinity or NaN, for which lround has no defined result.
    if (!std::isfinite(degrees)) {
        return 0;
    }
    // Rounds to the nearest quarter turn and wraps it into 0 to 3. C++ keeps the sign in a
    // remainder, hence the added 4: -90 gives -1, then 3, so 270; 450 gives 5, then 1, so 90.
    const long quarter = std::lround(degrees / 90.0);
    return static_cast<int>(((quarter % 4) + 4) % 4) * 90;
}

} // namespace

QStringList Result::subtitleCodecs() const
{
    QStringList codecs;
    for (const SubtitleStream &stream : subtitles) {
        codecs.append(stream.codec);
    }
    return codecs;
}

std::optional<Result> parse(const QString &text)
{
    QString json = text;
    const qsizetype open = text.indexOf(u'{');
    const qsizetype close = text.lastIndexOf(u'}');
    // Without a pair of braces the text stays whole, and the object check below turns it away.
    if (open >= 0 && close > open) {
        json = text.sliced(open, close - open + 1);
    }
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    const QJsonValue format = root.value(QStringLiteral("format"));
    if (!format.isObject()) {
        return std::nullopt;
    }
    const std::optional<double> duration = durationOf(format.toObject().value(QStringLiteral("duration")));
    // NaN compares false with 0, so the finite check is what stops it.
    if (!duration || !std::isfinite(*duration) || *duration <= 0) {
        return std::nullopt;
    }

    Result result;
    result.duration = *duration;
    keepTags(format.toObject().value(QStringLiteral("tags")).toObject(), &result.tags, nullptr,
             &result.tagsLeftOut);
    bool sawVideo = false;
    bool sawAudio = false;
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    for (const QJsonValue &entry : streams) {
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject stream = entry.toObject();
        const std::optional<QString> type = stringMember(stream, QStringLiteral("codec_type"));
        if (!type) {
            continue;
        }
        const std::optional<QString> codec = stringMember(stream, QStringLiteral("codec_name"));
        // Must be worked out before the video branch below sets sawVideo, or the first stream's
        // tags would never reach videoTags.
        const bool firstVideo = *type == u"video" && !sawVideo;
        keepTags(stream.value(QStringLiteral("tags")).toObject(), firstVideo ? &result.videoTags : nullptr,
                 &result.streamTags, &result.tagsLeftOut);
        if (*type == u"video") {
            if (!sawVideo) {
                // Set even when the stream names no codec, so a later video stream cannot fill in
                // fields that belong to the first.
                sawVideo = true;
                result.videoCodec = codec;
                result.rotation = rotationOf(stream);
                const std::optional<QString> transfer =
                    stringMember(stream, QStringLiteral("color_transfer"));
                // smpte2084 is ffmpeg's name for PQ and arib-std-b67 its name for HLG; a stream
                // without a transfer counts as standard range.
                result.highDynamicRange =
                    transfer && (*transfer == u"smpte2084" || *transfer == u"arib-std-b67");
            }
        } else if (*type == u"audio") {
            if (!sawAudio) {
                sawAudio = true;
                result.audioCodec = codec;
            }
        } else if (*type == u"subtitle" && codec) {
            const QJsonObject tags = stream.value(QStringLiteral("tags")).toObject();
            result.subtitles.append(SubtitleStream{*codec, stringMember(tags, QStringLiteral("language")),
                                                   stringMember(tags, QStringLiteral("title"))});
        }
    }
    return result;
}

} // namespace FFmpegProbe
