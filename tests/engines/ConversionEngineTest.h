#pragma once

#include "ConversionEngine.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

// The dispatch of one queued item: routing to the right engine, output names, fallbacks, and
// how stops and missing programs end an item. Runs real engines on tiny media made at the start;
// fake ffmpeg programs stand in for an ffmpeg that fails or hangs.
class ConversionEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void refusesBeforeAnyEngine_data();
    void refusesBeforeAnyEngine();

    void routesToEngine_data();
    void routesToEngine();

    void namesTheOutput_data();
    void namesTheOutput();

    void withoutFFmpeg_data();
    void withoutFFmpeg();

    void fallsBackWhenFFmpegFails_data();
    void fallsBackWhenFFmpegFails();

    void stopDuringFFmpegEndsCancelled_data();
    void stopDuringFFmpegEndsCancelled();
    void stopInsidePhotoEndsCancelled();
    void photoFallbacksSideBySideStopTogether();
    void outputTooLargeForTheDestination_data();
    void outputTooLargeForTheDestination();
    void streamCopyIntoAFullFolderFailsWhole();

    void hostilePhotoFailsFast_data();
    void hostilePhotoFailsFast();
    void largestStreamablePhotoConverts_data();
    void largestStreamablePhotoConverts();
    void programWordsStayInTheLog_data();
    void programWordsStayInTheLog();

    void searchesOnceWhenFound();
    void probedAheadUntilTheFileChanges();
    void conversionWaitsForTheProbeUnderWay_data();
    void conversionWaitsForTheProbeUnderWay();
    void searchesEveryTimeWhenMissing();
    void cancelWithoutEngineDoesNothing();

private:
    // Counts the searches; each finds `tools`, or nothing when it is empty.
    ConversionEngine::Locate countingLocate(std::optional<FFmpegTools> tools, int delayMs = 0);
    QString media(const QString &name) const;

    QString m_media;
    QString m_out;
    std::shared_ptr<std::atomic<int>> m_searches;
    FFmpegTools m_realTools;
};
