/*
 * Checks how OutputNaming turns an input's name and place into output paths. Most tests are table
 * driven: a _data slot adds rows of inputs and expected text, and the slot of the same name runs
 * once per row. Tests that touch the disk take a fresh folder from FixtureTree, create the files
 * that should be in the way, call one naming function and compare the path after adding or
 * stripping the fresh folder. The tables can therefore hold short fixed names, although the real
 * folder is only known at run time.
 */
#include "OutputNamingTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "OutputNaming.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

// Sets just the two fields that these tests vary; the rest of the item keeps its defaults. The url
// is given as a plain file path here, while displayPath carries the folders that a drop brought
// along.
MediaItem itemAt(const QString &url, const QString &displayPath)
{
    MediaItem item;
    item.url = url;
    item.displayPath = displayPath;
    return item;
}

// Strips the run's own folder so results can be compared with fixed table text, keeping the order.
// With folder /x/out, the path /x/out/Letters/2024/Scan-1.gif becomes Letters/2024/Scan-1.gif.
QStringList relativeTo(const QString &folder, const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths) {
        names.append(QDir(folder).relativeFilePath(path));
    }
    return names;
}

} // namespace

void OutputNamingTest::sanitizedBaseName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // Leading spaces and dots go together, and so does the space at the end, so the result is not
    // a hidden file on Linux.
    QTest::addRow("spaces and dots before hidden")
        << QStringLiteral("  ..hidden ") << QStringLiteral("hidden");
    // Nothing is left once the dots are stripped, so the fixed fallback name is used, as for an
    // empty name.
    QTest::addRow("three dots") << QStringLiteral("...") << QStringLiteral("converted");
    QTest::addRow("empty") << QString() << QStringLiteral("converted");
    QTest::addRow("line breaks and tabs")
        << QStringLiteral("\n\tReport 2024\r\n") << QStringLiteral("Report 2024");
    // Only the leading dot goes; a dot between other characters stays.
    QTest::addRow("inner dots kept") << QStringLiteral(".a.b") << QStringLiteral("a.b");
    QTest::addRow("non-Latin") << QStringLiteral(" Отпуск ") << QStringLiteral("Отпуск");
}

void OutputNamingTest::sanitizedBaseName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(OutputNaming::sanitizedBaseName(name), expected);
}

void OutputNamingTest::pathExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("base");

    QTest::addRow("plain") << QStringLiteral("a.jpg") << QStringLiteral("jpg") << QStringLiteral("a");
    QTest::addRow("case kept") << QStringLiteral("IMG_1.JPG") << QStringLiteral("JPG")
                               << QStringLiteral("IMG_1");
    QTest::addRow("only the last") << QStringLiteral("a.tar.gz") << QStringLiteral("gz")
                                   << QStringLiteral("a.tar");
    QTest::addRow("none") << QStringLiteral("notes") << QString() << QStringLiteral("notes");
    // A dot at the very start does not begin an extension, so the whole name counts as the base.
    QTest::addRow("dot file") << QStringLiteral(".profile") << QString() << QStringLiteral(".profile");
    // Nothing follows the dot, so there is no extension, and the base keeps the dot instead of
    // losing a character.
    QTest::addRow("trailing dot") << QStringLiteral("draft.") << QString() << QStringLiteral("draft.");
}

void OutputNamingTest::pathExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, base);
    // Both functions are checked on the same row because they must split a name at the same dot:
    // a.tar.gz gives gz and a.tar.
    QCOMPARE(OutputNaming::pathExtension(name), extension);
    QCOMPARE(OutputNaming::deletingPathExtension(name), base);
}

// The expected folder is relative to the fresh base folder: "source" holds the original and "root"
// is the chosen output folder.
void OutputNamingTest::destinationFolder_data()
{
    QTest::addColumn<QString>("displayPath");
    QTest::addColumn<bool>("withRoot");
    QTest::addColumn<QString>("expected");

    QTest::addRow("next to the original")
        << QStringLiteral("Holiday/Day 1/a.jpg") << false << QStringLiteral("source/Holiday/Day 1");
    // A display path without folders adds nothing below the root.
    QTest::addRow("file dropped alone") << QStringLiteral("a.jpg") << true << QStringLiteral("root");
    QTest::addRow("relative folders rebuilt")
        << QStringLiteral("Holiday/Day 1/a.jpg") << true << QStringLiteral("root/Holiday/Day 1");
    QTest::addRow("non-Latin folders")
        << QStringLiteral("写真/夏/a.jpg") << true << QStringLiteral("root/写真/夏");
}

void OutputNamingTest::destinationFolder()
{
    QFETCH(QString, displayPath);
    QFETCH(bool, withRoot);
    QFETCH(QString, expected);

    const QString base = FixtureTree::freshFolder();
    const QString original = FixtureTree::writeFile(base, QStringLiteral("source/") + displayPath);
    // The root is only named here and not created, so the isDir check below shows that the call
    // itself made the root and the folders under it.
    const std::optional<QString> root =
        withRoot ? std::optional<QString>(base + QStringLiteral("/root")) : std::nullopt;

    const QString folder = OutputNaming::destinationFolder(itemAt(original, displayPath), root);

    QCOMPARE(folder, base + u'/' + expected);
    QVERIFY(QFileInfo(folder).isDir());
}

// Counterpart of destinationFolder for callers that only want to know the path: the same folder is
// worked out, but the disk stays untouched.
void OutputNamingTest::destinationFolderPathCreatesNothing()
{
    const QString base = FixtureTree::freshFolder();
    const QString original = FixtureTree::writeFile(base, QStringLiteral("source/Holiday/a.jpg"));
    const QString root = base + QStringLiteral("/root");

    QCOMPARE(OutputNaming::destinationFolderPath(itemAt(original, QStringLiteral("Holiday/a.jpg")), root),
             root + QStringLiteral("/Holiday"));
    // Even the root must still be missing, not just the Holiday folder inside it.
    QVERIFY(!QFileInfo::exists(root));
    QCOMPARE(
        OutputNaming::destinationFolderPath(itemAt(original, QStringLiteral("Holiday/a.jpg")), std::nullopt),
        base + QStringLiteral("/source/Holiday"));
}

// These rows are plain text and none of the files is created, so the results come from comparing
// the paths alone. A number is added only when the output would have the very path of its
// original.
void OutputNamingTest::firstOutputPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("original");
    QTest::addColumn<QString>("expected");

    QTest::addRow("another type beside the original") << "/p"
                                                      << "a.webp"
                                                      << "/p/a.jpg"
                                                      << "/p/a.webp";
    QTest::addRow("the same type beside the original") << "/p"
                                                       << "a.jpg"
                                                       << "/p/a.jpg"
                                                       << "/p/a-1.jpg";
    // The names are equal but the folders differ, so the original is not in the way and no number
    // is needed.
    QTest::addRow("the same type in an output folder") << "/out"
                                                       << "a.jpg"
                                                       << "/p/a.jpg"
                                                       << "/out/a.jpg";
    QTest::addRow("a name without an extension") << "/p"
                                                 << "notes"
                                                 << "/p/notes"
                                                 << "/p/notes-1";
    // The comparison respects case: /p/a.jpg and /p/a.JPG are two files, so the name stays as
    // preferred.
    QTest::addRow("another case is another file on Linux") << "/p"
                                                           << "a.jpg"
                                                           << "/p/a.JPG"
                                                           << "/p/a.jpg";
    // The folder is tidied before the comparison: /p/./q/ becomes /p/q, so a.png turns out to be
    // the original itself and becomes a-1.png. Comparing the raw text would miss that.
    QTest::addRow("a folder written another way") << "/p/./q/"
                                                  << "a.png"
                                                  << "/p/q/a.png"
                                                  << "/p/q/a-1.png";
}

void OutputNamingTest::firstOutputPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, preferred);
    QFETCH(QString, original);
    QFETCH(QString, expected);
    QCOMPARE(OutputNaming::firstOutputPath(folder, preferred, original), expected);
}

// A plain file serves as the root, so no folder can be created below it. The call must still
// return the path it would have used and not throw; the later write is where the failure shows.
void OutputNamingTest::destinationFolderThatCannotBeMadeIsLeftToTheWrite()
{
    const QString base = FixtureTree::freshFolder();
    const QString blocker = FixtureTree::writeFile(base, QStringLiteral("not-a-folder"));

    const QString folder = OutputNaming::destinationFolder(
        itemAt(base + QStringLiteral("/a.jpg"), QStringLiteral("Sub/a.jpg")), blocker);

    QCOMPARE(folder, blocker + QStringLiteral("/Sub"));
    QVERIFY(!QFileInfo::exists(folder));
}

// The existing names are created on disk, while the reserved ones are only passed to the call. A
// name is free when it is in neither group.
void OutputNamingTest::uniqueURL_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("reserved");
    QTest::addColumn<QString>("preferred");
    QTest::addColumn<QString>("expected");

    const QStringList none;
    QTest::addRow("free name") << none << none << QStringLiteral("a.jpg") << QStringLiteral("a.jpg");
    // Numbers are tried upward from 1: a.jpg and a-1.jpg are taken, so a-2.jpg is the first free
    // name.
    QTest::addRow("two taken") << QStringList{QStringLiteral("a.jpg"), QStringLiteral("a-1.jpg")} << none
                               << QStringLiteral("a.jpg") << QStringLiteral("a-2.jpg");
    QTest::addRow("no extension") << QStringList{QStringLiteral("notes")} << none << QStringLiteral("notes")
                                  << QStringLiteral("notes-1");
    QTest::addRow("reserved, not on disk") << none << QStringList{QStringLiteral("a.jpg")}
                                           << QStringLiteral("a.jpg") << QStringLiteral("a-1.jpg");
    // Both sources count in one search: the disk blocks a.jpg, the reservation blocks a-1.jpg, and
    // a-2.jpg is left.
    QTest::addRow("reserved and on disk")
        << QStringList{QStringLiteral("a.jpg")} << QStringList{QStringLiteral("a-1.jpg")}
        << QStringLiteral("a.jpg") << QStringLiteral("a-2.jpg");
    // The slash at the end makes the fixture a folder. A folder blocks a name just as a file does.
    QTest::addRow("a folder takes the name") << QStringList{QStringLiteral("a.jpg/")} << none
                                             << QStringLiteral("a.jpg") << QStringLiteral("a-1.jpg");
    // The number goes before the last extension only, in line with pathExtension, so the result is
    // a.tar-1.gz and not a-1.tar.gz.
    QTest::addRow("only the last extension") << QStringList{QStringLiteral("a.tar.gz")} << none
                                             << QStringLiteral("a.tar.gz") << QStringLiteral("a.tar-1.gz");
    QTest::addRow("spaces, quotes and percent")
        << QStringList{QStringLiteral("my \"best\" 100% shot.jpg")} << none
        << QStringLiteral("my \"best\" 100% shot.jpg") << QStringLiteral("my \"best\" 100% shot-1.jpg");
    QTest::addRow("single quotes") << QStringList{QStringLiteral("it's.png")} << none
                                   << QStringLiteral("it's.png") << QStringLiteral("it's-1.png");
    QTest::addRow("leading dash") << QStringList{QStringLiteral("-rf.png")} << none
                                  << QStringLiteral("-rf.png") << QStringLiteral("-rf-1.png");
    QTest::addRow("non-Latin") << QStringList{QStringLiteral("Фото отпуск.jpg"),
                                              QStringLiteral("Фото отпуск-1.jpg")}
                               << none << QStringLiteral("Фото отпуск.jpg")
                               << QStringLiteral("Фото отпуск-2.jpg");
    QTest::addRow("CJK") << QStringList{QStringLiteral("写真.heic")} << none << QStringLiteral("写真.heic")
                         << QStringLiteral("写真-1.heic");
}

void OutputNamingTest::uniqueURL()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, reserved);
    QFETCH(QString, preferred);
    QFETCH(QString, expected);

    const QString folder = FixtureTree::freshFolder();
    FixtureTree::make(folder, existing);
    // Reservations are matched as full paths, so each reserved name is joined to the fresh folder
    // first. Bare names would never match, and the reserved rows would fail.
    QSet<QString> reservedPaths;
    for (const QString &name : reserved) {
        reservedPaths.insert(folder + u'/' + name);
    }

    QCOMPARE(OutputNaming::uniqueURL(folder, preferred, reservedPaths), folder + u'/' + expected);
}

// Every row is a name that is not a plain file name inside the folder. Subfolders are refused too,
// although they would stay below it.
void OutputNamingTest::uniqueURLRefusesNamesThatLeaveTheFolder_data()
{
    QTest::addColumn<QString>("preferred");

    QTest::addRow("parent folder") << QStringLiteral("../escaped.jpg");
    QTest::addRow("two levels up through a folder") << QStringLiteral("x/../../escaped.jpg");
    QTest::addRow("a subfolder") << QStringLiteral("sub/a.jpg");
    QTest::addRow("absolute") << QStringLiteral("/tmp/a.jpg");
    QTest::addRow("dot dot") << QStringLiteral("..");
    QTest::addRow("dot") << QStringLiteral(".");
    QTest::addRow("empty") << QString();
    // System calls take a path only up to the NUL, so the text that was checked and the file that
    // was opened could differ. The QChar is added separately to put a real NUL inside the string.
    QTest::addRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("/../b.jpg");
}

void OutputNamingTest::uniqueURLRefusesNamesThatLeaveTheFolder()
{
    QFETCH(QString, preferred);

    // The output folder sits inside a fresh parent, so a file written through ../escaped.jpg would
    // land in the parent, where the listing at the end would show it.
    const QString parent = FixtureTree::freshFolder();
    const QString folder = parent + QStringLiteral("/out");
    FixtureTree::make(parent, {QStringLiteral("out/")});

    try {
        OutputNaming::uniqueURL(folder, preferred);
        // Reached only when no exception was thrown. QFAIL records the failure and leaves the
        // function.
        QFAIL("A name that leaves the folder was accepted.");
    } catch (const ConversionError &error) {
        // The message must quote the refused name unchanged between curly quotes, even when it is
        // empty or holds a NUL.
        QCOMPARE(error.errorDescription(), QStringLiteral("The name \u201C") + preferred +
                                               QStringLiteral("\u201D would leave its folder."));
    }
    // Refusing must also leave no trace: the parent still holds just the out folder.
    QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("out")});
}

// Expected paths are relative to the output root and listed in page order.
void OutputNamingTest::pageOutputURLs_data()
{
    QTest::addColumn<QString>("displayPath");
    QTest::addColumn<QString>("formatName");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("expected");

    const QStringList none;
    QTest::addRow("three pages") << QStringLiteral("Scan.pdf") << QStringLiteral("png") << 3 << none
                                 << QStringList{QStringLiteral("Scan-1.png"), QStringLiteral("Scan-2.png"),
                                                QStringLiteral("Scan-3.png")};
    // A taken page name gets its own second number and the other pages keep theirs: page 2 becomes
    // Scan-2-1.png while page 3 stays Scan-3.png. Moving on to the next free number would mix up
    // the pages.
    QTest::addRow("one page name taken")
        << QStringLiteral("Scan.pdf") << QStringLiteral("png") << 3
        << QStringList{QStringLiteral("Scan-2.png")}
        << QStringList{QStringLiteral("Scan-1.png"), QStringLiteral("Scan-2-1.png"),
                       QStringLiteral("Scan-3.png")};
    // A single page carries no page number. The format is called jpeg but its files end in jpg.
    QTest::addRow("single page") << QStringLiteral("Scan.pdf") << QStringLiteral("jpeg") << 1 << none
                                 << QStringList{QStringLiteral("Scan.jpg")};
    // The 1 here comes from the clash with Scan.jpg and is not a page number.
    QTest::addRow("single page taken")
        << QStringLiteral("Scan.pdf") << QStringLiteral("jpeg") << 1
        << QStringList{QStringLiteral("Scan.jpg")} << QStringList{QStringLiteral("Scan-1.jpg")};
    // A count of zero is treated like one page, so the caller still gets one path and not an empty
    // list.
    QTest::addRow("no pages") << QStringLiteral("Scan.pdf") << QStringLiteral("webp") << 0 << none
                              << QStringList{QStringLiteral("Scan.webp")};
    QTest::addRow("inside a dropped folder")
        << QStringLiteral("Letters/2024/Scan.pdf") << QStringLiteral("gif") << 2 << none
        << QStringList{QStringLiteral("Letters/2024/Scan-1.gif"), QStringLiteral("Letters/2024/Scan-2.gif")};
    // The base name goes through the same clean-up as in sanitizedBaseName, so the leading dots
    // disappear.
    QTest::addRow("hidden name made visible") << QStringLiteral("..notes.pdf") << QStringLiteral("png") << 1
                                              << none << QStringList{QStringLiteral("notes.png")};
    QTest::addRow("quotes, percent and spaces")
        << QStringLiteral("Q3 \"final\" 50%.pdf") << QStringLiteral("png") << 2
        << QStringList{QStringLiteral("Q3 \"final\" 50%-1.png")}
        << QStringList{QStringLiteral("Q3 \"final\" 50%-1-1.png"), QStringLiteral("Q3 \"final\" 50%-2.png")};
    QTest::addRow("leading dash") << QStringLiteral("-draft.pdf") << QStringLiteral("heic") << 2 << none
                                  << QStringList{QStringLiteral("-draft-1.heic"),
                                                 QStringLiteral("-draft-2.heic")};
    QTest::addRow("non-Latin") << QStringLiteral("Отчёт.pdf") << QStringLiteral("png") << 1
                               << QStringList{QStringLiteral("Отчёт.png")}
                               << QStringList{QStringLiteral("Отчёт-1.png")};
}

void OutputNamingTest::pageOutputURLs()
{
    QFETCH(QString, displayPath);
    QFETCH(QString, formatName);
    // The optional is dereferenced without a check, so every format name in the table must be a
    // valid raw value.
    const OutputFormat format = *OutputFormat::fromRawValue(formatName);
    QFETCH(int, pageCount);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, expected);

    const QString base = FixtureTree::freshFolder();
    const QString root = base + QStringLiteral("/out");
    // For a name without folders this is ".", which the last loop has to treat apart.
    const QString relativeFolder = QFileInfo(displayPath).path();
    QStringList existingPaths;
    for (const QString &name : existing) {
        existingPaths.append(relativeFolder + u'/' + name);
    }
    // The taken names are placed in the folder below the root where the pages will go; anywhere
    // else they would block nothing.
    FixtureTree::make(root, existingPaths);
    // The original goes under "in", apart from "out", so it cannot take one of the output names in
    // the first comparison.
    const QString original = FixtureTree::writeFile(base, QStringLiteral("in/") + displayPath);
    MediaItem item = itemAt(original, displayPath);

    QCOMPARE(relativeTo(root, OutputNaming::pageOutputURLs(item, format, pageCount, root)), expected);
    // Without a root, the pages go next to the original under the same names.
    const QString inputFolder = QFileInfo(original).absolutePath();
    // The same names are now taken beside the original, so the second call meets the same clashes
    // as the first.
    FixtureTree::make(inputFolder, existing);
    QStringList besideOriginal =
        relativeTo(inputFolder, OutputNaming::pageOutputURLs(item, format, pageCount, {}));
    for (QString &name : besideOriginal) {
        // Paths beside the original come out as bare names, so the display folder is put back in
        // front to reuse the expected list: Scan-1.gif becomes Letters/2024/Scan-1.gif. For "."
        // nothing is added, since the table has no "./" prefix.
        name.prepend(relativeFolder == u'.' ? QString() : relativeFolder + u'/');
    }
    QCOMPARE(besideOriginal, expected);
}
