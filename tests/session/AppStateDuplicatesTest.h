#pragma once

#include <QObject>

// The duplicate side of the session on real files: the check that runs while the task is open,
// what the list and the controls bar show of its result, and the removal of copies to the Trash.
class AppStateDuplicatesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void checkShowsSets_data();
    void checkShowsSets();
    void windowReadsTheSameSets();
    void unreadableFileIsNoted();
    void removingKeptRowRestartsCheck();
    void staleProgressIsIgnored();
    void progressReachesTheWindowInSmallSteps();
    void supersededResultIsIgnored();
    void stoppingTheCheck_data();
    void stoppingTheCheck();
    void removalMovesCopiesToTrash();
    void convertStartsTheRemoval();
    void removalKeepsWhatChanged_data();
    void removalKeepsWhatChanged();
    void stoppingTheRemoval_data();
    void stoppingTheRemoval();
    void symbolicLinkCopyMovesTheLink();
    void removalNotice_data();
    void removalNotice();
};
