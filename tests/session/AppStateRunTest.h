#pragma once

#include <QObject>

// Real runs through the session, one for each task, on media made at test time: the rows, the
// files written, the notice, the finished mark, stopping, and what bad input gets.
class AppStateRunTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void startRefusals_data();
    void startRefusals();
    void completionNotice_data();
    void completionNotice();
    void lateProgressChangesNothing();

    void photosToPNG_data();
    void photosToPNG();
    void photosIntoOnePDF();
    void hostilePhotosFailWithTheSentence_data();
    void hostilePhotosFailWithTheSentence();
    void pdfPagesToImages();
    void pdfsCombined();
    void photosReducedToSize();
    void videoReducedToSize();
    void videoPlaceFollowsTheChoice_data();
    void videoPlaceFollowsTheChoice();
    void photoPlaceFollowsTheChoice_data();
    void photoPlaceFollowsTheChoice();
    void videoProbedWhileTheTaskIsSet();
    void photosCropped();
    void photosCroppedWhileConverting();
    void repeatedRunPassesOverFinishedItems_data();
    void repeatedRunPassesOverFinishedItems();
    void copiesRenamed();
    void subtitleAdded();
    void musicExtracted();

    void stopBeforeTheFirstFileFinished();
    void stopAfterTheFirstFile();
    void itemsRemovedDuringRun();
    void failedItemRetriedByNextRun();
    void outputsCarriedIntoNextTask();
    void thirtiethRunAsksForReviewOnce();
    void memoryOnlySessionLeavesThePreferencesAlone();
    void fileDeletedBeforeItsTurn();
    void outputFolderUnusable_data();
    void outputFolderUnusable();
};
