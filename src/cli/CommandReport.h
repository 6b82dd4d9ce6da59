#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What the command line says about one file.
struct ItemReport
{
    QString path;
    // The path's bytes, when they are not UTF-8 and `path` therefore cannot name the file.
    std::optional<QByteArray> pathBytes;
    // succeeded, failed, skipped or stopped; for duplicates also kept, copy, trashed or unique.
    QString status;
    QStringList outputs;
    // The bytes written for the file; none when nothing was written.
    std::optional<qint64> bytes;
    // Why it failed or was skipped, in the session's words.
    std::optional<QString> error;
    // For a duplicate: the file that stays.
    std::optional<QString> copyOf;
    // For people only: the session's note on the file (a duplicate's set).
    std::optional<QString> note;
    // For a photo of a group of similar photos: the group's id; for the others than the one that
    // stays, that photo, how it matches it ("resized", …) and the bits their hashes lie apart.
    std::optional<QString> group = std::nullopt;
    std::optional<QString> similarTo = std::nullopt;
    std::optional<QString> match = std::nullopt;
    std::optional<int> distance = std::nullopt;
};

// What the command line says about the whole run, after the files.
struct RunSummary
{
    QString command;
    int items = 0;
    int succeeded = 0;
    int failed = 0;
    int skipped = 0;
    int stopped = 0;
    // Only for duplicates.
    std::optional<int> kept;
    std::optional<int> copies;
    std::optional<int> trashed;
    std::optional<int> unique;
    // Only for similar photos.
    std::optional<int> groups;
    std::optional<int> marked;
    std::optional<qint64> markedBytes;
    qint64 bytes = 0;
    // The session's notice after its intake, and after its run.
    std::optional<QString> intakeNotice;
    std::optional<QString> notice;
    // Only for an undo: the undo's own change, which can be undone in turn.
    std::optional<qint64> undoId;
    int exitStatus = 0;
};

struct JournalEntry;

// The lines the command line writes. JSON lines are UTF-8, one object per line, with their keys in
// a fixed order, so two runs over the same files write the same lines.
namespace CommandReport {

// `text` as a JSON string, quotes included.
QByteArray jsonString(const QString &text);
QByteArray jsonLine(const ItemReport &item);
QByteArray jsonLine(const RunSummary &summary);
// One line for people: the status, the path and what became of it.
QByteArray textLine(const ItemReport &item);
// A change of the history: its object for programs, and its line for people, its time told
// against `now` as the window's history tells it.
QByteArray jsonLine(const JournalEntry &entry);
QByteArray textLine(const JournalEntry &entry, const QDateTime &now);
// The progress line drawn on a terminal: the task's words, the share done and the count.
QByteArray progressLine(const QString &words, double fraction, int done, int total);

} // namespace CommandReport
