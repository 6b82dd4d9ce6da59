#pragma once

#include "CommandInput.h"
#include "CommandLine.h"
#include "CommandReport.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <atomic>
#include <memory>
#include <optional>
#include <stop_token>

class AppState;
class QTimer;
struct MediaItem;
struct FileFingerprint;
struct SimilarScan;
struct UndoReport;

// Where a command writes: results on `out`, words for people and the progress line on `err`.
struct CommandStreams
{
    int out = 1;
    int err = 2;
    // Whether to draw a progress line on `err`, which is then a terminal.
    bool showProgress = false;
};

// The command line's door onto the session. One subcommand runs against the same session the
// window and the assistant use, through the same operations, so its names, folders, notices and
// refusals are the session's own. All it adds is what a command line needs: paths from the
// arguments and from lists, one line per file, a summary, an exit status and a stop on a signal.
class CommandSession : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSucceeded = 0;
    static constexpr int kSomeFailed = 1;
    static constexpr int kRefused = 2;
    static constexpr int kInterrupted = 130;

    // `workingFolder` resolves relative paths; `program` starts the line of a refusal.
    CommandSession(AppState &session, CommandStreams streams, QByteArray workingFolder, QString program,
                   QObject *parent = nullptr);

    // Runs the request to its end and gives the exit status: kSucceeded when every file succeeded
    // or was skipped, kSomeFailed when some failed or none could be added, kRefused when the
    // session refused the request (its reason on `err`, nothing on `out`), or the status given to
    // interrupt(). The request has been parsed without error.
    QCoro::Task<int> run(CommandRequest request);

    // Stops the run as the window's Stop does (the file in flight is stopped and leaves nothing
    // behind) and makes `status` the exit status. Any time, any number of times.
    void interrupt(int status);

private:
    QCoro::Task<int> runTask(CommandRequest request);
    QCoro::Task<int> runUndo(CommandRequest request);
    QCoro::Task<int> runSimilar(CommandRequest request);
    // Reads the lists and adds their files to the session as the window's drop does, reporting
    // those it refuses; false, with the refusal or the finish already written, when nothing is left
    // to work on (`status` is then the exit status).
    QCoro::Task<bool> admit(const CommandRequest &request, int *status);
    int listHistory();
    ItemReport reportOf(const UndoReport &report, qsizetype file) const;
    // The line of every photo of the check, groups first, each photo that stays before the others.
    void gatherSimilar(const SimilarScan &scan);
    // Moves the marked photos of `scan` to the Trash as one change of the history, unless they or
    // the photos that stay changed since `stamps` were taken.
    QCoro::Task<void> trashSimilar(const SimilarScan &scan, const QHash<QString, FileFingerprint> &stamps);
    void drawSimilarProgress();
    QCoro::Task<bool> waitForDuplicateCheck();
    // Sets the task's options from the request; the session's or the command line's refusal.
    std::optional<QString> applyOptions(const CommandRequest &request);
    std::optional<QString> applySubtitle(const CommandRequest &request);
    // What the session's intake said of each named file it did not take.
    void reportUnadmitted(const QList<InputPath> &inputs);

    int refuse(const QString &reason);
    // Reports every file not reported yet, then the summary; the exit status.
    int finish();
    // The duplicate check's sets, taken before copies are moved: the list leaves them behind.
    struct DuplicateSets
    {
        QHash<QUuid, QUuid> copyOf;
        QSet<QUuid> kept;
        QSet<QUuid> unreadable;
        QHash<QUuid, QString> notes;
        QList<std::pair<QUuid, QString>> listed;
    };
    DuplicateSets currentSets() const;
    void reportDuplicates(const DuplicateSets &sets, bool trashed);
    ItemReport reportOf(const MediaItem &item) const;
    void report(const ItemReport &item);
    void flushPending();
    void onItemSettled(const QUuid &id);
    void drawProgress();
    void clearProgress();
    void write(int fd, const QByteArray &bytes);

    AppState &m_session;
    CommandStreams m_streams;
    QByteArray m_workingFolder;
    QString m_program;
    bool m_json = false;
    RunSummary m_summary;
    // Files reported before the run starts wait here, so a refused request writes nothing on `out`.
    QList<ItemReport> m_pending;
    bool m_started = false;
    QSet<QUuid> m_reported;
    DuplicateSets m_duplicateSets;
    std::optional<int> m_interruptStatus;
    bool m_progressShown = false;
    int m_settled = 0;
    int m_workCount = 0;
    // Whether a run that reports no file at all has failed; a list of the history may be empty.
    bool m_emptyRunFails = true;
    // The similar-photo check: its stop, and its share done as its threads report it.
    std::stop_source m_similarStop;
    std::shared_ptr<std::atomic<double>> m_similarProgress;
    QTimer *m_progressTimer = nullptr;
    QList<ItemReport> m_similarLines;
    QHash<QString, qsizetype> m_similarLineOf;
};
