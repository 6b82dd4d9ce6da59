/*
 * Ranks photos of the same picture and changes a group once it exists. The ranking is a chain of
 * tie-breakers in which the first difference decides, with file times and names consulted only
 * near the end. The group edits find a member by its path, work in place and report whether one
 * was found.
 */
#include "KeepRule.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace KeepRule {

namespace {

bool primeFormat(const QString &format)
{
    return format == QLatin1String("JPEG") || format == QLatin1String("HEIC");
}

std::optional<QDateTime> timeOf(const Facts &facts)
{
    return facts.photo.captured ? facts.photo.captured : facts.modified;
}

} // namespace

bool looksLikeCopy(const QString &path)
{
    const QString name = QFileInfo(path).completeBaseName();
    static const QRegularExpression copy(QStringLiteral("copy"), QRegularExpression::CaseInsensitiveOption);
    // The digit limits keep camera numbering out: "IMG_12" matches, "IMG_1234" does not.
    static const QRegularExpression suffix(QStringLiteral("(\\s\\(\\d{1,3}\\)|[\\s_-]\\d{1,2})$"));
    return copy.match(name).hasMatch() || suffix.match(name).hasMatch();
}

bool staysBefore(const Facts &a, const Facts &b)
{
    const qint64 pixelsA = a.photo.pixelWidth * a.photo.pixelHeight;
    const qint64 pixelsB = b.photo.pixelWidth * b.photo.pixelHeight;
    if (pixelsA != pixelsB) {
        return pixelsA > pixelsB;
    }
    if (a.photo.cameraOriginal != b.photo.cameraOriginal) {
        return a.photo.cameraOriginal;
    }
    if (primeFormat(a.photo.format) != primeFormat(b.photo.format)) {
        return primeFormat(a.photo.format);
    }
    if (a.photo.fileBytes != b.photo.fileBytes) {
        return a.photo.fileBytes > b.photo.fileBytes;
    }
    const std::optional<QDateTime> timeA = timeOf(a);
    const std::optional<QDateTime> timeB = timeOf(b);
    if (timeA && timeB && *timeA != *timeB) {
        return *timeA < *timeB;
    }
    // A photo with a time beats one without; equal times, or none on either side, fall through to
    // the name.
    if (timeA.has_value() != timeB.has_value()) {
        return timeA.has_value();
    }
    const bool copyA = looksLikeCopy(a.photo.path);
    const bool copyB = looksLikeCopy(b.photo.path);
    if (copyA != copyB) {
        return !copyA;
    }
    // List order settles full ties, so the result does not depend on which photo is passed first.
    return a.photo.order < b.photo.order;
}

bool keep(SimilarGroup &group, const QString &path)
{
    const auto chosen = std::find_if(group.members.begin(), group.members.end(),
                                     [&](const SimilarMember &member) { return member.photo.path == path; });
    if (chosen == group.members.end()) {
        return false;
    }
    // Built before the next two lines, which overwrite group.kept and invalidate `chosen`.
    SimilarMember former{group.kept, chosen->match, chosen->distance, !group.series};
    group.kept = chosen->photo;
    group.members.erase(chosen);
    // Needs members sorted by order, and keeps them so: with 2 and 9 left, a former photo of order
    // 4 goes between them.
    const auto place =
        std::upper_bound(group.members.begin(), group.members.end(), former.photo.order,
                         [](int order, const SimilarMember &member) { return order < member.photo.order; });
    group.members.insert(place, former);
    return true;
}

bool mark(SimilarGroup &group, const QString &path, bool marked)
{
    // Searches the members only, not group.kept; true means found, even if the mark was already
    // set that way.
    for (SimilarMember &member : group.members) {
        if (member.photo.path == path) {
            member.marked = marked;
            return true;
        }
    }
    return false;
}

} // namespace KeepRule
