#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

// The lossless crop: every ratio comes out at that ratio to the pixel, and decodes to exactly the
// pixels of the same region of the source and of jpegtran's crop of that region.
class JPEGLosslessCropTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void cropsToTheExactRatio_data();
    void cropsToTheExactRatio();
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
    // Photos of ordinary sizes whose crops are checked against exact expected rectangles.
    QMap<QString, QByteArray> m_photos;
};
