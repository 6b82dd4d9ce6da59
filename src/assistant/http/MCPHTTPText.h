#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <optional>

// The small text rules the HTTP framing shares.
namespace MCPHTTPText {
// A blank is a space, a tab or any other space separator; line breaks are not blanks.
inline bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

// The bytes as UTF-8 text; none when they hold a malformed sequence (never a replacement character).
std::optional<QString> utf8(QByteArrayView bytes);

// The text without blanks at either end.
QString trimmedOfBlanks(const QString &text);

// The text read as a decimal integer: an optional "+" or "-" and at least one digit, nothing
// else. None when it is no such number or does not fit in 64 bits.
std::optional<qint64> decimal(const QString &text);
} // namespace MCPHTTPText
