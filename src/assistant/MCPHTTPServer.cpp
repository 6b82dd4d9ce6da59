#include "MCPHTTPServer.h"

#include "MCPHTTPCodec.h"

#include <QCoro/QCoroFuture>
#include <QHostAddress>
#include <QPointer>
#include <QPromise>
#include <QTcpServer>
#include <QTcpSocket>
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

// One accepted connection and what it has received but not yet answered.
struct Connection
{
    QTcpSocket *socket = nullptr;
    QByteArray buffer;
    // How far the buffer is known to hold no blank line, so a client sending one byte at a time
    // is not rescanned from the start on every byte.
    qsizetype scannedWithoutHeaderEnd = 0;
    // A request is with the handler; nothing more is read or answered until its reply is sent.
    bool busy = false;
    // The request being answered asked for the connection to be closed afterwards.
    bool closeAfterReply = false;
    bool closing = false;
};

} // namespace

// The listener and the connections; lives on the server's network thread and is only touched
// there.
class MCPHTTPListener : public QObject
{
public:
    explicit MCPHTTPListener(MCPHTTPServer *server)
        : m_server(server)
    {}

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
        return {m_serial, {}};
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
            shut(connection);
            return;
        }
        take(connection);
        process(id);
    }

private:
    void accept(QTcpServer *listener)
    {
        while (QTcpSocket *socket = listener->nextPendingConnection()) {
            socket->setParent(this);
            socket->setReadBufferSize(kReadChunk);
            const quint64 id = m_nextId++;
            m_connections.emplace(id, Connection{socket, {}, 0, false, false, false});
            QObject::connect(socket, &QTcpSocket::readyRead, this, [this, id] { received(id); });
            // Queued, so that a close inside process() never erases the connection under its feet.
            QObject::connect(
                socket, &QTcpSocket::disconnected, this, [this, id] { forget(id); }, Qt::QueuedConnection);
            received(id);
        }
    }

    void forget(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end()) {
            return;
        }
        found->second.socket->deleteLater();
        m_connections.erase(found);
    }

    void received(quint64 id)
    {
        const auto found = m_connections.find(id);
        if (found == m_connections.end() || found->second.busy) {
            return;
        }
        if (found->second.closing) {
            // Read and dropped, so that the close is not turned into a reset that could take the
            // last reply with it.
            found->second.socket->readAll();
            return;
        }
        take(found->second);
        process(id);
    }

    // Moves what the socket holds into the connection's buffer.
    static void take(Connection &connection)
    {
        if (connection.socket->bytesAvailable() > 0) {
            connection.buffer.append(connection.socket->readAll());
        }
    }

    // Answers every complete request in the buffer, in order, until one goes to the handler.
    void process(quint64 id)
    {
        Connection &connection = m_connections.find(id)->second;
        while (!connection.busy && !connection.closing) {
            const MCPHTTPParse parse = frame(connection);
            if (parse.kind == MCPHTTPParse::Kind::needMore) {
                return;
            }
            if (parse.kind == MCPHTTPParse::Kind::invalid) {
                send(connection, MCPHTTPReply::text(QStringLiteral("Bad request"), 400));
                shut(connection);
                return;
            }
            const MCPHTTPMessage &request = parse.message;
            const bool closes = MCPHTTPCodec::closesConnection(request);
            const MCPHTTPServer::Credentials credentials = m_server->credentials();
            if (const std::optional<MCPHTTPReply> reply =
                    MCPHTTPCodec::reply(request, credentials.token, credentials.onBody != nullptr)) {
                send(connection, *reply);
                if (closes) {
                    shut(connection);
                }
                continue;
            }
            connection.busy = true;
            connection.closeAfterReply = closes;
            QMetaObject::invokeMethod(
                m_server,
                [server = m_server, body = request.body, id] { server->answerOnOwnThread(body, id); },
                Qt::QueuedConnection);
        }
    }

    // The codec's framing, skipping the rescan of a header block already known to be incomplete.
    static MCPHTTPParse frame(Connection &connection)
    {
        if (connection.buffer.size() <= MCPHTTPCodec::kMaxHeaderBytes) {
            const qsizetype from =
                qMax<qsizetype>(0, connection.scannedWithoutHeaderEnd - (kHeaderEnd.size() - 1));
            if (connection.buffer.indexOf(kHeaderEnd, from) < 0) {
                connection.scannedWithoutHeaderEnd = connection.buffer.size();
                return MCPHTTPParse::needMore();
            }
        }
        MCPHTTPParse parse = MCPHTTPCodec::extract(connection.buffer);
        if (parse.kind == MCPHTTPParse::Kind::message) {
            connection.scannedWithoutHeaderEnd = 0;
        }
        return parse;
    }

    static void send(Connection &connection, const MCPHTTPReply &reply)
    {
        connection.socket->write(MCPHTTPCodec::response(reply));
    }

    // Closes once everything written has gone out; the disconnect then forgets the connection.
    static void shut(Connection &connection)
    {
        connection.closing = true;
        connection.buffer.clear();
        connection.socket->readAll();
        connection.socket->disconnectFromHost();
    }

    MCPHTTPServer *m_server;
    QTcpServer *m_tcpServer = nullptr;
    quint64 m_serial = 0;
    std::unordered_map<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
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
