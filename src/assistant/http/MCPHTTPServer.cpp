#include "MCPHTTPServer.h"

#include "MCPHTTPCodec.h"

#include <QCoro/QCoroFuture>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <sys/socket.h>
#include <unordered_map>

namespace MCPPorts {

QList<quint16> candidates()
{
    QList<quint16> ports;
    for (quint16 port = 47821; port <= 47840; ++port) {
        ports.append(port);
    }
    return ports;
}

} // namespace MCPPorts

namespace {

// The most bytes taken from a socket at once; also what the socket buffers while a request is
// being answered, so a client that pipelines without waiting is slowed by TCP, not by our memory.
constexpr qint64 kReadChunk = 65536;
const QByteArray kHeaderEnd = QByteArrayLiteral("\r\n\r\n");

// Every local process can connect, so what one connection may hold is bounded. Past this many
// open connections a new one pushes out the oldest that is not an authorised client's. A hundred
// honest clients connecting at once still fit.
constexpr size_t kMaxConnections = 128;
// A request's whole header block must arrive within this time of its first byte (of the
// connection, for a new one); a client that trickles headers is dropped.
constexpr qint64 kHeaderMilliseconds = 5000;
// An authorised body that makes no progress for this long is given up.
constexpr qint64 kBodyStallMilliseconds = 10000;
// After a refusal the connection stays open this long, unread, so that the refusal reaches the
// client before the close; a client that goes on sending is held back by TCP, not by our CPU.
constexpr qint64 kLingerMilliseconds = 2000;
// The bodies of authorised requests buffered at once, across all connections. A body that would
// go past it waits, unread, until others are answered; one body alone is always let through.
constexpr qint64 kMaxBufferedBodyBytes = 32'000'000;
// Once the connections are at their cap, one newcomer is taken per this many milliseconds.
constexpr int kCrowdedAcceptMilliseconds = 5;
// How often deadlines are checked.
constexpr int kSweepMilliseconds = 250;

// One accepted connection and what it has received but not yet answered.
struct Connection
{
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    // How far the buffer is known to hold no blank line, so a client sending one byte at a time
    // is not rescanned from the start on every byte.
    qsizetype scannedWithoutHeaderEnd = 0;
    // The accepted header block of the request whose body is awaited.
    std::optional<MCPHTTPCodec::Head> head;
    // Whether the awaited body's bytes are counted against the shared budget.
    bool reserved = false;
    // The awaited body does not fit in the budget yet; nothing is read until it does.
    bool waitingForBudget = false;
    // The connection presented the token at least once; its idle time is not limited.
    bool authorised = false;
    // A request is with the handler; nothing more is read or answered until its reply is sent.
    bool busy = false;
    // The request being answered asked for the connection to be closed afterwards.
    bool closeAfterReply = false;
    bool closing = false;
    // Clock readings in milliseconds: when the current header block began (-1 while an
    // authorised connection waits idle with nothing buffered), when bytes last arrived, and when
    // the close began.
    qint64 requestStartedAt = 0;
    qint64 lastProgressAt = 0;
    qint64 closingSince = 0;
};

} // namespace

// The listener and the connections; lives on the server's network thread and is only touched
// there.
class MCPHTTPListener : public QObject
{
public:
    explicit MCPHTTPListener(MCPHTTPServer *server)
        : m_server(server)
    {
        m_clock.start();
    }

    // What binding a port gave: the listener's serial number, or the system's description of why not.
    struct Bound
    {
        quint64 serial = 0;
        QString error;
    };

    // Binds 127.0.0.1 on the port, replacing any listener there was.
    Bound listen(quint16 port)
    {
        close();
        auto *listener = new QTcpServer(this);
        // A hundred clients may connect at once; the default backlog would make some retry.
        listener->setListenBacklogSize(256);
        if (!listener->listen(QHostAddress::LocalHost, port)) {
            const QString message = listener->errorString();
            delete listener;
            return {0, message.isEmpty() ? QStringLiteral("The local connection did not start.") : message};
        }
        QObject::connect(listener, &QTcpServer::newConnection, this, [this, listener] { accept(listener); });
        m_tcpServer = listener;
        m_serial += 1;
        if (!m_sweep) {
            m_sweep = new QTimer(this);
            QObject::connect(m_sweep, &QTimer::timeout, this, [this] { sweep(); });
            m_sweep->start(kSweepMilliseconds);
        }
        return {m_serial, {}};
    }

    // Ends the deadline checks; done on the network thread before it stops.
    void stopSweeping()
    {
        delete m_sweep;
        m_sweep = nullptr;
    }

    // Closes the listener only; open connections are served on.
    void close()
    {
        if (m_tcpServer) {
            m_tcpServer->close();
            delete m_tcpServer;
            m_tcpServer = nullptr;
        }
    }

    // Closes the listener only if it is still the one with this serial number, so that a start
    // cancelled late never closes the listener of the start that replaced it.
    void close(quint64 serial)
    {
        if (serial == m_serial) {
            close();
        }
    }

    // Sends the handler's reply for the connection's request, then goes on with what it has sent since.
    void deliver(quint64 id, const MCPHTTPReply &reply)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end()) {
            return;
        }
        Connection &connection = found->second;
        connection.busy = false;
        send(connection, reply);
        if (connection.closeAfterReply) {
            shut(connection, false);
            return;
        }
        // The handler's time does not count against a request that arrived meanwhile.
        if (connection.requestStartedAt >= 0) {
            connection.requestStartedAt = now();
        }
        take(connection);
        process(id);
    }

private:
    qint64 now() const { return m_clock.elapsed(); }

    void accept(QTcpServer *listener)
    {
        while (QTcpSocket *socket = listener->nextPendingConnection()) {
            const bool crowded = m_connections.size() >= kMaxConnections;
            if (crowded && !evictOne()) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            admit(socket);
            if (crowded) {
                // Every newcomer now costs someone else's connection, and a client that connects
                // again as soon as it is pushed out would keep this thread busy doing only that.
                // Newcomers are taken one per pause instead, waiting meanwhile in the system's
                // queue, which costs us nothing.
                listener->pauseAccepting();
                QTimer::singleShot(kCrowdedAcceptMilliseconds, listener, [this, listener] {
                    listener->resumeAccepting();
                    accept(listener);
                });
                return;
            }
        }
    }

    void admit(QTcpSocket *socket)
    {
        socket->setParent(this);
        socket->setReadBufferSize(kReadChunk);
        const quint64 id = m_nextId++;
        Connection connection;
        connection.socket = socket;
        connection.requestStartedAt = now();
        connection.lastProgressAt = connection.requestStartedAt;
        m_connections.emplace(id, std::move(connection));
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { received(id); });
        // Queued, so that a close inside process() never erases the connection under its feet.
        QObject::connect(
            socket, &QTcpSocket::disconnected, this, [this, id] { forget(id); }, Qt::QueuedConnection);
        received(id);
    }

    // Makes room for a new connection: the oldest one closing, else the oldest that has not
    // shown the token, else the oldest authorised one waiting idle. False when every connection
    // is an authorised one with work under way.
    bool evictOne()
    {
        std::optional<quint64> victim;
        int victimRank = 3;
        for (const auto &[id, connection] : m_connections) {
            int rank = 3;
            if (connection.closing) {
                rank = 0;
            } else if (!connection.authorised) {
                rank = 1;
            } else if (!connection.busy && !connection.head && connection.buffer.isEmpty()) {
                rank = 2;
            }
            if (rank < 3 && (!victim || rank < victimRank || (rank == victimRank && id < *victim))) {
                victim = id;
                victimRank = rank;
            }
        }
        if (!victim) {
            return false;
        }
        drop(*victim);
        return true;
    }

    void forget(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end()) {
            return;
        }
        releaseBudget(found->second);
        found->second.socket->deleteLater();
        m_connections.erase(found);
    }

    // Ends a connection at once, whatever it was doing. A reply still owed to it is dropped when
    // it arrives.
    void drop(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end()) {
            return;
        }
        QTcpSocket *socket = found->second.socket;
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        forget(id);
    }

    void sweep()
    {
        const qint64 time = now();
        std::vector<quint64> expired;
        for (const auto &[id, connection] : m_connections) {
            if (connection.busy) {
                continue;
            }
            bool late = false;
            if (connection.closing) {
                // A reply still going out to a slow reader gets longer than a refusal's linger.
                const qint64 allowed =
                    connection.socket->bytesToWrite() > 0 ? kBodyStallMilliseconds : kLingerMilliseconds;
                late = time - connection.closingSince > allowed;
            } else if (connection.head) {
                late = time - connection.lastProgressAt > kBodyStallMilliseconds;
            } else {
                late = connection.requestStartedAt >= 0 &&
                       time - connection.requestStartedAt > kHeaderMilliseconds;
            }
            if (late) {
                expired.push_back(id);
            }
        }
        for (const quint64 id : expired) {
            drop(id);
        }
    }

    void received(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end() || found->second.busy) {
            return;
        }
        Connection &connection = found->second;
        if (connection.closing) {
            // Left unread: once the socket's small buffer is full nothing more is read, and the
            // sweep ends the connection when its linger is over.
            return;
        }
        if (!connection.waitingForBudget) {
            take(connection);
        }
        process(id);
    }

    // Moves what the socket holds into the connection's buffer.
    void take(Connection &connection)
    {
        if (connection.socket->bytesAvailable() <= 0) {
            return;
        }
        const bool startsRequest = connection.buffer.isEmpty() && !connection.head;
        connection.buffer.append(connection.socket->readAll());
        connection.lastProgressAt = now();
        if (startsRequest && connection.requestStartedAt < 0) {
            connection.requestStartedAt = connection.lastProgressAt;
        }
    }

    void releaseBudget(Connection &connection)
    {
        if (!connection.reserved) {
            return;
        }
        connection.reserved = false;
        m_reservedBodyBytes -= connection.head ? connection.head->bodyLength : 0;
        // Bodies held back for the budget may fit now; each is looked at again from the event loop.
        for (const auto &[id, other] : m_connections) {
            if (other.waitingForBudget) {
                QMetaObject::invokeMethod(
                    this, [this, otherId = id] { received(otherId); }, Qt::QueuedConnection);
            }
        }
    }

    // Counts the awaited body against the shared budget; false when it does not fit yet.
    bool reserveBudget(Connection &connection)
    {
        if (connection.reserved) {
            return true;
        }
        const qint64 length = connection.head->bodyLength;
        if (m_reservedBodyBytes > 0 && m_reservedBodyBytes + length > kMaxBufferedBodyBytes) {
            connection.waitingForBudget = true;
            return false;
        }
        m_reservedBodyBytes += length;
        connection.reserved = true;
        connection.waitingForBudget = false;
        return true;
    }

    // Refuses the request and closes without reading its body.
    void refuse(Connection &connection, const MCPHTTPReply &reply)
    {
        send(connection, reply);
        shut(connection, true);
    }

    // Answers every complete request in the buffer, in order, until one goes to the handler. The
    // header block is parsed once, when it is complete, and judged at once: a refusal is sent
    // before any of the body is read.
    void process(quint64 id)
    {
        Connection &connection = m_connections.find(id)->second;
        while (!connection.busy && !connection.closing) {
            const quint16 port = connection.socket->localPort();
            if (!connection.head) {
                if (!headerBlockComplete(connection)) {
                    if (connection.buffer.size() > MCPHTTPCodec::kMaxHeaderBytes) {
                        refuse(connection, badRequest());
                    }
                    return;
                }
                MCPHTTPCodec::Head parsed = MCPHTTPCodec::head(connection.buffer);
                connection.scannedWithoutHeaderEnd = 0;
                if (parsed.kind != MCPHTTPParse::Kind::message) {
                    refuse(connection, badRequest());
                    return;
                }
                const MCPHTTPServer::Credentials credentials = m_server->credentials();
                if (const std::optional<MCPHTTPReply> refused =
                        MCPHTTPCodec::refusal(parsed.message, credentials.token, port)) {
                    refuse(connection, *refused);
                    return;
                }
                connection.authorised = true;
                connection.buffer.remove(0, parsed.size);
                connection.head = std::move(parsed);
                connection.lastProgressAt = now();
            }
            if (!reserveBudget(connection)) {
                return;
            }
            take(connection);
            const qint64 length = connection.head->bodyLength;
            if (connection.buffer.size() < length) {
                return;
            }
            MCPHTTPMessage request = std::move(connection.head->message);
            request.body = connection.buffer.left(length);
            connection.buffer.remove(0, length);
            releaseBudget(connection);
            connection.head.reset();
            connection.requestStartedAt = connection.buffer.isEmpty() ? -1 : now();

            const bool closes = MCPHTTPCodec::closesConnection(request);
            const MCPHTTPServer::Credentials credentials = m_server->credentials();
            if (const std::optional<MCPHTTPReply> reply =
                    MCPHTTPCodec::reply(request, credentials.token, credentials.onBody != nullptr, port)) {
                send(connection, *reply);
                if (closes) {
                    shut(connection, false);
                }
                continue;
            }
            connection.busy = true;
            connection.closeAfterReply = closes;
            QMetaObject::invokeMethod(
                m_server,
                [server = m_server, body = std::move(request.body), id] {
                    server->answerOnOwnThread(body, id);
                },
                Qt::QueuedConnection);
        }
    }

    static MCPHTTPReply badRequest()
    {
        MCPHTTPReply reply = MCPHTTPReply::text(QStringLiteral("Bad request"), 400);
        reply.extraHeaders.insert(QStringLiteral("Connection"), QStringLiteral("close"));
        return reply;
    }

    // Whether the buffer holds a blank line, without rescanning what is known to hold none.
    static bool headerBlockComplete(Connection &connection)
    {
        const qsizetype from =
            qMax<qsizetype>(0, connection.scannedWithoutHeaderEnd - (kHeaderEnd.size() - 1));
        if (connection.buffer.indexOf(kHeaderEnd, from) >= 0) {
            return true;
        }
        connection.scannedWithoutHeaderEnd = connection.buffer.size();
        return false;
    }

    static void send(Connection &connection, const MCPHTTPReply &reply)
    {
        connection.socket->write(MCPHTTPCodec::response(reply));
    }

    // Closes once everything written has gone out; the disconnect then forgets the connection.
    // After a refusal (`linger`) the sending side is shut at once and the connection is left
    // unread for a short while, so the refusal is read rather than lost to an early reset.
    void shut(Connection &connection, bool linger)
    {
        releaseBudget(connection);
        connection.closing = true;
        connection.closingSince = now();
        connection.buffer.clear();
        connection.buffer.squeeze();
        connection.head.reset();
        connection.socket->readAll();
        connection.socket->flush();
        if (linger && connection.socket->bytesToWrite() == 0) {
            ::shutdown(int(connection.socket->socketDescriptor()), SHUT_WR);
            return;
        }
        connection.socket->disconnectFromHost();
    }

    MCPHTTPServer *m_server;
    QTcpServer *m_tcpServer = nullptr;
    QTimer *m_sweep = nullptr;
    QElapsedTimer m_clock;
    quint64 m_serial = 0;
    std::unordered_map<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
    qint64 m_reservedBodyBytes = 0;
};

namespace {

// A non-capturing coroutine: it runs the handler on the server's thread and posts the reply back
// to the network thread, unless the server went away meanwhile.
QCoro::Task<void> answerBody(QPointer<MCPHTTPServer> server, MCPHTTPListener *listener,
                             std::shared_ptr<const MCPBodyHandler> handler, QByteArray body, quint64 id)
{
    MCPHTTPReply reply = MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"unavailable"})"), 503);
    if (handler) {
        try {
            auto handling = (*handler)(std::move(body));
            reply = co_await handling;
        } catch (...) {
            // A handler that fails leaves the endpoint standing: the client gets the 503 above.
        }
    }
    if (!server) {
        co_return;
    }
    QMetaObject::invokeMethod(
        listener, [listener, id, reply] { listener->deliver(id, reply); }, Qt::QueuedConnection);
}

} // namespace

MCPHTTPServer::MCPHTTPServer(QObject *parent)
    : QObject(parent)
{
    m_thread.setObjectName(QStringLiteral("kestrava.converter.mcp"));
    m_listener = new MCPHTTPListener(this);
    m_listener->moveToThread(&m_thread);
    m_thread.start();
}

MCPHTTPServer::~MCPHTTPServer()
{
    // Timers end on the thread that runs them.
    MCPHTTPListener *listener = m_listener;
    QMetaObject::invokeMethod(
        listener, [listener] { listener->stopSweeping(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_listener;
}

QCoro::Task<MCPListenResult> MCPHTTPServer::start(QList<quint16> ports, QString token, MCPBodyHandler onBody)
{
    stop();
    {
        const std::lock_guard lock(m_stateLock);
        m_token = token;
        m_onBody = std::make_shared<const MCPBodyHandler>(std::move(onBody));
    }
    if (ports.isEmpty()) {
        co_return MCPListenResult{std::nullopt,
                                  QStringLiteral("Could not start the local assistant connection.")};
    }
    const quint64 generation = m_startGeneration;
    QPointer<MCPHTTPServer> self(this);
    MCPHTTPListener *listener = m_listener;
    QString failure;
    for (const quint16 port : ports) {
        if (port == 0) {
            failure = QStringLiteral("Invalid port");
            continue;
        }
        auto promise = std::make_shared<QPromise<MCPHTTPListener::Bound>>();
        QFuture<MCPHTTPListener::Bound> binding = promise->future();
        promise->start();
        QMetaObject::invokeMethod(
            listener,
            [listener, port, promise] {
                promise->addResult(listener->listen(port));
                promise->finish();
            },
            Qt::QueuedConnection);
        const MCPHTTPListener::Bound bound = co_await binding;
        if (!self) {
            co_return MCPListenResult{std::nullopt, QStringLiteral("Listener cancelled")};
        }
        if (m_startGeneration != generation) {
            const quint64 serial = bound.serial;
            if (bound.error.isEmpty()) {
                QMetaObject::invokeMethod(
                    listener, [listener, serial] { listener->close(serial); }, Qt::QueuedConnection);
            }
            co_return MCPListenResult{std::nullopt, QStringLiteral("Listener cancelled")};
        }
        if (bound.error.isEmpty()) {
            const std::lock_guard lock(m_stateLock);
            m_port = port;
            co_return MCPListenResult{port, {}};
        }
        failure = bound.error;
    }
    co_return MCPListenResult{std::nullopt, failure};
}

void MCPHTTPServer::stop()
{
    ++m_startGeneration;
    {
        const std::lock_guard lock(m_stateLock);
        m_onBody.reset();
        m_port.reset();
    }
    MCPHTTPListener *listener = m_listener;
    QMetaObject::invokeMethod(
        listener, [listener] { listener->close(); }, Qt::QueuedConnection);
}

std::optional<quint16> MCPHTTPServer::port() const
{
    const std::lock_guard lock(m_stateLock);
    return m_port;
}

MCPHTTPServer::Credentials MCPHTTPServer::credentials() const
{
    const std::lock_guard lock(m_stateLock);
    return {m_token, m_onBody};
}

void MCPHTTPServer::answerOnOwnThread(QByteArray body, quint64 connectionId)
{
    answerBody(QPointer<MCPHTTPServer>(this), m_listener, credentials().onBody, std::move(body),
               connectionId);
}
