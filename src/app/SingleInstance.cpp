/*
 * Holds both ends of the conversation between a later start and the running instance. The static
 * ask functions are the client: they build a request and block in exchange() until a line comes
 * back. The object is the server and runs from the event loop: listen() opens the socket, answer()
 * takes each connection, and serve() handles its lines as they arrive. Ask first and call listen()
 * only when nobody answered, because listen() may remove an existing socket.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

// The space after a verb that takes a path is part of the constant, so its size is also where the
// path begins. "show" takes none and is compared as a whole line.
const QByteArray kOpen = QByteArrayLiteral("open ");
const QByteArray kShow = QByteArrayLiteral("show");
const QByteArray kGrant = QByteArrayLiteral("grant ");
const QByteArray kRevoke = QByteArrayLiteral("revoke ");
const QByteArray kShown = QByteArrayLiteral("shown");
const QByteArray kDone = QByteArrayLiteral("done");
const QByteArray kRefused = QByteArrayLiteral("refused");

// A path of the longest length Linux allows, percent-encoded, fits with room to spare; a longer
// line is not from a start of ours.
constexpr qint64 kLongestLine = 64 * 1024;
// More than a command line can hold (the kernel caps arguments at a few megabytes), so a request
// beyond it is not a start's.
constexpr qint64 kLargestRequest = 32 * 1024 * 1024;

QByteArray encodedPath(const QString &path)
{
    // A line break in a file name must not end the line of the protocol, so it travels as "%0A";
    // "/a b" is sent as "%2Fa%20b".
    return QFile::encodeName(path).toPercentEncoding();
}

QString decodedPath(const QByteArray &encoded)
{
    return QFile::decodeName(QByteArray::fromPercentEncoding(encoded));
}

// Sends a request and returns the answer's line without its line break; none when nobody
// answered within the time at any step.
std::optional<QByteArray> exchange(const QString &serverName, const QByteArray &request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs)) {
        return std::nullopt;
    }
    socket.write(request);
    // The time limit starts afresh with each wait, so the whole exchange can take longer than
    // timeoutMs.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            return std::nullopt;
        }
    }
    while (!socket.canReadLine()) {
        // This also fails when the other side closes without answering, which is how serve() turns
        // down a line it does not accept.
        if (!socket.waitForReadyRead(timeoutMs)) {
            return std::nullopt;
        }
    }
    return socket.readLine().trimmed();
}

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

bool SingleInstance::askRunningInstanceToOpen(const QString &serverName, const QStringList &paths,
                                              int timeoutMs)
{
    QByteArray request;
    // The paths must come before "show", since serve() answers "show" and then closes the
    // connection.
    for (const QString &path : paths) {
        request += kOpen + encodedPath(path) + '\n';
    }
    request += kShow + '\n';
    // No answer compares unequal to "shown", so it gives false as well.
    return exchange(serverName, request, timeoutMs) == kShown;
}

std::optional<bool> SingleInstance::askRunningInstanceToChange(const QString &serverName, FolderAccess change,
                                                               const QString &folder, int timeoutMs)
{
    const QByteArray verb = change == FolderAccess::grant ? kGrant : kRevoke;
    const std::optional<QByteArray> answer =
        exchange(serverName, verb + encodedPath(folder) + '\n', timeoutMs);
    // An answer that is neither word counts as no answer, not as a refusal.
    if (!answer || (*answer != kDone && *answer != kRefused)) {
        return std::nullopt;
    }
    return *answer == kDone;
}

void SingleInstance::setFolderAccessHandler(FolderAccessHandler handler)
{
    m_folderAccess = std::move(handler);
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
        // If the second try fails too, m_server stays null and listen() can be called again.
        if (!server->listen(m_serverName)) {
            delete server;
            return false;
        }
    }
    // answer() uses m_server without a check; the signal comes from the event loop, after the
    // pointer is set below.
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::answer);
    m_server = server;
    return true;
}

bool SingleInstance::isListening() const
{
    return m_server != nullptr && m_server->isListening();
}

void SingleInstance::answer()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // The server owns its sockets, so without this each finished connection would stay in
        // memory until the server goes.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive in several pieces. The lambda shares ownership of this state, so it
        // lasts from one readyRead to the next and goes with the connection.
        auto request = std::make_shared<Request>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, request] { serve(*socket, *request); });
    }
}

void SingleInstance::serve(QLocalSocket &socket, Request &request)
{
    // Disconnecting ends the loop below, so a connection gets one answer and lines after it are
    // not handled.
    const auto reply = [&socket](const QByteArray &answer) {
        socket.write(answer + '\n');
        socket.flush();
        socket.disconnectFromServer();
    };
    while (socket.state() == QLocalSocket::ConnectedState) {
        if (!socket.canReadLine()) {
            // An unfinished line waits in the socket's buffer for the next readyRead, but only up
            // to the limit.
            if (socket.bytesAvailable() > kLongestLine) {
                socket.disconnectFromServer();
            }
            return;
        }
        // The line break is cut off here and counted again below: "show" and its break add 4 + 1 =
        // 5 bytes.
        const QByteArray line = socket.readLine().chopped(1);
        request.received += line.size() + 1;
        // A long line that arrives together with its break passes the check above, so its length
        // is tested again.
        if (line.size() > kLongestLine || request.received > kLargestRequest) {
            socket.disconnectFromServer();
            return;
        }
        if (line.startsWith(kOpen)) {
            request.paths.append(decodedPath(line.mid(kOpen.size())));
        } else if (line == kShow) {
            // The exchange leaves the list empty, and "show" without paths emits no openRequested.
            if (!request.paths.isEmpty()) {
                Q_EMIT openRequested(std::exchange(request.paths, {}));
            }
            Q_EMIT showRequested();
            // Sent after the signals, so directly connected slots have finished before the later
            // start is told.
            reply(kShown);
        } else if (line.startsWith(kGrant) || line.startsWith(kRevoke)) {
            const bool grant = line.startsWith(kGrant);
            const QString folder = decodedPath(line.mid(grant ? kGrant.size() : kRevoke.size()));
            // Without a handler, or with an empty path, the answer is "refused" and nothing is
            // called.
            const bool done = m_folderAccess && !folder.isEmpty() &&
                              m_folderAccess(grant ? FolderAccess::grant : FolderAccess::revoke, folder);
            reply(done ? kDone : kRefused);
        } else {
            socket.disconnectFromServer();
        }
    }
}
