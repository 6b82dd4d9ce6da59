#pragma once

#include "JournalEntry.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Every sentence the journal and its history show, in one place, so that a translation finds
// them together. Counts choose the singular or the plural; file names are shown as the file
// system gives them.
namespace JournalTexts {

// What an operation did, such as "Convert 12 photos to PNG" or "Move 3 copies to the Trash".
QString title(const JournalEntry &entry);
// The Edit menu's command: "Undo “Convert 12 photos to PNG”", or "Undo" with nothing to undo.
QString undoCommand(const std::optional<JournalEntry> &latest);
// The history's columns: when, how many files, how much.
QString when(const QDateTime &started, const QDateTime &now);
QString fileCount(int files);
QString bytes(qint64 bytes);
// The row's state beside its Undo button.
QString state(const JournalEntry &entry);
// The notice after an undo.
QString undoNotice(const UndoReport &report);
// Refusals.
QString nothingToUndo();
QString noTrashFolder();
// "a.jpg", "a.jpg and b.jpg", "a.jpg, b.jpg and c.jpg", "a.jpg, b.jpg and 3 more".
QString names(const QList<QByteArray> &names);

} // namespace JournalTexts
