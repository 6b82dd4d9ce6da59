#pragma once

#include <QObject>

// What the next start does with what a stopped process left: half-done steps are finished or
// rolled back, once, and nothing is lost, doubled or left without its Trash record.
class JournalRecoveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void removesOnlyOwnScratchLeftovers();
    void recoveryWaitsWhileAnotherProcessHasTheJournalOpen();
    void killedWhileWritingNeverLeavesAPartialFinalName();
    void killedAtEveryStepBoundary_data();
    void killedAtEveryStepBoundary();
};
