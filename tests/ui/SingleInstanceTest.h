#pragma once

#include <QObject>

// The handshake that keeps one instance running: a later start reaches the first one, which
// shows its window and answers.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laterStartReachesTheRunningInstance();
    void nobodyAnswersWhenNothingRuns();
    void leftoverSocketIsReplaced();
    void socketLivesInTheRuntimeFolder();
};
