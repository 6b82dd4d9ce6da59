/*
 * Checks three rules on hand-built values: which of several identical files is kept, how a scan
 * adds up copies and bytes, and when two fingerprints compare equal. Qt Test pairs the functions
 * by name: the one ending in _data declares columns and adds rows, and the other runs once per row
 * and reads the columns back with QFETCH. The column names and types must therefore match the
 * fetched variables. Small helpers supply defaults, so that a row shows the values it is about.
 */
#include "DuplicateRulesTest.h"

#include "DuplicateFinder.h"

#include <QTest>
#include <algorithm>

using DuplicateFinder::Entry;

namespace {

// Device and inode default to 0 and the status time to absent, so rows that leave them out differ
// in size and date alone.
FileFingerprint print(qint64 bytes, std::optional<QDateTime> modified, quint64 device = 0, quint64 inode = 0,
                      std::optional<qint64> statusChanged = std::nullopt)
{
    return FileFingerprint{bytes, std::move(modified), device, inode, statusChanged};
}

// Noon UTC on 1 June, so equal years give equal times and different years sort by their number. It
// returns an optional so that it can stand beside std::nullopt in a Dates list.
std::optional<QDateTime> year(int value)
{
    return QDateTime(QDate(value, 6, 1), QTime(12, 0), Qt::UTC);
}

using Dates = QList<std::optional<QDateTime>>;

// Entries in list order, one per date, with identifiers that name their position.
QList<Entry> entriesDated(const Dates &dates)
{
    QList<Entry> entries;
    for (int i = 0; i < dates.size(); ++i) {
        // The identifier starts at i + 1 because one made of zeros alone would be the null QUuid.
        // The position i is stored in the entry itself, so it survives when a test reorders the
        // list.
        entries.append(Entry{QUuid(static_cast<uint>(i + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
                             QStringLiteral("/f%1").arg(i), i, 10, dates.at(i)});
    }
    return entries;
}

} // namespace

void DuplicateRulesTest::oldestStays_data()
{
    QTest::addColumn<Dates>("dates");
    QTest::addColumn<int>("kept");
    QTest::addColumn<QList<int>>("copies");

    // 2019 at index 1 is the oldest and stays. The copies are 0 and 2, by list position, although
    // 2020 at index 2 is older than 2021 at index 0.
    QTest::addRow("oldest in the middle, copies in list order")
        << Dates{year(2021), year(2019), year(2020)} << 1 << QList<int>{0, 2};
    QTest::addRow("equal dates: earlier listed stays") << Dates{year(2020), year(2020)} << 0 << QList<int>{1};
    QTest::addRow("tie for oldest among three")
        << Dates{year(2022), year(2020), year(2020)} << 1 << QList<int>{0, 2};
    // An absent date counts as later than a known one, however recent: index 1 with 2024 stays and
    // index 0 becomes the copy.
    QTest::addRow("no date loses to a date") << Dates{std::nullopt, year(2024)} << 1 << QList<int>{0};
    QTest::addRow("no dates at all: earlier listed stays")
        << Dates{std::nullopt, std::nullopt, std::nullopt} << 0 << QList<int>{1, 2};
    QTest::addRow("dated last of several undated")
        << Dates{std::nullopt, std::nullopt, year(1999)} << 2 << QList<int>{0, 1};
    QTest::addRow("already oldest first")
        << Dates{year(2001), year(2002), year(2003)} << 0 << QList<int>{1, 2};
}

void DuplicateRulesTest::oldestStays()
{
    QFETCH(Dates, dates);
    QFETCH(int, kept);
    QFETCH(QList<int>, copies);

    const QList<Entry> entries = entriesDated(dates);
    QList<Entry> shuffled = entries;
    // With the order reversed, a tie meets the later entry first. A rule that kept whichever equal
    // entry arrived first would pass the first comparison below and fail the second.
    std::reverse(shuffled.begin(), shuffled.end());

    DuplicateGroup expected{entries.at(kept).id, {}};
    for (int copy : copies) {
        expected.copyIDs.append(entries.at(copy).id);
    }
    QCOMPARE(DuplicateFinder::groupOf(entries), expected);
    // The order the identical files arrive in does not matter; the list positions do.
    QCOMPARE(DuplicateFinder::groupOf(shuffled), expected);
}

void DuplicateRulesTest::copyCountAndBytes_data()
{
    QTest::addColumn<DuplicateScan>("scan");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<qint64>("bytes");

    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    const QUuid c = QUuid::createUuid();
    const QUuid d = QUuid::createUuid();
    const QUuid e = QUuid::createUuid();
    // Two distinct sizes, 100 for a, b and c and 7 for d and e, let a total show which files were
    // added.
    const QHash<QUuid, FileFingerprint> prints{
        {a, print(100, {})}, {b, print(100, {})}, {c, print(100, {})}, {d, print(7, {})}, {e, print(7, {})}};

    QTest::addRow("empty") << DuplicateScan{} << qsizetype(0) << qint64(0);
    // Three copies, b, c and e, free 100 + 100 + 7 = 207 bytes. The kept files a and d add
    // nothing.
    QTest::addRow("two groups") << DuplicateScan{{{a, {b, c}}, {d, {e}}}, prints, {}, {}} << qsizetype(3)
                                << qint64(207);
    // Listing c as linked takes its 100 bytes off the total, 207 - 100 = 107, while the count
    // stays at 3.
    QTest::addRow("a linked copy still counts but frees nothing")
        << DuplicateScan{{{a, {b, c}}, {d, {e}}}, prints, {}, {c}} << qsizetype(3) << qint64(107);
    QTest::addRow("a linked kept file changes nothing")
        << DuplicateScan{{{a, {b}}}, prints, {}, {a}} << qsizetype(1) << qint64(100);
    // The second copy gets a fresh identifier that has no entry in prints, so two copies count but
    // b alone supplies bytes.
    QTest::addRow("a copy without a fingerprint adds 0")
        << DuplicateScan{{{a, {b, QUuid::createUuid()}}}, prints, {}, {}} << qsizetype(2) << qint64(100);
}

void DuplicateRulesTest::copyCountAndBytes()
{
    QFETCH(DuplicateScan, scan);
    QFETCH(qsizetype, count);
    QFETCH(qint64, bytes);

    QCOMPARE(scan.copyCount(), count);
    QCOMPARE(scan.copyBytes(), bytes);
}

void DuplicateRulesTest::fingerprintEquality_data()
{
    QTest::addColumn<FileFingerprint>("first");
    QTest::addColumn<FileFingerprint>("second");
    QTest::addColumn<bool>("equal");

    QTest::addRow("same size, same date") << print(5, year(2020)) << print(5, year(2020)) << true;
    QTest::addRow("both dates absent") << print(5, {}) << print(5, {}) << true;
    QTest::addRow("one date absent") << print(5, {}) << print(5, year(2020)) << false;
    QTest::addRow("other size") << print(5, year(2020)) << print(6, year(2020)) << false;
    QTest::addRow("other date") << print(5, year(2020)) << print(5, year(2021)) << false;
    // From here on size and date agree, and one of device, inode and status time differs per row,
    // so each of these must break equality by itself.
    QTest::addRow("other inode") << print(5, year(2020), 1, 7, 100) << print(5, year(2020), 1, 8, 100)
                                 << false;
    QTest::addRow("other device") << print(5, year(2020), 1, 7, 100) << print(5, year(2020), 2, 7, 100)
                                  << false;
    QTest::addRow("status changed") << print(5, year(2020), 1, 7, 100) << print(5, year(2020), 1, 7, 101)
                                    << false;
}

void DuplicateRulesTest::fingerprintEquality()
{
    QFETCH(FileFingerprint, first);
    QFETCH(FileFingerprint, second);
    QFETCH(bool, equal);

    // Comparing both ways round catches an operator that treats an absent date differently on its
    // left and right side.
    QCOMPARE(first == second, equal);
    QCOMPARE(second == first, equal);
}
