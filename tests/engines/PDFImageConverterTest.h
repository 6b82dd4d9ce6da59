/*
 * Declares the Qt Test slots for turning PDF pages into pictures; the runner calls the tests in
 * this order, and each _data slot supplies the rows that its namesake goes through one by one.
 */
#pragma once

#include <QObject>
#include <QString>

class PDFImageConverterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pageSizeGivesPixelSize_data();
    void pageSizeGivesPixelSize();
    void onlyPageFormatsAreAccepted_data();
    void onlyPageFormatsAreAccepted();
    void threePagesBecomeThreeFiles_data();
    void threePagesBecomeThreeFiles();
    void pagesSideBySideMatchOneAtATime();
    void aFailingPageRemovesEveryPage_data();
    void aFailingPageRemovesEveryPage();
    void onePageHasNoNumber();
    void unusablePDFsGetTheirSentence_data();
    void unusablePDFsGetTheirSentence();
    void brokenCrossReferenceStillConverts();
    void targetSizeAppliesToEachPage();
    void stopDuringAPageRemovesEveryPage_data();
    void stopDuringAPageRemovesEveryPage();
    void stopBetweenPagesOfALongPDF();
    void ffmpegIsOnlyLookedForWhenNeeded();

private:
    QString m_folder;
    /* Set again by init() for each test and row, unlike m_folder, which lasts for the whole class. */
    QString m_out;
};
