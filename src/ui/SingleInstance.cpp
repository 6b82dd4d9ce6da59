/*
 * Holds both ends of a one-line exchange over a local socket: a later start sends a request and
 * blocks for the answer, while the running instance serves requests from its event loop. Ask
 * before calling listen(), since listen() removes a socket it can't bind to, taking it for a
 * leftover.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// The one request and its answer, each a line.
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kShownAnswer = QByteArrayLiteral("shown\n");

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultServerName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("kestrava-media-converter.socket"));
}

// The timeout applies to each wait on its own, so connecting, writing and reading can together
// take longer than `timeoutMs`.
bool SingleInstance::askRunningInstanceToShow(const QString &serverName, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The answer may arrive in pieces, so reading waits for the newline; a closed connection ends
    // the loop as well.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs)) {
            return false;
        }
    }
    return socket.readLine() == kShownAnswer;
}

bool SingleInstance::listen()
{
    if (m_server != nullptr) {
        return true;
    }
    auto *server = new QLocalServer(this);
    // Only this user may ask this instance for anything.
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_serverName)) {
        // Nobody answers on the socket (the caller asked first), so it is left from a crash.
        QLocalServer::removeServer(m_serverName);
        if (!server->listen(m_serverName)) {
            delete server;
            return false;
        }
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    // Set only once listening has succeeded, so a failed call can be repeated.
    m_server = server;
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

void SingleInstance::answer()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) {
                // A request is one short line; anything longer is not ours.
                if (socket->bytesAvailable() > kShowRequest.size()) {
                    // The request is 5 bytes: up to 5 without a newline keep waiting, a sixth
                    // closes the connection.
                    socket->disconnectFromServer();
                }
                return;
            }
            if (socket->readLine() == kShowRequest) {
                // Directly connected handlers have run before the answer is sent.
                Q_EMIT showRequested();
                socket->write(kShownAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}
