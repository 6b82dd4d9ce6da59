/*
 * Sorts paths into photo, video or PDF by extension and gives each kind its raw name and heading.
 * kind() gets the extension from lowercasedExtension() and tries the photo, video and PDF lists in
 * turn. Subtitle extensions sit in a separate list that kind() does not consult, so "film.srt" has
 * no kind. Each list is built on first use and handed out by reference.
 */
#include "MediaKind.h"

#include <QFileInfo>
#include <QStringList>

const std::array<MediaKind, 3> &MediaKind::allCases()
{
    static const std::array<MediaKind, 3> cases{photo, video, pdf};
    return cases;
}

QString MediaKind::rawValue() const
{
    switch (m_value) {
    case photo:
        return QStringLiteral("photo");
    case video:
        return QStringLiteral("video");
    case pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

QString MediaKind::pluralTitle() const
{
    return pluralPhrase().english();
}

Phrase MediaKind::pluralPhrase() const
{
    switch (m_value) {
    case photo:
        return Phrase::text("ListHeading", QT_TRANSLATE_NOOP("ListHeading", "Photos"));
    case video:
        return Phrase::text("ListHeading", QT_TRANSLATE_NOOP("ListHeading", "Videos"));
    case pdf:
        return Phrase::text("ListHeading", QT_TRANSLATE_NOOP("ListHeading", "PDFs"));
    }
    return {};
}

QString lowercasedExtension(const QString &path)
{
    // Taking the file name first keeps dots in folder names out of the search: "trip.jpg/notes"
    // has no extension.
    const QString name = QFileInfo(path).fileName();
    // The last dot decides, so "a.tar.GZ" gives "gz". An index of -1 (no dot) or a dot in the last
    // place, as in "scan.", gives an empty result.
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name such as ".profile" is all name and no extension.
    if (dot <= 0 || dot == name.size() - 1) {
        return {};
    }
    return name.mid(dot + 1).toLower();
}

namespace MediaClassifier {

// Entries must be lower case and without a dot, since kind() looks for the lower-cased extension
// as it is. OutputFormat::matching() has its own table, so an extension added only here gets a
// kind but no format.
const QStringList &photoExtensions()
{
    static const QStringList list{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                                  QStringLiteral("heic"), QStringLiteral("heif"), QStringLiteral("tif"),
                                  QStringLiteral("tiff"), QStringLiteral("webp"), QStringLiteral("bmp"),
                                  QStringLiteral("gif"),  QStringLiteral("avif")};
    return list;
}

const QStringList &videoExtensions()
{
    static const QStringList list{QStringLiteral("mp4"),  QStringLiteral("mov"), QStringLiteral("mkv"),
                                  QStringLiteral("webm"), QStringLiteral("avi"), QStringLiteral("m4v"),
                                  QStringLiteral("mpeg"), QStringLiteral("mpg"), QStringLiteral("mpe"),
                                  QStringLiteral("wmv")};
    return list;
}

const QStringList &pdfExtensions()
{
    static const QStringList list{QStringLiteral("pdf")};
    return list;
}

std::optional<MediaKind> kind(const QString &path)
{
    const QString extension = lowercasedExtension(path);
    if (extension.isEmpty()) {
        return std::nullopt;
    }
    if (photoExtensions().contains(extension)) {
        return MediaKind::photo;
    }
    if (videoExtensions().contains(extension)) {
        return MediaKind::video;
    }
    if (pdfExtensions().contains(extension)) {
        return MediaKind::pdf;
    }
    return std::nullopt;
}

} // namespace MediaClassifier

namespace SubtitleFile {

const QStringList &extensions()
{
    static const QStringList list{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                  QStringLiteral("vtt"), QStringLiteral("sub"), QStringLiteral("sbv")};
    return list;
}

bool hasSubtitleExtension(const QString &path)
{
    const QString extension = lowercasedExtension(path);
    return !extension.isEmpty() && extensions().contains(extension);
}

} // namespace SubtitleFile
