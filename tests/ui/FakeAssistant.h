#pragma once

#include <QObject>
#include <QString>

// Stands in for the assistant service the settings window reads, with the same property and
// method names, so a test can show states a real endpoint reaches only by chance: a failed
// start, or a listener with a URL to copy.
class FakeAssistant : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString connectionSummary READ connectionSummary NOTIFY connectionChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY connectionChanged)
    Q_PROPERTY(QString connectionCommand READ connectionCommand CONSTANT)
    Q_PROPERTY(QString urlSetup READ urlSetup NOTIFY connectionChanged)

public:
    int rotations = 0;
    int grantRequests = 0;

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled)
    {
        if (enabled != m_enabled) {
            m_enabled = enabled;
            Q_EMIT enabledChanged();
        }
    }
    QString connectionSummary() const { return m_summary; }
    QString lastError() const { return m_lastError; }
    QString connectionCommand() const { return QStringLiteral("/opt/kestrava/bin/kestrava-media-converter"); }
    QString urlSetup() const { return m_urlSetup; }

    // Sets what the status block shows.
    void show(const QString &summary, const QString &lastError = {}, const QString &urlSetup = {})
    {
        m_summary = summary;
        m_lastError = lastError;
        m_urlSetup = urlSetup;
        Q_EMIT connectionChanged();
    }

    Q_INVOKABLE QString connectionSetup() const { return QStringLiteral(R"({"mcpServers":{}})"); }
    Q_INVOKABLE void rotateToken() { ++rotations; }
    Q_INVOKABLE void startGrantFolderFromPanel() { ++grantRequests; }

Q_SIGNALS:
    void enabledChanged();
    void connectionChanged();

private:
    bool m_enabled = true;
    QString m_summary = QStringLiteral("Starting\u2026");
    QString m_lastError;
    QString m_urlSetup;
};
