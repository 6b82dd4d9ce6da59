/*
 * Checks the rule that decides whether a path lies within a granted folder. The isInside table
 * compares pairs of path spellings that need not exist on disk. The contains table works on a real
 * folder tree with symbolic links and tests a path against a list of grants.
 */
#include "SourcePathGateTest.h"

#include "FixtureTree.h"
#include "SourcePathGate.h"

#include <QDir>
#include <QFile>
#include <QTest>

void SourcePathGateTest::isInside_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    QTest::addColumn<bool>("inside");

    QTest::addRow("below") << "/a/b/c"
                           << "/a/b" << true;
    QTest::addRow("equal") << "/a/b"
                           << "/a/b" << true;
    QTest::addRow("trailing slash on the path") << "/a/b/"
                                                << "/a/b" << true;
    QTest::addRow("trailing slash on the root") << "/a/b/c"
                                                << "/a/b/" << true;
    // As text "/a/bc" starts with "/a/b", so the comparison has to end at a whole path component.
    QTest::addRow("sibling sharing a prefix") << "/a/bc"
                                              << "/a/b" << false;
    QTest::addRow("parent") << "/a"
                            << "/a/b" << false;
    // Cleans to "/a/bc", which is outside. The next row cleans to "/a/b/d" and stays in.
    QTest::addRow("dot-dot climbs out") << "/a/b/../bc"
                                        << "/a/b" << false;
    QTest::addRow("dot-dot stays in") << "/a/b/c/../d"
                                      << "/a/b" << true;
    QTest::addRow("dot segments") << "/a/./b/./c"
                                  << "/a/b" << true;
    QTest::addRow("doubled slashes") << "/a//b//c"
                                     << "/a/b" << true;
    // "/" already ends in a slash. Appending another before comparing would give "//" and match
    // nothing.
    QTest::addRow("everything is inside the root folder") << "/a/b"
                                                          << "/" << true;
    QTest::addRow("the root folder itself") << "/"
                                            << "/" << true;
    // A leading tilde stands for the home folder, on the path side here and on the root side in
    // the next row.
    QTest::addRow("tilde path in the home folder") << "~/Pictures/x.jpg" << QDir::homePath() << true;
    QTest::addRow("tilde root") << QDir::homePath() + "/Pictures"
                                << "~/Pictures" << true;
    QTest::addRow("tilde alone") << "~" << QDir::homePath() << true;
    QTest::addRow("tilde elsewhere is literal") << "/a/~/b"
                                                << "/a/~" << true;
    // Case counts even where the file system itself would ignore it.
    QTest::addRow("case matters") << "/A/b/c"
                                  << "/a/b" << false;
    // An empty path or root gives false; it is not taken to mean the current folder or "/".
    QTest::addRow("empty path") << ""
                                << "/a" << false;
    QTest::addRow("empty root") << "/a"
                                << "" << false;
}

void SourcePathGateTest::isInside()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QFETCH(bool, inside);
    QCOMPARE(SourcePathGate::isInside(path, root), inside);
}

void SourcePathGateTest::contains_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("grants");
    QTest::addColumn<bool>("contained");

    // Relative names are made absolute inside the fixture tree by the test below.
    QTest::addRow("file in a grant") << "granted/photo.jpg" << QStringList{"other", "granted"} << true;
    QTest::addRow("the grant itself") << "granted" << QStringList{"granted"} << true;
    QTest::addRow("no grants") << "granted/photo.jpg" << QStringList{} << false;
    QTest::addRow("outside every grant") << "outside/photo.jpg" << QStringList{"granted", "other"} << false;
    // Only the place a link leads to counts, so this file is inside although its spelling is not.
    QTest::addRow("link from outside into a grant")
        << "link-to-granted/photo.jpg" << QStringList{"granted"} << true;
    // The reverse case: the spelling is inside the grant, but escape leads to the outside folder.
    QTest::addRow("link inside a grant pointing out")
        << "granted/escape/secret.txt" << QStringList{"granted"} << false;
    QTest::addRow("grant named through a link")
        << "granted/photo.jpg" << QStringList{"link-to-granted"} << true;
    // Canonicalising a missing file gives an empty string in Qt, so this row fails if the gate
    // relies on that alone.
    QTest::addRow("missing file in a grant") << "granted/not-yet.mov" << QStringList{"granted"} << true;
    QTest::addRow("dot-dot out of a grant")
        << "granted/../outside/photo.jpg" << QStringList{"granted"} << false;
}

void SourcePathGateTest::contains()
{
    QFETCH(QString, path);
    QFETCH(QStringList, grants);
    QFETCH(bool, contained);

    const QString root = FixtureTree::freshFolder(QStringLiteral("gate"));
    FixtureTree::make(root, {QStringLiteral("granted/photo.jpg"), QStringLiteral("outside/photo.jpg"),
                             QStringLiteral("outside/secret.txt"), QStringLiteral("other/")});
    // Both links hold absolute targets and are made after the tree, because the second one is
    // placed inside granted.
    QVERIFY(QFile::link(root + QStringLiteral("/granted"), root + QStringLiteral("/link-to-granted")));
    QVERIFY(QFile::link(root + QStringLiteral("/outside"), root + QStringLiteral("/granted/escape")));

    QStringList absoluteGrants;
    // For the row without grants the loop adds nothing, and contains must answer false for an
    // empty list.
    for (const QString &grant : grants) {
        absoluteGrants.append(root + QLatin1Char('/') + grant);
    }
    QCOMPARE(SourcePathGate::contains(root + QLatin1Char('/') + path, absoluteGrants), contained);
}
