#pragma once

#include "JournalEntry.h"
#include "Phrase.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>

// Every sentence the journal and its history show, in one place, as phrases: the assistant reads
// their English, the window says them in its language. Counts choose each language's forms; file
// names are shown as the file system gives them.
namespace JournalTexts {

// What an operation did, such as "Convert 12 photos to PNG" or "Move 3 copies to the Trash".
Phrase title(const JournalEntry &entry);
// The Edit menu's command: "Undo “Convert 12 photos to PNG”", or "Undo" with nothing to undo.
Phrase undoCommand(const std::optional<JournalEntry> &latest);
// The history's columns: when (the time and date written as `locale` writes them), how many
// files, how much.
Phrase when(const QDateTime &started, const QDateTime &now,
            const QLocale &locale = QLocale(QLocale::English, QLocale::UnitedKingdom));
Phrase fileCount(int files);
Phrase bytes(qint64 bytes);
// The row's state beside its Undo button.
Phrase state(const JournalEntry &entry);
// The notice after an undo.
Phrase undoNotice(const UndoReport &report);
// Refusals.
Phrase nothingToUndo();
Phrase noTrashFolder();
// "a.jpg", "a.jpg and b.jpg", "a.jpg, b.jpg and c.jpg", "a.jpg, b.jpg and 3 more".
Phrase names(const QList<QByteArray> &names);

} // namespace JournalTexts
