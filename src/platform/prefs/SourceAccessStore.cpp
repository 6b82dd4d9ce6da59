/*
 * Turns a stored list of bookmarks into folders held open for reading, and keeps that list and the
 * open folders in step. Granting and revoking both rewrite the stored list and then run restore,
 * which gives up every held access, resolves the list afresh and rebuilds the entries and the
 * published paths. The list goes to the preferences when there is a settings object and to a
 * member otherwise, so both modes share one path.
 */
#include "SourceAccessStore.h"

#include "Bookmark.h"
#include "OutputIO.h"
#include "PreferencesFile.h"
#include "SandboxIO.h"
#include "SecurityScope.h"
#include "SourcePathGate.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <dirent.h>

namespace {

const QString kSourceFolderBookmarks = QStringLiteral("sourceFolderBookmarks");

// True when the path is a directory whose entries can be read right now; permission bits alone
// do not say that (ACLs, a vanished mount), so the folder is really opened.
bool isListableDirectory(const QString &path)
{
    if (!QFileInfo(path).isDir()) {
        return false;
    }
    DIR *handle = ::opendir(QFile::encodeName(path).constData());
    if (!handle) {
        return false;
    }
    ::closedir(handle);
    return true;
}

// The stored list, or an empty one when the key is absent or holds anything but a list of data.
QList<QByteArray> storedBookmarks(const QSettings &settings)
{
    const QVariant value = settings.value(kSourceFolderBookmarks);
    if (value.typeId() != QMetaType::QVariantList) {
        return {};
    }
    QList<QByteArray> bookmarks;
    for (const QVariant &entry : value.toList()) {
        // One entry of another type empties the whole result. restore then finds nothing stored
        // and nothing kept, so it writes nothing back and the value stays under its key until a
        // grant replaces it.
        if (entry.typeId() != QMetaType::QByteArray) {
            return {};
        }
        bookmarks.append(entry.toByteArray());
    }
    return bookmarks;
}

} // namespace

SourceAccessStore::SourceAccessStore(Persistence persistence, QObject *parent)
    : QObject(parent)
{
    if (persistence == Persistence::preferencesFile) {
        m_settings = PreferencesFile::open();
        restore();
    }
}

SourceAccessStore::~SourceAccessStore()
{
    releaseAll();
}

QStringList SourceAccessStore::folders() const
{
    QStringList paths;
    paths.reserve(m_folders.size());
    for (const Folder &folder : m_folders) {
        paths.append(folder.path);
    }
    return paths;
}

void SourceAccessStore::releaseAll()
{
    // Only accesses this store started are stopped. Clearing the list afterwards makes a second
    // call do nothing.
    for (const Folder &folder : std::as_const(m_folders)) {
        if (folder.accessStarted) {
            SecurityScope::stopAccessing(folder.path);
        }
    }
    m_folders.clear();
}

void SourceAccessStore::store(const QList<QByteArray> &bookmarks)
{
    if (!m_settings) {
        m_memoryBookmarks = bookmarks;
        return;
    }
    QVariantList list;
    list.reserve(bookmarks.size());
    for (const QByteArray &bookmark : bookmarks) {
        list.append(bookmark);
    }
    m_settings->setValue(kSourceFolderBookmarks, list);
    PreferencesFile::sync(*m_settings);
}

void SourceAccessStore::restore()
{
    releaseAll();
    const QList<QByteArray> stored = m_settings ? storedBookmarks(*m_settings) : m_memoryBookmarks;
    const bool sandboxed = SandboxIO::isSandboxed();

    QList<QByteArray> kept;
    QSet<QString> seenPaths;
    QStringList paths;
    bool replacedStale = false;
    for (const QByteArray &bookmark : stored) {
        // Without a security scope there is only one way to resolve a bookmark.
        const std::optional<Bookmark::Resolution> resolution = Bookmark::resolve(bookmark);
        if (!resolution) {
            continue;
        }
        const bool started = SecurityScope::startAccessing(resolution->path);
        // Inside the sandbox a folder without access is useless; outside it a failed start is no
        // obstacle, and the listing test below decides alone.
        if (sandboxed && !started) {
            continue;
        }
        // A rejected folder never reaches m_folders, so releaseAll could not end its access later;
        // it has to be given back here.
        const auto dropAccess = [&] {
            if (started) {
                SecurityScope::stopAccessing(resolution->path);
            }
        };
        if (!isListableDirectory(resolution->path)) {
            dropAccess();
            continue;
        }
        const QString resolvedPath = SourcePathGate::resolved(resolution->path);
        if (seenPaths.contains(resolvedPath)) {
            dropAccess();
            continue;
        }
        seenPaths.insert(resolvedPath);

        QByteArray keptBookmark = bookmark;
        // If no fresh bookmark can be made, the stale one is kept, since it did resolve this time.
        if (resolution->isStale) {
            if (const std::optional<QByteArray> fresh = Bookmark::create(resolution->path)) {
                keptBookmark = *fresh;
                replacedStale = true;
            }
        }
        kept.append(keptBookmark);
        // The entry keeps the path exactly as the access was started on it, because stopping uses
        // the same path; the link-free form goes to the published list.
        m_folders.append(Folder{resolution->path, started});
        paths.append(resolvedPath);
    }

    if (m_folderPaths != paths) {
        m_folderPaths = paths;
        Q_EMIT folderPathsChanged();
    }
    // With three bookmarks stored and one folder unreachable, two are kept and the shorter list is
    // written back, so that folder is forgotten rather than tried again at the next launch.
    if (replacedStale || kept.size() != stored.size()) {
        store(kept);
    }
}

bool SourceAccessStore::grant(const QString &path)
{
    const QString folder = SourcePathGate::standardized(path);
    if (folder.isEmpty()) {
        return false;
    }
    // This access serves the listing test and the making of the bookmark. restore starts its own
    // for the entry it keeps, so this one is given back at the end whether or not the grant
    // succeeded.
    const bool started = SecurityScope::startAccessing(folder);
    bool covered = false;
    std::optional<QByteArray> bookmark;
    if (isListableDirectory(folder)) {
        bookmark = Bookmark::create(folder);
    }
    if (bookmark) {
        // The new folder goes first and an older entry with the same resolved path is skipped
        // below: with A and B granted, granting B again gives B, A.
        QList<QByteArray> bookmarks{*bookmark};
        QSet<QString> taken{SourcePathGate::resolved(folder)};
        for (const Folder &entry : std::as_const(m_folders)) {
            const QString resolvedPath = SourcePathGate::resolved(entry.path);
            if (taken.contains(resolvedPath)) {
                continue;
            }
            taken.insert(resolvedPath);
            if (const std::optional<QByteArray> fresh = Bookmark::create(entry.path)) {
                bookmarks.append(*fresh);
            }
        }
        store(bookmarks);
        restore();
        // Success is read from the rebuilt list, as restore may have dropped the new folder.
        covered = SourcePathGate::contains(folder, folders());
    }
    if (started) {
        SecurityScope::stopAccessing(folder);
    }
    return covered;
}

bool SourceAccessStore::revoke(const QString &path)
{
    const QString target = SourcePathGate::resolved(path);
    QStringList keptPaths;
    for (const Folder &entry : std::as_const(m_folders)) {
        if (SourcePathGate::resolved(entry.path) != target) {
            keptPaths.append(entry.path);
        }
    }
    if (target.isEmpty() || keptPaths.size() == m_folders.size()) {
        return false;
    }
    // Bookmarks are made while the folders are still held open; restore, which closes them, must
    // come after and reads what store has just written.
    QList<QByteArray> bookmarks;
    for (const QString &kept : std::as_const(keptPaths)) {
        if (const std::optional<QByteArray> fresh = Bookmark::create(kept)) {
            bookmarks.append(*fresh);
        }
    }
    store(bookmarks);
    restore();
    return true;
}
