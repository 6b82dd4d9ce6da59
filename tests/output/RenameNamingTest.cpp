/*
 * Exercises the rename rules from typed text to finished names: the filter for the text field, the
 * clean-up of the base, and the previews that join base, number and extension. Qt Test runs a slot
 * such as previews once for each row its previews_data partner adds, and QFETCH reads the columns
 * by name. Preview names come back in a hash keyed by item id, so the checks look names up through
 * the items they passed in.
 */
#include "RenameNamingTest.h"

#include "RenameNaming.h"

#include <QTest>

namespace {

using Base = std::optional<QString>;

// Sets only the path and the display name. The id stays as MediaItem makes it, and the previews
// need a different one for each item because it is the hash key.
QList<MediaItem> itemsNamed(const QStringList &fileNames)
{
    QList<MediaItem> items;
    for (const QString &name : fileNames) {
        MediaItem item;
        item.url = QStringLiteral("/photos/") + name;
        item.displayPath = name;
        items.append(item);
    }
    return items;
}

} // namespace

void RenameNamingTest::sanitizedBase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Base>("expected");

    QTest::addRow("trimmed") << QStringLiteral("  Trip \n") << Base(QStringLiteral("Trip"));
    // The leading run mixes both characters, so one trim followed by one pass over dots is not
    // enough: that would leave " .Trip".
    QTest::addRow("dots and spaces between them")
        << QStringLiteral(" . .Trip") << Base(QStringLiteral("Trip"));
    QTest::addRow("inner dots kept") << QStringLiteral("v1.2") << Base(QStringLiteral("v1.2"));
    // A base with nothing left is reported as no value, not as an empty string.
    QTest::addRow("spaces only") << QStringLiteral("    ") << Base();
    QTest::addRow("dots only") << QStringLiteral("...") << Base();
    QTest::addRow("empty") << QString() << Base();
}

void RenameNamingTest::sanitizedBase()
{
    QFETCH(QString, text);
    QFETCH(Base, expected);
    QCOMPARE(RenameNaming::sanitizedBase(text), expected);
}

void RenameNamingTest::previewsNumberItemsInListOrder()
{
    const QList<MediaItem> items =
        itemsNamed({QStringLiteral("b.jpg"), QStringLiteral("a.jpg"), QStringLiteral("c.png")});

    const QHash<QUuid, QString> names = RenameNaming::previews(QStringLiteral("Trip"), items);

    QCOMPARE(names.size(), 3);
    // b.jpg gets number 1 because it comes first in the list, although a.jpg sorts before it.
    QCOMPARE(names.value(items[0].id), QStringLiteral("Trip_1.jpg"));
    QCOMPARE(names.value(items[1].id), QStringLiteral("Trip_2.jpg"));
    QCOMPARE(names.value(items[2].id), QStringLiteral("Trip_3.png"));
}

void RenameNamingTest::previews_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    QTest::addRow("extension case kept")
        << QStringLiteral("Trip") << QStringLiteral("IMG.JPG") << QStringLiteral("Trip_1.JPG");
    QTest::addRow("no extension") << QStringLiteral("Trip") << QStringLiteral("clip")
                                  << QStringLiteral("Trip_1");
    QTest::addRow("base sanitised") << QStringLiteral(" ..Trip ") << QStringLiteral("a.mov")
                                    << QStringLiteral("Trip_1.mov");
    QTest::addRow("non-Latin base") << QStringLiteral("Отпуск 写真") << QStringLiteral("a.heic")
                                    << QStringLiteral("Отпуск 写真_1.heic");
    // An empty expected name marks a base that cleans up to nothing, for which previews returns no
    // entries at all.
    QTest::addRow("base of spaces") << QStringLiteral("   ") << QStringLiteral("a.jpg") << QString();
}

void RenameNamingTest::previews()
{
    QFETCH(QString, base);
    QFETCH(QString, fileName);
    QFETCH(QString, expected);

    const QList<MediaItem> items = itemsNamed({fileName});
    const QHash<QUuid, QString> names = RenameNaming::previews(base, items);

    // Looking up a missing id also yields an empty string, so the hash itself is checked to tell
    // no entry from an empty name.
    if (expected.isEmpty()) {
        QVERIFY(names.isEmpty());
    } else {
        QCOMPARE(names.value(items[0].id), expected);
    }
}

void RenameNamingTest::fieldText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("slashes and colons") << QStringLiteral("a/b:c") << QStringLiteral("abc");
    QTest::addRow("line breaks") << QStringLiteral("one\ntwo\r\nthree\u2028four")
                                 << QStringLiteral("onetwothreefour");
    QTest::addRow("control characters")
        << QStringLiteral("bell\u0007tab\tdel\u007F") << QStringLiteral("belltabdel");
    // U+202E makes the text after it display right to left, so this name would appear to end in
    // .jpg although it ends in .exe.
    QTest::addRow("direction override")
        << QStringLiteral("photo\u202Egpj.exe") << QStringLiteral("photogpj.exe");
    // Outer spaces survive here; trimming them is left to sanitizedBase.
    QTest::addRow("spaces kept") << QStringLiteral(" Trip 2024 ") << QStringLiteral(" Trip 2024 ");
    // Removal comes before the cut: 300 characters shrink to 100 letters. Cutting to 200 first
    // would leave only 67.
    QTest::addRow("long paste cut after removal")
        << QStringLiteral("a/:").repeated(100) << QString(100, u'a');
    QTest::addRow("300 characters") << QString(150, u'x') + QString(150, u'y')
                                    << QString(150, u'x') + QString(50, u'y');
    // Of 300 characters, 250 remain once the slashes go, and 200 of those are kept.
    QTest::addRow("slashes do not count toward the limit")
        << QString(50, u'/') + QString(250, u'z') << QString(200, u'z');
    // Each letter is an e plus a combining accent, two QChars, so the 200 kept letters take up 400
    // QChars.
    QTest::addRow("accented letters are not split")
        << QStringLiteral("e\u0301").repeated(250) << QStringLiteral("e\u0301").repeated(200);
    // Each letter is a surrogate pair. One letter over the limit must drop a whole pair, not half
    // of one.
    QTest::addRow("letters outside the basic plane")
        << QStringLiteral("\U0001D49C").repeated(201) << QStringLiteral("\U0001D49C").repeated(200);
}

void RenameNamingTest::fieldText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RenameNaming::fieldText(text), expected);
}
