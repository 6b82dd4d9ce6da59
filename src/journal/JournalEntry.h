#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

enum class OperationKind
{
    // A conversion run: its outputs.
    run,
    // A removal: copies moved to the Trash.
    removal,
    // The undo of another operation.
    undo,
};

// One operation as the history shows it.
struct JournalEntry
{
    qint64 id = 0;
    QDateTime started;
    OperationKind kind = OperationKind::run;
    QString task;
    QString media;
    QString format;
    // The items it handled: files converted, copies moved.
    int items = 0;
    // For an undo: the operation it undid, and that operation's title.
    std::optional<qint64> undoes;
    QString undoesTitle;
    // The files it placed, moved or brought back, and their bytes.
    int fileCount = 0;
    qint64 bytes = 0;
    // Some of its changes can still be reversed.
    bool canUndo = false;
    // It was undone (every change it could still reverse was reversed).
    bool undone = false;
    // It is still going on (the running conversion).
    bool open = false;

    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

// What an undo did, file by file, for its notice. Names are the files' own names (bytes).
struct UndoReport
{
    enum class Refusal
    {
        none,
        // No such operation is kept.
        unknown,
        // It holds nothing that can still be reversed.
        nothingToUndo,
        // It touched files outside the folders the caller may touch.
        outsideGrants,
    };

    Refusal refusal = Refusal::none;
    OperationKind undoneKind = OperationKind::run;
    // The new operation that holds the undo's own moves, so it can be undone in turn.
    std::optional<qint64> operation;
    // Files brought back from the Trash, under their own names or beside a file that took it.
    int restored = 0;
    QList<QByteArray> restoredBeside;
    // Folders made again for a file to come back into.
    int recreatedFolders = 0;
    QList<QByteArray> notInTrash;
    // Outputs (or files brought back earlier) moved to the Trash, kept because they changed, or
    // no longer where they were.
    int movedToTrash = 0;
    QList<QByteArray> changed;
    QList<QByteArray> missing;
    // Moves the system refused.
    QList<QByteArray> failed;

    // What became of one file the undo handled, by its whole path, for a caller that reports
    // file by file (the command line).
    struct File
    {
        enum class Outcome
        {
            // Brought back from the Trash to `placedAt` (its old path, or one beside it).
            restored,
            // An output, or a file brought back earlier, moved to the Trash.
            movedToTrash,
            notInTrash,
            changed,
            missing,
            failed,
        };

        QByteArray path;
        Outcome outcome = Outcome::failed;
        QByteArray placedAt;
        // Its size when the change was made.
        qint64 bytes = 0;
    };
    // Every file, in the order the undo handled them.
    QList<File> files;
};

// What the start's recovery did with the steps a stopped process left half done.
struct RecoveryReport
{
    int finished = 0;
    int rolledBack = 0;
    // Scratch files of unfinished outputs that were removed.
    QList<QByteArray> removedScratch;
    // Steps on a drive that is not mounted now.
    int waiting = 0;
    // Another process had the journal open, so nothing was recovered.
    bool deferred = false;
};
