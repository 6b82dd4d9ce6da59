/*
 * Runs the life cycle of the local assistant endpoint: it keeps the on/off choice and the token in
 * the preferences, starts and stops the HTTP server, maintains the connection record and passes
 * request bodies to the dispatcher. Nothing listens until attach() supplies a session and tools.
 * From then on attach(), setEnabled() and rotateToken() lead to refreshListener(), which takes the
 * old connection down before building a new one. That method and shutdown() share m_generation:
 * each raises it, and a refresh that resumes to find another number gives up.
 */
#include "MCPService.h"

#include "MCPConnectionFile.h"
#include "MCPHTTPServer.h"
#include "MCPJSON.h"
#include "PreferencesFile.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <openssl/rand.h>

namespace {

const QString kEnabledKey = QStringLiteral("mcpEnabled");
const QString kTokenKey = QStringLiteral("mcpToken");
// The limit applies to the stored text. A generated token is 32 bytes written as 64 hex
// characters, so it passes.
constexpr qsizetype kMinimumTokenLength = 32;
constexpr int kTokenBytes = 32;
const QString kServerName = QStringLiteral("kestrava-media-converter");

// Hands a POST to the service while it exists; holds it only weakly, so the endpoint never keeps
// the service alive.
QCoro::Task<MCPHTTPReply> handOver(QPointer<MCPService> service, QByteArray body)
{
    if (!service) {
        co_return MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"not running"})"), 503);
    }
    auto handling = service->handleBody(std::move(body));
    co_return co_await handling;
}

// Sorted, indented JSON for the settings window to copy.
QString setupText(const QJsonObject &server)
{
    const QJsonObject setup{{QStringLiteral("mcpServers"), QJsonObject{{kServerName, server}}}};
    // The indented form ends in a newline, which trimmed() takes off.
    return QString::fromUtf8(QJsonDocument(setup).toJson(QJsonDocument::Indented)).trimmed();
}

} // namespace

namespace MCPToken {

// None when the random generator reports failure, so unfilled bytes never become a token.
std::optional<QString> generate()
{
    unsigned char bytes[kTokenBytes];
    if (RAND_bytes(bytes, kTokenBytes) != 1) {
        return std::nullopt;
    }
    // The length is passed explicitly because a random byte may be zero, which would end a C
    // string early.
    const QByteArray hex = QByteArray(reinterpret_cast<const char *>(bytes), kTokenBytes).toHex();
    return QString::fromLatin1(hex);
}

} // namespace MCPToken

MCPService::MCPService(QObject *parent)
    : QObject(parent)
    , m_settings(PreferencesFile::open())
    , m_server(new MCPHTTPServer(this))
{
    // With no stored choice the endpoint defaults to on, and the choice is written at once so that
    // later runs find the key.
    if (m_settings->contains(kEnabledKey)) {
        m_enabled = m_settings->value(kEnabledKey).toBool();
    } else {
        m_enabled = true;
        m_settings->setValue(kEnabledKey, true);
        PreferencesFile::sync(*m_settings);
    }
}

MCPService::~MCPService()
{
    // A service that was never attached has written no record, so it must not delete the one on
    // disk.
    if (m_attached) {
        shutdown();
    }
}

void MCPService::attach(QObject *session, MCPTools tools)
{
    m_session = session;
    m_tools = std::move(tools);
    // A repeated call only swaps the session and tools. handleBody() reads both for each request,
    // so the listener need not restart.
    if (m_attached) {
        return;
    }
    m_attached = true;
    if (QCoreApplication *application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &MCPService::shutdown);
    }
    startRefresh();
}

void MCPService::setEnabled(bool value)
{
    if (value == m_enabled) {
        return;
    }
    m_enabled = value;
    m_settings->setValue(kEnabledKey, value);
    PreferencesFile::sync(*m_settings);
    Q_EMIT enabledChanged();
    // The port and error have not changed yet, but connectionSummary() also depends on m_enabled.
    Q_EMIT connectionChanged();
    if (m_attached) {
        startRefresh();
    }
}

// Only forgets the old token; ensureToken() makes the new one during the next refresh that finds
// the endpoint enabled.
void MCPService::rotateToken()
{
    m_settings->remove(kTokenKey);
    PreferencesFile::sync(*m_settings);
    if (m_attached) {
        startRefresh();
    }
}

// Raising the generation makes a refresh still waiting for its port give up instead of writing the
// record again. A second call, from the destructor after aboutToQuit, is harmless.
void MCPService::shutdown()
{
    ++m_generation;
    m_server->stop();
    MCPConnectionFile::remove();
    setConnection(std::nullopt, m_lastError);
}

QCoro::Task<MCPHTTPReply> MCPService::handleBody(QByteArray body)
{
    if (!m_session) {
        co_return MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"not running"})"), 503);
    }
    auto dispatching = MCPDispatcher::dispatch(std::move(body), m_tools);
    const MCPServerMessage message = co_await dispatching;
    if (message) {
        co_return MCPHTTPReply::json(*message, 200);
    }
    // The dispatcher had nothing to send back, so the client gets an empty 202 instead of a JSON
    // body.
    co_return MCPHTTPReply{202, {}, QStringLiteral("text/plain"), {}};
}

// The order of the tests decides: off hides everything else, and a bound port outranks an error.
QString MCPService::connectionSummary() const
{
    if (!m_enabled) {
        return QStringLiteral("Off");
    }
    if (m_port) {
        return QStringLiteral("On \u00B7 127.0.0.1:%1").arg(*m_port);
    }
    if (m_lastError && !m_lastError->isEmpty()) {
        return *m_lastError;
    }
    return QStringLiteral("Starting\u2026");
}

QString MCPService::connectionCommand()
{
    const QString path = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return path.isEmpty() ? QStringLiteral("Kestrava Media Converter") : path;
}

QString MCPService::connectionSetup() const
{
    return setupText({{QStringLiteral("command"), connectionCommand()},
                      {QStringLiteral("args"), QJsonArray{QStringLiteral("--mcp")}}});
}

// None until a port is bound and a token is stored. The text contains the live token itself.
std::optional<QString> MCPService::urlSetup() const
{
    const QString token = m_settings->value(kTokenKey).toString();
    if (!m_port || token.isEmpty()) {
        return std::nullopt;
    }
    return setupText({{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/mcp").arg(*m_port)},
                      {QStringLiteral("headers"),
                       QJsonObject{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}}}});
}

QCoro::Task<std::optional<QString>> MCPService::grantFolderFromPanel()
{
    if (!m_session || !m_tools.grantFolder) {
        co_return std::nullopt;
    }
    auto grant = m_tools.grantFolder();
    const std::optional<QString> folder = co_await grant;
    co_return folder;
}

void MCPService::startGrantFolderFromPanel()
{
    // Fire and forget: the window shows the outcome through the granted folders list.
    grantFolderFromPanel();
}

void MCPService::startRefresh()
{
    // Fire and forget: the task lives on by itself, and the generation sorts out overlapping refreshes.
    refreshListener();
}

QCoro::Task<void> MCPService::refreshListener()
{
    const quint64 generation = ++m_generation;
    // The listener and record go first, even when the endpoint is being turned off, so that
    // clients are not pointed at a port being given up.
    m_server->stop();
    MCPConnectionFile::remove();
    if (!m_enabled) {
        setConnection(std::nullopt, std::nullopt);
        co_return;
    }
    // Keeps the previous error visible while the new attempt runs.
    setConnection(std::nullopt, m_lastError);
    const std::optional<QString> token = ensureToken();
    if (!token) {
        setConnection(std::nullopt, QStringLiteral("Could not start the local assistant connection."));
        co_return;
    }
    QPointer<MCPService> self(this);
    MCPBodyHandler handler = [self](QByteArray body) { return handOver(self, std::move(body)); };
    auto starting = m_server->start(MCPPorts::candidates(), *token, std::move(handler));
    const MCPListenResult result = co_await starting;
    // self is tested first, because reading m_generation needs a living object. A changed
    // generation means a newer refresh or a shutdown now owns the state.
    if (!self || m_generation != generation) {
        co_return;
    }
    if (!result.port) {
        setConnection(std::nullopt, result.failure);
        co_return;
    }
    // Saved only once the port is known, and before the signal, so listeners to connectionChanged
    // find the record already written if saving worked.
    MCPConnectionFile::save(*result.port, *token);
    setConnection(result.port, std::nullopt);
}

// A missing token reads as an empty string, so it is replaced just like one that is too short.
// None means that generating failed.
std::optional<QString> MCPService::ensureToken()
{
    const QString stored = m_settings->value(kTokenKey).toString();
    if (stored.size() >= kMinimumTokenLength) {
        return stored;
    }
    std::optional<QString> token = MCPToken::generate();
    if (token) {
        m_settings->setValue(kTokenKey, *token);
        PreferencesFile::sync(*m_settings);
    }
    return token;
}

// Both members are set before the signal, so a slot sees a matching pair; an unchanged pair emits
// nothing.
void MCPService::setConnection(std::optional<quint16> port, std::optional<QString> error)
{
    if (port == m_port && error == m_lastError) {
        return;
    }
    m_port = port;
    m_lastError = std::move(error);
    Q_EMIT connectionChanged();
}
