#pragma once

#include "MCPHTTPMessage.h"
#include "MCPProtocol.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

class MCPHTTPServer;

// A fresh bearer token: 32 bytes from OpenSSL's secure generator as 64 lower-case hexadecimal
// digits; none if the generator fails.
namespace MCPToken {
std::optional<QString> generate();
} // namespace MCPToken

// Owns the assistant connection for the application's lifetime: keeps "AI control" on or off,
// holds the bearer token, starts and stops the endpoint, publishes the connection's state for the
// settings window and keeps the connection record that the command-line bridge reads. The record
// exists exactly while a listener started by the current generation is up. Lives on the main thread.
//
// The token lives in the preferences file and the connection record only; it never reaches a log,
// a notice or standard error.
class MCPService : public QObject
{
    Q_OBJECT
    // What the settings window reads; optional texts reach it as empty strings for none.
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString connectionSummary READ connectionSummary NOTIFY connectionChanged)
    Q_PROPERTY(QString lastError READ lastErrorText NOTIFY connectionChanged)
    Q_PROPERTY(QString connectionCommand READ connectionCommand CONSTANT)
    Q_PROPERTY(QString urlSetup READ urlSetupText NOTIFY connectionChanged)

public:
    // Reads "mcpEnabled" from the preferences; when it is absent, AI control is on and that is stored.
    explicit MCPService(QObject *parent = nullptr);
    // Stops the endpoint and removes the connection record.
    ~MCPService() override;

    // Connects the service to the session: `session` tells whether it still exists, `tools` are
    // what assistants may call. The first call starts the endpoint and arranges for shutdown()
    // when the application quits.
    void attach(QObject *session, MCPTools tools);

    bool enabled() const { return m_enabled; }
    // Stores the choice and, once attached, restarts or stops the endpoint.
    void setEnabled(bool value);
    // Forgets the token and, once attached, restarts with a new one. Clients holding the old token
    // are refused from their next request on.
    Q_INVOKABLE void rotateToken();
    // Stops everything and removes the connection record.
    void shutdown();

    // The POST handler: 503 {"error":"not running"} once the session is gone, else the
    // dispatcher's response as 200, or 202 with an empty body for a notification.
    QCoro::Task<MCPHTTPReply> handleBody(QByteArray body);

    // The port listened on; none while not listening.
    std::optional<quint16> port() const { return m_port; }
    // The last start failure's message; none otherwise.
    std::optional<QString> lastError() const { return m_lastError; }
    // Raised by every refresh and by shutdown; a start whose generation is no longer current is ignored.
    quint64 generation() const { return m_generation; }

    // The status line of the settings window: "Off", "On · 127.0.0.1:<port>", the last error, or "Starting…".
    QString connectionSummary() const;
    // The application's own executable, which an assistant starts with --mcp.
    static QString connectionCommand();
    // The configuration an assistant needs to start the bridge, as pretty-printed JSON.
    Q_INVOKABLE QString connectionSetup() const;
    // The configuration for an assistant that connects to the endpoint directly, with the bearer
    // header; none while not listening.
    std::optional<QString> urlSetup() const;

    // The grant panel of the attached session's tools: brings the main window forward, asks for a
    // folder an assistant may read and grants it. Gives the granted folder's path; none when no
    // session is attached, the panel was cancelled or the grant was refused.
    QCoro::Task<std::optional<QString>> grantFolderFromPanel();
    // What the settings window's "Grant Folder…" does: starts grantFolderFromPanel() and leaves it
    // to run.
    Q_INVOKABLE void startGrantFolderFromPanel();

Q_SIGNALS:
    void enabledChanged();
    // The port, the error or the summary changed.
    void connectionChanged();

private:
    QString lastErrorText() const { return m_lastError.value_or(QString()); }
    QString urlSetupText() const { return urlSetup().value_or(QString()); }
    QCoro::Task<void> refreshListener();
    // The stored token when it has at least 32 characters, else a new one (which is stored).
    std::optional<QString> ensureToken();
    void setConnection(std::optional<quint16> port, std::optional<QString> error);
    void startRefresh();

    std::unique_ptr<QSettings> m_settings;
    MCPHTTPServer *m_server = nullptr;
    QPointer<QObject> m_session;
    MCPTools m_tools;
    bool m_attached = false;
    quint64 m_generation = 0;
    bool m_enabled = true;
    std::optional<quint16> m_port;
    std::optional<QString> m_lastError;
};
