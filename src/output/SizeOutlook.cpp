/*
 * Labels a typed target: the text is sanitised, must parse to bytes, then loses needless zeros.
 */
#include "SizeOutlook.h"

#include "TargetSizeParser.h"

namespace SizeOutlook {

QString displayNumber(const QString &text)
{
    QString number = text;
    // Without a point the zeros carry value: "100" would shrink to "1".
    if (number.contains(u'.')) {
        while (number.endsWith(u'0')) {
            number.chop(1);
        }
        if (number.endsWith(u'.')) {
            number.chop(1);
        }
    }
    if (number.startsWith(u'.')) {
        number.prepend(u'0');
    }
    // ".0" loses both characters above and arrives here empty.
    return number.isEmpty() ? QStringLiteral("0") : number;
}

std::optional<QString> targetLabel(const QString &text, SizeUnit unit)
{
    const QString sanitized = TargetSizeParser::sanitizedText(text);
    if (!TargetSizeParser::bytes(sanitized, unit)) {
        return std::nullopt;
    }
    return displayNumber(sanitized) + u' ' + unit.label();
}

} // namespace SizeOutlook
