#pragma once

#include <QObject>

// Ends a removal of 200 copies and a run of 50 outputs with SIGKILL at step boundaries spread over
// the whole of each (the benchmark in bench/journal takes ten thousand), then restarts and undoes:
// nothing may be lost, doubled, or left in the Trash without its record.
class JournalKillTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void killedAndUndone_data();
    void killedAndUndone();
};
