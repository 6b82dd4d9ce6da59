#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

// Keeps the application to one running instance per user. The first instance listens on a local
// socket in the user's runtime folder; a later start connects, hands over what it was asked to
// do (show the window and add files, or change an assistant's folder access), waits for the
// answer and then exits.
//
// The protocol is a few lines of ASCII each way. A request is any number of "open PATH" lines
// followed by "show", answered by "shown"; or one "grant PATH" or "revoke PATH", answered by
// "done" or "refused". PATH is the path's bytes on disk, percent-encoded, so any file name fits
// on one line.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class FolderAccess
    {
        grant,
        revoke
    };
    // Carries out a grant or a revoke for a later start; true when it took effect.
    using FolderAccessHandler = std::function<bool(FolderAccess, const QString &folder)>;

    // `serverName` is the socket's path; see defaultServerName().
    explicit SingleInstance(QString serverName, QObject *parent = nullptr);
    ~SingleInstance() override;

    // "kestrava-media-converter.socket" in $XDG_RUNTIME_DIR (the temporary folder without one).
    static QString defaultServerName();

    // Asks a running instance to add `paths` (absolute) to its list and show its window. True
    // only when one answered within the time; blocks the calling thread until then, so call it
    // before the event loop starts.
    static bool askRunningInstanceToOpen(const QString &serverName, const QStringList &paths = {},
                                         int timeoutMs = 5000);
    // Asks a running instance to grant or revoke an assistant's access to `folder`: none when no
    // instance answered, else whether it took effect. Blocks like askRunningInstanceToOpen().
    static std::optional<bool> askRunningInstanceToChange(const QString &serverName, FolderAccess change,
                                                          const QString &folder, int timeoutMs = 5000);

    // Who carries out grants and revokes; without one they are refused.
    void setFolderAccessHandler(FolderAccessHandler handler);

    // Starts listening for later starts. A socket left behind by an instance that is gone is
    // replaced; false when the socket cannot be created.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later start named files and folders to add, as absolute paths; showRequested follows.
    void openRequested(const QStringList &paths);
    // A later start asked for the main window.
    void showRequested();

private:
    // What one connection has sent so far.
    struct Request
    {
        // The paths named before "show", handed over when it arrives.
        QStringList paths;
        qint64 received = 0;
    };

    void answer();
    void serve(QLocalSocket &socket, Request &request);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    FolderAccessHandler m_folderAccess;
};
