#pragma once

#include <QObject>

// The session's history: a run and a removal each become one operation whose notice offers its
// undo, Ctrl+Z undoes the newest, and the undo's own notice can be undone in turn.
class AppStateHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void runNoticeUndoesTheRun();
    void removalIsUndoneByTheMenu();
    void undoWaitsForTheRun();
};
