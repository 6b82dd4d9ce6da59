#pragma once

#include <QObject>
#include <QString>

// The whole check on real files: the labelled set's figures, the cache across renames, moves,
// stops and rescans, and photos that are no photos.
class SimilarFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void findsTheLabelledCopies();
    void distinctLowDetailPicturesNeverGroup_data();
    void distinctLowDetailPicturesNeverGroup();
    void lowDetailCopiesStillGroup_data();
    void lowDetailCopiesStillGroup();
    void sameGroupsOnAnyThreadCount_data();
    void sameGroupsOnAnyThreadCount();
    void rescanReadsNoPhoto();
    void renamedAndMovedFilesCostNoDecode();
    void stopEndsTheCheckAndTheNextOneResumes();
    void skipsWhatIsNoPhoto();
    void notSimilarPairIsNeverOfferedAgain();
    void cacheIsOwnerOnlyAndCommitsInBatches();

private:
    QString m_folder;
};
