/*
 * Translates between raw bytes and HTTP messages and decides which requests can be answered
 * without the handler. It does no input or output of its own: the caller collects bytes in a
 * buffer, extract() takes one message at a time from its front, reply() judges the message, and
 * response() turns a reply into bytes through encode(). The origin and token checks that reply()
 * relies on stand in their own namespaces at the end. Header names are stored in lower case by
 * extract(), and the lookups here depend on that.
 */
#include "MCPHTTPCodec.h"

#include "MCPHTTPText.h"

#include <QUrl>
#include <openssl/crypto.h>

namespace MCPHTTPCodec {

namespace {

const QByteArray kSeparator = QByteArrayLiteral("\r\n\r\n");

} // namespace

// The buffer changes only when a whole message is returned. On needMore the caller appends more
// bytes and calls again, and the head is parsed afresh. Bytes after the message stay for the next
// call, so two requests sent together come out one by one.
MCPHTTPParse extract(QByteArray &buffer)
{
    const qsizetype headerEnd = buffer.indexOf(kSeparator);
    if (headerEnd < 0) {
        // Without a limit, a sender that never ends its head would make the buffer grow on and on.
        return buffer.size() > kMaxHeaderBytes ? MCPHTTPParse::invalid() : MCPHTTPParse::needMore();
    }
    const std::optional<QString> head = MCPHTTPText::utf8(QByteArrayView(buffer).first(headerEnd));
    if (!head) {
        return MCPHTTPParse::invalid();
    }
    const QStringList lines = head->split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.first().isEmpty()) {
        return MCPHTTPParse::invalid();
    }
    MCPHTTPMessage message;
    message.startLine = lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon < 0) {
            return MCPHTTPParse::invalid();
        }
        // Inserting replaces, so when a name is repeated the last value is kept.
        message.headers.insert(MCPHTTPText::trimmedOfBlanks(line.left(colon)).toLower(),
                               MCPHTTPText::trimmedOfBlanks(line.mid(colon + 1)));
    }
    // The body's length is taken from Content-Length alone. A chunked body would be left in the
    // buffer and read as the start of the next message, so it is refused.
    const auto transferEncoding = message.headers.constFind(QStringLiteral("transfer-encoding"));
    if (transferEncoding != message.headers.cend() &&
        transferEncoding->toLower().contains(QLatin1String("chunked"))) {
        return MCPHTTPParse::invalid();
    }
    // Without a Content-Length the body counts as empty and the message ends with its head.
    qint64 length = 0;
    const auto contentLength = message.headers.constFind(QStringLiteral("content-length"));
    if (contentLength != message.headers.cend()) {
        const std::optional<qint64> declared = MCPHTTPText::decimal(*contentLength);
        // Tested before waiting for the body, so a length over the limit is refused at once and
        // not collected first.
        if (!declared || *declared < 0 || *declared > kMaxBodyBytes) {
            return MCPHTTPParse::invalid();
        }
        length = *declared;
    }
    const qsizetype bodyStart = headerEnd + kSeparator.size();
    // With the separator at byte 100 the body starts at 104; a length of 20 then needs 124 bytes
    // in the buffer, and those 124 are removed below.
    if (buffer.size() - bodyStart < length) {
        return MCPHTTPParse::needMore();
    }
    message.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    return MCPHTTPParse::parsed(std::move(message));
}

QByteArray encode(const QString &startLine, QMap<QString, QString> headers, const QByteArray &body)
{
    // The headers are a copy, so the caller's map is untouched. The length is counted in bytes
    // from the body itself and replaces any value the caller set.
    headers.insert(QStringLiteral("Content-Length"), QString::number(body.size()));
    QByteArray bytes;
    // 256 is only room set aside for the head; a longer one makes the array grow.
    bytes.reserve(256 + body.size());
    bytes.append(startLine.toUtf8()).append("\r\n");
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        bytes.append(it.key().toUtf8()).append(": ").append(it.value().toUtf8()).append("\r\n");
    }
    bytes.append("\r\n").append(body);
    return bytes;
}

// The phrase is for people reading the reply. A status not listed still gives a complete start
// line, ending in "Error".
QString reason(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("OK");
    case 202:
        return QStringLiteral("Accepted");
    case 400:
        return QStringLiteral("Bad Request");
    case 401:
        return QStringLiteral("Unauthorized");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 405:
        return QStringLiteral("Method Not Allowed");
    case 503:
        return QStringLiteral("Service Unavailable");
    default:
        return QStringLiteral("Error");
    }
}

QByteArray response(const MCPHTTPReply &reply)
{
    // The reply's extra headers go in first, so the two set below win over an extra header with
    // the same spelling.
    QMap<QString, QString> headers = reply.extraHeaders;
    headers.insert(QStringLiteral("Content-Type"), reply.contentType);
    headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    return encode(QStringLiteral("HTTP/1.1 %1 %2").arg(reply.status).arg(reason(reply.status)), headers,
                  reply.body);
}

// None means the request is for the handler, which happens only for a POST to "/mcp" that passed
// both checks while a handler is installed. The order decides the answer: a wrong path gives 404
// before anything else is looked at, a foreign origin gives 403 even with the right token, and a
// missing token gives 401 whatever the method.
std::optional<MCPHTTPReply> reply(const MCPHTTPMessage &request, const QString &token, bool handlerInstalled)
{
    if (request.route() != QLatin1String("/mcp")) {
        return MCPHTTPReply::text(QStringLiteral("Not found"), 404);
    }
    const auto origin = request.headers.constFind(QStringLiteral("origin"));
    if (!MCPOrigin::allows(origin == request.headers.cend() ? std::nullopt
                                                            : std::optional<QString>(*origin))) {
        return MCPHTTPReply::text(QStringLiteral("Forbidden"), 403);
    }
    if (!MCPAuthorization::matches(MCPAuthorization::bearer(request.headers), token)) {
        return MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"unauthorized"})"), 401);
    }
    const QString method = request.method();
    // In MCP's HTTP transport a GET asks for a stream of server events; 405 tells the client that
    // none is offered, and Allow names what is.
    if (method == QLatin1String("GET")) {
        return MCPHTTPReply{405,
                            {},
                            QStringLiteral("text/plain"),
                            {{QStringLiteral("Allow"), QStringLiteral("POST, DELETE")}}};
    }
    // A client sends DELETE to end its session. It gets a plain 200, and nothing is changed here.
    if (method == QLatin1String("DELETE")) {
        return MCPHTTPReply{200, {}, QStringLiteral("text/plain"), {}};
    }
    if (method == QLatin1String("POST")) {
        if (!handlerInstalled) {
            return MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"unavailable"})"), 503);
        }
        return std::nullopt;
    }
    return MCPHTTPReply::text(QStringLiteral("Method not allowed"), 405);
}

bool closesConnection(const MCPHTTPMessage &request)
{
    // Only the whole value counts, in any letter case: "Close" does, "close, te" does not.
    return request.header(QStringLiteral("connection")).toLower() == QLatin1String("close");
}

} // namespace MCPHTTPCodec

namespace MCPOrigin {

bool allows(const std::optional<QString> &origin)
{
    // Programs other than browsers usually send no Origin. A missing, blank or "null" one passes
    // here, and reply() goes on to check the token.
    if (!origin) {
        return true;
    }
    const QString value = origin->trimmed();
    if (value.isEmpty() || value == QLatin1String("null")) {
        return true;
    }
    const QUrl url(value, QUrl::StrictMode);
    // A bare "localhost" has no scheme and parses as a path with an empty host, so it is refused.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString host = url.host().toLower();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

} // namespace MCPOrigin

namespace MCPAuthorization {

std::optional<QString> bearer(const QMap<QString, QString> &headers)
{
    const auto header = headers.constFind(QStringLiteral("authorization"));
    // The lower-case copy serves only this test, so "Bearer" may be written in any case while the
    // token keeps its own.
    if (header == headers.cend() || !header->toLower().startsWith(QLatin1String("bearer "))) {
        return std::nullopt;
    }
    // 7 is the length of "bearer ", so "Bearer abc" gives "abc".
    const QString token = MCPHTTPText::trimmedOfBlanks(header->mid(7));
    if (token.isEmpty()) {
        return std::nullopt;
    }
    return token;
}

bool matches(const std::optional<QString> &bearer, const QString &token)
{
    // An empty stored token matches nothing, so access stays closed until one is set.
    if (!bearer || token.isEmpty()) {
        return false;
    }
    const QByteArray presented = bearer->toUtf8();
    const QByteArray stored = token.toUtf8();
    // The comparison below reads the same number of bytes from both sides, so with unequal sizes
    // it would run past the end of the shorter one.
    if (presented.size() != stored.size()) {
        return false;
    }
    // OpenSSL's comparison reads every byte whatever the first difference.
    return CRYPTO_memcmp(presented.constData(), stored.constData(), size_t(stored.size())) == 0;
}

} // namespace MCPAuthorization
