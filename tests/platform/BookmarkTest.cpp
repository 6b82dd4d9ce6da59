/*
 * Checks that a folder bookmark stores both a path and the folder's identity. Resolving yields the
 * path, with a stale mark if another folder now stands there, and yields nothing if the folder is
 * missing or the bytes are not an intact bookmark.
 */
#include "BookmarkTest.h"

#include "Bookmark.h"
#include "FixtureTree.h"

#include <QDir>
#include <QTest>

void BookmarkTest::resolvesWhileTheFolderStays()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("kept"));
    // The added /./ shows that the path is normalised: resolving returns the plain folder.
    const std::optional<QByteArray> data = Bookmark::create(folder + QStringLiteral("/./"));
    QVERIFY(data);
    const std::optional<Bookmark::Resolution> resolution = Bookmark::resolve(*data);
    QVERIFY(resolution);
    QCOMPARE(resolution->path, folder);
    QCOMPARE(resolution->isStale, false);

    // Adding a file to the folder leaves the folder's own identity alone.
    FixtureTree::writeFile(folder, QStringLiteral("new.jpg"));
    QCOMPARE(Bookmark::resolve(*data)->isStale, false);
}

void BookmarkTest::goneFolderDoesNotResolve()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("gone"));
    const std::optional<QByteArray> data = Bookmark::create(folder);
    QVERIFY(data);
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(!Bookmark::resolve(*data));
    QVERIFY(!Bookmark::create(folder));
}

void BookmarkTest::replacedFolderIsStale()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("replaced"));
    const std::optional<QByteArray> data = Bookmark::create(folder);
    QVERIFY(data);
    // Renaming keeps the first folder in existence, so the new one at the same path cannot be
    // given its inode number.
    QVERIFY(QDir().rename(folder, folder + QStringLiteral("-moved")));
    QVERIFY(QDir().mkpath(folder));
    const std::optional<Bookmark::Resolution> resolution = Bookmark::resolve(*data);
    QVERIFY(resolution);
    QCOMPARE(resolution->path, folder);
    QCOMPARE(resolution->isStale, true);
}

void BookmarkTest::foreignDataDoesNotResolve_data()
{
    QTest::addColumn<QByteArray>("data");

    // Damaged rows start from a bookmark of an existing folder, so the damage alone can be what
    // makes resolving fail.
    const QByteArray valid = *Bookmark::create(QDir::tempPath());
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("text") << QByteArray("/home/user/Pictures");
    QTest::addRow("cut short") << valid.left(valid.size() - 3);
    // Extra bytes after a complete bookmark are refused, not ignored.
    QTest::addRow("trailing bytes") << valid + QByteArray("xx");
    QByteArray wrongMagic = valid;
    wrongMagic[0] = 'Z';
    QTest::addRow("wrong magic") << wrongMagic;
}

void BookmarkTest::foreignDataDoesNotResolve()
{
    QFETCH(QByteArray, data);
    QVERIFY(!Bookmark::resolve(data));
}
