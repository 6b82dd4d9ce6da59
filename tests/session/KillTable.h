#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The table of kills of the journal's tests and benchmark: a removal of 200 duplicate copies and
// a run of 50 renamed copies, each ended with SIGKILL at one step boundary in a process of its
// own (journal_kill_child), then a restart, a second recovery and the undo of everything left,
// after which the folder must hold exactly what it held before, byte for byte, and the Trash only
// the run's outputs, each file with its record and each record with its file.
namespace KillTable {

enum class Work
{
    removal,
    run,
};

inline constexpr int kCopies = 200;
inline constexpr int kOutputs = 50;

QString workName(Work work);
// Fills `folder` for the work; returns each file's name and contents.
QMap<QString, QByteArray> prepare(Work work, const QString &folder);
// Runs the child on the folder, killed at boundary `killAt` (0: never). Returns the boundaries it
// passed when it ended by itself, -1 when it was killed, -2 when it failed.
int runChild(const QString &child, Work work, const QString &folder, int killAt);
// Restarts the journal (of this process's XDG_STATE_HOME), recovers twice and undoes every
// operation left to undo; then checks the folder and the home trash against `written`. Returns
// what is wrong, empty when nothing is.
QString restartUndoAndCheck(Work work, const QString &folder, const QMap<QString, QByteArray> &written);
// Empties the home trash and the journal for the next kill.
void reset();

} // namespace KillTable
