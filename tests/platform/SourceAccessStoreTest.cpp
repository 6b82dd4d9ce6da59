/*
 * Checks the list of granted source folders against real folders on disk. Tests grant and revoke
 * folders on a SourceAccessStore, then compare four views of the result: the paths the store
 * reports, its change signal, the bookmark list in the preferences and the number of security
 * scopes held per folder. Building a second store on the same preferences plays the part of a
 * restart. Some tests seed the preferences by hand first, to see how a damaged or outdated list is
 * loaded and rewritten.
 */
#include "SourceAccessStoreTest.h"

#include "Bookmark.h"
#include "FixtureTree.h"
#include "PreferencesTestSupport.h"
#include "SecurityScope.h"
#include "SourceAccessStore.h"
#include "SourcePathGate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <unistd.h>

using namespace PreferencesTestSupport;

namespace {

// Used both to seed a list and to read it back. If it differed from the key the store uses,
// storedList() would come back empty.
const QString kKey = QStringLiteral("sourceFolderBookmarks");

// Resolves links and dot segments. Qt returns an empty string for a path that does not exist, so
// call this only while the folder is there.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

// Reads the preferences instead of asking the store, so a test sees what was really written. A
// value that is no list converts to an empty one.
QVariantList storedList()
{
    return reader()->value(kKey).toList();
}

} // namespace

// Qt Test calls this before every test function and every data row, so no grant carries over from
// one to the next.
void SourceAccessStoreTest::init()
{
    removeFile();
}

void SourceAccessStoreTest::grantsSurviveRestartNewestFirst()
{
    const QString first = FixtureTree::freshFolder(QStringLiteral("first"));
    const QString second = FixtureTree::freshFolder(QStringLiteral("second"));
    {
        // The inner block destroys this store before the next one is built, so the second can
        // learn of the folders only from the preferences.
        SourceAccessStore store;
        QCOMPARE(store.folderPaths(), QStringList());
        QSignalSpy spy(&store, &SourceAccessStore::folderPathsChanged);
        QVERIFY(store.grant(first));
        // The extra slash must not become part of the entry: folders() is compared with the plain
        // path below.
        QVERIFY(store.grant(second + QStringLiteral("/")));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(store.folderPaths(), (QStringList{canonical(second), canonical(first)}));
        QCOMPARE(store.folders(), (QStringList{second, first}));
        // Octal mode: the owner may read and write, nobody else has access.
        QCOMPARE(fileMode(), 0600);
    }
    SourceAccessStore relaunched;
    QCOMPARE(relaunched.folderPaths(), (QStringList{canonical(second), canonical(first)}));
    QCOMPARE(storedList().size(), 2);
}

// Both rows expect the same outcome, since a folder is recognised by its resolved path and not by
// the spelling it was granted under.
void SourceAccessStoreTest::grantingAgainMovesToFront_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::addRow("the same path") << false;
    QTest::addRow("a symbolic link to it") << true;
}

void SourceAccessStoreTest::grantingAgainMovesToFront()
{
    QFETCH(bool, throughLink);
    const QString first = FixtureTree::freshFolder(QStringLiteral("first"));
    const QString second = FixtureTree::freshFolder(QStringLiteral("second"));
    QString again = first;
    if (throughLink) {
        // The link gets a folder of its own, so it lies in neither of the granted folders.
        again = FixtureTree::freshFolder(QStringLiteral("links")) + QStringLiteral("/first-link");
        QVERIFY(QFile::link(first, again));
    }

    SourceAccessStore store;
    QVERIFY(store.grant(first));
    QVERIFY(store.grant(second));
    QVERIFY(store.grant(again));
    // After two grants the order is second, first. The third grant moves first to the front and
    // adds no third entry.
    QCOMPARE(store.folderPaths(), (QStringList{canonical(first), canonical(second)}));
    QCOMPARE(storedList().size(), 2);

    // The earlier store is still alive here, so the new order must have been written at the time
    // of the grant, not on destruction.
    SourceAccessStore relaunched;
    QCOMPARE(relaunched.folderPaths(), (QStringList{canonical(first), canonical(second)}));
}

void SourceAccessStoreTest::grantingWhatIsNoFolderChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addRow("a regular file") << "file";
    QTest::addRow("a missing path") << "missing";
    QTest::addRow("a link to a file") << "link";
    QTest::addRow("an empty path") << "empty";
}

void SourceAccessStoreTest::grantingWhatIsNoFolderChangesNothing()
{
    QFETCH(QString, kind);
    const QString root = FixtureTree::freshFolder(QStringLiteral("root"));
    const QString granted = FixtureTree::freshFolder(QStringLiteral("granted"));
    const QString file = FixtureTree::writeFile(root, QStringLiteral("photo.jpg"));
    // No branch below handles "empty", so for that row the target stays a null string.
    QString target;
    if (kind == QLatin1String("file")) {
        target = file;
    } else if (kind == QLatin1String("missing")) {
        target = root + QStringLiteral("/gone");
    } else if (kind == QLatin1String("link")) {
        target = root + QStringLiteral("/photo-link");
        QVERIFY(QFile::link(file, target));
    }

    SourceAccessStore store;
    // With one valid grant in place, "changes nothing" is tested on a list that has something to
    // lose.
    QVERIFY(store.grant(granted));
    const QVariantList before = storedList();
    // Created after the valid grant, so that the signal from that grant is not counted.
    QSignalSpy spy(&store, &SourceAccessStore::folderPathsChanged);

    QVERIFY(!store.grant(target));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(store.folderPaths(), QStringList{canonical(granted)});
    QCOMPARE(storedList(), before);
    // A refused grant must not leave access open behind it.
    QCOMPARE(SecurityScope::activeCount(SourcePathGate::standardized(target)), 0);
}

void SourceAccessStoreTest::grantingAFolderInsideAGrantKeepsBoth()
{
    const QString outer = FixtureTree::freshFolder(QStringLiteral("outer"));
    const QString inner = outer + QStringLiteral("/inner");
    QVERIFY(QDir().mkpath(inner));

    SourceAccessStore store;
    QVERIFY(store.grant(outer));
    QVERIFY(store.grant(inner));
    QCOMPARE(store.folderPaths(), (QStringList{canonical(inner), canonical(outer)}));
    // The clip is never created: containment has to hold for a file that does not exist yet.
    QVERIFY(SourcePathGate::contains(inner + QStringLiteral("/clip.mov"), store.folders()));
}

void SourceAccessStoreTest::revokeNotInListChangesNothing()
{
    const QString granted = FixtureTree::freshFolder(QStringLiteral("granted"));
    const QString other = FixtureTree::freshFolder(QStringLiteral("other"));
    SourceAccessStore store;
    QVERIFY(store.grant(granted));
    const QVariantList before = storedList();
    QSignalSpy spy(&store, &SourceAccessStore::folderPathsChanged);

    QVERIFY(!store.revoke(other));
    // A path below a grant is not itself a grant, so revoking it must not take the outer folder
    // away.
    QVERIFY(!store.revoke(granted + QStringLiteral("/inside")));
    QVERIFY(!store.revoke(QString()));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(storedList(), before);
    QCOMPARE(store.folderPaths(), QStringList{canonical(granted)});
}

// Each row names one folder in two spellings. The paths are only composed here; the test body
// creates the folder and the link.
void SourceAccessStoreTest::revokeMatchesTheResolvedPath_data()
{
    QTest::addColumn<QString>("grantPath");
    QTest::addColumn<QString>("revokePath");

    const QString home = QDir::homePath();
    QTest::addRow("tilde path") << home + QStringLiteral("/Pictures") << QStringLiteral("~/Pictures");
    QTest::addRow("tilde path with trailing slash")
        << home + QStringLiteral("/Pictures") << QStringLiteral("~/Pictures/");
    QTest::addRow("granted through a link, revoked by the real path")
        << home + QStringLiteral("/Pictures-link") << home + QStringLiteral("/Pictures");
    QTest::addRow("granted by the real path, revoked through a link")
        << home + QStringLiteral("/Pictures") << home + QStringLiteral("/Pictures-link/");
    QTest::addRow("uncleaned path") << home + QStringLiteral("/Pictures")
                                    << home + QStringLiteral("/Music/../Pictures/.");
}

void SourceAccessStoreTest::revokeMatchesTheResolvedPath()
{
    QFETCH(QString, grantPath);
    QFETCH(QString, revokePath);
    const QString home = QDir::homePath();
    const QString pictures = home + QStringLiteral("/Pictures");
    const QString other = FixtureTree::freshFolder(QStringLiteral("other"));
    // mkpath also succeeds when the folder exists, which it does from the second row on.
    QVERIFY(QDir().mkpath(pictures));
    // QFile::link fails if the link name is taken, so a link left by an earlier row goes first. On
    // the first row there is nothing to remove, hence the ignored result.
    QFile::remove(home + QStringLiteral("/Pictures-link"));
    QVERIFY(QFile::link(pictures, home + QStringLiteral("/Pictures-link")));

    SourceAccessStore store;
    QVERIFY(store.grant(grantPath));
    QVERIFY(store.grant(other));
    QVERIFY(store.revoke(revokePath));
    // The other folder shows that revoke took out the matching entry alone.
    QCOMPARE(store.folderPaths(), QStringList{canonical(other)});
    QCOMPARE(storedList().size(), 1);
}

void SourceAccessStoreTest::deletedFolderDisappearsAtRestart()
{
    const QString kept = FixtureTree::freshFolder(QStringLiteral("kept"));
    const QString deleted = FixtureTree::freshFolder(QStringLiteral("deleted"));
    {
        SourceAccessStore store;
        QVERIFY(store.grant(kept));
        QVERIFY(store.grant(deleted));
        QCOMPARE(storedList().size(), 2);
    }
    // Deleted while no store is alive, so the loss can be noticed only when the next store loads
    // its list.
    QVERIFY(QDir(deleted).removeRecursively());

    SourceAccessStore relaunched;
    QCOMPARE(relaunched.folderPaths(), QStringList{canonical(kept)});
    // The entry is dropped from the preferences too, not merely hidden: two bookmarks become one.
    QCOMPARE(storedList().size(), 1);
    QCOMPARE(SecurityScope::activeCount(deleted), 0);
}

void SourceAccessStoreTest::unreadableFolderIsDropped()
{
    // Permission bits do not stop the superuser, so the locked folder would load normally and the
    // checks below would fail.
    if (::geteuid() == 0) {
        QSKIP("The superuser can list any folder.");
    }
    const QString kept = FixtureTree::freshFolder(QStringLiteral("kept"));
    const QString locked = FixtureTree::freshFolder(QStringLiteral("locked"));
    {
        SourceAccessStore store;
        QVERIFY(store.grant(kept));
        QVERIFY(store.grant(locked));
    }
    // Without read and execute permission the folder still exists but can be neither listed nor
    // entered.
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner));

    SourceAccessStore relaunched;
    QCOMPARE(relaunched.folderPaths(), QStringList{canonical(kept)});
    QCOMPARE(storedList().size(), 1);
    QCOMPARE(SecurityScope::activeCount(locked), 0);
    // Nor can it be granted while it cannot be listed.
    QVERIFY(!relaunched.grant(locked));
    // Gives the owner full access again, so that the folder can be listed and removed later.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void SourceAccessStoreTest::duplicateAndStaleBookmarksAreRewritten()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("folder"));
    const QString link = FixtureTree::freshFolder(QStringLiteral("links")) + QStringLiteral("/folder-link");
    const QString replaced = FixtureTree::freshFolder(QStringLiteral("replaced"));
    QVERIFY(QFile::link(folder, link));
    // Taken before the swap below: the original folder is renamed away and a new one made at its
    // path, which leaves this bookmark outdated.
    const QByteArray staleBookmark = *Bookmark::create(replaced);
    QVERIFY(QDir().rename(replaced, replaced + QStringLiteral("-old")));
    QVERIFY(QDir().mkpath(replaced));
    // Three entries for two folders: the first two lead to the same place, one directly and one
    // through the link.
    seed({{kKey, QVariantList{*Bookmark::create(folder), *Bookmark::create(link), staleBookmark}}});

    SourceAccessStore store;
    QCOMPARE(store.folderPaths(), (QStringList{canonical(folder), canonical(replaced)}));
    const QVariantList stored = storedList();
    QCOMPARE(stored.size(), 2);
    // The outdated bookmark must have been replaced by a fresh one, not just accepted again.
    QVERIFY(stored.at(1).toByteArray() != staleBookmark);
    QCOMPARE(Bookmark::resolve(stored.at(1).toByteArray())->isStale, false);
}

void SourceAccessStoreTest::garbageListLoadsEmpty()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("folder"));
    // A value of the wrong type counts as an empty list and must not stop later grants from being
    // stored.
    seed({{kKey, QStringLiteral("not a list")}});
    {
        SourceAccessStore store;
        QCOMPARE(store.folderPaths(), QStringList());
        QVERIFY(store.grant(folder));
        QCOMPARE(store.folderPaths(), QStringList{canonical(folder)});
    }
    // One undecodable entry, one empty and one good: loading keeps the good one and rewrites the
    // list from three entries to one.
    seed({{kKey, QVariantList{QByteArray("junk"), QByteArray(), *Bookmark::create(folder)}}});
    SourceAccessStore store;
    QCOMPARE(store.folderPaths(), QStringList{canonical(folder)});
    QCOMPARE(storedList().size(), 1);
}

void SourceAccessStoreTest::accessIsHeldOnlyForListedFolders()
{
    const QString first = FixtureTree::freshFolder(QStringLiteral("first"));
    const QString second = FixtureTree::freshFolder(QStringLiteral("second"));
    {
        SourceAccessStore store;
        QVERIFY(store.grant(first));
        QVERIFY(store.grant(second));
        // Granting first again must not open a second scope. If the count rose to 2, the single
        // revoke below would leave access open.
        QVERIFY(store.grant(first));
        QCOMPARE(SecurityScope::activeCount(first), 1);
        QCOMPARE(SecurityScope::activeCount(second), 1);
        QVERIFY(store.revoke(first));
        QCOMPARE(SecurityScope::activeCount(first), 0);
        QCOMPARE(SecurityScope::activeCount(second), 1);
    }
    // Destroying the store releases the scopes it still held.
    QCOMPARE(SecurityScope::activeCount(second), 0);
}
