#pragma once

#include <QObject>

// One history, three doors: each case makes the same changes (runs, a removal, edits and undos
// after them) in a journal of its own for every door, then undoes through the window's Undo,
// through the assistant's undo tool and through the command line in a fresh process. All three
// must leave the same files, say the same notice, refuse with the same sentence, report the same
// outcome for each file and leave the same history behind.
class UndoDoorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void sameUndoThroughEveryDoor_data();
    void sameUndoThroughEveryDoor();
    void listShowsTheWindowsHistory();
};
