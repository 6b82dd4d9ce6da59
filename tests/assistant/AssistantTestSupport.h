#pragma once

#include "MCPHTTPMessage.h"
#include "MCPProtocol.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <optional>

// Header maps, named so that the test macros take them as one argument.
using Headers = QMap<QString, QString>;

Q_DECLARE_METATYPE(MCPHTTPMessage)
Q_DECLARE_METATYPE(MCPHTTPReply)
Q_DECLARE_METATYPE(std::optional<QString>)

// What a raw HTTP client saw on one connection.
struct HTTPExchange
{
    QList<MCPHTTPMessage> responses;
    // The server closed the connection after its last response.
    bool closed = false;
    // Bytes that were not a complete response.
    QByteArray leftover;
};

namespace AssistantTestSupport {
// Stands for the server's port in a request's bytes until exchange() sends them.
inline constexpr char kPortPlaceholder[] = "{port}";
// The bytes with every "{port}" replaced by the port.
QByteArray withPort(QByteArray bytes, quint16 port);
// A request as raw bytes; Content-Length is added when a body is given or `withLength` is set,
// and "Host: 127.0.0.1:{port}" when the headers name no Host.
QByteArray request(const QString &method, const QString &target, QMap<QString, QString> headers,
                   const QByteArray &body = {}, bool withLength = true);
// Sends `bytes` to 127.0.0.1:port in pieces of `pieceSize` bytes (all at once when 0), with every
// "{port}" replaced by the port, then reads
// until `responses` responses have come back or the server closes. Blocks its thread: run it with
// exchangeAsync when the server's handler needs the main thread.
HTTPExchange exchange(quint16 port, const QByteArray &bytes, int responses, qsizetype pieceSize = 0);
// exchange() on a pool thread, while this thread's event loop keeps running.
HTTPExchange exchangeAsync(quint16 port, const QByteArray &bytes, int responses, qsizetype pieceSize = 0);
// A tool set with one tool, "fake", in its catalog; every call succeeds with "ran <name>".
MCPTools fakeTools();
// A port on 127.0.0.1 that nothing listens on right now.
quint16 freePort();

// Waits for the future while the event loop keeps running, so work it needs on this thread runs.
template<typename T>
T awaitFuture(QFuture<T> future)
{
    while (!future.isFinished()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return future.result();
}
} // namespace AssistantTestSupport
