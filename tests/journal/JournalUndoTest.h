#pragma once

#include <QObject>

// Undo through the journal: trashed files come back, outputs go to the Trash, and every undo can
// be undone in turn.
class JournalUndoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void removalUndoPutsEveryFileBack();
    void restoreConflicts_data();
    void restoreConflicts();
    void outputUndoKeepsAnEditedOutput();
    void undoAfterARestart();
    void latestSkipsUndosAndUndoneOperations();
    void keepsHundredOperationsOrThirtyDays();
    void undoNoticeTexts_data();
    void undoNoticeTexts();
};
