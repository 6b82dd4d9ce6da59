#pragma once

#include "MCPHTTPMessage.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MCPHTTPListener;

// Answers the body of one authorised POST. It is called, and its task runs, on the thread that
// owns the server (the main thread), never on the network thread.
using MCPBodyHandler = std::function<QCoro::Task<MCPHTTPReply>(QByteArray body)>;

// The outcome of starting the endpoint: the port it listens on, or the failure's message.
struct MCPListenResult
{
    std::optional<quint16> port;
    QString failure;
};

// The ports the endpoint tries, in order: 47821 to 47840.
namespace MCPPorts {
QList<quint16> candidates();
} // namespace MCPPorts

// The assistant endpoint: an HTTP/1.1 server on 127.0.0.1 that serves only "/mcp". It frames
// requests, enforces the Origin and bearer-token rules, answers everything that is not an
// authorised POST by itself, and hands POST bodies to the installed handler.
//
// The listener and every connection live on a network thread of their own, so framing never
// waits on the main thread and a slow client holds up no one else. Each connection answers its
// requests strictly in order (pipelined requests included) and stays open until the client
// closes it or sends "Connection: close"; a malformed request gets 400 and a closed connection.
class MCPHTTPServer : public QObject
{
    Q_OBJECT

public:
    explicit MCPHTTPServer(QObject *parent = nullptr);
    // Ends the network thread: the listener and every connection close.
    ~MCPHTTPServer() override;

    // Stops, keeps the token and handler, and listens on the first port of the list that can be
    // bound. When every port fails the last port's failure is returned; with no ports,
    // "Could not start the local assistant connection.". A stop() during the start wins: the new
    // listener is closed again and the start reports "Listener cancelled".
    QCoro::Task<MCPListenResult> start(QList<quint16> ports, QString token, MCPBodyHandler onBody);
    // Closes the listener and forgets the handler. Connections already open keep being served;
    // their POSTs get 503 until a handler is installed again. The token is kept.
    void stop();

    // The port listened on; none while stopped.
    std::optional<quint16> port() const;

private:
    friend class MCPHTTPListener;

    // What the network thread reads for each request: the token and the handler.
    struct Credentials
    {
        QString token;
        std::shared_ptr<const MCPBodyHandler> onBody;
    };
    Credentials credentials() const;
    // Runs the handler for one POST on this object's thread and hands the reply back to the
    // connection it came from.
    void answerOnOwnThread(QByteArray body, quint64 connectionId);

    QThread m_thread;
    MCPHTTPListener *m_listener = nullptr;

    // Guards the three fields below, which the network thread reads for every request. Never held
    // across an await or a call into the network thread.
    mutable std::mutex m_stateLock;
    QString m_token;
    std::shared_ptr<const MCPBodyHandler> m_onBody;
    std::optional<quint16> m_port;

    // Told apart so that a stop() during a start cancels that start. Main thread only.
    quint64 m_startGeneration = 0;
};
