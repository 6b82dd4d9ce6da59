/*
 * Declares the test slots for the controls bar and its select field. Qt Test finds them through
 * the meta-object and runs the private slots in the order declared, with init() before each test
 * or data row and cleanupTestCase() once at the end.
 */
#pragma once

#include <QObject>

class ControlsBarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanupTestCase();
    /* A slot ending in _data supplies the rows for the slot named without it, so the two must be
       renamed together. */
    void taskButtonsFollowTheKind_data();
    void taskButtonsFollowTheKind();
    void taskButtonsAreDisabledDuringARun();
    void formatMenuOffersTheKindsFormats_data();
    void formatMenuOffersTheKindsFormats();
    void unitMenuFollowsTheTask_data();
    void unitMenuFollowsTheTask();
    void combineSwitchAppearsForPhotosToPDF();
    void locationSwitchFollowsTheTask_data();
    void locationSwitchFollowsTheTask();
    void locationSwitchSetsTheChoice();
    void formatNoteSaysWhatATypeCannotKeep_data();
    void formatNoteSaysWhatATypeCannotKeep();
    void primaryButtonInEveryState_data();
    void primaryButtonInEveryState();
    void tasksWithoutOptionsExplainThemselves_data();
    void tasksWithoutOptionsExplainThemselves();
    void progressLabelTexts_data();
    void progressLabelTexts();
    void targetSizeFieldKeepsOnlyANumber();
    void selectFieldClosesWithoutChangingWhenDisabled();
    void selectMenuLiesInsideTheWindow_data();
    void selectMenuLiesInsideTheWindow();
    void selectFieldWorksFromTheKeyboard();
};
