/*
 * Frames HTTP/1.1 messages and decides which requests may reach the handler. head() parses the
 * start line and headers without consuming anything, extract() builds on it to cut one whole
 * message off the front of a growing buffer, and encode() writes requests and responses in the
 * same framing. refusal() judges a request by its head alone, using allowsHost(), MCPOrigin and
 * MCPAuthorization; reply() runs it first, then answers by method and leaves only an accepted POST
 * to its caller. No state is kept here: partial input stays in the caller's buffer between calls.
 */
#include "MCPHTTPCodec.h"

#include "MCPHTTPText.h"

#include <QUrl>
#include <algorithm>
#include <openssl/crypto.h>

namespace MCPHTTPCodec {

namespace {

const QByteArray kSeparator = QByteArrayLiteral("\r\n\r\n");
// More digits than this cannot be a length under the limit, however many leading zeros.
constexpr qsizetype kMaxLengthDigits = 18;

// A character allowed in a header name: letters, digits and the token punctuation of HTTP.
bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

// Line breaks must be CR LF pairs and nothing may be NUL: a lone CR or LF, or a NUL, is read
// differently by different parsers, which is how one request is smuggled inside another.
bool hasOnlyPairedLineBreaks(QByteArrayView block)
{
    for (qsizetype i = 0; i < block.size(); ++i) {
        const char c = block[i];
        if (c == '\0') {
            return false;
        }
        // The block was cut at the first blank line, so it can end in a lone CR: "a\r" followed by
        // the separator is refused here.
        if (c == '\r' && (i + 1 == block.size() || block[i + 1] != '\n')) {
            return false;
        }
        if (c == '\n' && (i == 0 || block[i - 1] != '\r')) {
            return false;
        }
    }
    return true;
}

bool isValidName(QStringView name)
{
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        // The range is tested before narrowing to char, which would otherwise turn U+0141 into
        // 0x41, the letter A, and let it pass.
        if (c.unicode() > 0x7f || !isTokenCharacter(char(c.unicode()))) {
            return false;
        }
    }
    return true;
}

// Field values may hold blanks and visible characters; any other control character is refused.
bool isValidValue(QStringView value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f;
    });
}

// Plain ASCII digits only: no sign, no blank inside, no other numerals.
std::optional<qint64> plainLength(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxLengthDigits) {
        return std::nullopt;
    }
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        // Eighteen digits stay below the qint64 maximum of about 9.2 × 10^18, so this cannot
        // overflow. "042" gives 0, then 4, then 42. The size limit is applied by head().
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

} // namespace

Head head(QByteArrayView buffer)
{
    Head result;
    const qsizetype headerEnd = buffer.indexOf(kSeparator);
    // Without the blank line the head may still be arriving, so more input is asked for until the
    // buffer outgrows the header limit; this bounds what a header without an end can make the
    // caller hold.
    if (headerEnd < 0) {
        result.kind =
            buffer.size() > kMaxHeaderBytes ? MCPHTTPParse::Kind::invalid : MCPHTTPParse::Kind::needMore;
        return result;
    }
    // Preset so that each early return below reports a refused head; only the end of the function
    // turns it into a message.
    result.kind = MCPHTTPParse::Kind::invalid;
    const QByteArrayView block = buffer.first(headerEnd);
    if (headerEnd > kMaxHeaderBytes || !hasOnlyPairedLineBreaks(block)) {
        return result;
    }
    const std::optional<QString> text = MCPHTTPText::utf8(block);
    if (!text) {
        return result;
    }
    const QStringList lines = text->split(QStringLiteral("\r\n"));
    if (lines.isEmpty() || lines.first().isEmpty()) {
        return result;
    }
    MCPHTTPMessage message;
    message.startLine = lines.first();
    bool transferEncoding = false;
    std::optional<qint64> length;
    bool host = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // A name must follow the line start and meet the colon directly: a leading blank is a
        // folded line and a blank before the colon a name that parsers read differently.
        if (colon < 0 || !isValidName(QStringView(line).first(colon))) {
            return result;
        }
        // Names are stored in lower case, so lookups in a parsed message must use lower-case keys,
        // as refusal() does with "origin" and "host".
        const QString name = line.left(colon).toLower();
        const QString value = MCPHTTPText::trimmedOfBlanks(line.mid(colon + 1));
        if (!isValidValue(value)) {
            return result;
        }
        if (name == QLatin1String("content-length")) {
            // A second length is refused even if it repeats the same number; a second Host further
            // down is treated alike.
            if (length) {
                return result;
            }
            length = plainLength(value);
            // A length that is empty, signed or not purely digits comes back as none and is
            // refused together with one over the limit.
            if (!length || *length > kMaxBodyBytes) {
                return result;
            }
        } else if (name == QLatin1String("transfer-encoding")) {
            // Chunks are not decoded here, so such a message is refused instead of having its
            // chunks taken for the start of the next one.
            if (value.toLower().contains(QLatin1String("chunked"))) {
                return result;
            }
            transferEncoding = true;
        } else if (name == QLatin1String("host")) {
            if (host) {
                return result;
            }
            host = true;
        }
        message.headers.insert(name, value);
    }
    // With both, which one frames the body depends on who reads it.
    if (transferEncoding && length) {
        return result;
    }
    result.kind = MCPHTTPParse::Kind::message;
    result.message = std::move(message);
    result.bodyLength = length.value_or(0);
    // Counts the four separator bytes too, so it is also the offset of the body: a blank line
    // found at 120 gives 124.
    result.size = headerEnd + kSeparator.size();
    return result;
}

// Returns needMore with the buffer untouched, so the caller appends what arrives and calls again;
// the head is then parsed anew. On success exactly one message is removed and bytes after it stay
// for the next call. An invalid buffer is not emptied either, and more input will not mend it.
MCPHTTPParse extract(QByteArray &buffer)
{
    Head parsed = head(buffer);
    if (parsed.kind != MCPHTTPParse::Kind::message) {
        return parsed.kind == MCPHTTPParse::Kind::invalid ? MCPHTTPParse::invalid()
                                                          : MCPHTTPParse::needMore();
    }
    // With a head of 124 bytes and a length of 10, a buffer of 130 holds 6 body bytes and must
    // wait; at 134 the message is complete. The subtraction cannot go below zero because the head
    // was found inside this buffer.
    if (buffer.size() - parsed.size < parsed.bodyLength) {
        return MCPHTTPParse::needMore();
    }
    // The body is copied out before the removal shifts the buffer's bytes.
    parsed.message.body = buffer.mid(parsed.size, parsed.bodyLength);
    buffer.remove(0, parsed.size + parsed.bodyLength);
    return MCPHTTPParse::parsed(std::move(parsed.message));
}

QByteArray encode(const QString &startLine, QMap<QString, QString> headers, const QByteArray &body)
{
    // Counts bytes, not characters, and replaces a value the caller set under this exact name.
    // QMap keys are case-sensitive, so a caller must not pass the length in another spelling: both
    // would be written, and head() refuses two.
    headers.insert(QStringLiteral("Content-Length"), QString::number(body.size()));
    QByteArray bytes;
    bytes.reserve(256 + body.size());
    bytes.append(startLine.toUtf8()).append("\r\n");
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        bytes.append(it.key().toUtf8()).append(": ").append(it.value().toUtf8()).append("\r\n");
    }
    bytes.append("\r\n").append(body);
    return bytes;
}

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
    QMap<QString, QString> headers = reply.extraHeaders;
    // Set after the extra headers were copied, so these two win over extras of the same name.
    headers.insert(QStringLiteral("Content-Type"), reply.contentType);
    headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    return encode(QStringLiteral("HTTP/1.1 %1 %2").arg(reply.status).arg(reason(reply.status)), headers,
                  reply.body);
}

bool allowsHost(const QString &host, quint16 port)
{
    const QString suffix = u':' + QString::number(port);
    if (!host.endsWith(suffix)) {
        return false;
    }
    const QString name = host.chopped(suffix.size()).toLower();
    return name == QLatin1String("127.0.0.1") || name == QLatin1String("localhost") ||
           name == QLatin1String("[::1]");
}

// The checks run in the order path, origin, host, token, and the first that fails decides the
// answer, so a wrong path gives 404 whatever the token. None means that the request may go on.
// Only the head is needed, so this can be asked before the body has arrived.
std::optional<MCPHTTPReply> refusal(const MCPHTTPMessage &head, const QString &token, quint16 port)
{
    // Every refusal announces the end of the connection: the request's body may still be unread,
    // and its bytes must not be taken for a next request.
    const auto closing = [](MCPHTTPReply reply) {
        reply.extraHeaders.insert(QStringLiteral("Connection"), QStringLiteral("close"));
        return reply;
    };
    if (head.route() != QLatin1String("/mcp")) {
        return closing(MCPHTTPReply::text(QStringLiteral("Not found"), 404));
    }
    const auto origin = head.headers.constFind(QStringLiteral("origin"));
    if (!MCPOrigin::allows(origin == head.headers.cend() ? std::nullopt : std::optional<QString>(*origin))) {
        return closing(MCPHTTPReply::text(QStringLiteral("Forbidden"), 403));
    }
    const auto host = head.headers.constFind(QStringLiteral("host"));
    if (host == head.headers.cend()) {
        return closing(MCPHTTPReply::text(QStringLiteral("Bad request"), 400));
    }
    if (!allowsHost(*host, port)) {
        return closing(MCPHTTPReply::text(QStringLiteral("Forbidden"), 403));
    }
    if (!MCPAuthorization::matches(MCPAuthorization::bearer(head.headers), token)) {
        return closing(MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"unauthorized"})"), 401));
    }
    return std::nullopt;
}

// None means that the caller must pass the body to its handler; any other result is the final
// answer. Because refusal() comes first, a GET or DELETE without the right token gets 401 and not
// its usual answer.
std::optional<MCPHTTPReply> reply(const MCPHTTPMessage &request, const QString &token, bool handlerInstalled,
                                  quint16 port)
{
    if (std::optional<MCPHTTPReply> refused = refusal(request, token, port)) {
        return refused;
    }
    const QString method = request.method();
    if (method == QLatin1String("GET")) {
        // In MCP's HTTP transport a GET asks for a stream of server events; 405 is how a server
        // says it offers none.
        return MCPHTTPReply{405,
                            {},
                            QStringLiteral("text/plain"),
                            {{QStringLiteral("Allow"), QStringLiteral("POST, DELETE")}}};
    }
    if (method == QLatin1String("DELETE")) {
        // A DELETE asks to end a session in that transport. No session is kept here, so it is
        // acknowledged without any effect.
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
    return request.header(QStringLiteral("connection")).toLower() == QLatin1String("close");
}

} // namespace MCPHTTPCodec

namespace MCPOrigin {

bool allows(const std::optional<QString> &origin)
{
    // Browsers add this header, while other programs usually send none, so its absence is no
    // reason to refuse.
    if (!origin) {
        return true;
    }
    const QString value = origin->trimmed();
    if (value.isEmpty() || value == QLatin1String("null")) {
        return true;
    }
    const QUrl url(value, QUrl::StrictMode);
    // A value without a scheme fails here: "localhost:3000" parses with "localhost" as the scheme
    // and leaves the host empty.
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString host = url.host().toLower();
    // QUrl gives an IPv6 host without its brackets, hence "::1" here but "[::1]" in allowsHost().
    // Scheme and port are not compared, so a page from any loopback port passes.
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") ||
           host == QLatin1String("::1");
}

} // namespace MCPOrigin

namespace MCPAuthorization {

std::optional<QString> bearer(const QMap<QString, QString> &headers)
{
    const auto header = headers.constFind(QStringLiteral("authorization"));
    // The scheme name is matched without regard to case on a lowered copy, while the token is cut
    // from the original, since its case matters.
    if (header == headers.cend() || !header->toLower().startsWith(QLatin1String("bearer "))) {
        return std::nullopt;
    }
    // Seven is the length of "bearer "; further blanks are trimmed, so "Bearer  abc" with two
    // blanks still gives "abc".
    const QString token = MCPHTTPText::trimmedOfBlanks(header->mid(7));
    if (token.isEmpty()) {
        return std::nullopt;
    }
    return token;
}

bool matches(const std::optional<QString> &bearer, const QString &token)
{
    // An empty stored token matches nothing, so requests are refused as long as no token is set.
    if (!bearer || token.isEmpty()) {
        return false;
    }
    const QByteArray presented = bearer->toUtf8();
    const QByteArray stored = token.toUtf8();
    // The comparison below reads the same number of bytes from both sides, so unequal sizes must
    // be turned away first or it would run past the shorter one.
    if (presented.size() != stored.size()) {
        return false;
    }
    // OpenSSL's comparison reads every byte whatever the first difference.
    return CRYPTO_memcmp(presented.constData(), stored.constData(), size_t(stored.size())) == 0;
}

} // namespace MCPAuthorization
