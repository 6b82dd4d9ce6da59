/*
 * Declares the loader's tests, which Qt Test runs in this order, once per row where a slot has a
 * _data partner. They share nothing but m_folder.
 */
#pragma once

#include <QObject>

class MediaThumbnailLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Runs once, before all tests. */
    void initTestCase();
    /* Runs again before every data row, not just once per test function. */
    void init();

    void desktopCacheHit_data();
    void desktopCacheHit();
    void staleDesktopCacheIgnored_data();
    void staleDesktopCacheIgnored();
    void largeVideoSkipsCacheAndMediaFramework_data();
    void largeVideoSkipsCacheAndMediaFramework();

    void photoTurnedUpright_data();
    void photoTurnedUpright();
    void profiledPhotoShowsItsColours_data();
    void profiledPhotoShowsItsColours();
    void pdfFirstPage();
    void videoFrameFromFFmpeg();
    void ffmpegMissingGivesMediaFrameworkFrame();
    void hungFFmpegIsKilledByWatchdog();

    void concurrentRequestsGenerateOnce();
    void keptPicturesStayWithinBudget_data();
    void keptPicturesStayWithinBudget();
    void brokenFileGivesNoPicture_data();
    void brokenFileGivesNoPicture();
    void hostilePhotoGivesNoPictureFast_data();
    void hostilePhotoGivesNoPictureFast();
    void failedGenerationIsTriedAgain();

    void cancelledRequestStopsTheGrab();
    void cancellingOneWaiterKeepsTheOther();

private:
    /* Renewed by init(), so files written by one row are not relied on by the next. */
    QString m_folder;
};
