#pragma once

#include <QObject>

// Runs whose photos and PDF pages convert side by side: the same run with one worker and with
// several gives the same rows, files, names and notice; each row's progress and the overall
// progress move only forward; the memory budget decides what overlaps; a stop ends every worker.
class AppStatePoolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void sameAsOneAtATime_data();
    void sameAsOneAtATime();
    void budgetDecidesWhatOverlaps_data();
    void budgetDecidesWhatOverlaps();
    void pagesTakeTheFreeWorkers_data();
    void pagesTakeTheFreeWorkers();
    void progressReadsAsOneAtATime_data();
    void progressReadsAsOneAtATime();
    void stopEndsEveryWorker();
    void availableMemoryIsRead();
    void budgetForTheMachine_data();
    void budgetForTheMachine();
};
