#include "JournalRecoveryTest.h"

#include "FixtureTree.h"
#include "Journal.h"
#include "JournalFixture.h"
#include "OutputIO.h"
#include "OutputJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace JournalFixture;

namespace {

QStringList hiddenLeftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".brevlin-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

QByteArray patterned(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i) {
        bytes[i] = char((i * 131) % 251);
    }
    return bytes;
}

// Runs `work` in a forked child that ends itself with SIGKILL at step boundary `killAt` (never
// when 0) of its journal, opened in `journalPath`. Returns the number of boundaries it passed, or
// -1 when it was killed.
template<typename Work>
int inChild(const QString &journalPath, int killAt, Work work)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return -2;
    }
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        int passed = 0;
        {
            Journal journal(journalPath);
            OutputJournal::install(&journal.outputs());
            journal.setStepBoundary([&passed, killAt] {
                if (++passed == killAt) {
                    ::raise(SIGKILL);
                }
            });
            work(journal);
            OutputJournal::install(nullptr);
        }
        (void)!::write(pipeEnds[1], &passed, sizeof passed);
        _exit(0);
    }
    ::close(pipeEnds[1]);
    int passed = -1;
    if (::read(pipeEnds[0], &passed, sizeof passed) != ssize_t(sizeof passed)) {
        passed = -1;
    }
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? -1 : passed;
}

} // namespace

void JournalRecoveryTest::init()
{
    emptyHomeTrash();
}

void JournalRecoveryTest::cleanup()
{
    OutputJournal::install(nullptr);
}

void JournalRecoveryTest::removesOnlyOwnScratchLeftovers()
{
    const QString data = journalFolder();
    const QString folder = FixtureTree::freshFolder();
    QString leftover;
    {
        Journal journal(data);
        OutputJournal::install(&journal.outputs());
        // An output was being written when the process died.
        leftover = OutputIO::createBeside(folder + QStringLiteral("/holiday.mp4"));
        FixtureTree::writeFile(folder, QFileInfo(leftover).fileName(), "half an output");
        OutputJournal::install(nullptr);
    }
    // Files of the same shape that this application never recorded, or that are not plain files,
    // are the user's and stay.
    const QString unrecorded = FixtureTree::writeFile(
        folder, QStringLiteral(".brevlin-11111111-2222-3333-4444-555555555555.mp4"), "not ours");
    const QString precious = FixtureTree::writeFile(folder, QStringLiteral("precious.mp4"), "keep");

    Journal restarted(data);
    const RecoveryReport report = restarted.recover();
    QCOMPARE(report.removedScratch, QList<QByteArray>{QFile::encodeName(leftover)});
    QVERIFY(!QFileInfo::exists(leftover));
    QCOMPARE(readAll(unrecorded), QByteArray("not ours"));
    QCOMPARE(readAll(precious), QByteArray("keep"));
    // Done once: a second recovery finds nothing more.
    QCOMPARE(restarted.recover().removedScratch, QList<QByteArray>());

    // A leftover replaced by a link is never followed.
    {
        Journal journal(data);
        OutputJournal::install(&journal.outputs());
        leftover = OutputIO::createBeside(folder + QStringLiteral("/clip.mp4"));
        OutputJournal::install(nullptr);
    }
    QVERIFY(QFile::remove(leftover));
    QVERIFY(QFile::link(precious, leftover));
    Journal again(data);
    QCOMPARE(again.recover().removedScratch, QList<QByteArray>());
    QVERIFY(QFileInfo(leftover).isSymLink());
    QCOMPARE(readAll(precious), QByteArray("keep"));
}

// A window starting while a command-line job writes (or jobs started side by side) finds the
// journal held by another live process: what looks half done is that process's work in progress,
// so nothing is recovered until a start finds the journal to itself.
void JournalRecoveryTest::recoveryWaitsWhileAnotherProcessHasTheJournalOpen()
{
    const QString data = journalFolder();
    const QString folder = FixtureTree::freshFolder();
    auto running = std::make_unique<Journal>(data);
    const qint64 operation = running->begin(Journal::Operation{
        OperationKind::run, QStringLiteral("convert"), QStringLiteral("photo"), QStringLiteral("webp")});
    OutputJournal::install(&running->outputs());
    const QString writing = OutputIO::createBeside(folder + QStringLiteral("/holiday.webp"));
    FixtureTree::writeFile(folder, QFileInfo(writing).fileName(), "part of an output");
    OutputJournal::install(nullptr);

    Journal starting(data);
    const RecoveryReport waited = starting.recover();
    QVERIFY(waited.deferred);
    QCOMPARE(waited.removedScratch, QList<QByteArray>());
    QVERIFY(QFileInfo::exists(writing));
    QVERIFY(running->entry(operation).has_value());
    QVERIFY(running->entry(operation)->open);

    // Once the other process is gone, the next recovery takes its leftovers.
    running.reset();
    const RecoveryReport alone = starting.recover();
    QVERIFY(!alone.deferred);
    QCOMPARE(alone.removedScratch, QList<QByteArray>{QFile::encodeName(writing)});
    QVERIFY(!QFileInfo::exists(writing));
    // A journal to itself recovers again and again.
    QVERIFY(!starting.recover().deferred);
}

void JournalRecoveryTest::killedWhileWritingNeverLeavesAPartialFinalName()
{
    const QString data = journalFolder();
    const QString sourceFolder = FixtureTree::freshFolder(QStringLiteral("source"));
    const QByteArray contents = patterned(6 * OutputIO::kChunkSize + 5);
    const QString source = FixtureTree::writeFile(sourceFolder, QStringLiteral("big.mkv"), contents);

    // Kills a copy at many moments from its very start to after its end; at every one the final
    // name holds nothing or the whole file, and the next start removes what was left.
    for (const int delayMicroseconds : {0, 200, 1000, 3000, 8000, 20000, 50000, 120000, 400000}) {
        const QString folder = FixtureTree::freshFolder();
        const QString destination = folder + QStringLiteral("/big.mkv");
        const pid_t child = fork();
        if (child == 0) {
            Journal journal(data);
            OutputJournal::install(&journal.outputs());
            try {
                OutputIO::placeCopyBlocking(source, destination, {});
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);

        if (QFileInfo::exists(destination)) {
            QVERIFY2(readAll(destination) == contents, qPrintable(QString::number(delayMicroseconds)));
        }
        Journal restarted(data);
        restarted.recover();
        QCOMPARE(hiddenLeftovers(folder), QStringList());
    }
}

void JournalRecoveryTest::killedAtEveryStepBoundary_data()
{
    QTest::addColumn<QString>("work");
    QTest::addRow("removal of 4 copies") << QStringLiteral("removal");
    QTest::addRow("run of 3 outputs") << QStringLiteral("run");
    QTest::addRow("undo of a removal") << QStringLiteral("undo");
}

void JournalRecoveryTest::killedAtEveryStepBoundary()
{
    QFETCH(QString, work);
    const QStringList names{QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c d.jpg"),
                            QStringLiteral("e.jpg")};
    const auto act = [&](const QString &folder, Journal &journal) {
        if (work == QLatin1String("run")) {
            const qint64 operation = journal.begin(Journal::Operation{
                OperationKind::run, QStringLiteral("rename"), QStringLiteral("photo"), {}});
            for (const QString &name : names.mid(0, 3)) {
                OutputIO::placeCopyBlocking(QDir(folder).filePath(name),
                                            folder + QStringLiteral("/copy of ") + name, {});
            }
            journal.finish(operation);
            return;
        }
        if (work == QLatin1String("undo")) {
            journal.undo(journal.latestUndoable()->id);
            return;
        }
        const qint64 operation = journal.begin(Journal::Operation{OperationKind::removal, {}, {}, {}});
        for (const QString &name : names) {
            journal.moveToTrash(operation, QDir(folder).filePath(name));
        }
        journal.finish(operation);
    };
    // The undo is killed in its own moves: the removal before it runs whole.
    const auto prepare = [&](const QString &folder, const QString &journalPath) {
        if (work != QLatin1String("undo")) {
            return;
        }
        Journal journal(journalPath);
        const qint64 operation = journal.begin(Journal::Operation{OperationKind::removal, {}, {}, {}});
        for (const QString &name : names) {
            journal.moveToTrash(operation, QDir(folder).filePath(name));
        }
        journal.finish(operation);
    };

    // A whole pass first counts the boundaries.
    int boundaries = 0;
    {
        const QString folder = FixtureTree::freshFolder(QStringLiteral("count"));
        const QString journalPath = journalFolder();
        writeFiles(folder, names);
        prepare(folder, journalPath);
        boundaries = inChild(journalPath, 0, [&](Journal &journal) { act(folder, journal); });
        init();
    }
    QVERIFY(boundaries > 8);

    for (int killAt = 1; killAt <= boundaries; ++killAt) {
        const QString where = QStringLiteral("killed at boundary %1 of %2").arg(killAt).arg(boundaries);
        const QString folder = FixtureTree::freshFolder(QStringLiteral("kill"));
        const QString journalPath = journalFolder();
        const QMap<QString, QByteArray> written = writeFiles(folder, names);
        prepare(folder, journalPath);
        QCOMPARE(inChild(journalPath, killAt, [&](Journal &journal) { act(folder, journal); }), -1);

        Journal restarted(journalPath);
        restarted.recover();
        // Recovery twice changes nothing on the disk.
        const QStringList afterFirst = namesIn(folder) + namesIn(homeTrashFiles()) + namesIn(homeTrashInfo());
        const RecoveryReport second = restarted.recover();
        QVERIFY2(second.finished == 0 && second.rolledBack == 0, qPrintable(where));
        QCOMPARE(namesIn(folder) + namesIn(homeTrashFiles()) + namesIn(homeTrashInfo()), afterFirst);
        QString mismatch;
        trashContents(homeTrashFiles() + QStringLiteral("/.."), &mismatch);
        QVERIFY2(mismatch.isEmpty(), qPrintable(where + u' ' + mismatch));

        // Undo everything that is left to undo, newest first, until nothing is.
        while (const std::optional<JournalEntry> latest = restarted.latestUndoable()) {
            restarted.undo(latest->id);
        }
        // Back to the start: every original in its place, byte for byte, nothing more there, and
        // the Trash holds exactly the outputs that were placed, each with its record.
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            QVERIFY2(readAll(QDir(folder).filePath(it.key())) == it.value(),
                     qPrintable(where + u' ' + it.key()));
        }
        QVERIFY2(namesIn(folder) == written.keys(), qPrintable(where + u' ' + namesIn(folder).join(u',')));
        const QMap<QString, QByteArray> trashed =
            trashContents(homeTrashFiles() + QStringLiteral("/.."), &mismatch);
        QVERIFY2(mismatch.isEmpty(), qPrintable(where + u' ' + mismatch));
        for (auto it = trashed.cbegin(); it != trashed.cend(); ++it) {
            QVERIFY2(work == QLatin1String("run") && it.key().startsWith(QLatin1String("copy of ")),
                     qPrintable(where + u' ' + it.key()));
            QCOMPARE(it.value(), written.value(it.key().mid(8)));
        }
        init();
    }
}
