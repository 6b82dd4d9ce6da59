/*
 * Supplies a fake tool set and a small blocking HTTP client for tests. request() builds bytes that
 * may hold a port placeholder, and exchange() fills in the port, sends them and gathers the parsed
 * replies with the connection's final state. Because exchange() blocks its thread, exchangeAsync()
 * runs it on a pool thread instead.
 */
#include "AssistantTestSupport.h"

#include "MCPHTTPCodec.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtConcurrent>
#include <algorithm>

namespace AssistantTestSupport {

namespace {

// Parameters are taken by value so that they live in the coroutine's own frame.
QCoro::Task<MCPToolResult> ranTool(QString name, QJsonObject)
{
    co_return MCPToolResult{QStringLiteral("ran ") + name, false};
}

} // namespace

MCPTools fakeTools()
{
    return {
        [] {
            return QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("fake")}}};
        },
        [](QString name, QJsonObject arguments) { return ranTool(std::move(name), std::move(arguments)); }};
}

QByteArray request(const QString &method, const QString &target, QMap<QString, QString> headers,
                   const QByteArray &body, bool withLength)
{
    // Header names ignore case, so a caller's own "HOST" is kept and no second one is added.
    const bool hasHost = std::any_of(headers.keyBegin(), headers.keyEnd(), [](const QString &name) {
        return name.compare(QLatin1String("host"), Qt::CaseInsensitive) == 0;
    });
    if (!hasHost) {
        headers.insert(QStringLiteral("Host"),
                       QStringLiteral("127.0.0.1:") + QLatin1String(kPortPlaceholder));
    }
    if (withLength) {
        return MCPHTTPCodec::encode(method + QLatin1Char(' ') + target + QStringLiteral(" HTTP/1.1"), headers,
                                    body);
    }
    // Written by hand so that no length header is added; the body then follows the blank line
    // unannounced, unless the caller's headers give a length.
    QByteArray bytes = (method + QLatin1Char(' ') + target + QStringLiteral(" HTTP/1.1\r\n")).toUtf8();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        bytes += (it.key() + QStringLiteral(": ") + it.value() + QStringLiteral("\r\n")).toUtf8();
    }
    return bytes + "\r\n" + body;
}

QByteArray withPort(QByteArray bytes, quint16 port)
{
    return bytes.replace(kPortPlaceholder, QByteArray::number(port));
}

HTTPExchange exchange(quint16 port, const QByteArray &bytes, int responses, qsizetype pieceSize)
{
    HTTPExchange result;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!socket.waitForConnected(5000)) {
        result.closed = true;
        return result;
    }
    const QByteArray sending = withPort(bytes, port);
    // A piece size of zero or less sends everything at once; 10 bytes with a size of 4 go out as
    // 4, 4 and 2.
    const qsizetype step = pieceSize > 0 ? pieceSize : sending.size();
    for (qsizetype sent = 0; sent < sending.size(); sent += step) {
        socket.write(sending.mid(sent, step));
        // Each piece leaves the socket's buffer before the next is written, so they are not joined
        // there.
        while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(5000)) {
        }
    }
    QByteArray buffer;
    while (result.responses.size() < responses) {
        // Ends the wait after 20 seconds without data or when the connection closes, so the result
        // may hold fewer responses than asked for.
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(20000)) {
            break;
        }
        buffer += socket.readAll();
        // One read may bring several replies or part of one; an incomplete rest stays in the
        // buffer for the next read.
        for (MCPHTTPParse parse = MCPHTTPCodec::extract(buffer); parse.kind == MCPHTTPParse::Kind::message;
             parse = MCPHTTPCodec::extract(buffer)) {
            result.responses.append(parse.message);
        }
    }
    // A server that keeps the connection open sends nothing more; one that closes it does so at once.
    if (socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(300);
        buffer += socket.readAll();
    }
    result.closed = socket.state() != QAbstractSocket::ConnectedState;
    result.leftover = buffer;
    return result;
}

HTTPExchange exchangeAsync(quint16 port, const QByteArray &bytes, int responses, qsizetype pieceSize)
{
    return awaitFuture(QtConcurrent::run([=] { return exchange(port, bytes, responses, pieceSize); }));
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system pick a free port, which is released again when the probe is destroyed
    // on return.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace AssistantTestSupport
