/*
 * Reduces typed text to digits and one point, then converts that number to bytes in the given
 * unit.
 */
#include "TargetSizeParser.h"

#include <QLocale>
#include <cmath>

namespace TargetSizeParser {

QString sanitizedText(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool pointSeen = false;
    // A minus sign is dropped too, so "-5" reads as 5.
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            result.append(c);
        } else if ((c == u'.' || c == u',') && !pointSeen) {
            result.append(u'.');
            pointSeen = true;
        }
    }
    return result;
}

std::optional<qint64> bytes(const QString &text, SizeUnit unit)
{
    const QString sanitized = sanitizedText(text);
    if (sanitized.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    // The C locale matches the "." written above, whatever the user's own locale.
    const double number = QLocale::c().toDouble(sanitized, &ok);
    // A lone "." fails to convert; "0" converts but is refused here.
    if (!ok || !std::isfinite(number) || number <= 0) {
        return std::nullopt;
    }
    return unit.bytes(number);
}

} // namespace TargetSizeParser
