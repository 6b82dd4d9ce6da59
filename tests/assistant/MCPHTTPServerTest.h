/*
 * Declares the slots that Qt Test finds through the meta-object and runs in the order written; a
 * slot ending in _data fills a table, and the slot of the same name without that suffix then runs
 * once per row.
 */
#pragma once

#include <QObject>

// The endpoint over real loopback sockets.
class MCPHTTPServerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheFirstFreePort();
    void reportsWhyNoPortWorked_data();
    void reportsWhyNoPortWorked();
    void answersRequests_data();
    void answersRequests();
    void readsClientsThatSendAByteAtATime();
    void answersPipelinedRequestsInOrder();
    void keepsTheConnectionForFurtherRequests();
    void servesAHundredConnectionsAtOnce();
    void runsTheHandlerOnTheMainThread();
    void answersOpenConnectionsWith503AfterStop();
    void refusesTheOldTokenAfterARestart();
    void takesABodyAtTheLimit();
    void refusesHostileRequests_data();
    void refusesHostileRequests();
    void refusesBeforeTheBodyArrives();
    void dropsIdleAndTricklingConnections();
};
