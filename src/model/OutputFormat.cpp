/*
 * Names the file types a conversion can write and finds them again from paths or text.
 * displayName() and fileExtension() build on rawValue() and depart from it only where a type is
 * usually written differently. In the other direction, matching() reads a path's extension, while
 * fromSpelling() and remembered() read text through fromRawValue(). remembered() also holds the
 * result against formats(), the list offered for a kind.
 */
#include "OutputFormat.h"

const std::array<OutputFormat, 17> &OutputFormat::allCases()
{
    // Follows the order of the enum, in which the video types come after pdf. isVideo() compares
    // enumerators, so a new type must go on the right side of pdf there.
    static const std::array<OutputFormat, 17> cases{jpeg, png, heic, tiff, webp, bmp, gif,  avif, pdf,
                                                    mp4,  mov, mkv,  webm, avi,  m4v, mpeg, wmv};
    return cases;
}

QString OutputFormat::rawValue() const
{
    switch (m_value) {
    case jpeg:
        return QStringLiteral("jpeg");
    case png:
        return QStringLiteral("png");
    case heic:
        return QStringLiteral("heic");
    case tiff:
        return QStringLiteral("tiff");
    case webp:
        return QStringLiteral("webp");
    case bmp:
        return QStringLiteral("bmp");
    case gif:
        return QStringLiteral("gif");
    case avif:
        return QStringLiteral("avif");
    case pdf:
        return QStringLiteral("pdf");
    case mp4:
        return QStringLiteral("mp4");
    case mov:
        return QStringLiteral("mov");
    case mkv:
        return QStringLiteral("mkv");
    case webm:
        return QStringLiteral("webm");
    case avi:
        return QStringLiteral("avi");
    case m4v:
        return QStringLiteral("m4v");
    case mpeg:
        return QStringLiteral("mpeg");
    case wmv:
        return QStringLiteral("wmv");
    }
    return {};
}

QString OutputFormat::displayName() const
{
    // WebP and WebM need their own cases because plain upper-casing would give "WEBP" and "WEBM".
    switch (m_value) {
    case jpeg:
        return QStringLiteral("JPEG");
    case webp:
        return QStringLiteral("WebP");
    case webm:
        return QStringLiteral("WebM");
    default:
        return rawValue().toUpper();
    }
}

QString OutputFormat::fileExtension() const
{
    switch (m_value) {
    case jpeg:
        return QStringLiteral("jpg");
    case mpeg:
        return QStringLiteral("mpg");
    default:
        return rawValue();
    }
}

QList<OutputFormat> OutputFormat::formats(MediaKind kind)
{
    // The first entry of each list is also the fallback in remembered(), so reordering a menu can
    // change that default. TIFF, BMP and AVIF are in none of the lists, though matching()
    // recognises such files.
    switch (kind.value()) {
    case MediaKind::photo:
        return {jpeg, png, heic, webp, gif, pdf};
    case MediaKind::video:
        return {mp4, mov, mkv, webm, avi, m4v, mpeg, wmv};
    case MediaKind::pdf:
        return {jpeg, png, heic, webp, gif};
    }
    return {};
}

std::optional<OutputFormat> OutputFormat::matching(const QString &path)
{
    const QString extension = lowercasedExtension(path);
    // Several extensions may lead to one type: "heif" gives heic, "mpe" gives mpeg. An empty
    // extension has no row and so ends as no match without a check of its own.
    static const QHash<QString, OutputFormat> table{
        {QStringLiteral("jpg"), jpeg},  {QStringLiteral("jpeg"), jpeg}, {QStringLiteral("png"), png},
        {QStringLiteral("heic"), heic}, {QStringLiteral("heif"), heic}, {QStringLiteral("tif"), tiff},
        {QStringLiteral("tiff"), tiff}, {QStringLiteral("webp"), webp}, {QStringLiteral("bmp"), bmp},
        {QStringLiteral("gif"), gif},   {QStringLiteral("avif"), avif}, {QStringLiteral("mp4"), mp4},
        {QStringLiteral("mov"), mov},   {QStringLiteral("mkv"), mkv},   {QStringLiteral("webm"), webm},
        {QStringLiteral("avi"), avi},   {QStringLiteral("m4v"), m4v},   {QStringLiteral("mpeg"), mpeg},
        {QStringLiteral("mpg"), mpeg},  {QStringLiteral("mpe"), mpeg},  {QStringLiteral("wmv"), wmv},
    };
    const auto found = table.constFind(extension);
    if (found == table.cend()) {
        return std::nullopt;
    }
    return found.value();
}

std::optional<OutputFormat> OutputFormat::remembered(const QString &text, MediaKind kind)
{
    const std::optional<OutputFormat> format = fromRawValue(text);
    if (!format) {
        return std::nullopt;
    }
    const QList<OutputFormat> offered = formats(kind);
    if (offered.contains(*format)) {
        return format;
    }
    // first() must not be called on an empty list, which formats() returns for a kind outside its
    // cases.
    if (offered.isEmpty()) {
        return std::nullopt;
    }
    // The text was a known format, only not one for this kind: "mp4" remembered for photos becomes
    // jpeg.
    return offered.first();
}

std::optional<OutputFormat> OutputFormat::fromSpelling(const QString &text)
{
    // The raw values are lower case, so " PNG " reaches fromRawValue() as "png". The three short
    // forms below are extensions rather than raw values and are mapped by hand.
    const QString spelling = text.trimmed().toLower();
    if (spelling == QLatin1String("jpg")) {
        return jpeg;
    }
    if (spelling == QLatin1String("tif")) {
        return tiff;
    }
    if (spelling == QLatin1String("mpg")) {
        return mpeg;
    }
    return fromRawValue(spelling);
}
