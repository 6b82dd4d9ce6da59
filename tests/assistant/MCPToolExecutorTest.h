/*
 * Declares a Qt Test class whose private slots the test runner calls one after another in the
 * order declared here, each slot being one test or the table of rows for one.
 */
#pragma once

#include <QObject>

class MCPToolExecutorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void historyToolsUndoOnlyInsideGrants();
    /* Qt Test pairs this with refusesBadCalls by the _data suffix alone, so both must be renamed
       together. */
    void refusesBadCalls_data();
    void refusesBadCalls();
    void changesTheSession_data();
    void changesTheSession();
    void photoPDFRequestCombinesIntoOneFile();
    void renameRefusalKeepsTheName();
    void openSettingsShowsTheConnectionPage();
    void startWaitsForTheDuplicateCheck();
    void attachesSubtitles_data();
    void attachesSubtitles();
    void intakeKeepsToGrantedFolders_data();
    void intakeKeepsToGrantedFolders();
    void grantedFolderWalkStaysInside();
    void renameBaseStaysInItsFolder_data();
    void renameBaseStaysInItsFolder();
    void panelToolsAnswerWithTheFolder();
    void convertsEndToEndThroughTheDispatcher();
    void reviewsAndRemovesSimilarPhotos();
    void refusesOnceTheSessionIsGone();
    void boundsTheAddedAndRejectedLists_data();
    void boundsTheAddedAndRejectedLists();
    void removesTheLastOfALongListByPath();
};
