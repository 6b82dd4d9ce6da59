/*
 * Declares the Qt Test slots for the store of granted source folders; init runs before every test
 * function and data row, and each _data slot fills the table for the slot named without that
 * suffix.
 */
#pragma once

#include <QObject>

class SourceAccessStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void grantsSurviveRestartNewestFirst();
    void grantingAgainMovesToFront_data();
    void grantingAgainMovesToFront();
    void grantingWhatIsNoFolderChangesNothing_data();
    void grantingWhatIsNoFolderChangesNothing();
    void grantingAFolderInsideAGrantKeepsBoth();
    void revokeNotInListChangesNothing();
    void revokeMatchesTheResolvedPath_data();
    void revokeMatchesTheResolvedPath();
    void deletedFolderDisappearsAtRestart();
    void unreadableFolderIsDropped();
    void duplicateAndStaleBookmarksAreRewritten();
    void garbageListLoadsEmpty();
    void accessIsHeldOnlyForListedFolders();
};
