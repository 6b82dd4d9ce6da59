#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

// The lossless crop against jpegtran: baseline pictures of many layouts cropped to every ratio
// must decode to exactly the pixels jpegtran gives for the same rectangle on the MCU grid.
class JPEGLosslessCropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void matchesJpegtranPixels_data();
    void matchesJpegtranPixels();
    void keepsMetadataSegments();
    void restartMarkersCountOutputMCUs_data();
    void restartMarkersCountOutputMCUs();

    void alignsToTheMCUGrid_data();
    void alignsToTheMCUGrid();
    void givesInputBackWhenNothingIsCut_data();
    void givesInputBackWhenNothingIsCut();
    void givesNothingForOtherPictures_data();
    void givesNothingForOtherPictures();
    void failsWhenShiftedDCNeedsAMissingCategory();

    void cropsProgressiveThroughJpegtran();
    void failsWithoutWorkingJpegtran_data();
    void failsWithoutWorkingJpegtran();
    void stopKillsJpegtran();
    void stopBeforeCroppingCancels();

private:
    QMap<QString, QByteArray> m_layouts;
};
