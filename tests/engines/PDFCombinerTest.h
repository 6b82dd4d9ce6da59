/*
 * Declares a Qt Test class whose private slots the runner finds by name: initTestCase runs once,
 * init and cleanup run around each test and each of its rows, and a slot ending in _data fills the
 * table its namesake reads.
 */
#pragma once

#include <QObject>
#include <QString>

class PDFCombinerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void mergesInOrderAndSkipsLockedFile();
    void eachBadFileGetsItsSentence_data();
    void eachBadFileGetsItsSentence();
    void secondCombineGetsNewName();
    void nothingUsableWritesNothing();
    void noSourcesIsRefused();
    void stopBetweenFilesWritesNothing();
    void keepsTheFirstDocumentsDetails_data();
    void keepsTheFirstDocumentsDetails();
    void declaresTheNewestSourceVersion();
    void xmpWithoutLocation_data();
    void xmpWithoutLocation();
    void largeResultLandsWhole();
    void combineIntoAFullFolderFailsWhole();
    void sourceFileReadsAsABuffer_data();
    void sourceFileReadsAsABuffer();

private:
    QString m_folder;
    QString m_out;
};
