/*
 * Decides per container whether a subtitle stream is copied, converted to another text format or
 * left out, and names the side files. codecArgument holds the container rules, and embedActions
 * applies them to a codec list. mapArguments and codecArguments each derive their answer from
 * embedActions, so both must get the same format and codecs for the numbering to agree. Maps count
 * streams in the source, while encoder options count them in the output.
 */
#include "SubtitlePreserve.h"

namespace SubtitlePreserve {

bool isTextCodec(const QString &codec)
{
    static const QStringList textCodecs = {
        QStringLiteral("ass"),        QStringLiteral("dfxp"),    QStringLiteral("eia_608"),
        QStringLiteral("eia608"),     QStringLiteral("jacosub"), QStringLiteral("microdvd"),
        QStringLiteral("mov_text"),   QStringLiteral("mpl2"),    QStringLiteral("realtext"),
        QStringLiteral("sami"),       QStringLiteral("srt"),     QStringLiteral("ssa"),
        QStringLiteral("stl"),        QStringLiteral("subrip"),  QStringLiteral("subviewer"),
        QStringLiteral("subviewer1"), QStringLiteral("text"),    QStringLiteral("timedtext"),
        QStringLiteral("ttml"),       QStringLiteral("webvtt"),
    };
    return textCodecs.contains(codec.toLower());
}

std::optional<QString> codecArgument(const QString &codec, OutputFormat format)
{
    const QString name = codec.toLower();
    const QString copy = QStringLiteral("copy");
    switch (format) {
    case OutputFormat::mp4:
    case OutputFormat::mov:
    case OutputFormat::m4v:
        // Codecs listed here are copied as they are. Other text codecs are converted, and
        // remaining ones, such as the picture-based hdmv_pgs_subtitle, give none.
        if (name == u"mov_text" || name == u"dvd_subtitle" || name == u"dvdsub") {
            return copy;
        }
        if (isTextCodec(name)) {
            return QStringLiteral("mov_text");
        }
        return std::nullopt;
    case OutputFormat::mkv:
        // Every codec is passed through unconverted, even one this code does not know.
        return copy;
    case OutputFormat::webm:
        if (name == u"webvtt") {
            return copy;
        }
        if (isTextCodec(name)) {
            return QStringLiteral("webvtt");
        }
        return std::nullopt;
    // This container gets no text conversion, so a subrip stream gives none here, as it does for
    // mpeg.
    case OutputFormat::avi:
        if (name == u"xsub") {
            return copy;
        }
        return std::nullopt;
    case OutputFormat::mpeg:
        if (name == u"dvd_subtitle" || name == u"dvdsub") {
            return copy;
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// The index counts dropped streams too. For MP4, subrip, hdmv_pgs_subtitle and mov_text give {0,
// mov_text} and {2, copy}, so the maps are 0:s:0 and 0:s:2.
QList<EmbedAction> embedActions(OutputFormat format, const QStringList &codecs)
{
    QList<EmbedAction> actions;
    for (int index = 0; index < codecs.size(); ++index) {
        if (const std::optional<QString> codec = codecArgument(codecs[index], format)) {
            actions.append(EmbedAction{index, *codec});
        }
    }
    return actions;
}

QStringList mapArguments(OutputFormat format, const QStringList &codecs)
{
    QStringList arguments;
    for (const EmbedAction &action : embedActions(format, codecs)) {
        arguments << QStringLiteral("-map") << QStringLiteral("0:s:%1").arg(action.sourceIndex);
    }
    return arguments;
}

QStringList codecArguments(OutputFormat format, const QStringList &codecs)
{
    const QList<EmbedAction> actions = embedActions(format, codecs);
    // This return also protects the constFirst calls below, which need at least one action.
    if (actions.isEmpty()) {
        return {};
    }
    const bool shared = std::all_of(actions.begin(), actions.end(), [&](const EmbedAction &action) {
        return action.codec == actions.constFirst().codec;
    });
    if (shared) {
        return {QStringLiteral("-c:s"), actions.constFirst().codec};
    }
    return positionalCodecArguments(actions);
}

QStringList positionalCodecArguments(const QList<EmbedAction> &actions)
{
    // Positions count the embedded streams without gaps, whatever their source index. Actions for
    // source streams 0 and 2 become "-c:s:0" and "-c:s:1".
    QStringList arguments;
    for (qsizetype position = 0; position < actions.size(); ++position) {
        arguments << QStringLiteral("-c:s:%1").arg(position) << actions[position].codec;
    }
    return arguments;
}

std::optional<QString> sanitizedLanguage(const std::optional<QString> &tag)
{
    if (!tag) {
        return std::nullopt;
    }
    QString letters;
    // Digits and punctuation are dropped, which also keeps path separators out of the file name.
    // "pt-BR" becomes "ptbr" and "es-419" becomes "es".
    for (const QChar c : tag->toLower()) {
        if (c.isLetter()) {
            letters.append(c);
        }
    }
    // Tested after the reduction, so "UND" and a tag of digits alone both count as no language.
    if (letters.isEmpty() || letters == u"und") {
        return std::nullopt;
    }
    return letters.left(8);
}

// Pairs an extension with the way to write it: copying where the codec has a file type of its own,
// converting to srt for other text codecs.
SidecarType sidecarType(const QString &codec)
{
    const QString name = codec.toLower();
    const QStringList copy = {QStringLiteral("-c"), QStringLiteral("copy")};
    if (name == u"ass" || name == u"ssa") {
        return {QStringLiteral("ass"), copy};
    }
    if (name == u"webvtt") {
        return {QStringLiteral("vtt"), copy};
    }
    if (name == u"subrip" || name == u"srt") {
        return {QStringLiteral("srt"), copy};
    }
    if (name == u"hdmv_pgs_subtitle" || name == u"pgssub") {
        return {QStringLiteral("sup"), copy};
    }
    if (name == u"dvd_subtitle" || name == u"dvdsub") {
        return {QStringLiteral("sub"), copy};
    }
    // Must follow the tests above, because ass, ssa, webvtt, subrip and srt are text codecs as
    // well and would be converted instead of copied. What arrives here is, for example, mov_text.
    if (isTextCodec(name)) {
        return {QStringLiteral("srt"), {QStringLiteral("-c:s"), QStringLiteral("srt")}};
    }
    return {QStringLiteral("sup"), copy};
}

QString sidecarFile(const QString &baseName, const FFmpegProbe::SubtitleStream &stream, int index, int total)
{
    const QString extension = sidecarType(stream.codec).extension;
    // A language takes precedence over the number. With base "film" and subrip, language "eng"
    // gives "film.eng.srt"; without one, index 1 of 3 gives "film.2.srt", and a single file is
    // "film.srt".
    if (const std::optional<QString> language = sanitizedLanguage(stream.language)) {
        return baseName + u'.' + *language + u'.' + extension;
    }
    if (total >= 2) {
        return baseName + u'.' + QString::number(index + 1) + u'.' + extension;
    }
    return baseName + u'.' + extension;
}

} // namespace SubtitlePreserve
