#pragma once

#include <QObject>

// The handshake that keeps one instance running: a later start reaches the first one, hands over
// its files or its change of folder access, and the first one answers.
class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void laterStartReachesTheRunningInstance();
    void laterStartHandsOverItsPaths();
    void folderAccessGoesToTheHandler_data();
    void folderAccessGoesToTheHandler();
    void foreignRequestIsDropped_data();
    void foreignRequestIsDropped();
    void nobodyAnswersWhenNothingRuns();
    void leftoverSocketIsReplaced();
    void socketLivesInTheRuntimeFolder();
};
