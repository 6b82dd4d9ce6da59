#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// One HTTP/1.1 message as the assistant endpoint frames it: a request the endpoint received, or
// the response the command-line bridge read back.
struct MCPHTTPMessage
{
    // The first line, without its line break.
    QString startLine;
    // Header names lower-cased and trimmed of blanks, values trimmed of blanks; a repeated name
    // keeps its last value.
    QMap<QString, QString> headers;
    // Exactly Content-Length bytes.
    QByteArray body;

    // The first blank-separated word of the start line, upper-cased; empty when there is none.
    QString method() const;
    // The second blank-separated word of the start line; empty when there are fewer than two.
    QString target() const;
    // The target up to its first "?", so /mcp?x=1 routes to /mcp. Empty parts around the "?"
    // are dropped first; the whole target is kept when no part remains.
    QString route() const;
    // The target read as a decimal integer (a leading sign allowed); 0 when it is no number. On a
    // response line such as "HTTP/1.1 200 OK" this is the status code.
    qint64 statusCode() const;
    // The value of a header by its lower-case name; empty when it is absent.
    QString header(const QString &lowerCaseName) const { return headers.value(lowerCaseName); }

    friend bool operator==(const MCPHTTPMessage &, const MCPHTTPMessage &) = default;
};

// The outcome of taking one message off the front of a receive buffer.
struct MCPHTTPParse
{
    enum class Kind
    {
        message,
        needMore,
        invalid
    };

    Kind kind = Kind::needMore;
    // Set when `kind` is `message`.
    MCPHTTPMessage message;

    static MCPHTTPParse parsed(MCPHTTPMessage message) { return {Kind::message, std::move(message)}; }
    static MCPHTTPParse needMore() { return {Kind::needMore, {}}; }
    static MCPHTTPParse invalid() { return {Kind::invalid, {}}; }

    friend bool operator==(const MCPHTTPParse &, const MCPHTTPParse &) = default;
};

// One response the endpoint sends.
struct MCPHTTPReply
{
    int status = 200;
    QByteArray body;
    // Sent as Content-Type.
    QString contentType;
    // Further headers, sent beside Content-Type, Cache-Control and Content-Length.
    QMap<QString, QString> extraHeaders;

    // A reply whose body is the UTF-8 text, typed "text/plain; charset=utf-8", with no further headers.
    static MCPHTTPReply text(const QString &text, int status);
    // A reply whose body is the given JSON text, typed "application/json".
    static MCPHTTPReply json(const QByteArray &body, int status);

    friend bool operator==(const MCPHTTPReply &, const MCPHTTPReply &) = default;
};
