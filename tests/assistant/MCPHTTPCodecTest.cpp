#include "MCPHTTPCodecTest.h"

#include "AssistantTestSupport.h"
#include "MCPHTTPCodec.h"

#include <QTest>

namespace {

const QString kToken = QStringLiteral("0123456789abcdef0123456789abcdef");

using Kind = MCPHTTPParse::Kind;

QByteArray post(const QByteArray &body, const QByteArray &extraHeaders = {})
{
    return "POST /mcp HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" +
           extraHeaders + "\r\n" + body;
}

constexpr quint16 kPort = 47821;

// A request as a local client sends it: with the loopback Host and port unless one is given.
MCPHTTPMessage request(const QString &startLine, Headers headers = {})
{
    if (!headers.contains(QStringLiteral("host"))) {
        headers.insert(QStringLiteral("host"), QStringLiteral("127.0.0.1:47821"));
    }
    return MCPHTTPMessage{startLine, std::move(headers), {}};
}

Headers authorised(Headers headers = {})
{
    headers.insert(QStringLiteral("authorization"), QStringLiteral("Bearer ") + kToken);
    return headers;
}

} // namespace

void MCPHTTPCodecTest::extractsOneMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("post with body") << post("{}") << "POST /mcp HTTP/1.1" << Headers{{"content-length", "2"}}
                                    << QByteArray("{}");
    QTest::addRow("no content-length means no body")
        << QByteArray("GET /mcp HTTP/1.1\r\nHost: x\r\n\r\n") << "GET /mcp HTTP/1.1" << Headers{{"host", "x"}}
        << QByteArray();
    QTest::addRow("names lower-cased and trimmed, values trimmed")
        << QByteArray("POST /mcp HTTP/1.1\r\nX-Thing:  a b \t\r\n\r\n") << "POST /mcp HTTP/1.1"
        << Headers{{"x-thing", "a b"}} << QByteArray();
    QTest::addRow("a repeated name keeps the last value")
        << QByteArray("POST /mcp HTTP/1.1\r\nA: 1\r\na: 2\r\n\r\n") << "POST /mcp HTTP/1.1"
        << Headers{{"a", "2"}} << QByteArray();
    QTest::addRow("value keeps later colons")
        << QByteArray("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:47821\r\n\r\n") << "POST /mcp HTTP/1.1"
        << Headers{{"host", "127.0.0.1:47821"}} << QByteArray();
    QTest::addRow("empty value") << QByteArray("POST /mcp HTTP/1.1\r\nX:\r\n\r\n") << "POST /mcp HTTP/1.1"
                                 << Headers{{"x", ""}} << QByteArray();
    QTest::addRow("gzip alone is not chunked")
        << QByteArray("POST /mcp HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n") << "POST /mcp HTTP/1.1"
        << Headers{{"transfer-encoding", "gzip"}} << QByteArray();
    QTest::addRow("leading zeros on the length")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 003\r\n\r\nabc") << "POST /mcp HTTP/1.1"
        << Headers{{"content-length", "003"}} << QByteArray("abc");
    QTest::addRow("body bytes are not text")
        << post(QByteArray("\x00\xff\r\n\r\n", 6)) << "POST /mcp HTTP/1.1" << Headers{{"content-length", "6"}}
        << QByteArray("\x00\xff\r\n\r\n", 6);
    QTest::addRow("UTF-8 header value") << QByteArray("POST /mcp HTTP/1.1\r\nX: caf\xc3\xa9\r\n\r\n")
                                        << "POST /mcp HTTP/1.1" << Headers{{"x", "café"}} << QByteArray();
    QTest::addRow("response line") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")
                                   << "HTTP/1.1 200 OK" << Headers{{"content-length", "2"}}
                                   << QByteArray("ok");
}

void MCPHTTPCodecTest::extractsOneMessage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, startLine);
    QFETCH(Headers, headers);
    QFETCH(QByteArray, body);

    QByteArray buffer = bytes;
    const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
    QCOMPARE(parse, MCPHTTPParse::parsed(MCPHTTPMessage{startLine, headers, body}));
    QVERIFY(buffer.isEmpty());
}

void MCPHTTPCodecTest::refusesMalformedRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("header line without colon") << QByteArray("POST /mcp HTTP/1.1\r\nHost 1\r\n\r\n");
    QTest::addRow("empty first line") << QByteArray("\r\n\r\n");
    QTest::addRow("empty line before the request") << QByteArray("\r\nPOST /mcp HTTP/1.1\r\n\r\n");
    QTest::addRow("chunked") << QByteArray(
        "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n");
    QTest::addRow("gzip, chunked") << QByteArray(
        "POST /mcp HTTP/1.1\r\nTransfer-Encoding: gzip, Chunked\r\n\r\n");
    QTest::addRow("length over the limit")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 8000001\r\n\r\n");
    QTest::addRow("negative length") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: -1\r\n\r\n");
    QTest::addRow("length not a number") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: abc\r\n\r\n");
    QTest::addRow("length with a fraction")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 1.5\r\n\r\nab");
    QTest::addRow("empty length") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length:\r\n\r\n");
    QTest::addRow("length beyond 64 bits")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n");
    QTest::addRow("header block not UTF-8") << QByteArray("POST /mcp HTTP/1.1\r\nX: \xff\xfe\r\n\r\n");
    // Framing that two parsers could read two ways, which is how a request is smuggled.
    QTest::addRow("two lengths that differ")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 0\r\n\r\nhello");
    QTest::addRow("the same length twice")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\ncontent-length: 2\r\n\r\n{}");
    QTest::addRow("plus sign on the length")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: +3\r\n\r\nabc");
    QTest::addRow("blank inside the length")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 1 2\r\n\r\n");
    QTest::addRow("non-ASCII digits in the length")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: \xd9\xa3\r\n\r\nabc");
    QTest::addRow("blank before the colon")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length : 2\r\n\r\n{}");
    QTest::addRow("tab before the colon") << QByteArray("POST /mcp HTTP/1.1\r\nHost\t: x\r\n\r\n");
    QTest::addRow("folded line with a space")
        << QByteArray("POST /mcp HTTP/1.1\r\nX-A: 1\r\n continued\r\n\r\n");
    QTest::addRow("folded line with a tab")
        << QByteArray("POST /mcp HTTP/1.1\r\nX-A: 1\r\n\tContent-Length: 2\r\n\r\n{}");
    QTest::addRow("name not a token") << QByteArray("POST /mcp HTTP/1.1\r\nX(a): 1\r\n\r\n");
    QTest::addRow("empty name") << QByteArray("POST /mcp HTTP/1.1\r\n: 1\r\n\r\n");
    QTest::addRow("NUL in a value") << QByteArrayLiteral("POST /mcp HTTP/1.1\r\nX: a\0b\r\n\r\n");
    QTest::addRow("NUL in the start line") << QByteArrayLiteral("POST /mcp\0 HTTP/1.1\r\n\r\n");
    QTest::addRow("bare CR in a value")
        << QByteArray("POST /mcp HTTP/1.1\r\nX: a\rContent-Length: 2\r\n\r\n{}");
    QTest::addRow("bare LF between headers")
        << QByteArray("POST /mcp HTTP/1.1\r\nX: a\nContent-Length: 2\r\n\r\n{}");
    QTest::addRow("control character in a value") << QByteArray("POST /mcp HTTP/1.1\r\nX: a\x01\r\n\r\n");
    QTest::addRow("length beside a transfer encoding")
        << QByteArray("POST /mcp HTTP/1.1\r\nTransfer-Encoding: gzip\r\nContent-Length: 1\r\n\r\nz");
    QTest::addRow("chunked in a second transfer encoding")
        << QByteArray("POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\nTransfer-Encoding: gzip\r\n\r\n");
    QTest::addRow("two hosts") << QByteArray(
        "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:47821\r\nHost: evil.example\r\n\r\n");
    QTest::addRow("more than 65536 bytes without a blank line")
        << QByteArray("POST /mcp HTTP/1.1\r\nX: ") + QByteArray(65537, 'a');
}

void MCPHTTPCodecTest::refusesMalformedRequests()
{
    QFETCH(QByteArray, bytes);

    QByteArray buffer = bytes;
    QCOMPARE(MCPHTTPCodec::extract(buffer).kind, Kind::invalid);
    QCOMPARE(buffer, bytes);
}

void MCPHTTPCodecTest::waitsForTheWholeMessage_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("empty buffer") << QByteArray();
    QTest::addRow("start line only") << QByteArray("POST /mcp HTTP/1.1\r\n");
    QTest::addRow("headers without the blank line")
        << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n");
    QTest::addRow("half the blank line") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r");
    QTest::addRow("body incomplete") << QByteArray("POST /mcp HTTP/1.1\r\nContent-Length: 2\r\n\r\n{");
    QTest::addRow("exactly 65536 bytes without a blank line") << QByteArray(65536, 'a');
}

void MCPHTTPCodecTest::waitsForTheWholeMessage()
{
    QFETCH(QByteArray, bytes);

    QByteArray buffer = bytes;
    QCOMPARE(MCPHTTPCodec::extract(buffer).kind, Kind::needMore);
    QCOMPARE(buffer, bytes);
}

void MCPHTTPCodecTest::framesByteAtATime()
{
    const QByteArray whole =
        post(R"({"jsonrpc":"2.0","id":1,"method":"ping"})", "Authorization: Bearer x\r\n");
    QByteArray buffer;
    for (qsizetype i = 0; i < whole.size() - 1; ++i) {
        buffer.append(whole.at(i));
        QCOMPARE(MCPHTTPCodec::extract(buffer).kind, Kind::needMore);
    }
    buffer.append(whole.back());
    const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
    QCOMPARE(parse.kind, Kind::message);
    QCOMPARE(parse.message.body, QByteArray(R"({"jsonrpc":"2.0","id":1,"method":"ping"})"));
    QCOMPARE(parse.message.header(QStringLiteral("authorization")), QStringLiteral("Bearer x"));
    QVERIFY(buffer.isEmpty());
}

void MCPHTTPCodecTest::leavesTheNextMessageInTheBuffer()
{
    QByteArray buffer = post("first") + post("second") + "POST /m";
    QCOMPARE(MCPHTTPCodec::extract(buffer).message.body, QByteArray("first"));
    QCOMPARE(MCPHTTPCodec::extract(buffer).message.body, QByteArray("second"));
    QCOMPARE(MCPHTTPCodec::extract(buffer).kind, Kind::needMore);
    QCOMPARE(buffer, QByteArray("POST /m"));
}

void MCPHTTPCodecTest::acceptsABodyAtTheLimit()
{
    const QByteArray body(MCPHTTPCodec::kMaxBodyBytes, 'x');
    QByteArray buffer = post(body);
    buffer.chop(1);
    QCOMPARE(MCPHTTPCodec::extract(buffer).kind, Kind::needMore);
    buffer.append('x');
    const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
    QCOMPARE(parse.kind, Kind::message);
    QCOMPARE(parse.message.body.size(), 8000000);
}

void MCPHTTPCodecTest::derivesRouteMethodAndStatus_data()
{
    QTest::addColumn<QString>("startLine");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("route");
    QTest::addColumn<qint64>("statusCode");

    QTest::addRow("plain") << "POST /mcp HTTP/1.1"
                           << "POST"
                           << "/mcp"
                           << "/mcp" << qint64(0);
    QTest::addRow("lower-case method, runs of blanks") << "post \t /mcp   HTTP/1.1"
                                                       << "POST"
                                                       << "/mcp"
                                                       << "/mcp" << qint64(0);
    QTest::addRow("query dropped") << "GET /mcp?x=1 HTTP/1.1"
                                   << "GET"
                                   << "/mcp?x=1"
                                   << "/mcp" << qint64(0);
    QTest::addRow("empty query") << "GET /mcp? HTTP/1.1"
                                 << "GET"
                                 << "/mcp?"
                                 << "/mcp" << qint64(0);
    QTest::addRow("only a query") << "GET ?x HTTP/1.1"
                                  << "GET"
                                  << "?x"
                                  << "x" << qint64(0);
    QTest::addRow("only a question mark") << "GET ? HTTP/1.1"
                                          << "GET"
                                          << "?"
                                          << "?" << qint64(0);
    QTest::addRow("one word") << "GET"
                              << "GET"
                              << ""
                              << "" << qint64(0);
    QTest::addRow("blanks only") << "   "
                                 << ""
                                 << ""
                                 << "" << qint64(0);
    QTest::addRow("response") << "HTTP/1.1 200 OK"
                              << "HTTP/1.1"
                              << "200"
                              << "200" << qint64(200);
    QTest::addRow("signed status") << "HTTP/1.1 -5 X"
                                   << "HTTP/1.1"
                                   << "-5"
                                   << "-5" << qint64(-5);
    QTest::addRow("status not a number") << "HTTP/1.1 2x0 OK"
                                         << "HTTP/1.1"
                                         << "2x0"
                                         << "2x0" << qint64(0);
}

void MCPHTTPCodecTest::derivesRouteMethodAndStatus()
{
    QFETCH(QString, startLine);
    QFETCH(QString, method);
    QFETCH(QString, target);
    QFETCH(QString, route);
    QFETCH(qint64, statusCode);

    const MCPHTTPMessage message = request(startLine);
    QCOMPARE(message.method(), method);
    QCOMPARE(message.target(), target);
    QCOMPARE(message.route(), route);
    QCOMPARE(message.statusCode(), statusCode);
}

void MCPHTTPCodecTest::encodesHeadersInOrder()
{
    const QByteArray bytes =
        MCPHTTPCodec::encode(QStringLiteral("POST /mcp HTTP/1.1"),
                             {{QStringLiteral("Host"), QStringLiteral("127.0.0.1")},
                              {QStringLiteral("Content-Length"), QStringLiteral("99")},
                              {QStringLiteral("Authorization"), QStringLiteral("Bearer t")}},
                             "{}");
    QCOMPARE(bytes, QByteArray("POST /mcp HTTP/1.1\r\nAuthorization: Bearer t\r\nContent-Length: 2\r\n"
                               "Host: 127.0.0.1\r\n\r\n{}"));
}

void MCPHTTPCodecTest::writesResponses_data()
{
    QTest::addColumn<MCPHTTPReply>("reply");
    QTest::addColumn<QByteArray>("bytes");

    QTest::addRow("200 json") << MCPHTTPReply::json("{}", 200)
                              << QByteArray(
                                     "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nContent-Length: 2\r\n"
                                     "Content-Type: application/json\r\n\r\n{}");
    QTest::addRow("400 text") << MCPHTTPReply::text(QStringLiteral("Bad request"), 400)
                              << QByteArray(
                                     "HTTP/1.1 400 Bad Request\r\nCache-Control: no-store\r\nContent-Length: "
                                     "11\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nBad request");
    QTest::addRow("405 with Allow")
        << MCPHTTPReply{405,
                        {},
                        QStringLiteral("text/plain"),
                        {{QStringLiteral("Allow"), QStringLiteral("POST, DELETE")}}}
        << QByteArray("HTTP/1.1 405 Method Not Allowed\r\nAllow: POST, DELETE\r\nCache-Control: no-store\r\n"
                      "Content-Length: 0\r\nContent-Type: text/plain\r\n\r\n");
    QTest::addRow("202 empty")
        << MCPHTTPReply{202, {}, QStringLiteral("text/plain"), {}}
        << QByteArray("HTTP/1.1 202 Accepted\r\nCache-Control: no-store\r\nContent-Length: 0\r\n"
                      "Content-Type: text/plain\r\n\r\n");
    QTest::addRow("unknown status")
        << MCPHTTPReply::json({}, 500)
        << QByteArray("HTTP/1.1 500 Error\r\nCache-Control: no-store\r\nContent-Length: 0\r\n"
                      "Content-Type: application/json\r\n\r\n");
}

void MCPHTTPCodecTest::writesResponses()
{
    QFETCH(MCPHTTPReply, reply);
    QFETCH(QByteArray, bytes);

    QCOMPARE(MCPHTTPCodec::response(reply), bytes);
    QByteArray readBack = bytes;
    const MCPHTTPParse parse = MCPHTTPCodec::extract(readBack);
    QCOMPARE(parse.message.statusCode(), reply.status);
    QCOMPARE(parse.message.body, reply.body);
}

void MCPHTTPCodecTest::answersRequests_data()
{
    QTest::addColumn<MCPHTTPMessage>("message");
    QTest::addColumn<bool>("handlerInstalled");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Headers>("extraHeaders");

    const QString text = QStringLiteral("text/plain; charset=utf-8");
    const QString json = QStringLiteral("application/json");
    const QString plain = QStringLiteral("text/plain");
    const Headers none;
    const Headers closes{{"Connection", "close"}};
    const QByteArray unauthorised(R"({"error":"unauthorized"})");

    QTest::addRow("post goes to the handler")
        << request("POST /mcp HTTP/1.1", authorised()) << true << 0 << QString() << QByteArray() << none;
    QTest::addRow("post with a query goes to the handler")
        << request("POST /mcp?session=1 HTTP/1.1", authorised()) << true << 0 << QString() << QByteArray()
        << none;
    QTest::addRow("other path, valid token") << request("POST /other HTTP/1.1", authorised()) << true << 404
                                             << text << QByteArray("Not found") << closes;
    QTest::addRow("other path, no token")
        << request("GET / HTTP/1.1") << true << 404 << text << QByteArray("Not found") << closes;
    QTest::addRow("trailing slash") << request("POST /mcp/ HTTP/1.1", authorised()) << true << 404 << text
                                    << QByteArray("Not found") << closes;
    QTest::addRow("foreign origin, valid token")
        << request("POST /mcp HTTP/1.1", authorised({{"origin", "https://evil.example"}})) << true << 403
        << text << QByteArray("Forbidden") << closes;
    QTest::addRow("foreign origin, no token")
        << request("POST /mcp HTTP/1.1", {{"origin", "http://example.com"}}) << true << 403 << text
        << QByteArray("Forbidden") << closes;
    QTest::addRow("localhost origin")
        << request("POST /mcp HTTP/1.1", authorised({{"origin", "http://localhost:5173"}})) << true << 0
        << QString() << QByteArray() << none;
    QTest::addRow("no token") << request("POST /mcp HTTP/1.1") << true << 401 << json << unauthorised
                              << closes;
    QTest::addRow("wrong token") << request("POST /mcp HTTP/1.1",
                                            {{"authorization", "Bearer 0123456789abcdef0123456789abcdeX"}})
                                 << true << 401 << json << unauthorised << closes;
    QTest::addRow("token one byte longer")
        << request("POST /mcp HTTP/1.1", {{"authorization", "Bearer " + kToken + "0"}}) << true << 401 << json
        << unauthorised << closes;
    QTest::addRow("token one byte shorter")
        << request("POST /mcp HTTP/1.1", {{"authorization", "Bearer " + kToken.chopped(1)}}) << true << 401
        << json << unauthorised << closes;
    QTest::addRow("basic scheme") << request("POST /mcp HTTP/1.1", {{"authorization", "Basic " + kToken}})
                                  << true << 401 << json << unauthorised << closes;
    QTest::addRow("get without token")
        << request("GET /mcp HTTP/1.1") << true << 401 << json << unauthorised << closes;
    QTest::addRow("get") << request("GET /mcp HTTP/1.1", authorised()) << true << 405 << plain << QByteArray()
                         << Headers{{"Allow", "POST, DELETE"}};
    QTest::addRow("get in lower case") << request("get /mcp HTTP/1.1", authorised()) << true << 405 << plain
                                       << QByteArray() << Headers{{"Allow", "POST, DELETE"}};
    QTest::addRow("delete") << request("DELETE /mcp HTTP/1.1", authorised()) << true << 200 << plain
                            << QByteArray() << none;
    QTest::addRow("post without handler") << request("POST /mcp HTTP/1.1", authorised()) << false << 503
                                          << json << QByteArray(R"({"error":"unavailable"})") << none;
    QTest::addRow("no host") << MCPHTTPMessage{QStringLiteral("POST /mcp HTTP/1.1"), authorised(), {}} << true
                             << 400 << text << QByteArray("Bad request") << closes;
    QTest::addRow("empty host") << request("POST /mcp HTTP/1.1", authorised({{"host", ""}})) << true << 403
                                << text << QByteArray("Forbidden") << closes;
    QTest::addRow("foreign host, valid token")
        << request("POST /mcp HTTP/1.1", authorised({{"host", "evil.example:47821"}})) << true << 403 << text
        << QByteArray("Forbidden") << closes;
    QTest::addRow("loopback host on another port")
        << request("POST /mcp HTTP/1.1", authorised({{"host", "127.0.0.1:47822"}})) << true << 403 << text
        << QByteArray("Forbidden") << closes;
    QTest::addRow("loopback host without a port")
        << request("POST /mcp HTTP/1.1", authorised({{"host", "127.0.0.1"}})) << true << 403 << text
        << QByteArray("Forbidden") << closes;
    QTest::addRow("host that ends like localhost")
        << request("POST /mcp HTTP/1.1", authorised({{"host", "evil-localhost:47821"}})) << true << 403
        << text << QByteArray("Forbidden") << closes;
    QTest::addRow("LOCALHOST host") << request("POST /mcp HTTP/1.1",
                                               authorised({{"host", "LOCALHOST:47821"}}))
                                    << true << 0 << QString() << QByteArray() << none;
    QTest::addRow("IPv6 loopback host")
        << request("POST /mcp HTTP/1.1", authorised({{"host", "[::1]:47821"}})) << true << 0 << QString()
        << QByteArray() << none;
    QTest::addRow("put") << request("PUT /mcp HTTP/1.1", authorised()) << true << 405 << text
                         << QByteArray("Method not allowed") << none;
    QTest::addRow("options") << request("OPTIONS /mcp HTTP/1.1", authorised()) << true << 405 << text
                             << QByteArray("Method not allowed") << none;
}

void MCPHTTPCodecTest::answersRequests()
{
    QFETCH(MCPHTTPMessage, message);
    QFETCH(bool, handlerInstalled);
    QFETCH(int, status);
    QFETCH(QString, contentType);
    QFETCH(QByteArray, body);
    QFETCH(Headers, extraHeaders);

    const std::optional<MCPHTTPReply> reply = MCPHTTPCodec::reply(message, kToken, handlerInstalled, kPort);
    if (status == 0) {
        QVERIFY(!reply);
        return;
    }
    QVERIFY(reply);
    QCOMPARE(*reply, (MCPHTTPReply{status, body, contentType, extraHeaders}));
}

void MCPHTTPCodecTest::judgesOrigins_data()
{
    QTest::addColumn<std::optional<QString>>("origin");
    QTest::addColumn<bool>("allowed");

    QTest::addRow("absent") << std::optional<QString>() << true;
    QTest::addRow("empty") << std::optional<QString>(QString()) << true;
    QTest::addRow("blank with line break") << std::optional<QString>(" \r\n\t") << true;
    QTest::addRow("null") << std::optional<QString>("null") << true;
    QTest::addRow("null padded") << std::optional<QString>("  null\n") << true;
    QTest::addRow("NULL is not null") << std::optional<QString>("NULL") << false;
    QTest::addRow("localhost with port") << std::optional<QString>("http://localhost:3000") << true;
    QTest::addRow("LOCALHOST") << std::optional<QString>("http://LOCALHOST") << true;
    QTest::addRow("loopback v4") << std::optional<QString>("https://127.0.0.1:47821") << true;
    QTest::addRow("loopback v6") << std::optional<QString>("http://[::1]:8080") << true;
    QTest::addRow("other host") << std::optional<QString>("https://example.com") << false;
    QTest::addRow("localhost as a subdomain")
        << std::optional<QString>("http://localhost.example.com") << false;
    QTest::addRow("other loopback address") << std::optional<QString>("http://127.0.0.2") << false;
    QTest::addRow("no host") << std::optional<QString>("file:///tmp/x.html") << false;
    QTest::addRow("not a URL") << std::optional<QString>("localhost") << false;
    QTest::addRow("userinfo trick") << std::optional<QString>("http://localhost@evil.example") << false;
}

void MCPHTTPCodecTest::judgesOrigins()
{
    QFETCH(std::optional<QString>, origin);
    QFETCH(bool, allowed);

    QCOMPARE(MCPOrigin::allows(origin), allowed);
}

void MCPHTTPCodecTest::readsBearerTokens_data()
{
    QTest::addColumn<Headers>("headers");
    QTest::addColumn<std::optional<QString>>("bearer");

    QTest::addRow("absent") << Headers() << std::optional<QString>();
    QTest::addRow("plain") << Headers{{"authorization", "Bearer abc"}} << std::optional<QString>("abc");
    QTest::addRow("upper-case scheme, extra blanks")
        << Headers{{"authorization", "BEARER    abc \t"}} << std::optional<QString>("abc");
    QTest::addRow("empty token") << Headers{{"authorization", "Bearer    "}} << std::optional<QString>();
    QTest::addRow("scheme without blank")
        << Headers{{"authorization", "Bearerabc"}} << std::optional<QString>();
    QTest::addRow("other scheme") << Headers{{"authorization", "Token abc"}} << std::optional<QString>();
    QTest::addRow("token case kept") << Headers{{"authorization", "bearer AbC"}}
                                     << std::optional<QString>("AbC");
}

void MCPHTTPCodecTest::readsBearerTokens()
{
    QFETCH(Headers, headers);
    QFETCH(std::optional<QString>, bearer);

    QCOMPARE(MCPAuthorization::bearer(headers), bearer);
}

void MCPHTTPCodecTest::matchesTokens_data()
{
    QTest::addColumn<std::optional<QString>>("bearer");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("matches");

    QTest::addRow("equal") << std::optional<QString>(kToken) << kToken << true;
    QTest::addRow("no bearer") << std::optional<QString>() << kToken << false;
    QTest::addRow("empty stored token") << std::optional<QString>(QString()) << QString() << false;
    QTest::addRow("differs in the last byte")
        << std::optional<QString>(kToken.chopped(1) + "X") << kToken << false;
    QTest::addRow("differs in the first byte")
        << std::optional<QString>("X" + kToken.mid(1)) << kToken << false;
    QTest::addRow("longer") << std::optional<QString>(kToken + "0") << kToken << false;
    QTest::addRow("shorter") << std::optional<QString>(kToken.chopped(1)) << kToken << false;
    QTest::addRow("case differs") << std::optional<QString>(kToken.toUpper()) << kToken << false;
    QTest::addRow("same characters, different UTF-8 length") << std::optional<QString>("é") << "ab" << false;
}

void MCPHTTPCodecTest::matchesTokens()
{
    QFETCH(std::optional<QString>, bearer);
    QFETCH(QString, token);
    QFETCH(bool, matches);

    QCOMPARE(MCPAuthorization::matches(bearer, token), matches);
}
