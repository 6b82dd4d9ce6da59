/*
 * Declares the photo-to-PDF tests as private slots, which Qt Test finds and calls by name:
 * initTestCase once, init and cleanup around each run, and a _data slot to supply the rows of its
 * namesake.
 */
#pragma once

#include <QObject>
#include <QString>

class ImagePDFBuilderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void writesTheFixedLayoutByteForByte();
    void twoPagesNumberTheirObjects();
    void rasterisesWithinTheLongestSide_data();
    void rasterisesWithinTheLongestSide();
    void transparencyLandsOnWhite();
    void unreadablePhotoBecomesAFailure();
    void nothingReadableWritesNothing();
    void noSourcesIsRefused();
    void goalIsReachedBySearching();
    void unreachableGoalGivesSmallestRendering();
    void stopDuringSearchWritesNothing();
    void unwritableFolderIsReported();

private:
    QString m_folder;
    QString m_out;
};
