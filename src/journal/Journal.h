#pragma once

#include "JournalEntry.h"
#include "OutputJournal.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class JournalDatabase;
class TrashDirectory;

// The record of every change the application makes in the user's folders, and its undo. Each
// operation (one run, one removal, one undo) is a row; each file it placed, moved to the Trash or
// brought back is a step of it. A step's intent is written durably before the change it announces
// and marked done after it, so at every instant the journal and the disk together say what
// happened: the next start finishes the steps the disk shows done and rolls back the others, and
// doing that twice changes nothing. Nothing is ever deleted: outputs are undone into the Trash,
// trashed files come back from it, and only a run's own incomplete hidden scratch files are
// removed.
//
// The file lives in $XDG_STATE_HOME/Kestrava Media Converter/ (journal.sqlite, owner-only). Every
// member may be called from any thread; the outputs of a run are recorded from the engines'
// threads through `outputs()`, installed as OutputIO's recorder.
class Journal
{
public:
    // What a new operation is; a run names its task, the kind of media and the output type.
    struct Operation
    {
        OperationKind kind = OperationKind::run;
        QString task;
        QString media;
        QString format;
    };

    // Whether the undo may touch a path (the assistant's granted folders); every path is allowed
    // when empty.
    using PathFilter = std::function<bool(const QByteArray &path)>;
    // Called at every boundary between two steps of a change, after what came before is on the
    // disk: the seam through which tests end the process at each one.
    using StepBoundary = std::function<void()>;
    using Clock = std::function<QDateTime()>;

    // How many operations are kept at least, and how long each is kept at least.
    static constexpr int kKeptOperations = 100;
    static constexpr int kKeptDays = 30;

    // Opens (or creates) the journal in `folder`, owner-only. Throws SystemError.
    explicit Journal(const QString &folder);
    ~Journal();
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // $XDG_STATE_HOME/Kestrava Media Converter, or ~/.local/state/Kestrava Media Converter.
    static QString defaultFolder();
    const QString &folder() const { return m_folder; }

    void setStepBoundary(StepBoundary boundary);
    void setClock(Clock clock);

    // Finishes or rolls back every step a stopped process left half done, closes its open
    // operations and forgets what is past keeping. Steps on a drive that is not mounted wait for
    // a later start. While another process has the journal open (a window beside command-line
    // jobs, or several jobs at once) nothing is touched: what looks half done may be its work in
    // progress, so recovery waits for a start that finds the journal to itself.
    RecoveryReport recover();

    // Opens an operation; while a run is open, every output OutputIO places belongs to it.
    qint64 begin(const Operation &operation);
    // How many items the operation handled so far (converted files, moved copies).
    void setItemCount(qint64 operation, int items);
    // Closes the operation; one that changed nothing is forgotten. True when it is kept.
    bool finish(qint64 operation);

    // Moves the item at `path` (a link itself, never its target) into the Trash of its drive as
    // one step of `operation`. Throws SystemError with the system's words when it cannot.
    void moveToTrash(qint64 operation, const QByteArray &path);
    void moveToTrash(qint64 operation, const QString &path);
    // The same move with nothing recorded, for a session without a journal.
    static void moveToTrashUnrecorded(const QByteArray &path);

    // The operations kept, newest first; at most `limit` when given.
    QList<JournalEntry> entries(std::optional<int> limit = std::nullopt) const;
    std::optional<JournalEntry> entry(qint64 operation) const;
    // The newest operation that can be undone and is no undo itself: what Ctrl+Z undoes.
    std::optional<JournalEntry> latestUndoable() const;
    // Every path in the user's folders the operation's undo would touch.
    QList<QByteArray> pathsOf(qint64 operation) const;

    // Undoes an operation: its outputs go to the Trash when unchanged, its trashed files come
    // back to where they were. The undo is an operation of its own, so it can be undone in turn.
    // Blocks on the disk: callers run it off the main thread.
    UndoReport undo(qint64 operation, const PathFilter &allowed = {});

    // OutputIO's recorder for this journal.
    OutputJournal::Recorder &outputs();

private:
    class OutputRecorder;
    struct Step;
    friend class OutputRecorder;

    void boundary() const;
    qint64 nowMs() const;
    void prune();
    // The journaled move into a trash folder; returns the step's id. Call without the lock.
    qint64 trashStep(qint64 operation, const QByteArray &path, std::optional<qint64> undoes);
    // The journaled move back out of the Trash of one trash step.
    enum class Restore
    {
        restored,
        restoredBeside,
        notInTrash,
        failed,
    };
    Restore restoreStep(qint64 operation, const Step &step, const PathFilter &allowed, QByteArray *placedAt,
                        bool *recreatedFolder);
    // Recovery of one half-done step.
    void recoverStep(const Step &step, RecoveryReport &report);
    QList<Step> stepsWhere(const char *condition, qint64 value) const;

    QString m_folder;
    // A lock file held shared for as long as this journal is open; recovery runs only when it can
    // be held alone. The kernel lets go of it when a process ends, however it ends.
    int m_openLock = -1;
    mutable std::mutex m_lock;
    std::unique_ptr<JournalDatabase> m_db;
    std::unique_ptr<OutputRecorder> m_outputs;
    std::optional<qint64> m_openRun;
    StepBoundary m_boundary;
    Clock m_clock;
};
