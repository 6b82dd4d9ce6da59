#include "VideoMetadata.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>

namespace VideoMetadata {

namespace {

// The tags a source container writes about its own kind; copied into another container they
// would describe the wrong file.
const QStringList kBrandTags = {QStringLiteral("major_brand"), QStringLiteral("minor_version"),
                                QStringLiteral("compatible_brands")};

bool isQuickTimeFamily(OutputFormat format)
{
    return format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v;
}

bool isMatroska(OutputFormat format)
{
    return format == OutputFormat::mkv || format == OutputFormat::webm;
}

// The value of a tag whatever the case of its name (Matroska spells them in capitals).
std::optional<QString> tag(const QMap<QString, QString> &tags, const QString &name)
{
    for (auto it = tags.constBegin(); it != tags.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            return it.value();
        }
    }
    return std::nullopt;
}

// Whether "-metadata NAME=" removes exactly this tag: ffmpeg splits at the first "=", and a
// name ffprobe could not print faithfully (a replaced byte) is not the file's name.
bool isNameable(const QString &name)
{
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        if (c == u'=' || c == QChar::ReplacementCharacter || c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

bool holdsLocation(const QString &name, const QString &value)
{
    return isLocationTag(name) || isLocationValue(value);
}

// Whether a tag may hold a location that "-metadata NAME=" cannot remove. A name with a byte
// ffprobe had to replace is neither known to be no location (the byte may split the word) nor
// nameable.
bool unnameableLocation(const QString &name, const QString &value)
{
    return name.contains(QChar::ReplacementCharacter) || (holdsLocation(name, value) && !isNameable(name));
}

// A tag value made fit for one argument: without control characters other than line breaks and
// tabs, and bounded.
QString plainValue(const QString &value, qsizetype most)
{
    QString kept;
    kept.reserve(std::min(value.size(), most));
    for (const QChar c : value) {
        if (kept.size() >= most) {
            break;
        }
        if (c.unicode() >= 0x20 || c == u'\n' || c == u'\t') {
            kept.append(c);
        }
    }
    return kept;
}

} // namespace

bool isLocationValue(const QString &value)
{
    static const QRegularExpression iso6709(
        QStringLiteral(R"(^[+-]\d{2,6}(\.\d+)?[+-]\d{3,7}(\.\d+)?([+-]\d+(\.\d+)?)?(CRS[^/\s]*)?/?$)"));
    return iso6709.match(value.trimmed()).hasMatch();
}

bool isLocationTag(const QString &name)
{
    static const QStringList words = {QStringLiteral("location"),  QStringLiteral("gps"),
                                      QStringLiteral("6709"),      QStringLiteral("latitude"),
                                      QStringLiteral("longitude"), QStringLiteral("xyz"),
                                      QStringLiteral("loci")};
    return std::any_of(words.cbegin(), words.cend(),
                       [&](const QString &word) { return name.contains(word, Qt::CaseInsensitive); });
}

std::optional<QString> normalizedCreationTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:[.,](\d{1,9}))?\s?(Z|[+-]\d{2}(?::?\d{2})?)?$)"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    const QString zone = match.captured(8);
    if (!zone.isEmpty() && zone != u'Z') {
        const QString digits = QString(zone).remove(u':');
        const int hours = digits.mid(1, 2).toInt();
        const int minutes = digits.size() > 3 ? digits.mid(3, 2).toInt() : 0;
        if (hours > 18 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.front() == u'-' ? -1 : 1);
    }
    const QDateTime utc = QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
    if (!utc.isValid() || utc.date().year() < 1904) {
        return std::nullopt;
    }
    const QString fraction = match.captured(7).left(6).leftJustified(6, u'0');
    return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'.' + fraction + u'Z';
}

std::optional<QString> creationTime(const FFmpegProbe::Result &probe)
{
    const std::optional<QString> candidates[] = {
        tag(probe.tags, QStringLiteral("creation_time")),
        tag(probe.videoTags, QStringLiteral("creation_time")),
        tag(probe.tags, QStringLiteral("com.apple.quicktime.creationdate")),
        tag(probe.tags, QStringLiteral("date_recorded")),
    };
    for (const std::optional<QString> &candidate : candidates) {
        if (candidate) {
            if (std::optional<QString> normalized = normalizedCreationTime(*candidate)) {
                return normalized;
            }
        }
    }
    return std::nullopt;
}

std::optional<QString> title(const FFmpegProbe::Result &probe)
{
    for (const QString &name : {QStringLiteral("title"), QStringLiteral("com.apple.quicktime.title")}) {
        if (const std::optional<QString> value = tag(probe.tags, name)) {
            const QString kept = plainValue(*value, kMostTitleLength);
            if (!kept.trimmed().isEmpty()) {
                return kept;
            }
        }
    }
    return std::nullopt;
}

std::optional<int> year(const FFmpegProbe::Result &probe)
{
    if (const std::optional<QString> created = creationTime(probe)) {
        return created->left(4).toInt();
    }
    static const QRegularExpression leadingYear(QStringLiteral(R"(^\s*(\d{4})(?!\d))"));
    for (const QString &name : {QStringLiteral("date"), QStringLiteral("year")}) {
        if (const std::optional<QString> value = tag(probe.tags, name)) {
            const QRegularExpressionMatch match = leadingYear.match(*value);
            if (match.hasMatch()) {
                const int found = match.captured(1).toInt();
                if (found >= 1000) {
                    return found;
                }
            }
        }
    }
    return std::nullopt;
}

QString quickTimeFlags()
{
    return QStringLiteral("+faststart+use_metadata_tags");
}

QStringList arguments(OutputFormat format, const FFmpegProbe::Result &probe, bool removeLocation)
{
    // A tag ffmpeg cannot be told to remove, or one the probe did not keep, may be a location: the
    // whole scope it sits in is then left behind.
    bool dropFileTags = removeLocation && probe.tagsLeftOut;
    for (auto it = probe.tags.constBegin(); removeLocation && it != probe.tags.constEnd(); ++it) {
        dropFileTags = dropFileTags || unnameableLocation(it.key(), it.value());
    }
    const bool dropStreamTags =
        removeLocation &&
        (probe.tagsLeftOut ||
         std::any_of(probe.streamTags.cbegin(), probe.streamTags.cend(),
                     [](const FFmpegProbe::Tag &tag) { return unnameableLocation(tag.name, tag.value); }));

    QStringList arguments{QStringLiteral("-map_metadata"),
                          dropFileTags ? QStringLiteral("-1") : QStringLiteral("0")};
    if (dropStreamTags) {
        arguments << QStringLiteral("-map_metadata:s") << QStringLiteral("-1");
    }
    const auto set = [&](const QString &name, const QString &value) {
        arguments << QStringLiteral("-metadata") << name + u'=' + value;
    };

    const std::optional<QString> created = creationTime(probe);
    if (created) {
        set(QStringLiteral("creation_time"), *created);
    }
    if (dropFileTags) {
        // What tells the video apart, without anything that could say where it was made.
        if (const std::optional<QString> name = title(probe)) {
            set(QStringLiteral("title"), *name);
        }
        for (const QString &camera : {QStringLiteral("make"), QStringLiteral("model")}) {
            if (const std::optional<QString> value = tag(probe.tags, camera)) {
                set(camera, plainValue(*value, kMostTitleLength));
            }
        }
    } else {
        for (const QString &brand : kBrandTags) {
            set(brand, {});
        }
        // Outside QuickTime nobody reads Apple's key names, so the camera and title are said in
        // the container's own words as well.
        if (!isQuickTimeFamily(format)) {
            for (const QString &name :
                 {QStringLiteral("make"), QStringLiteral("model"), QStringLiteral("title")}) {
                const std::optional<QString> apple =
                    tag(probe.tags, QStringLiteral("com.apple.quicktime.") + name);
                if (apple && !tag(probe.tags, name)) {
                    set(name, plainValue(*apple, kMostTitleLength));
                }
            }
        }
    }
    // RIFF has no creation time, only the day (its ICRD date).
    if (format == OutputFormat::avi && created &&
        (dropFileTags || !tag(probe.tags, QStringLiteral("date")))) {
        set(QStringLiteral("date"), created->left(10));
    }

    if (removeLocation) {
        if (!dropFileTags) {
            for (auto it = probe.tags.constBegin(); it != probe.tags.constEnd(); ++it) {
                if (holdsLocation(it.key(), it.value())) {
                    set(it.key(), {});
                }
            }
        }
        if (!dropStreamTags) {
            QStringList removed;
            for (const FFmpegProbe::Tag &tag : probe.streamTags) {
                if (holdsLocation(tag.name, tag.value) && !removed.contains(tag.name)) {
                    removed.append(tag.name);
                    arguments << QStringLiteral("-metadata:s") << tag.name + u'=';
                }
            }
        }
    }
    return arguments;
}

bool copyShowsUpright(OutputFormat format, int rotation)
{
    return rotation == 0 || !isMatroska(format);
}

QStringList musicArguments(const FFmpegProbe::Result &probe)
{
    QStringList arguments{QStringLiteral("-map_metadata"), QStringLiteral("-1")};
    if (const std::optional<QString> name = title(probe)) {
        arguments << QStringLiteral("-metadata") << QStringLiteral("title=") + *name;
    }
    if (const std::optional<int> filmed = year(probe)) {
        arguments << QStringLiteral("-metadata") << QStringLiteral("date=%1").arg(*filmed);
    }
    // ID3v2.3 is the version every player and tag reader knows, and holds the year as a year.
    arguments << QStringLiteral("-id3v2_version") << QStringLiteral("3");
    return arguments;
}

} // namespace VideoMetadata
