#pragma once

#include "ConversionEngine.h"
#include "FileViewer.h"
#include "MediaItem.h"
#include "PhotoCrop.h"
#include "PhotoPool.h"
#include "ReviewPromptStore.h"
#include "SessionParts.h"
#include "WorkTask.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QUuid>
#include <exception>
#include <memory>
#include <optional>
#include <stop_token>

// One conversion run over the waiting items: the loop, per-row and overall progress, the stop,
// the one-file writers, the completion notice, the finished mark and the review prompt's counter.
// The session checks a task's rules before it starts one.
class ConversionRun : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isConverting READ isConverting NOTIFY isConvertingChanged)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY overallProgressChanged)
    Q_PROPERTY(QString lastFinishedTask READ lastFinishedTaskText NOTIFY lastFinishedTaskChanged)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY engineLabelChanged)
    Q_PROPERTY(bool pendingReviewRequest READ pendingReviewRequest WRITE setPendingReviewRequest NOTIFY
                   pendingReviewRequestChanged)

public:
    // What a one-file writer (all photos into one PDF, PDFs combined) reports after it has marked
    // the items itself.
    struct OneFileWrite
    {
        bool saved = false;
        bool stopped = false;

        friend bool operator==(const OneFileWrite &, const OneFileWrite &) = default;
    };
    // What a one-file writer gave: the document with the rows it took and those it could not
    // use, or what it threw.
    struct OneFileOutcome
    {
        QString outputURL;
        qint64 outputBytes = 0;
        QList<QUuid> includedIDs;
        QHash<QUuid, Phrase> failures;
        std::exception_ptr thrown;
    };

    // The review prompt's counters follow `persistence`.
    ConversionRun(const SessionParts &parts, Persistence persistence, QObject *parent = nullptr);
    ~ConversionRun() override;

    bool isConverting() const { return m_isConverting; }
    void setConverting(bool converting);
    double overallProgress() const { return m_overallProgress; }
    void setOverallProgress(double progress);
    std::optional<WorkTask> lastFinishedTask() const { return m_lastFinishedTask; }
    void setLastFinishedTask(std::optional<WorkTask> task);
    const QString &engineLabel() const { return m_engineLabel; }
    void setEngineLabel(const QString &label);
    bool pendingReviewRequest() const { return m_pendingReviewRequest; }
    void setPendingReviewRequest(bool pending);

    // The engines every run goes through, shared with their background work so they outlive a
    // closed session. Tests hand in one with their own ffmpeg search.
    ConversionEngine &engine() { return *m_engine; }
    // When `task` runs videos through ffmpeg, has the engine read the streams of the first video
    // the next run takes, while the person still sets the task's options. The future is for tests.
    QFuture<void> lookAhead(WorkTask task);
    void setEngine(std::shared_ptr<ConversionEngine> engine);
    // The review prompt's counters.
    ReviewPromptStore &reviews() { return m_reviews; }
    // Where finished outputs are shown; tests replace it so nothing is ever opened.
    void setFileViewer(std::shared_ptr<FileViewer> viewer);

    // How many items convert side by side and how much memory they may hold together. Without
    // this, each run takes the machine's cores and a budget from the memory available when it
    // starts. One worker, or a budget smaller than every item, is a run of one item after another.
    void setPoolLimits(std::optional<PoolLimits> limits) { m_poolLimits = limits; }
    // The largest sum of the estimates of items in flight during the last run.
    qint64 lastPeakEstimate() const { return m_lastPeakEstimate; }
    // The limits the last run used.
    const PoolLimits &lastPoolLimits() const { return m_lastPoolLimits; }

    // The loop of one run over the waiting items, with the values the start took once. Photos and
    // the pages of PDFs are converted side by side within the pool's limits; everything else one
    // item at a time. Rows, counters, progress and notices read as in a run of one item after
    // another, and so do output names: items that could want the same name never overlap.
    // `removeLocation` asks every engine to leave out where the files were taken.
    QCoro::Task<void> runConversion(std::optional<QString> output, WorkTask task, PhotoCrop crop,
                                    std::optional<qint64> targetBytes, QHash<QUuid, QString> renameNames,
                                    bool combineIntoOnePDF, bool removeLocation, std::stop_token stop);
    // Ends the previous run's work and gives the next run its own stop.
    void renewRunStop();
    // The stop of the present run, or of the last one; the duplicate removal run checks it too.
    std::stop_token runStopToken() const { return m_runStop.get_token(); }
    // Stops the run at its next item and asks the engine to stop its child process.
    void cancel();

    // Progress and batch bookkeeping of a run, on the main thread. Progress for an item that is
    // no longer converting is ignored, so a late report never brings back a finished row.
    void updateBatchProgress(const QList<QUuid> &ids, double progress);
    void resetConvertingToQueued(const QList<MediaItem> &items);
    // Sets the finished mark for a clean batch of `task`, clears it otherwise.
    void rememberFinishedBatch(WorkTask task, bool stopped);
    // The notice after a run; none when there is nothing to report.
    // `alreadyDoneNow` counts the items passed over because their output was already there.
    std::optional<Phrase> completionNotice(int convertedNow, int savedImages, int skippedNow, bool stopped,
                                           WorkTask task, bool combineIntoOnePDF,
                                           int alreadyDoneNow = 0) const;
    // Counts a run that made something, and asks for a review once enough runs did.
    void countSuccessfulRun();

    // The one-file writers: all waiting photos into one PDF, and all waiting PDFs into one. Both
    // mark the work items themselves; `stop` is the run's.
    QCoro::Task<OneFileWrite> buildCombinedPDF(QList<MediaItem> work, std::optional<QString> output,
                                               std::optional<qint64> targetBytes, std::stop_token stop = {},
                                               bool removeLocation = false);
    QCoro::Task<OneFileWrite> mergeQueuedPDFs(QList<MediaItem> work, std::optional<QString> output,
                                              std::stop_token stop = {}, bool removeLocation = false);
    // Writes a copy of the item's file named `fileName` (made unique) into `outputRoot`, or next
    // to the original without one. The original is never moved or changed. The copy runs on the
    // thread pool and notices a stop between chunks. Throws ConversionError.
    static QCoro::Task<ConversionOutcome> copyForRename(MediaItem item, QString fileName,
                                                        std::optional<QString> outputRoot,
                                                        std::stop_token stop = {});

    // The outputs of an item that succeeded: its list, or its one output.
    static QStringList outputsOf(const MediaItem &item);

    // The row menu's "Reveal Output" and "Reveal Original": shows these files selected in the
    // desktop's file viewer. Paths or file URLs; duplicates are shown once.
    Q_INVOKABLE void revealFiles(const QStringList &pathsOrURLs);
    // The window has asked the desktop for a rating; it is never asked for again.
    Q_INVOKABLE void completeReviewRequest();

Q_SIGNALS:
    void isConvertingChanged();
    void overallProgressChanged();
    void lastFinishedTaskChanged();
    void engineLabelChanged();
    void pendingReviewRequestChanged();
    // The run is done with an item of its work: it succeeded, failed or was skipped. An item the
    // run was stopped on goes back to waiting without this.
    void itemSettled(const QUuid &id);

private:
    // What the items of one run add up to, shared by the loop and the items in flight.
    struct RunTally;

    // Awaits one item's work, then applies its outcome to its row and the counters and wakes the
    // loop. The row is only touched while the session exists.
    QCoro::Task<void> finishWhenDone(std::shared_ptr<RunTally> tally, QUuid id, bool formatConversion,
                                     QCoro::Task<ConversionOutcome> work, std::stop_token stop);
    void applyOutcome(RunTally &tally, const QUuid &id, bool formatConversion,
                      const std::optional<ConversionOutcome> &outcome, const std::exception_ptr &failure,
                      const std::stop_token &stop);
    // A progress report of an item in flight: its row, and the overall progress as the finished
    // items plus the fractions of those in flight, never going backwards.
    void reportItemProgress(RunTally &tally, const QUuid &id, double fraction);
    void showRunProgress(RunTally &tally);

    QString lastFinishedTaskText() const
    {
        return m_lastFinishedTask ? m_lastFinishedTask->rawValue() : QString();
    }
    // Marks the work of a one-file writer as converting, clearing earlier results.
    void markBatchConverting(const QList<MediaItem> &work);
    // Applies the outcome of a one-file writer to its work items.
    OneFileWrite applyOneFileOutcome(const QList<MediaItem> &work, const OneFileOutcome &outcome);
    // Announces every item of a one-file writer's work that the writer settled.
    void settleBatch(const QList<MediaItem> &work);
    // Shows every output of the list in the file viewer.
    void revealOutputs();

    const SessionParts &m_parts;
    bool m_isConverting = false;
    double m_overallProgress = 0.0;
    std::optional<WorkTask> m_lastFinishedTask;
    QString m_engineLabel = QStringLiteral("Engine");
    bool m_pendingReviewRequest = false;
    std::shared_ptr<ConversionEngine> m_engine = std::make_shared<ConversionEngine>();
    ReviewPromptStore m_reviews;
    std::shared_ptr<FileViewer> m_fileViewer = std::make_shared<DesktopFileViewer>();
    std::stop_source m_runStop;
    std::optional<PoolLimits> m_poolLimits;
    PoolLimits m_lastPoolLimits;
    qint64 m_lastPeakEstimate = 0;
    // Reads the headers of the items about to start, off the main thread and beside the workers.
    QThreadPool m_headerLooks;
};
