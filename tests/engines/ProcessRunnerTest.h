/*
 * Declares a Qt Test class whose private slots run in declaration order after initTestCase; a slot
 * ending in _data fills the table for the slot of the same name, which then runs once for each
 * row.
 */
#pragma once

#include <QObject>

class ProcessRunnerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void returnsStandardOutput();
    void returnsStandardErrorWhenOutputIsEmpty();
    void failsWithTheLastUsefulLines();
    void failsWithoutOutput();
    void readsChattyProgramsWithoutBlocking();
    void streamsChunksToTheProgressHandler();
    void runsInTheGivenFolder();
    void passesArgumentsWithoutAShell();

    void stopEndsTheRunAsCancelledEvenOnExitZero();
    void stopTokenEndsTheRun();
    void stopTokenSetBeforeTheRunThrowsCancelled();
    void programIgnoringTermIsKilled_data();
    void programIgnoringTermIsKilled();
    void newRunStopsThePreviousProgram();
    void stopBeforeLaunchSignalsRightAfterLaunch();
    void missingExecutableFailsAndLeavesTheRunnerUsable();
    void programRunsUnderTheDataLimit_data();
    void programRunsUnderTheDataLimit();
    void failedAllocationIsMarked_data();
    void failedAllocationIsMarked();

    void lastUsefulLine_data();
    void lastUsefulLine();

    void extendedRegexEscaped_data();
    void extendedRegexEscaped();
    void ownedPatternsNameTheHelperAndTemporaryOutputs();
    void reaperEndsOnlyStrays_data();
    void reaperEndsOnlyStrays();
    void reaperLeavesOtherUsersAlone();

private:
    /* Qt Test runs all slots on one object, so a value set here in initTestCase is still there for
       every later slot. */
    QString m_folder;
};
