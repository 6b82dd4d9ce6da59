#pragma once

#include <QObject>

// The session's start-up: the engine label comes from the ffmpeg search, and assistant control
// is attached once however often the window appears.
class BootstrapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelsTheEngineAndAttachesOnce();
};
