/*
 * Derives a message's method, target, route and status code from its start line, and builds
 * replies with a fixed content type. The line is split again on each call and nothing is cached,
 * so results follow a changed start line. Route and status code both go through the target.
 */
#include "MCPHTTPMessage.h"

#include "MCPHTTPText.h"

#include <QStringList>

namespace {

// The start line's blank-separated words; runs of blanks count as one separator.
QStringList words(const QString &line)
{
    QStringList result;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a blank, so a word that ends the line is still
    // appended.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool blank = i == line.size() || MCPHTTPText::isBlank(line.at(i));
        if (blank && start >= 0) {
            result.append(line.mid(start, i - start));
            start = -1;
        } else if (!blank && start < 0) {
            start = i;
        }
        // Callers use two words at most, so "HTTP/1.1 200 OK" is left before "OK".
        if (result.size() == 2) {
            break;
        }
    }
    return result;
}

} // namespace

QString MCPHTTPMessage::method() const
{
    const QStringList parts = words(startLine);
    return parts.isEmpty() ? QString() : parts.first().toUpper();
}

QString MCPHTTPMessage::target() const
{
    const QStringList parts = words(startLine);
    return parts.size() < 2 ? QString() : parts.at(1);
}

QString MCPHTTPMessage::route() const
{
    const QString whole = target();
    const qsizetype question = whole.indexOf(QLatin1Char('?'));
    if (question < 0) {
        return whole;
    }
    const QString before = whole.left(question);
    const QString after = whole.mid(question + 1);
    // "?x=1" has nothing before the mark and gives "x=1"; a lone "?" stays "?".
    if (!before.isEmpty()) {
        return before;
    }
    return after.isEmpty() ? whole : after;
}

qint64 MCPHTTPMessage::statusCode() const
{
    return MCPHTTPText::decimal(target()).value_or(0);
}

MCPHTTPReply MCPHTTPReply::text(const QString &text, int status)
{
    return {status, text.toUtf8(), QStringLiteral("text/plain; charset=utf-8"), {}};
}

MCPHTTPReply MCPHTTPReply::json(const QByteArray &body, int status)
{
    return {status, body, QStringLiteral("application/json"), {}};
}
