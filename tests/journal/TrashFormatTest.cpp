/*
 * Checks the text formats used for the Trash on byte strings in memory, without touching any file.
 * Paths are escaped, put into a record and parsed back, and mount lines are parsed into entries
 * from which the one holding a path is picked. Paths are byte arrays throughout, because a file
 * name need not be valid UTF-8.
 */
#include "TrashFormatTest.h"

#include "MountTable.h"
#include "TrashInfo.h"

#include <QTest>
#include <sys/sysmacros.h>

void TrashFormatTest::pathEscapesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("escaped");
    QTest::addRow("plain") << QByteArray("/home/a/Photos/IMG_0001.jpg")
                           << QByteArray("/home/a/Photos/IMG_0001.jpg");
    QTest::addRow("space and percent")
        << QByteArray("/a b/50% off.png") << QByteArray("/a%20b/50%25%20off.png");
    // These marks stay as they are, unlike the percent sign, which becomes %25 so that unescaping
    // is unambiguous.
    QTest::addRow("unreserved marks") << QByteArray("x-_.!~*'().jpg") << QByteArray("x-_.!~*'().jpg");
    // Escapes work byte by byte: é is the two bytes C3 and A9 in UTF-8 and becomes %C3%A9, with
    // capital hex digits.
    QTest::addRow("utf-8") << QByteArray("/été.jpg") << QByteArray("/%C3%A9t%C3%A9.jpg");
    QTest::addRow("not utf-8") << QByteArray("/caf\xe9\xff.jpg") << QByteArray("/caf%E9%FF.jpg");
    QTest::addRow("line break") << QByteArray("/a\nb") << QByteArray("/a%0Ab");
}

void TrashFormatTest::pathEscapesRoundTrip()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, escaped);
    QCOMPARE(TrashInfo::escapedPath(path), escaped);
    QCOMPARE(TrashInfo::unescapedPath(escaped), std::optional<QByteArray>(path));
    // The one-digit month, day and second must come out padded, as 03, 01 and 09.
    const std::optional<TrashInfo::Record> record =
        TrashInfo::parse(TrashInfo::text(path, QDateTime(QDate(2024, 3, 1), QTime(14, 5, 9))));
    QVERIFY(record);
    QCOMPARE(record->path, path);
    QCOMPARE(record->deletionDate, QByteArray("2024-03-01T14:05:09"));
}

// An empty path column means that parse must return nothing at all.
void TrashFormatTest::infoParsing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("path");
    QTest::addRow("another program's")
        << QByteArray("[Trash Info]\r\nPath=Photos/a%20b.jpg\r\nDeletionDate=2024-01-01T00:00:00\r\n")
        << QByteArray("Photos/a b.jpg");
    // Only the first group counts, so the later Path=/b must not replace /a.
    QTest::addRow("comment and later group")
        << QByteArray("# x\n[Trash Info]\nPath=/a\n[Other]\nPath=/b\n") << QByteArray("/a");
    QTest::addRow("no group") << QByteArray("Path=/a\n") << QByteArray();
    QTest::addRow("other group first") << QByteArray("[Desktop Entry]\nPath=/a\n") << QByteArray();
    // G is no hex digit, and the next row has one digit where two are needed. Either one voids the
    // whole record.
    QTest::addRow("broken escape") << QByteArray("[Trash Info]\nPath=/a%G1\n") << QByteArray();
    QTest::addRow("cut escape") << QByteArray("[Trash Info]\nPath=/a%4\n") << QByteArray();
    QTest::addRow("no path") << QByteArray("[Trash Info]\nDeletionDate=2024-01-01T00:00:00\n")
                             << QByteArray();
}

void TrashFormatTest::infoParsing()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, path);
    const std::optional<TrashInfo::Record> record = TrashInfo::parse(text);
    if (path.isEmpty()) {
        QVERIFY(!record);
    } else {
        QVERIFY(record);
        QCOMPARE(record->path, path);
    }
}

void TrashFormatTest::mountInfoParsing()
{
    // The lines carry one, two and no optional fields before the lone hyphen, so what follows it
    // can't be read from a fixed position. The escape \040 is octal for 32, a space.
    const QByteArray text = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                            "35 22 7:3 / /media/a\\040b rw,relatime shared:5 master:2 - ext4 /dev/loop3 rw\n"
                            "36 22 0:40 /sub /mnt/bind rw - tmpfs tmpfs rw\n"
                            "garbage line\n";
    const QList<MountEntry> mounts = MountTable::parse(text);
    // The line that can't be parsed is skipped without losing the other three.
    QCOMPARE(mounts.size(), 3);
    QCOMPARE(mounts.at(1).mountPoint, QByteArray("/media/a b"));
    QCOMPARE(mounts.at(1).device, quint64(makedev(7, 3)));
    QCOMPARE(mounts.at(1).source, QByteArray("/dev/loop3"));
    QCOMPARE(mounts.at(1).fileSystemType, QByteArray("ext4"));
    QCOMPARE(mounts.at(2).root, QByteArray("/sub"));
}

void TrashFormatTest::containingMountIsTheDeepest()
{
    const QList<MountEntry> mounts = MountTable::parse("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                                       "2 1 8:2 / /home rw - ext4 /dev/sda2 rw\n"
                                                       "3 2 8:2 /x /home/a/x rw - ext4 /dev/sda2 rw\n");
    QCOMPARE(MountTable::containing(mounts, makedev(8, 2), "/home/a/x/photo.jpg")->mountPoint,
             QByteArray("/home/a/x"));
    // /home/a/xy starts with the same letters as /home/a/x but is not inside it, so the match must
    // end at a slash.
    QCOMPARE(MountTable::containing(mounts, makedev(8, 2), "/home/a/xy/photo.jpg")->mountPoint,
             QByteArray("/home"));
    // The root and /home both contain this path, but neither has device 8:9, so there is no
    // answer.
    QVERIFY(!MountTable::containing(mounts, makedev(8, 9), "/home/a.jpg"));
}
