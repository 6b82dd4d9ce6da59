#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The system video export on real media: tiny clips made with ffmpeg, exported through
// GStreamer, and the results checked with ffprobe.
class VideoTranscoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void exportPreset_data();
    void exportPreset();
    void outputSize_data();
    void outputSize();

    void convertsToEachContainerAndPreset_data();
    void convertsToEachContainerAndPreset();
    void convertsVideoWithoutAudio();
    void keepsAFileThatTookTheOutputName();
    void awkwardFileNames_data();
    void awkwardFileNames();
    void awaitsThroughTheTask();

    void refusesOtherFormatsBeforeTouchingFiles();
    void badInput_data();
    void badInput();
    void stopBeforeStartIsTheCancellationSignal();
    void stopMidwayLeavesNothing();

private:
    QString m_media;
    QString m_clip;
    QString m_wide;
    QString m_silent;
    QString m_long;
    QStringList m_temporaryBefore;
};
