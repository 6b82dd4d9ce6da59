/*
 * Declares a Qt Test class whose private slots are found and run by the test framework through the
 * meta-object, in the order declared. A slot ending in _data fills the table for the test of the
 * same name, which then runs once per row.
 */
#pragma once

#include <QObject>
#include <QString>

class PhotoConverterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    /* init and cleanup run around each row of a data-driven test, not just around each function,
       while initTestCase runs once before the first test. State that must not leak between rows
       belongs here. */
    void init();
    void cleanup();
    void supportsWritableFormatsOnly_data();
    void supportsWritableFormatsOnly();
    void convertsToEachType_data();
    void convertsToEachType();
    void awkwardInputsGiveCorrectPictures_data();
    void awkwardInputsGiveCorrectPictures();
    void unreadableInputsNameTheFile_data();
    void unreadableInputsNameTheFile();
    void cropCutsTheUprightPicture_data();
    void cropCutsTheUprightPicture();
    void jpegCropKeepsCompressedDataWithoutGoal();
    void everyCropRouteGivesTheExactSize_data();
    void everyCropRouteGivesTheExactSize();
    void generousGoalKeepsFirstEncoding();
    void lossyGoalIsMetBySearchingQuality();
    void unreachablePngGoalShrinksToTwoPixels();
    void unreachableLossyGoalWritesSmallestFound();
    void stopEndsSearchWithoutOutput();
    void stopEndsOneLongEncodeAtOnce_data();
    void stopEndsOneLongEncodeAtOnce();
    void photoBecomesOnePagePDF();
    void runsOnThePoolAndPassesFailuresOn();
    void profiledColoursSurviveEveryTask_data();
    void profiledColoursSurviveEveryTask();
    void jpegWithoutEndMarkerConvertsLikeIntact_data();
    void jpegWithoutEndMarkerConvertsLikeIntact();

private:
    QString m_folder;
    QString m_out;
};
