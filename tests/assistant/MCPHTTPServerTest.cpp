/*
 * Drives an MCPHTTPServer over loopback sockets and checks which port it takes, what it replies
 * and when it closes a connection. Most tests start the server through startEcho, whose handler
 * sends the request body back, so a reply's body shows which request it belongs to. The handler
 * runs on the test's own thread, so a client that expects its answer has to leave that thread's
 * event loop running: some use exchangeAsync or a pool thread, others process events between their
 * reads. Refusals do not come from the handler, and two tests check that they arrive before any
 * body and cut the sender off.
 */
#include "MCPHTTPServerTest.h"

#include "AssistantTestSupport.h"
#include "MCPHTTPCodec.h"
#include "MCPHTTPServer.h"

#include <QCoro/QCoroTimer>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtConcurrent>
#include <memory>

using namespace AssistantTestSupport;

namespace {

// The token startEcho uses unless told otherwise, and the one authorised() puts in its header. A
// server started with another token therefore refuses what rpcPost builds.
const QString kToken = QStringLiteral("feedfacefeedfacefeedfacefeedface");

// Inserting replaces an entry of the same key, so an Authorization header passed in would be
// overwritten. A test that needs a wrong or missing token calls request directly instead.
QMap<QString, QString> authorised(QMap<QString, QString> headers = {})
{
    headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + kToken);
    return headers;
}

QByteArray rpcPost(const QByteArray &body, QMap<QString, QString> headers = {})
{
    return request(QStringLiteral("POST"), QStringLiteral("/mcp"), authorised(std::move(headers)), body);
}

// Answers with the body it got, after a short pause, so that requests overlap.
QCoro::Task<MCPHTTPReply> echo(QByteArray body)
{
    QTimer timer;
    timer.start(5);
    // Suspends until the timer fires and gives the thread back to the event loop, so other
    // requests can start meanwhile. The body is a by-value parameter and so lives in the
    // coroutine's frame across the pause.
    co_await timer;
    co_return MCPHTTPReply::json(body, 200);
}

// Starts a server on a free port with the echo handler.
quint16 startEcho(MCPHTTPServer &server, const QString &token = kToken)
{
    // The lambda is no coroutine itself: it moves the body into echo, whose frame keeps it, so a
    // pending reply does not depend on the lambda.
    auto starting = server.start({freePort()}, token, [](QByteArray body) { return echo(std::move(body)); });
    // Runs a nested event loop until the start task is done, which lets an ordinary function wait
    // for a coroutine.
    const MCPListenResult result = QCoro::waitFor(std::move(starting));
    // Zero stands for a start that failed. No server can be reached on port 0, so callers can test
    // for it.
    return result.port.value_or(0);
}

} // namespace

// Offers two occupied ports ahead of a free one, so start has to get past two failures before it
// succeeds.
void MCPHTTPServerTest::startsOnTheFirstFreePort()
{
    QTcpServer first;
    QTcpServer second;
    // Port 0 asks the system for a free port, so the test does not rely on a fixed number being
    // available.
    QVERIFY(first.listen(QHostAddress::LocalHost, 0));
    QVERIFY(second.listen(QHostAddress::LocalHost, 0));
    // Picked while both listeners hold their ports, so it differs from either.
    const quint16 third = freePort();

    MCPHTTPServer server;
    auto starting = server.start({first.serverPort(), second.serverPort(), third}, kToken,
                                 [](QByteArray body) { return echo(std::move(body)); });
    const MCPListenResult result = QCoro::waitFor(std::move(starting));
    QCOMPARE(result.port, std::optional<quint16>(third));
    QCOMPARE(server.port(), std::optional<quint16>(third));
    // A real request shows that the reported port is the one being served, not just a stored
    // number.
    const HTTPExchange exchanged = exchangeAsync(third, rpcPost("{}"), 1);
    QCOMPARE(exchanged.responses.size(), 1);
    QCOMPARE(exchanged.responses.first().statusCode(), 200);
}

// The expected text follows the last port tried. Three taken ports end with the address in use;
// with 0 appended after the same three, the message is the one for the invalid port. An empty list
// gives no socket error to pass on, so a general sentence is expected.
void MCPHTTPServerTest::reportsWhyNoPortWorked_data()
{
    QTest::addColumn<bool>("noPorts");
    QTest::addColumn<bool>("endsWithPortZero");
    QTest::addColumn<QString>("failure");

    QTest::addRow("no ports") << true << false << "Could not start the local assistant connection.";
    QTest::addRow("last port unusable") << false << true << "Invalid port";
    QTest::addRow("every port taken") << false << false << "The bound address is already in use";
}

void MCPHTTPServerTest::reportsWhyNoPortWorked()
{
    QFETCH(bool, noPorts);
    QFETCH(bool, endsWithPortZero);
    QFETCH(QString, failure);

    // Keeps the listeners alive until the test ends, so their ports stay taken while start tries
    // them. They are held by pointer because a QTcpServer can be neither copied nor moved.
    std::vector<std::unique_ptr<QTcpServer>> taken;
    QList<quint16> ports;
    if (!noPorts) {
        for (int i = 0; i < 3; ++i) {
            taken.push_back(std::make_unique<QTcpServer>());
            QVERIFY(taken.back()->listen(QHostAddress::LocalHost, 0));
            ports.append(taken.back()->serverPort());
        }
    }
    if (endsWithPortZero) {
        ports.append(0);
    }
    MCPHTTPServer server;
    auto starting = server.start(ports, kToken, [](QByteArray body) { return echo(std::move(body)); });
    const MCPListenResult result = QCoro::waitFor(std::move(starting));
    QCOMPARE(result.port, std::nullopt);
    QCOMPARE(result.failure, failure);
    QCOMPARE(server.port(), std::nullopt);
}

// Each row gives the raw request and what a single exchange must return. The closed column is true
// for the 400, 401, 403 and 404 replies and for a client that asks to close; the 405 for GET
// leaves the connection open, as the 200 for DELETE does.
void MCPHTTPServerTest::answersRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("allow");
    QTest::addColumn<bool>("closed");

    const QByteArray rpc(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    QTest::addRow("authorised post") << rpcPost(rpc) << 200 << rpc << QString() << false;
    // The value is spelled with a capital C, so the server has to compare it without regard to
    // case.
    QTest::addRow("connection close")
        << rpcPost(rpc, {{QStringLiteral("Connection"), QStringLiteral("Close")}}) << 200 << rpc << QString()
        << true;
    QTest::addRow("keep-alive header")
        << rpcPost(rpc, {{QStringLiteral("Connection"), QStringLiteral("keep-alive")}}) << 200 << rpc
        << QString() << false;
    QTest::addRow("get") << request(QStringLiteral("GET"), QStringLiteral("/mcp"), authorised()) << 405
                         << QByteArray() << "POST, DELETE" << false;
    QTest::addRow("delete") << request(QStringLiteral("DELETE"), QStringLiteral("/mcp"), authorised()) << 200
                            << QByteArray() << QString() << false;
    QTest::addRow("other path") << request(QStringLiteral("POST"), QStringLiteral("/"), authorised(), rpc)
                                << 404 << QByteArray("Not found") << QString() << true;
    QTest::addRow("no token") << request(QStringLiteral("POST"), QStringLiteral("/mcp"), {}, rpc) << 401
                              << QByteArray(R"({"error":"unauthorized"})") << QString() << true;
    QTest::addRow("wrong token") << request(
                                        QStringLiteral("POST"), QStringLiteral("/mcp"),
                                        {{QStringLiteral("Authorization"), QStringLiteral("Bearer nope")}},
                                        rpc)
                                 << 401 << QByteArray(R"({"error":"unauthorized"})") << QString() << true;
    QTest::addRow("foreign origin") << rpcPost(rpc, {{QStringLiteral("Origin"),
                                                      QStringLiteral("https://example.com")}})
                                    << 403 << QByteArray("Forbidden") << QString() << true;
    // The second line has no colon and cannot be split into a name and a value, so the request as
    // a whole is refused.
    QTest::addRow("malformed header") << QByteArray("POST /mcp HTTP/1.1\r\nnonsense\r\n\r\n") << 400
                                      << QByteArray("Bad request") << QString() << true;
    // The body is well-formed chunked data, one chunk of 2 bytes and the closing chunk of size 0.
    // It must be refused all the same, not decoded.
    QTest::addRow("chunked") << request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                                        authorised({{QStringLiteral("Transfer-Encoding"),
                                                     QStringLiteral("chunked")}}),
                                        "2\r\n{}\r\n0\r\n\r\n", false)
                             << 400 << QByteArray("Bad request") << QString() << true;
    // The length is declared but no body is sent, so the refusal has to rest on the header alone.
    // One byte less, 8000000, is what refusesBeforeTheBodyArrives declares, and there the request
    // gets as far as the token check.
    QTest::addRow("length over the limit")
        << request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                   authorised({{QStringLiteral("Content-Length"), QStringLiteral("8000001")}}), {}, false)
        << 400 << QByteArray("Bad request") << QString() << true;
    // The header block never ends, so the server must give up on its size instead of waiting for
    // more. The request line takes 20 bytes and the header name 3, which makes 65560 bytes without
    // a blank line.
    QTest::addRow("no blank line within 65537 bytes")
        << QByteArray("POST /mcp HTTP/1.1\r\nX: ") + QByteArray(65537, 'a') << 400
        << QByteArray("Bad request") << QString() << true;
}

void MCPHTTPServerTest::answersRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, allow);
    QFETCH(bool, closed);

    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    QVERIFY(port != 0);
    const HTTPExchange exchanged = exchangeAsync(port, bytes, 1);
    QCOMPARE(exchanged.responses.size(), 1);
    const MCPHTTPMessage &response = exchanged.responses.first();
    QCOMPARE(response.statusCode(), status);
    QCOMPARE(response.body, body);
    // Rows that leave the allow column empty also check that the reply has no value for this
    // header.
    QCOMPARE(response.header(QStringLiteral("allow")), allow);
    // Checked for each row, so refusals must forbid caching just as ordinary answers do.
    QCOMPARE(response.header(QStringLiteral("cache-control")), QStringLiteral("no-store"));
    QCOMPARE(exchanged.closed, closed);
}

// The server sees the request grow over many small reads and must neither answer early nor lose
// bytes in between. The echoed body shows that the whole text arrived.
void MCPHTTPServerTest::readsClientsThatSendAByteAtATime()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    const QByteArray body(R"({"jsonrpc":"2.0","id":"a","method":"tools/list"})");
    const HTTPExchange exchanged = exchangeAsync(port, rpcPost(body), 1, 1);
    QCOMPARE(exchanged.responses.size(), 1);
    QCOMPARE(exchanged.responses.first().statusCode(), 200);
    QCOMPARE(exchanged.responses.first().body, body);
    QVERIFY(!exchanged.closed);
}

void MCPHTTPServerTest::answersPipelinedRequestsInOrder()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    // Four requests joined in one buffer. The echo handler pauses before it answers but the 405
    // does not come from it, so a server that replied as soon as it could would send the 405 ahead
    // of "first". The last request asks to close, and the earlier ones must still be answered
    // before that happens.
    const QByteArray bytes =
        rpcPost("first") + request(QStringLiteral("GET"), QStringLiteral("/mcp"), authorised()) +
        rpcPost("third") + rpcPost("last", {{QStringLiteral("Connection"), QStringLiteral("close")}});
    const HTTPExchange exchanged = exchangeAsync(port, bytes, 4);
    QCOMPARE(exchanged.responses.size(), 4);
    QCOMPARE(exchanged.responses.at(0).body, QByteArray("first"));
    QCOMPARE(exchanged.responses.at(1).statusCode(), 405);
    QCOMPARE(exchanged.responses.at(2).body, QByteArray("third"));
    QCOMPARE(exchanged.responses.at(3).body, QByteArray("last"));
    QVERIFY(exchanged.closed);
}

void MCPHTTPServerTest::keepsTheConnectionForFurtherRequests()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    // One connection, each request sent only after the previous answer arrived.
    const QList<QByteArray> bodies = awaitFuture(QtConcurrent::run([port] {
        // Created inside the lambda because a QTcpSocket has to be used on the thread it lives in.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        socket.waitForConnected(5000);
        QList<QByteArray> received;
        QByteArray buffer;
        for (int n = 0; n < 5; ++n) {
            socket.write(withPort(rpcPost(QByteArray::number(n)), port));
            socket.waitForBytesWritten(5000);
            // Extracting takes the finished message out of the buffer, so a new round starts with
            // whatever is left over and cannot read the previous answer again.
            MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
            // Stops at the first result other than needMore, or when 5 seconds pass without data.
            while (parse.kind == MCPHTTPParse::Kind::needMore && socket.waitForReadyRead(5000)) {
                buffer += socket.readAll();
                parse = MCPHTTPCodec::extract(buffer);
            }
            received.append(parse.message.body);
        }
        return received;
    }));
    QCOMPARE(bodies, (QList<QByteArray>{"0", "1", "2", "3", "4"}));
}

// All the sockets live on the test's thread and are driven by its event loop, so nothing here may
// block. The QTRY macros process events between their checks, which moves both the clients and the
// handler forward.
void MCPHTTPServerTest::servesAHundredConnectionsAtOnce()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    constexpr int kConnections = 100;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    std::vector<QByteArray> buffers(kConnections);
    for (int n = 0; n < kConnections; ++n) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    // Waits for the last connection before the first request is written, so that all hundred
    // really are open at the same time.
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(sockets.begin(), sockets.end(),
                    [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; }),
        20000);
    for (int n = 0; n < kConnections; ++n) {
        sockets[size_t(n)]->write(withPort(rpcPost(QByteArray::number(n)), port));
    }
    std::vector<std::optional<MCPHTTPMessage>> answers(kConnections);
    // Called repeatedly until it returns true, so it has to carry on from where it stopped: new
    // bytes are added to each socket's buffer, and a socket that already has its answer is not
    // parsed again.
    const auto allAnswered = [&] {
        for (int n = 0; n < kConnections; ++n) {
            buffers[size_t(n)] += sockets[size_t(n)]->readAll();
            if (!answers[size_t(n)]) {
                const MCPHTTPParse parse = MCPHTTPCodec::extract(buffers[size_t(n)]);
                if (parse.kind == MCPHTTPParse::Kind::message) {
                    answers[size_t(n)] = parse.message;
                }
            }
        }
        return std::all_of(answers.begin(), answers.end(),
                           [](const auto &answer) { return answer.has_value(); });
    };
    QTRY_VERIFY_WITH_TIMEOUT(allAnswered(), 30000);
    for (int n = 0; n < kConnections; ++n) {
        // Each request carried its own number, so an answer sent to the wrong connection would
        // show up here.
        QCOMPARE(answers[size_t(n)]->body, QByteArray::number(n));
        QCOMPARE(sockets[size_t(n)]->state(), QAbstractSocket::ConnectedState);
    }
}

void MCPHTTPServerTest::runsTheHandlerOnTheMainThread()
{
    MCPHTTPServer server;
    // Shared with the handler, which holds its own reference, so the pointer it writes through
    // stays valid for as long as the server keeps the handler.
    auto seen = std::make_shared<QThread *>(nullptr);
    auto starting = server.start({freePort()}, kToken, [seen](QByteArray body) {
        *seen = QThread::currentThread();
        return echo(std::move(body));
    });
    const quint16 port = QCoro::waitFor(std::move(starting)).port.value_or(0);
    // The response is awaited first, so the handler has already written its thread by the time it
    // is compared.
    QCOMPARE(exchangeAsync(port, rpcPost("x"), 1).responses.size(), 1);
    QCOMPARE(*seen, QThread::currentThread());
}

void MCPHTTPServerTest::answersOpenConnectionsWith503AfterStop()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QVERIFY(socket.waitForConnected(5000));
    QByteArray buffer;
    // Sends on the one long-lived socket and processes events itself instead of blocking, because
    // both this socket and the handler depend on the main thread's event loop. Gives up with
    // nullopt after 10 seconds.
    const auto answer = [&](const QByteArray &bytes) -> std::optional<MCPHTTPMessage> {
        socket.write(withPort(bytes, port));
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            buffer += socket.readAll();
            const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
            if (parse.kind == MCPHTTPParse::Kind::message) {
                return parse.message;
            }
        }
        return std::nullopt;
    };
    const std::optional<MCPHTTPMessage> before = answer(rpcPost("before"));
    QVERIFY(before);
    QCOMPARE(before->statusCode(), 200);
    server.stop();
    // Repeats until a new connection gets no response, since the stop may take a moment to show.
    // Only then is the old connection used again, so the answer to it comes from a server that has
    // stopped listening.
    QTRY_VERIFY(exchange(port, rpcPost("new connection"), 1).responses.isEmpty());
    const std::optional<MCPHTTPMessage> after = answer(rpcPost("after"));
    QVERIFY(after);
    QCOMPARE(after->statusCode(), 503);
    QCOMPARE(after->body, QByteArray(R"({"error":"unavailable"})"));
}

void MCPHTTPServerTest::refusesTheOldTokenAfterARestart()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    const QString newToken = QStringLiteral("00000000000000000000000000000000");
    // Called on a running server with no stop in between, so start must be able to take over the
    // port the same server already holds.
    auto restarting = server.start({port}, newToken, [](QByteArray body) { return echo(std::move(body)); });
    QCOMPARE(QCoro::waitFor(std::move(restarting)).port, std::optional<quint16>(port));
    QCOMPARE(exchangeAsync(port, rpcPost("old"), 1).responses.first().statusCode(), 401);
    // Built by hand because rpcPost would attach the old token.
    const QByteArray fresh =
        request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + newToken}}, "new");
    QCOMPARE(exchangeAsync(port, fresh, 1).responses.first().body, QByteArray("new"));
}

void MCPHTTPServerTest::takesABodyAtTheLimit()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    // Exactly the limit is the largest body that may pass; the row "length over the limit" covers
    // the other side. The equal size of the echo shows that nothing was cut off.
    const QByteArray atLimit(MCPHTTPCodec::kMaxBodyBytes, 'x');
    const HTTPExchange accepted = exchangeAsync(port, rpcPost(atLimit), 1);
    QCOMPARE(accepted.responses.size(), 1);
    QCOMPARE(accepted.responses.first().statusCode(), 200);
    QCOMPARE(accepted.responses.first().body.size(), atLimit.size());
    QVERIFY(!accepted.closed);
}

namespace {

// A complete authorised request, hidden where a lax parser would take it for a second request.
QByteArray smuggled()
{
    return rpcPost(R"({"jsonrpc":"2.0","id":"smuggled","method":"ping"})");
}

// Whether an authorised client still gets its answer.
bool servesAnAuthorisedClient(quint16 port)
{
    const HTTPExchange exchanged = exchangeAsync(port, rpcPost("still here"), 1);
    return exchanged.responses.size() == 1 && exchanged.responses.first().body == "still here";
}

} // namespace

// Each row ends with a complete authorised request behind one that must be refused. Many claim an
// empty body, or could be read that way, which would make the hidden request look like the next
// one on the connection. A server that took the lenient reading would send a second response, and
// the test would count it.
void MCPHTTPServerTest::refusesHostileRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");

    const QByteArray token = "Authorization: Bearer " + kToken.toUtf8() + "\r\n";
    // The port is not known while the rows are built, so the text {port} marks where it goes when
    // the request is sent.
    const QByteArray host = "Host: 127.0.0.1:{port}\r\n";
    const QByteArray start = "POST /mcp HTTP/1.1\r\n" + host + token;
    const QByteArray hidden = smuggled();
    const QByteArray length = QByteArray::number(hidden.size());

    // A reader that goes by the first length takes the hidden request as the body; one that goes
    // by the last sees an empty body and then a second request.
    QTest::addRow("two lengths, the last zero")
        << start + "Content-Length: " + length + "\r\nContent-Length: 0\r\n\r\n" + hidden << 400;
    // The two values agree, yet the repetition itself has to be refused.
    QTest::addRow("the same length twice")
        << start + "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n\r\n" + hidden << 400;
    QTest::addRow("signed length") << start + "Content-Length: +" + length + "\r\n\r\n" + hidden << 400;
    // Read as hexadecimal this is 16, read up to the first character that is no digit it is 0, so
    // two readers would end the body in different places.
    QTest::addRow("length not digits") << start + "Content-Length: 0x10\r\n\r\n" + hidden << 400;
    QTest::addRow("blank before the colon") << start + "Content-Length : 0\r\n\r\n" + hidden << 400;
    // A line that begins with a blank can be read as a continuation of X-A, which leaves no length
    // at all, or be trimmed into a length of 0.
    QTest::addRow("folded line") << start + "X-A: 1\r\n Content-Length: 0\r\n\r\n" + hidden << 400;
    // QByteArrayLiteral keeps the bytes behind the NUL. A plain string literal would be cut off
    // there when appended.
    QTest::addRow("NUL in a header") << start + QByteArrayLiteral("X-A: 1\0\r\n\r\n") + hidden << 400;
    // Here and in the next row, only a reader that ends a line at a lone CR or LF finds a
    // Content-Length header; for a strict one the character sits inside the value of X-A.
    QTest::addRow("bare CR") << start + "X-A: 1\rContent-Length: 0\r\n\r\n" + hidden << 400;
    QTest::addRow("bare LF") << start + "X-A: 1\nContent-Length: 0\r\n\r\n" + hidden << 400;
    QTest::addRow("length beside a transfer encoding")
        << start + "Transfer-Encoding: identity\r\nContent-Length: 0\r\n\r\n" + hidden << 400;
    // The token is right, so the foreign host alone has to be enough for the 403.
    QTest::addRow("foreign host") << "POST /mcp HTTP/1.1\r\nHost: evil.example:{port}\r\n" + token +
                                         "Content-Length: 0\r\n\r\n" + hidden
                                  << 403;
    QTest::addRow("two hosts") << start + "Host: evil.example\r\nContent-Length: 0\r\n\r\n" + hidden << 400;
    QTest::addRow("no host") << "POST /mcp HTTP/1.1\r\n" + token + "Content-Length: 0\r\n\r\n" + hidden
                             << 400;
    // The body holds a request with a valid token and another follows it. Neither token may count
    // for the outer request, which has none of its own.
    QTest::addRow("tokenless body holding a request")
        << "POST /mcp HTTP/1.1\r\n" + host + "Content-Length: " + length + "\r\n\r\n" + hidden + hidden
        << 401;
    QTest::addRow("foreign origin") << start + "Origin: https://evil.example\r\nContent-Length: 0\r\n\r\n" +
                                           hidden
                                    << 403;
}

// Each is answered once, at once, and the connection closes: nothing that follows is taken for a
// request. The endpoint goes on serving authorised clients.
void MCPHTTPServerTest::refusesHostileRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);

    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    // Asks for two responses although one is expected, so that an answer to the hidden request
    // would be collected and fail the count below.
    const HTTPExchange exchanged = exchangeAsync(port, bytes, 2);
    QCOMPARE(exchanged.responses.size(), 1);
    QCOMPARE(exchanged.responses.first().statusCode(), status);
    QCOMPARE(exchanged.responses.first().header(QStringLiteral("connection")), QStringLiteral("close"));
    QVERIFY(exchanged.closed);
    QCOMPARE(exchanged.leftover, QByteArray());
    QVERIFY(servesAnAuthorisedClient(port));
}

// A tokenless upload gets its 401 as soon as its header block is in, before any of the body is
// sent, and a client that goes on sending is cut off rather than buffered.
void MCPHTTPServerTest::refusesBeforeTheBodyArrives()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    QVERIFY(socket.waitForConnected(5000));
    // Only the header block is sent, with a large declared length and no Authorization header, so
    // the answer cannot depend on the body.
    socket.write("POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                 "\r\nContent-Length: 8000000\r\n\r\n");
    QByteArray buffer;
    MCPHTTPParse parse;
    // The first turn relies on a fresh MCPHTTPParse being needMore. This wait does not run the
    // main thread's event loop, where the handler is called, so the 401 has to come without the
    // handler.
    while (parse.kind == MCPHTTPParse::Kind::needMore && socket.waitForReadyRead(5000)) {
        buffer += socket.readAll();
        parse = MCPHTTPCodec::extract(buffer);
    }
    QCOMPARE(parse.kind, MCPHTTPParse::Kind::message);
    QCOMPARE(parse.message.statusCode(), 401);

    // Up to 8 MB more; the server stops listening long before.
    const QByteArray chunk(65536, 'x');
    QDeadlineTimer deadline(15000);
    qint64 sent = 0;
    // Ends when the server cuts the connection, when 8000000 bytes have been written or after 15
    // seconds. At 65536 bytes a turn the size is reached with the 123rd write.
    while (socket.state() == QAbstractSocket::ConnectedState && sent < 8'000'000 && !deadline.hasExpired()) {
        sent += socket.write(chunk);
        socket.waitForBytesWritten(200);
        buffer += socket.readAll();
    }
    // The close may reach the client only after its last write, so it gets up to 10 more seconds
    // to arrive.
    QDeadlineTimer closing(10000);
    while (socket.state() == QAbstractSocket::ConnectedState && !closing.hasExpired()) {
        socket.waitForReadyRead(100);
        buffer += socket.readAll();
    }
    QVERIFY(socket.state() != QAbstractSocket::ConnectedState);
    // The 401 was already taken out of the buffer, so an empty buffer means the server sent
    // nothing more in reply to the extra bytes.
    QCOMPARE(buffer, QByteArray());
    QVERIFY(servesAnAuthorisedClient(port));
}

// Hundreds of connections that send nothing, or trickle a header byte by byte, neither lock out
// an authorised client nor stay open for long.
void MCPHTTPServerTest::dropsIdleAndTricklingConnections()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    constexpr int kIdle = 300;
    constexpr int kTrickling = 20;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    std::vector<std::unique_ptr<QTcpSocket>> trickling;
    // The first 300 sockets stay silent and the 20 opened after them trickle, so the trickling
    // ones are the newest when the oldest are pushed out.
    for (int n = 0; n < kIdle + kTrickling; ++n) {
        auto &list = n < kIdle ? idle : trickling;
        list.push_back(std::make_unique<QTcpSocket>());
        list.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    }
    // No blank line ends this header, so no request is ever completed. At one byte every 20 ms its
    // more than 4000 bytes take over 80 seconds, longer than the waits below.
    const QByteArray header = "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                              "\r\nX-Slow: " + QByteArray(4000, 'a');
    qsizetype written = 0;
    // Declared after the socket lists its slot uses, so it is destroyed before them.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] {
        for (const auto &socket : trickling) {
            if (socket->state() == QAbstractSocket::ConnectedState) {
                socket->write(header.mid(written % header.size(), 1));
            }
        }
        ++written;
    });
    trickle.start(20);

    // Tried right after 320 connections were started, 192 more than the 128 allowed to remain, so
    // an authorised client has to get through while the server is crowded.
    QVERIFY(servesAnAuthorisedClient(port));
    // Counts the clients still connected, after discarding what the server sent them. The states
    // change only as the event loop runs, which the QTRY macros see to between tries.
    const auto open = [](const std::vector<std::unique_ptr<QTcpSocket>> &sockets) {
        return std::count_if(sockets.begin(), sockets.end(), [](const auto &socket) {
            socket->readAll();
            return socket->state() == QAbstractSocket::ConnectedState;
        });
    };
    // Past the cap the oldest are pushed out, and after a few seconds no one is left.
    QTRY_VERIFY_WITH_TIMEOUT(open(idle) + open(trickling) <= 128, 5000);
    QVERIFY(servesAnAuthorisedClient(port));
    // The trickling sockets must go too although their bytes keep coming, so the server's time
    // limit cannot be one that each new byte extends.
    QTRY_COMPARE_WITH_TIMEOUT(open(idle) + open(trickling), 0, 15000);
    QVERIFY(servesAnAuthorisedClient(port));
}
