/*
 * Relays JSON-RPC lines from standard input to the application's HTTP endpoint and writes each
 * answer back as a single line. run() prepares the process and hands the standard streams to
 * serve(), which passes one line at a time to forward() and waits for the outcome before it reads
 * the next. forward() looks the connection record up afresh for each message and makes one
 * blocking POST on a new socket. When that fails, the error text is wrapped in a JSON-RPC error
 * with the message's own id, so the waiting client gets an answer.
 */
#include "MCPStdioBridge.h"

#include "MCPHTTPCodec.h"
#include "MCPHTTPText.h"
#include "MCPJSON.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>
#include <cerrno>
#include <climits>
#include <csignal>
#include <iostream>
#include <string>

namespace MCPHTTPClient {

namespace {

constexpr int kConnectMilliseconds = 3000;
constexpr int kSendMilliseconds = 5000;

} // namespace

std::optional<Response> post(int port, const QString &token, const QByteArray &body,
                             std::chrono::milliseconds timeout)
{
    // Checked before the cast to quint16 below, which would wrap a port out of range: 65537 would
    // become port 1.
    if (port < 1 || port > 65535) {
        return std::nullopt;
    }
    QTcpSocket socket;
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), quint16(port));
    if (!socket.waitForConnected(kConnectMilliseconds)) {
        socket.abort();
        return std::nullopt;
    }
    const QMap<QString, QString> headers{
        // The endpoint refuses any Host but the loopback with its own port.
        {QStringLiteral("Host"), QStringLiteral("127.0.0.1:") + QString::number(port)},
        {QStringLiteral("Content-Type"), QStringLiteral("application/json")},
        {QStringLiteral("Accept"), QStringLiteral("application/json, text/event-stream")},
        {QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token},
        {QStringLiteral("Connection"), QStringLiteral("close")},
    };
    socket.write(MCPHTTPCodec::encode(QStringLiteral("POST /mcp HTTP/1.1"), headers, body));
    socket.waitForBytesWritten(kSendMilliseconds);

    // The clock starts only after connecting and sending, which have their own limits, so
    // `timeout` covers just the wait for the response.
    const QDeadlineTimer deadline(timeout);
    QByteArray buffer;
    while (true) {
        bool more = true;
        // Waits only when nothing is buffered. The wait takes an int, hence the cap at INT_MAX;
        // the bridge's six hours are 21,600,000 milliseconds and fit.
        if (socket.bytesAvailable() == 0) {
            const qint64 remaining = deadline.remainingTime();
            more = remaining > 0 && socket.waitForReadyRead(int(qMin<qint64>(remaining, INT_MAX)));
        }
        // Read and parsed even when the wait failed, so a complete response that came in together
        // with the peer's close still counts. `more` ends the loop only after that.
        buffer.append(socket.readAll());
        const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
        if (parse.kind == MCPHTTPParse::Kind::message) {
            socket.abort();
            return Response{parse.message.statusCode(), parse.message.body};
        }
        if (parse.kind == MCPHTTPParse::Kind::invalid || !more || deadline.hasExpired()) {
            socket.abort();
            return std::nullopt;
        }
    }
}

} // namespace MCPHTTPClient

namespace MCPStdioBridge {

namespace {

constexpr int kRecordAttempts = 10;
constexpr std::chrono::milliseconds kRecordInterval{200};
// A tool call may wait for the person at the window, so one exchange may take hours.
constexpr std::chrono::milliseconds kRequestTimeout = std::chrono::hours(6);

const QString kNotRunning =
    QStringLiteral("Kestrava Media Converter is not running. Open the app, then retry.");
const QString kNotAccepting = QStringLiteral("Kestrava Media Converter is not accepting a connection. Open "
                                             "the app and turn AI control on in Settings.");
const QString kRejected = QStringLiteral(
    "The assistant connection was rejected. In Settings, turn AI control off and on, then retry.");

void log(std::ostream &errors, const QString &message)
{
    errors << message.toStdString() << '\n';
    errors.flush();
}

std::optional<QByteArray> errorLine(const std::optional<QJsonValue> &id, const QString &message)
{
    const std::optional<QString> text = MCPJSON::rpcError(id, message);
    if (!text) {
        return std::nullopt;
    }
    return text->toUtf8();
}

} // namespace

bool processExists(qint32 pid)
{
    // Signal 0 delivers nothing and only tests the id. Failing with EPERM still means that the
    // process exists but belongs to someone else; only ESRCH says there is none.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

std::optional<MCPConnectionRecord> resolveConnection()
{
    for (int attempt = 1; attempt <= kRecordAttempts; ++attempt) {
        const std::optional<MCPConnectionRecord> record = MCPConnectionFile::read();
        // The id must be positive before it reaches kill(), where zero and negative values address
        // process groups instead of one process.
        if (record && record->pid > 0 && processExists(record->pid)) {
            return record;
        }
        // No pause follows the last attempt, so a fruitless search sleeps 9 × 200 ms = 1.8
        // seconds.
        if (attempt < kRecordAttempts) {
            QThread::msleep(static_cast<unsigned long>(kRecordInterval.count()));
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> forward(const QByteArray &line, std::ostream &errors)
{
    // Taken from the raw line before anything can fail, because every error reply below needs it.
    const std::optional<QJsonValue> id = MCPJSON::id(line);
    const std::optional<MCPConnectionRecord> record = resolveConnection();
    if (!record) {
        log(errors, kNotRunning);
        return errorLine(id, kNotRunning);
    }
    const std::optional<MCPHTTPClient::Response> response =
        MCPHTTPClient::post(record->port, record->token, line, kRequestTimeout);
    if (!response) {
        log(errors, kNotAccepting);
        return errorLine(id, kNotAccepting);
    }
    // MCPService answers a notification with 202, and a notification must not get a reply line.
    if (response->status == 202 || response->body.isEmpty()) {
        return std::nullopt;
    }
    if (response->status == 401) {
        return errorLine(id, kRejected);
    }
    if (response->status == 200) {
        QString text = MCPHTTPText::utf8(response->body).value_or(QString());
        // A reply must stay on one line, since line breaks separate messages. JSON escapes breaks
        // inside strings, so raw ones can only stand between tokens, and removing them leaves the
        // meaning unchanged.
        text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        return text.toUtf8();
    }
    return errorLine(
        id, QStringLiteral("Kestrava Media Converter rejected the request (%1).").arg(response->status));
}

void serve(std::istream &in, std::ostream &out, std::ostream &errors)
{
    std::string raw;
    while (std::getline(in, raw)) {
        // getline() strips only the line feed; trimming also drops the carriage return of a CR LF
        // ending.
        const QByteArray line = QByteArray(raw.data(), qsizetype(raw.size())).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        if (const std::optional<QByteArray> reply = forward(line, errors)) {
            out.write(reply->constData(), std::streamsize(reply->size()));
            out.put('\n');
            // The client waits for this line, and without the flush it could stay in the stream's
            // buffer.
            out.flush();
        }
    }
}

int run(int argc, char **argv)
{
    // A reader that went away must not end the bridge: failed writes are ignored instead.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication application(argc, argv);
    application.setOrganizationName(QStringLiteral("Kestrava"));
    application.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    std::ios::sync_with_stdio(false);
    serve(std::cin, std::cout, std::cerr);
    return 0;
}

} // namespace MCPStdioBridge
