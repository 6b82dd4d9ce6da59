/*
 * Alongside the tests and their tables, init and cleanup are Qt Test's own hooks, run around every
 * test function and every data row, so that preferences and a record left by one run do not reach
 * the next.
 */
#pragma once

#include <QObject>

// The service's lifecycle, its token and the connection record on disk.
class MCPServiceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void startsOnFirstLaunch();
    void listensOnTheFirstFreeCandidate();
    void reusesOnlyLongEnoughTokens_data();
    void reusesOnlyLongEnoughTokens();
    void writesTheRecordOwnerOnly_data();
    void writesTheRecordOwnerOnly();
    void readsOnlyCompleteRecords_data();
    void readsOnlyCompleteRecords();
    void turnsOffAndOnAgain();
    void resetsTheConnection();
    void keepsOnlyTheNewestRefresh();
    void removesTheRecordOnShutdown();
    void answersPostsThroughTheDispatcher();
    void answersNotRunningOnceTheSessionIsGone();
    void describesTheSetup();
    void makesRandomTokens();
};
