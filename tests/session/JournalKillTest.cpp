#include "JournalKillTest.h"

#include "FixtureTree.h"
#include "KillTable.h"

#include <QCoreApplication>
#include <QTest>

namespace {

QString child()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/journal_kill_child");
}

// How many boundaries a whole pass of the work passes, counted once per work.
int boundariesOf(KillTable::Work work)
{
    static QHash<int, int> counted;
    if (!counted.contains(int(work))) {
        KillTable::reset();
        const QString folder = FixtureTree::freshFolder(QStringLiteral("count"));
        KillTable::prepare(work, folder);
        counted.insert(int(work), KillTable::runChild(child(), work, folder, 0));
        qInfo("%s passes %d step boundaries", qPrintable(KillTable::workName(work)),
              counted.value(int(work)));
        KillTable::reset();
    }
    return counted.value(int(work));
}

} // namespace

void JournalKillTest::init()
{
    KillTable::reset();
}

void JournalKillTest::killedAndUndone_data()
{
    QTest::addColumn<int>("work");
    QTest::addColumn<int>("share");
    // Kill points as shares of the whole (in thousandths): every boundary of the first and the last
    // steps, and an even spread between them; the benchmark walks them all.
    for (const auto work : {KillTable::Work::removal, KillTable::Work::run}) {
        const int count = work == KillTable::Work::removal ? 140 : 100;
        for (int i = 0; i < count; ++i) {
            QTest::addRow("%s %d", qPrintable(KillTable::workName(work)), i)
                << int(work) << i * 1000 / (count - 1);
        }
    }
}

void JournalKillTest::killedAndUndone()
{
    QFETCH(int, work);
    QFETCH(int, share);
    const auto kind = KillTable::Work(work);
    const int boundaries = boundariesOf(kind);
    QVERIFY2(boundaries >
                 (kind == KillTable::Work::removal ? KillTable::kCopies * 3 : KillTable::kOutputs * 3),
             qPrintable(QString::number(boundaries)));
    const int killAt = std::clamp(1 + share * (boundaries - 1) / 1000, 1, boundaries);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("kill"));
    const QMap<QString, QByteArray> written = KillTable::prepare(kind, folder);
    QCOMPARE(KillTable::runChild(child(), kind, folder, killAt), -1);
    const QString wrong = KillTable::restartUndoAndCheck(kind, folder, written);
    QVERIFY2(wrong.isEmpty(),
             qPrintable(QStringLiteral("killed at %1 of %2: %3").arg(killAt).arg(boundaries).arg(wrong)));
}
