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

const QString kToken = QStringLiteral("feedfacefeedfacefeedfacefeedface");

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
    co_await timer;
    co_return MCPHTTPReply::json(body, 200);
}

// Starts a server on a free port with the echo handler.
quint16 startEcho(MCPHTTPServer &server, const QString &token = kToken)
{
    auto starting = server.start({freePort()}, token, [](QByteArray body) { return echo(std::move(body)); });
    const MCPListenResult result = QCoro::waitFor(std::move(starting));
    return result.port.value_or(0);
}

} // namespace

void MCPHTTPServerTest::startsOnTheFirstFreePort()
{
    QTcpServer first;
    QTcpServer second;
    QVERIFY(first.listen(QHostAddress::LocalHost, 0));
    QVERIFY(second.listen(QHostAddress::LocalHost, 0));
    const quint16 third = freePort();

    MCPHTTPServer server;
    auto starting = server.start({first.serverPort(), second.serverPort(), third}, kToken,
                                 [](QByteArray body) { return echo(std::move(body)); });
    const MCPListenResult result = QCoro::waitFor(std::move(starting));
    QCOMPARE(result.port, std::optional<quint16>(third));
    QCOMPARE(server.port(), std::optional<quint16>(third));
    const HTTPExchange exchanged = exchangeAsync(third, rpcPost("{}"), 1);
    QCOMPARE(exchanged.responses.size(), 1);
    QCOMPARE(exchanged.responses.first().statusCode(), 200);
}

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

void MCPHTTPServerTest::answersRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("allow");
    QTest::addColumn<bool>("closed");

    const QByteArray rpc(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    QTest::addRow("authorised post") << rpcPost(rpc) << 200 << rpc << QString() << false;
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
                                << 404 << QByteArray("Not found") << QString() << false;
    QTest::addRow("no token") << request(QStringLiteral("POST"), QStringLiteral("/mcp"), {}, rpc) << 401
                              << QByteArray(R"({"error":"unauthorized"})") << QString() << false;
    QTest::addRow("wrong token") << request(
                                        QStringLiteral("POST"), QStringLiteral("/mcp"),
                                        {{QStringLiteral("Authorization"), QStringLiteral("Bearer nope")}},
                                        rpc)
                                 << 401 << QByteArray(R"({"error":"unauthorized"})") << QString() << false;
    QTest::addRow("foreign origin") << rpcPost(rpc, {{QStringLiteral("Origin"),
                                                      QStringLiteral("https://example.com")}})
                                    << 403 << QByteArray("Forbidden") << QString() << false;
    QTest::addRow("malformed header") << QByteArray("POST /mcp HTTP/1.1\r\nnonsense\r\n\r\n") << 400
                                      << QByteArray("Bad request") << QString() << true;
    QTest::addRow("chunked") << request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                                        authorised({{QStringLiteral("Transfer-Encoding"),
                                                     QStringLiteral("chunked")}}),
                                        "2\r\n{}\r\n0\r\n\r\n", false)
                             << 400 << QByteArray("Bad request") << QString() << true;
    QTest::addRow("length over the limit")
        << request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                   authorised({{QStringLiteral("Content-Length"), QStringLiteral("8000001")}}), {}, false)
        << 400 << QByteArray("Bad request") << QString() << true;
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
    QCOMPARE(response.header(QStringLiteral("allow")), allow);
    QCOMPARE(response.header(QStringLiteral("cache-control")), QStringLiteral("no-store"));
    QCOMPARE(exchanged.closed, closed);
}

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
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
        socket.waitForConnected(5000);
        QList<QByteArray> received;
        QByteArray buffer;
        for (int n = 0; n < 5; ++n) {
            socket.write(rpcPost(QByteArray::number(n)));
            socket.waitForBytesWritten(5000);
            MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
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
    QTRY_VERIFY_WITH_TIMEOUT(
        std::all_of(sockets.begin(), sockets.end(),
                    [](const auto &socket) { return socket->state() == QAbstractSocket::ConnectedState; }),
        20000);
    for (int n = 0; n < kConnections; ++n) {
        sockets[size_t(n)]->write(rpcPost(QByteArray::number(n)));
    }
    std::vector<std::optional<MCPHTTPMessage>> answers(kConnections);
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
        QCOMPARE(answers[size_t(n)]->body, QByteArray::number(n));
        QCOMPARE(sockets[size_t(n)]->state(), QAbstractSocket::ConnectedState);
    }
}

void MCPHTTPServerTest::runsTheHandlerOnTheMainThread()
{
    MCPHTTPServer server;
    auto seen = std::make_shared<QThread *>(nullptr);
    auto starting = server.start({freePort()}, kToken, [seen](QByteArray body) {
        *seen = QThread::currentThread();
        return echo(std::move(body));
    });
    const quint16 port = QCoro::waitFor(std::move(starting)).port.value_or(0);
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
    const auto answer = [&](const QByteArray &bytes) -> std::optional<MCPHTTPMessage> {
        socket.write(bytes);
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
    auto restarting = server.start({port}, newToken, [](QByteArray body) { return echo(std::move(body)); });
    QCOMPARE(QCoro::waitFor(std::move(restarting)).port, std::optional<quint16>(port));
    QCOMPARE(exchangeAsync(port, rpcPost("old"), 1).responses.first().statusCode(), 401);
    const QByteArray fresh =
        request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + newToken}}, "new");
    QCOMPARE(exchangeAsync(port, fresh, 1).responses.first().body, QByteArray("new"));
}

void MCPHTTPServerTest::takesABodyAtTheLimit()
{
    MCPHTTPServer server;
    const quint16 port = startEcho(server);
    const QByteArray atLimit(MCPHTTPCodec::kMaxBodyBytes, 'x');
    const HTTPExchange accepted = exchangeAsync(port, rpcPost(atLimit), 1);
    QCOMPARE(accepted.responses.size(), 1);
    QCOMPARE(accepted.responses.first().statusCode(), 200);
    QCOMPARE(accepted.responses.first().body.size(), atLimit.size());
    QVERIFY(!accepted.closed);
}
