#pragma once

#include "MCPHTTPMessage.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

// Framing for the assistant endpoint, kept free of I/O so that the endpoint and the bridge share
// it and tests pin every rule down. Only messages with a Content-Length are accepted: chunked
// bodies never are.
namespace MCPHTTPCodec {
// A header block with no blank line yet is refused once the buffer holds more than this.
inline constexpr qsizetype kMaxHeaderBytes = 65536;
// The largest body accepted.
inline constexpr qint64 kMaxBodyBytes = 8'000'000;

// A request's header block parsed on its own, before any of its body has been read.
struct Head
{
    MCPHTTPParse::Kind kind = MCPHTTPParse::Kind::needMore;
    // Set when `kind` is `message`; the body is empty.
    MCPHTTPMessage message;
    // The declared Content-Length, 0 without one.
    qint64 bodyLength = 0;
    // The bytes of the header block and the blank line that ends it.
    qsizetype size = 0;
};

// Parses the header block at the front of `buffer` without touching it. `invalid` for anything
// that could be read two ways: a NUL, a CR not followed by LF or an LF not preceded by CR, a
// folded line, a header name that is not a token (a blank before the colon among them), a
// control character in a value, a repeated Content-Length or Host, a Content-Length that is not
// plain digits or exceeds kMaxBodyBytes, a chunked Transfer-Encoding, or any Transfer-Encoding
// beside a Content-Length.
Head head(QByteArrayView buffer);
// Takes one complete message off the front of `buffer`. On `needMore` and `invalid` the buffer is
// left as it was; on `message` the message's bytes are removed from it, so bytes that follow are
// the next message.
MCPHTTPParse extract(QByteArray &buffer);
QByteArray encode(const QString &startLine, QMap<QString, QString> headers, const QByteArray &body);
// The reason phrase of a status code; "Error" for codes the endpoint does not send.
QString reason(int status);
// The bytes the endpoint sends for a reply: its extra headers plus Content-Type and
// "Cache-Control: no-store", under the status line "HTTP/1.1 <status> <reason>".
QByteArray response(const MCPHTTPReply &reply);
// The refusals decided from the header block alone, in this order: 404 off the one route "/mcp",
// 403 for a foreign Origin, 400 without exactly one Host header, 403 for a Host other than
// 127.0.0.1, localhost or [::1] with the listening port, 401 without the bearer token. Each
// carries "Connection: close": the connection is closed after it without reading the body.
std::optional<MCPHTTPReply> refusal(const MCPHTTPMessage &head, const QString &token, quint16 port);
// The endpoint's own answer to a request: a refusal above, else 405 for GET (with "Allow: POST,
// DELETE"), 200 for DELETE (there are no sessions to end), 503 for POST when no handler is
// installed, 405 for any other method. None when the request is a POST whose body goes to the
// installed handler.
std::optional<MCPHTTPReply> reply(const MCPHTTPMessage &request, const QString &token, bool handlerInstalled,
                                  quint16 port);
// Whether a Host header names this machine's loopback on the port: "127.0.0.1:PORT",
// "localhost:PORT" or "[::1]:PORT", the host in any case. Anything else may be a page of another
// site whose name was pointed at 127.0.0.1.
bool allowsHost(const QString &host, quint16 port);
// Whether the request asks for its connection to be closed after the reply.
bool closesConnection(const MCPHTTPMessage &request);
} // namespace MCPHTTPCodec

// The rule that keeps web pages from other hosts out: only requests without an Origin, with an
// empty or "null" one, or from a loopback host pass.
namespace MCPOrigin {
bool allows(const std::optional<QString> &origin);
} // namespace MCPOrigin

// The bearer-token rule.
namespace MCPAuthorization {
// The token of an "authorization" header whose scheme word is "bearer" in any case; none when
// there is no such header or the token is empty.
std::optional<QString> bearer(const QMap<QString, QString> &headers);
// Whether the presented token equals the stored one. The comparison looks at every byte whatever
// the first difference, so its time tells nothing about where the strings differ. An empty stored
// token matches nothing.
bool matches(const std::optional<QString> &bearer, const QString &token);
} // namespace MCPAuthorization
