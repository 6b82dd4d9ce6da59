#pragma once

#include "PreferencesFile.h"

#include <QList>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <memory>

// The folders the user has allowed an assistant to read, kept as bookmarks in the preferences
// under "sourceFolderBookmarks" (most recent grant first) and held open while the application
// runs. After every operation each entry is an existing, listable directory and no two entries
// resolve to the same path. Lives on the main thread.
class SourceAccessStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList folderPaths READ folderPaths NOTIFY folderPathsChanged)

public:
    // Restores the granted folders from the stored bookmarks, dropping those that are gone. Kept in
    // memory only, the store starts with no folder granted.
    explicit SourceAccessStore(Persistence persistence = Persistence::preferencesFile,
                               QObject *parent = nullptr);
    // Ends the access held on every granted folder.
    ~SourceAccessStore() override;

    // Adds a folder at the front of the list (moving it there if it is already granted); true
    // when the folder is covered by the granted list afterwards. A failed grant changes nothing.
    bool grant(const QString &path);
    // Removes the folder whose resolved path equals that of `path` ("~" is expanded); true when
    // an entry was removed.
    Q_INVOKABLE bool revoke(const QString &path);

    // The granted folders' paths with symbolic links resolved, in list order: what the window
    // and the assistant tools show.
    QStringList folderPaths() const { return m_folderPaths; }
    // The granted folders as their bookmarks resolved them; the owner hands these to
    // SourcePathGate::contains.
    QStringList folders() const;

Q_SIGNALS:
    void folderPathsChanged();

private:
    struct Folder
    {
        QString path;
        bool accessStarted = false;
    };

    void restore();
    void releaseAll();
    void store(const QList<QByteArray> &bookmarks);

    // None when the store is kept in memory only.
    std::unique_ptr<QSettings> m_settings;
    // The bookmarks of a store kept in memory only.
    QList<QByteArray> m_memoryBookmarks;
    QList<Folder> m_folders;
    QStringList m_folderPaths;
};
