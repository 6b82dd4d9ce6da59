#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// Keeps the application to one running instance per user. The first instance listens on a local
// socket in the user's runtime folder; a later start connects, asks it to show its main window,
// waits for its answer and then exits.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    // `serverName` is the socket's path; see defaultServerName().
    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "kestrava-media-converter.socket" in $XDG_RUNTIME_DIR (the temporary folder without one).
    static QString defaultServerName();

    // Asks a running instance to show its window. True only when one answered within the time;
    // blocks the calling thread until then, so call it before the event loop starts.
    static bool askRunningInstanceToShow(const QString &serverName, int timeoutMs = 2000);

    // Starts listening for later starts. A socket left behind by an instance that is gone is
    // replaced; false when the socket cannot be created.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later start asked for the main window.
    void showRequested();

private:
    void answer();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
