/*
 * Declares Qt Test cases for a queue list, from the signals its model sends to the rows, cards and
 * scroll bar on screen.
 */
#pragma once

#include <QObject>

class QueueViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Qt Test calls this before each test function, and again for each row of a data-driven one. */
    void init();
    void cleanupTestCase();
    void modelSignalsRowLevelChanges();
    void modelResetsOnlyWhenTheOrderChanges();
    void modelTakesManyScatteredAdditionsInOneReset();
    void modelTakesALongListInSlices();
    void modelPlacesRowsOnTheirCards();
    /* Qt Test finds this table by the `_data` suffix, so both slots must be renamed together. */
    void targetNameFollowsTheOutputs_data();
    void targetNameFollowsTheOutputs();
    void queuedRowsShowNumbersOnly();
    void duplicateCardsNumberOnAcrossCards();
    void duplicateCardsMakeOnlyTheRowsInView();
    void similarCardsFollowTheChoices();
    void similarCardsMakeOnlyThePhotosInView();
    void subtitleDroppedOnARowIsTakenOnce();
    void namesThatFitAreShownWhole_data();
    void namesThatFitAreShownWhole();
    void scrollBarShowsOnlyWhenTheListOverflows_data();
    void scrollBarShowsOnlyWhenTheListOverflows();
    void rowMenuRevealsTheOriginalThroughTheViewer();
};
