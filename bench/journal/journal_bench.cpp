// Kills a removal of 200 copies or a run of 50 outputs at a random step boundary, restarts, undoes
// everything left and checks the folder and the Trash, COUNT times; prints one line of totals.
// Uses this process's XDG folders (run.sh gives each worker its own).
//
//   journal_bench COUNT SEED

#include "KillTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <cstdio>

// Measures each kind of work uninterrupted to learn its number of step boundaries, then alternates
// the two kinds, killing the child at a boundary drawn from that range. Each round resets the
// state, empties the scratch folder, prepares new files and hands their recorded contents to the
// check after the restart. The exit code is 0 only when no round failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrava"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList arguments = QCoreApplication::arguments();
    const int count = arguments.value(1, QStringLiteral("100")).toInt();
    QRandomGenerator random(arguments.value(2, QStringLiteral("1")).toUInt());
    const QString child = QCoreApplication::applicationDirPath() + QStringLiteral("/journal_bench_child");
    const QString scratch = QDir::tempPath() + QStringLiteral("/journal-bench");

    int boundaries[2] = {0, 0};
    // A kill point of 0 lets the child run to its end and return its boundary count. The count
    // must be positive, since it bounds the random draw below.
    for (const auto work : {KillTable::Work::removal, KillTable::Work::run}) {
        KillTable::reset();
        QDir(scratch).removeRecursively();
        KillTable::prepare(work, scratch);
        boundaries[int(work)] = KillTable::runChild(child, work, scratch, 0);
        if (boundaries[int(work)] <= 0) {
            std::fprintf(stderr, "a whole %s did not finish\n", qPrintable(KillTable::workName(work)));
            return 1;
        }
    }
    int killed = 0;
    int failed = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        const auto work = i % 2 == 0 ? KillTable::Work::removal : KillTable::Work::run;
        // Boundaries count from 1, as 0 means no kill: with 12 boundaries, bounded gives 0 to 11
        // and killAt 1 to 12.
        const int killAt = 1 + int(random.bounded(quint32(boundaries[int(work)])));
        KillTable::reset();
        QDir(scratch).removeRecursively();
        const QMap<QString, QByteArray> written = KillTable::prepare(work, scratch);
        // A result of -1 reports a killed child. Anything else counts as a failure but not as a
        // kill, and the undo check is skipped.
        if (KillTable::runChild(child, work, scratch, killAt) != -1) {
            std::fprintf(stderr, "%s was not killed at %d\n", qPrintable(KillTable::workName(work)), killAt);
            ++failed;
            continue;
        }
        ++killed;
        const QString wrong = KillTable::restartUndoAndCheck(work, scratch, written);
        if (!wrong.isEmpty()) {
            ++failed;
            std::fprintf(stderr, "%s killed at %d of %d: %s\n", qPrintable(KillTable::workName(work)), killAt,
                         boundaries[int(work)], qPrintable(wrong));
        }
    }
    std::printf("kills %d failures %d removal-boundaries %d run-boundaries %d seconds %.1f\n", killed, failed,
                boundaries[0], boundaries[1], double(timer.elapsed()) / 1000.0);
    return failed == 0 ? 0 : 1;
}
