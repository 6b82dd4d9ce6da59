/*
 * Builds small folder trees on disk, scans them and compares the resulting items, kind and
 * counters with what each tree should give. Nearly every test calls the blocking scanSync; the
 * last one runs the coroutine form to check that it agrees. Items are mostly compared through
 * their display paths, which are relative to the dropped folder, or just the file name when a file
 * is dropped itself. Since that comparison covers the whole list, it checks order and duplicates
 * as well as content.
 */
#include "FileScannerTest.h"

#include "FileScanner.h"
#include "FixtureTree.h"
#include "IntakeHelpers.h"
#include "SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

using IntakeHelpers::under;

namespace {

// Test tables hold kinds as ints; -1 stands for no kind.
std::optional<MediaKind> kindFromInt(int value)
{
    // A table cell cannot hold an absent kind directly, so a negative number becomes nullopt;
    // other values must come from int(MediaKind::...) for the cast to be valid.
    if (value < 0) {
        return std::nullopt;
    }
    return MediaKind(static_cast<MediaKind::Value>(value));
}

QStringList displayPaths(const ScanResult &result)
{
    return IntakeHelpers::displayPaths(result.items);
}

// The target is stored in the link as given, so a relative one is resolved from the folder that
// holds the link, not from the working directory.
void makeLink(const QString &target, const QString &linkPath)
{
    QVERIFY2(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(linkPath).constData()) == 0,
             qPrintable(linkPath));
}

} // namespace

void FileScannerTest::droppedFolderSkipsSettingsFiles()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg"), QStringLiteral("sub/b.png"),
                             QStringLiteral(".DS_Store"), QStringLiteral("sub/Thumbs.db"),
                             QStringLiteral("sub/desktop.ini"), QStringLiteral("sub/._b.png")});

    const ScanResult result = FileScanner::scanSync({root}, std::nullopt);

    // The extra parentheses keep the commas inside the braces from being read as separators
    // between macro arguments.
    QCOMPARE(displayPaths(result), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("sub/b.png")}));
    // Settings files are passed over without a trace: they add nothing to the ignored count,
    // unlike a text file.
    QCOMPARE(result.ignoredCount, 0);
    QCOMPARE(result.skippedOtherKind, 0);
    QCOMPARE(result.kind, std::optional<MediaKind>(MediaKind::photo));
}

void FileScannerTest::kindsAndCounts_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("existingKind");
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<int>("ignored");
    QTest::addColumn<int>("skippedPhotos");
    QTest::addColumn<int>("skippedVideos");
    QTest::addColumn<int>("skippedPDFs");

    // With no kind set beforehand, the first usable file decides it. Here p1.jpg comes first, so
    // the three photos become items and the two videos are counted as skipped. The second list
    // starts with v1.mp4 and gives two items and three skipped photos, although p1.jpg sorts
    // before v1.mp4, so drop order decides and not name order.
    const QStringList photoFirst{QStringLiteral("p1.jpg"), QStringLiteral("v1.mp4"), QStringLiteral("p2.png"),
                                 QStringLiteral("v2.mov"), QStringLiteral("p3.heic")};
    const QStringList videoFirst{QStringLiteral("v1.mp4"), QStringLiteral("p1.jpg"), QStringLiteral("p2.png"),
                                 QStringLiteral("v2.mov"), QStringLiteral("p3.heic")};
    QTest::addRow("photo met first") << photoFirst << -1 << int(MediaKind::photo) << 3 << 0 << 0 << 2 << 0;
    QTest::addRow("video met first") << videoFirst << -1 << int(MediaKind::video) << 2 << 0 << 3 << 0 << 0;
    // The session already holds PDFs, so doc.pdf becomes the one item, while notes.txt belongs to
    // no kind and counts as ignored, not as skipped.
    QTest::addRow("text and PDF onto a PDF session")
        << QStringList{QStringLiteral("notes.txt"), QStringLiteral("doc.pdf")} << int(MediaKind::pdf)
        << int(MediaKind::pdf) << 1 << 1 << 0 << 0 << 0;
    // A subtitle is neither an item nor ignored, and it does not settle the kind, which stays
    // unset.
    QTest::addRow("lone subtitle") << QStringList{QStringLiteral("movie.srt")} << -1 << -1 << 0 << 0 << 0 << 0
                                   << 0;
    QTest::addRow("subtitles in any case")
        << QStringList{QStringLiteral("a.ASS"), QStringLiteral("b.vtt"), QStringLiteral("c.Sub")} << -1 << -1
        << 0 << 0 << 0 << 0 << 0;
    // A name that ends in a dot has an empty extension, so both files count as ignored.
    QTest::addRow("no extension") << QStringList{QStringLiteral("README"), QStringLiteral("archive.")} << -1
                                  << -1 << 0 << 2 << 0 << 0 << 0;
    QTest::addRow("upper-case extensions") << QStringList{QStringLiteral("A.JPEG"), QStringLiteral("b.Tif")}
                                           << -1 << int(MediaKind::photo) << 2 << 0 << 0 << 0 << 0;
    // Nothing here fits the session, yet the result keeps the photo kind it was given: one video
    // and two PDFs are skipped, and the ignored count stays 0.
    QTest::addRow("other kinds onto a photo session")
        << QStringList{QStringLiteral("a.MPG"), QStringLiteral("b.Pdf"), QStringLiteral("c.pdf")}
        << int(MediaKind::photo) << int(MediaKind::photo) << 0 << 0 << 0 << 1 << 2;
    // Names are matched without regard to case, and the ._ prefix wins over a photo extension, so
    // ._photo.jpg neither becomes an item nor sets the kind.
    QTest::addRow("settings files dropped directly")
        << QStringList{QStringLiteral(".DS_Store"), QStringLiteral("THUMBS.DB"),
                       QStringLiteral("Desktop.ini"), QStringLiteral("._photo.jpg"),
                       QStringLiteral(".localized")}
        << -1 << -1 << 0 << 0 << 0 << 0 << 0;
}

void FileScannerTest::kindsAndCounts()
{
    QFETCH(QStringList, files);
    QFETCH(int, existingKind);
    QFETCH(int, expectedKind);
    QFETCH(int, itemCount);
    QFETCH(int, ignored);
    QFETCH(int, skippedPhotos);
    QFETCH(int, skippedVideos);
    QFETCH(int, skippedPDFs);

    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, files);

    const ScanResult result = FileScanner::scanSync(under(root, files), kindFromInt(existingKind));

    QCOMPARE(result.kind, kindFromInt(expectedKind));
    QCOMPARE(result.items.size(), itemCount);
    for (const MediaItem &item : result.items) {
        // Dereferencing is sound because rows that expect no kind also expect no items, and a
        // wrong item count has already ended the test above.
        QCOMPARE(item.kind, *kindFromInt(expectedKind));
        QVERIFY(item.status == ItemStatus::queued());
    }
    QCOMPARE(result.ignoredCount, ignored);
    QCOMPARE(result.skippedCounts.value(MediaKind::photo), skippedPhotos);
    QCOMPARE(result.skippedCounts.value(MediaKind::video), skippedVideos);
    QCOMPARE(result.skippedCounts.value(MediaKind::pdf), skippedPDFs);
    // The total has to agree with the counts per kind, so a file skipped under one kind must not
    // be added twice or left out.
    QCOMPARE(result.skippedOtherKind, skippedPhotos + skippedVideos + skippedPDFs);
}

void FileScannerTest::sameFileOnce_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");

    const QStringList both{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    QTest::addRow("same file twice") << QStringList{QStringLiteral("folder/a.jpg"),
                                                    QStringLiteral("folder/a.jpg")}
                                     << QStringList{QStringLiteral("a.jpg")};
    // The overlap must not matter in either order: a.jpg appears once whether its folder comes
    // before or after it, and b.jpg still arrives through the folder.
    QTest::addRow("folder, then a file inside it")
        << QStringList{QStringLiteral("folder"), QStringLiteral("folder/a.jpg")} << both;
    QTest::addRow("file, then its folder")
        << QStringList{QStringLiteral("folder/a.jpg"), QStringLiteral("folder")} << both;
    // All three spellings lead to the same folder; the last goes down into sub and back up, which
    // is why the fixture lists a sub entry.
    QTest::addRow("one folder in three spellings")
        << QStringList{QStringLiteral("folder"), QStringLiteral("folder/"), QStringLiteral("folder/./sub/..")}
        << both;
    // The text "folder" is also the start of "folder2", so comparing paths by prefix without the
    // separator would wrongly treat c.jpg as already covered.
    QTest::addRow("sibling folders whose names share a start")
        << QStringList{QStringLiteral("folder"), QStringLiteral("folder2")}
        << QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")};
}

void FileScannerTest::sameFileOnce()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);

    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("folder/a.jpg"), QStringLiteral("folder/b.jpg"),
                             QStringLiteral("folder/sub/"), QStringLiteral("folder2/c.jpg")});

    const ScanResult result = FileScanner::scanSync(under(root, dropped), std::nullopt);

    QCOMPARE(displayPaths(result), expected);
}

void FileScannerTest::depthLimit()
{
    // One photo on every level from the dropped folder down to 30 folders below it.
    const QString root = FixtureTree::freshFolder();
    // Grows by one folder per level: level 0 writes f0.jpg in the root, level 2 writes
    // l1/l2/f2.jpg.
    QString relative;
    for (int level = 0; level <= 30; ++level) {
        if (level > 0) {
            relative += QStringLiteral("l%1/").arg(level);
        }
        FixtureTree::writeFile(root, relative + QStringLiteral("f%1.jpg").arg(level));
    }

    const ScanResult result = FileScanner::scanSync({root}, std::nullopt);

    // Levels 0 to 23 make 24 photos, so the dropped folder plus 23 folders below it are walked and
    // f24.jpg to f30.jpg are left out.
    QCOMPARE(result.items.size(), 24);
    QStringList deepest;
    // Builds l1/l2/.../l23/f23.jpg, the deepest path that must still be found. The count alone
    // would not show which levels were kept.
    for (int level = 1; level <= 23; ++level) {
        deepest.append(QStringLiteral("l%1").arg(level));
    }
    deepest.append(QStringLiteral("f23.jpg"));
    QVERIFY(displayPaths(result).contains(deepest.join(u'/')));
    for (const MediaItem &item : result.items) {
        QVERIFY2(!item.displayPath.endsWith(QStringLiteral("f24.jpg")), qPrintable(item.displayPath));
    }
}

void FileScannerTest::finderOrder_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");

    // Digits compare as numbers, so img2 comes before img10; a plain text comparison would give
    // img1, img10, img2.
    QTest::addRow("numbers by value")
        << QStringList{QStringLiteral("img10.jpg"), QStringLiteral("img2.jpg"), QStringLiteral("img1.jpg")}
        << QStringList{QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg"), QStringLiteral("img10.jpg")};
    QTest::addRow("case ignored") << QStringList{QStringLiteral("b.jpg"), QStringLiteral("C.jpg"),
                                                 QStringLiteral("A.jpg")}
                                  << QStringList{QStringLiteral("A.jpg"), QStringLiteral("b.jpg"),
                                                 QStringLiteral("C.jpg")};
    // These names tie once case is ignored, so the sort has to be stable to leave them in drop
    // order.
    QTest::addRow("equal but for case keeps the given order")
        << QStringList{QStringLiteral("photo.jpg"), QStringLiteral("PHOTO.JPG"), QStringLiteral("Photo.jpg")}
        << QStringList{QStringLiteral("photo.jpg"), QStringLiteral("PHOTO.JPG"), QStringLiteral("Photo.jpg")};
    // The whole display path is compared, not just the file name: by name alone x.jpg, y.jpg and
    // z.jpg would give the same list, but set2 before set10 also needs numbers in folder names to
    // compare by value.
    QTest::addRow("folders in the path")
        << QStringList{QStringLiteral("z.jpg"), QStringLiteral("set10/y.jpg"), QStringLiteral("set2/x.jpg")}
        << QStringList{QStringLiteral("set2/x.jpg"), QStringLiteral("set10/y.jpg"), QStringLiteral("z.jpg")};
}

void FileScannerTest::finderOrder()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);

    // Each file sits in a folder of its own that is dropped whole, so the display path keeps
    // any folder of the relative path below that.
    const QString root = FixtureTree::freshFolder();
    QStringList paths;
    // Numbering the holder folders keeps names such as photo.jpg and PHOTO.JPG apart even on a
    // file system that ignores case. For example, set10/y.jpg at index 1 is written to
    // drop1/set10/y.jpg and shown as set10/y.jpg.
    for (int index = 0; index < dropped.size(); ++index) {
        const QString holder = QStringLiteral("drop%1").arg(index);
        FixtureTree::writeFile(root, holder + u'/' + dropped.at(index));
        paths.append(root + u'/' + holder);
    }

    const ScanResult result = FileScanner::scanSync(paths, std::nullopt);

    QCOMPARE(displayPaths(result), expected);
}

void FileScannerTest::sizesAndLocations()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::writeFile(root, QStringLiteral("folder/a.jpg"), QByteArray(1234, 'x'));
    FixtureTree::writeFile(root, QStringLiteral("folder/empty.png"), QByteArray());

    // The doubled slash and the /./ must be gone from the item paths checked below.
    const ScanResult result = FileScanner::scanSync({root + QStringLiteral("//folder/./")}, std::nullopt);

    QCOMPARE(result.items.size(), 2);
    QCOMPARE(result.items.at(0).url, root + QStringLiteral("/folder/a.jpg"));
    QCOMPARE(result.items.at(0).originalBytes, 1234);
    QCOMPARE(result.items.at(1).url, root + QStringLiteral("/folder/empty.png"));
    // An empty file still becomes an item, with a size of 0.
    QCOMPARE(result.items.at(1).originalBytes, 0);
    QVERIFY(result.items.at(0).id != result.items.at(1).id);
}

// A dot name is left out when the walk comes across it, and a hidden folder is not entered, so
// c.jpg is missing too. The same hidden photo dropped by itself is a deliberate choice and is
// taken.
void FileScannerTest::hiddenNamesOnlySkippedInListings()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("folder/.hidden.jpg"), QStringLiteral("folder/.cache/c.jpg"),
                             QStringLiteral("folder/shown.jpg")});

    QCOMPARE(displayPaths(FileScanner::scanSync({root + QStringLiteral("/folder")}, std::nullopt)),
             QStringList{QStringLiteral("shown.jpg")});
    QCOMPARE(
        displayPaths(FileScanner::scanSync({root + QStringLiteral("/folder/.hidden.jpg")}, std::nullopt)),
        QStringList{QStringLiteral(".hidden.jpg")});
}

void FileScannerTest::symlinkLoopWalkedOnce()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg"), QStringLiteral("sub/b.jpg")});
    // One link leads from sub back to the root and the other to sub itself. If the walk did not
    // recognise folders it had already visited, it would list the same photos again under longer
    // paths such as sub/up/a.jpg.
    makeLink(QStringLiteral(".."), root + QStringLiteral("/sub/up"));
    makeLink(QStringLiteral("."), root + QStringLiteral("/sub/here"));

    const ScanResult result = FileScanner::scanSync({root}, std::nullopt);

    QCOMPARE(displayPaths(result), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("sub/b.jpg")}));
}

void FileScannerTest::linkedFolderWalkedOnce()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("x/c.jpg")});
    makeLink(QStringLiteral("x"), root + QStringLiteral("/alias"));
    // A link to a file is a file of its own; only folders are recognised when met again.
    makeLink(QStringLiteral("x/c.jpg"), root + QStringLiteral("/link.jpg"));

    const ScanResult result = FileScanner::scanSync({root}, std::nullopt);

    // Two items and not three: c.jpg can be reached through x and through alias but counts once,
    // while link.jpg stands on its own.
    QCOMPARE(result.items.size(), 2);
    // Only the last part of the path is compared, so this check does not itself say which of the
    // two folder names the photo was found under.
    QCOMPARE(result.items.at(0).displayPath.section(u'/', -1), QStringLiteral("c.jpg"));
    QCOMPARE(result.items.at(1).url, root + QStringLiteral("/link.jpg"));
}

void FileScannerTest::droppedLinkToFolderIsWalked()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("real/a.jpg")});
    makeLink(root + QStringLiteral("/real"), root + QStringLiteral("/dropped"));

    const ScanResult result = FileScanner::scanSync({root + QStringLiteral("/dropped")}, std::nullopt);

    QCOMPARE(result.items.size(), 1);
    // The item keeps the path through the link the user dropped, not the resolved path under real.
    QCOMPARE(result.items.at(0).url, root + QStringLiteral("/dropped/a.jpg"));
    QCOMPARE(result.items.at(0).displayPath, QStringLiteral("a.jpg"));
}

void FileScannerTest::danglingLinkPassedOver()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("folder/kept.jpg")});
    // Both targets are absent, so the links exist but lead nowhere. Despite its photo extension,
    // gone.jpg must give no item and no ignored count.
    makeLink(QStringLiteral("vanished.jpg"), root + QStringLiteral("/folder/gone.jpg"));
    makeLink(QStringLiteral("vanished-folder"), root + QStringLiteral("/folder/gone-folder"));

    const ScanResult folder = FileScanner::scanSync({root + QStringLiteral("/folder")}, std::nullopt);
    QCOMPARE(displayPaths(folder), QStringList{QStringLiteral("kept.jpg")});
    QCOMPARE(folder.ignoredCount, 0);

    // The same holds when the broken link or a path that does not exist is dropped directly, and
    // the kind stays unset because no usable file was met.
    const ScanResult direct = FileScanner::scanSync(
        {root + QStringLiteral("/folder/gone.jpg"), root + QStringLiteral("/missing.png")}, std::nullopt);
    QVERIFY(direct.items.isEmpty());
    QCOMPARE(direct.ignoredCount, 0);
    QCOMPARE(direct.kind, std::nullopt);
}

void FileScannerTest::unreadableFolderPassedOver()
{
    // The superuser can read a folder whatever its mode, so the scan would find x.jpg and the test
    // would fail for no good reason.
    if (::geteuid() == 0) {
        QSKIP("Permissions do not keep the superuser out of a folder.");
    }
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("locked/x.jpg"), QStringLiteral("open.jpg")});
    const QByteArray locked = QFile::encodeName(root + QStringLiteral("/locked"));
    QCOMPARE(::chmod(locked.constData(), 0), 0);

    // The mode is restored right after the scan and before any comparison, because a failed
    // QCOMPARE returns at once and would leave a folder behind that cannot be listed.
    const ScanResult result = FileScanner::scanSync({root}, std::nullopt);
    ::chmod(locked.constData(), 0755);

    QCOMPARE(displayPaths(result), QStringList{QStringLiteral("open.jpg")});
    QCOMPARE(result.ignoredCount, 0);
}

void FileScannerTest::awkwardNames_data()
{
    QTest::addColumn<QString>("name");

    QTest::addRow("spaces") << QStringLiteral("summer  holiday .jpg");
    QTest::addRow("quotes") << QStringLiteral("say \"cheese\" it's.jpg");
    // The %20 is part of the name and must not be decoded into a space, nor any percent sign be
    // taken as a placeholder.
    QTest::addRow("percent") << QStringLiteral("100% sharp %20.jpg");
    QTest::addRow("leading dash") << QStringLiteral("-rf.jpg");
    QTest::addRow("line break") << QStringLiteral("two\nlines.jpg");
    QTest::addRow("non-Latin") << QStringLiteral("Фото 写真 ÿüñ.jpg");
    // These characters have meaning in shells and file patterns, but here they must be matched
    // literally.
    QTest::addRow("backslash and glob") << QStringLiteral("a\\b*?[c].jpg");
}

void FileScannerTest::awkwardNames()
{
    QFETCH(QString, name);

    const QString root = FixtureTree::freshFolder();
    FixtureTree::writeFile(root, QStringLiteral("in folder/") + name, "abc");

    // The name is scanned twice: first found by listing a folder, where the display path includes
    // "in folder/", then passed in directly, where only the name remains.
    const ScanResult inFolder = FileScanner::scanSync({root}, std::nullopt);
    QCOMPARE(displayPaths(inFolder), QStringList{QStringLiteral("in folder/") + name});
    QCOMPARE(inFolder.items.at(0).url, root + QStringLiteral("/in folder/") + name);
    QCOMPARE(inFolder.items.at(0).originalBytes, 3);

    const ScanResult direct =
        FileScanner::scanSync({root + QStringLiteral("/in folder/") + name}, std::nullopt);
    QCOMPARE(displayPaths(direct), QStringList{name});
}

void FileScannerTest::accessIsStoppedAfterScan()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg")});

    // a.jpg is reached twice, through its folder and on its own, so access opened for either path
    // has to be given back even though the file counts once.
    FileScanner::scanSync({root, root + QStringLiteral("/a.jpg")}, std::nullopt);

    QCOMPARE(SecurityScope::activeCount(root), 0);
    QCOMPARE(SecurityScope::activeCount(root + QStringLiteral("/a.jpg")), 0);
}

void FileScannerTest::asyncScanGivesTheSameResult()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("b.mov"), QStringLiteral("a.mp4"), QStringLiteral("c.jpg")});

    // The first file met sets the kind, so a video must be reached before c.jpg. The two videos
    // then come back in name order, and the photo is counted as skipped.
    const ScanResult result = QCoro::waitFor(FileScanner::scan({root}, std::nullopt));

    QCOMPARE(result.kind, std::optional<MediaKind>(MediaKind::video));
    QCOMPARE(displayPaths(result), (QStringList{QStringLiteral("a.mp4"), QStringLiteral("b.mov")}));
    QCOMPARE(result.skippedCounts.value(MediaKind::photo), 1);
}
