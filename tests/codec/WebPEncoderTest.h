/*
 * Declares the WebP encoder's Qt Test slots; each _data slot fills the table for its namesake.
 */
#pragma once

#include <QObject>
#include <QString>

class WebPEncoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stripsGiveWholePlanes_data();
    void stripsGiveWholePlanes();
    void matchesLibrarySaver_data();
    void matchesLibrarySaver();
    void decodesBackWhole_data();
    void decodesBackWhole();
    void failureLeavesNoFile_data();
    void failureLeavesNoFile();

private:
    /* Set in initTestCase and shared by the file tests. */
    QString m_folder;
};
