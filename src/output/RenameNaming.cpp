#include "RenameNaming.h"

#include "OutputNaming.h"

#include <QFileInfo>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace RenameNaming {

namespace {

constexpr qsizetype kFieldLimit = 200;

bool isLineBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Control characters as the platform's character sets count them: the C0 and C1 controls and
// the invisible format characters (bidirectional overrides among them).
bool isControl(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// The first `limit` user-perceived characters, so a cut never splits an accented letter or a
// surrogate pair.
QString firstCharacters(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++count == limit) {
            return text.left(finder.position());
        }
    }
    return text;
}

} // namespace

std::optional<QString> sanitizedBase(const QString &text)
{
    QString base = text.trimmed();
    while (base.startsWith(u'.')) {
        base = base.mid(1).trimmed();
    }
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return base;
}

QHash<QUuid, QString> previews(const QString &baseName, const QList<MediaItem> &items)
{
    const std::optional<QString> base = sanitizedBase(baseName);
    if (!base) {
        return {};
    }
    QHash<QUuid, QString> names;
    names.reserve(items.size());
    qsizetype number = 0;
    for (const MediaItem &item : items) {
        const QString extension = OutputNaming::pathExtension(QFileInfo(item.url).fileName());
        QString name = *base + u'_' + QString::number(++number);
        if (!extension.isEmpty()) {
            name += u'.' + extension;
        }
        names.insert(item.id, name);
    }
    return names;
}

QString fieldText(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c == U'/' || c == U':' || isLineBreak(c) || isControl(c)) {
            continue;
        }
        const char32_t one[] = {c};
        kept += QString::fromUcs4(one, 1);
    }
    return firstCharacters(kept, kFieldLimit);
}

} // namespace RenameNaming
