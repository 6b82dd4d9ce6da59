// The conversion run: the start checks, the loop over the waiting items, progress, stopping, the
// completion notice, the finished batch and the review prompt's counter.

#include "ConversionRun.h"

#include "History.h"
#include "ImageCodec.h"
#include "ImagePDFBuilder.h"
#include "ItemQueue.h"
#include "MediaKind.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "PDFCombiner.h"
#include "Publish.h"
#include "RenameNaming.h"
#include "RunFailure.h"
#include "SandboxIO.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <vector>

namespace {

// The tasks whose conversion of a video starts by reading its streams with ffprobe.
bool probesVideos(WorkTask task)
{
    // lookAhead asks this before reading a video's streams early, so a task listed here without
    // need would cost a wasted probe.
    return task == WorkTask::convert || task == WorkTask::reduceSize || task == WorkTask::addSubtitle ||
           task == WorkTask::extractMusic;
}

// What the loop does with one waiting item, decided from the task and the item alone.
struct ItemPlan
{
    enum class Action
    {
        fail,
        skip,
        rename,
        extractMusic,
        convert,
    };

    // Convert is the default, so a builder that names no action, such as converting(), yields a
    // conversion.
    Action action = Action::convert;
    // The row's sentence for `fail` and `skip`.
    Phrase message;
    // A `skip` because the item's output is already there.
    bool alreadyDone = false;
    // The new name for `rename`.
    QString fileName;
    // Read only when the action is convert; the other actions leave this default in place and it
    // means nothing for them.
    OutputFormat format = OutputFormat::jpeg;
    std::optional<QString> externalSubtitle;
};

// A sentence a row shows about its own file.
Phrase rowMessage(const char *source)
{
    return Phrase::text("RowMessage", source);
}

ItemPlan failing(const Phrase &message)
{
    ItemPlan plan;
    plan.action = ItemPlan::Action::fail;
    plan.message = message;
    return plan;
}

ItemPlan skipping(const Phrase &message)
{
    ItemPlan plan;
    plan.action = ItemPlan::Action::skip;
    plan.message = message;
    return plan;
}

ItemPlan converting(std::optional<OutputFormat> format, std::optional<QString> externalSubtitle = {})
{
    // No format turns into a failure plan for the row, so callers can pass on the result of
    // OutputFormat::matching without checking it.
    if (!format) {
        return failing(rowMessage(QT_TRANSLATE_NOOP("RowMessage", "Could not keep the original file type.")));
    }
    ItemPlan plan;
    plan.format = *format;
    plan.externalSubtitle = std::move(externalSubtitle);
    return plan;
}

// The containers that can carry an added subtitle as they are; every other video becomes MP4.
std::optional<OutputFormat> subtitleContainer(const QString &url)
{
    const std::optional<OutputFormat> own = OutputFormat::matching(url);
    static const QList<OutputFormat> keepsItsType = {OutputFormat::mp4, OutputFormat::mov, OutputFormat::mkv,
                                                     OutputFormat::webm, OutputFormat::m4v};
    // The result is never none, so adding a subtitle cannot end in the failure converting() gives
    // for a missing format. An AVI file, for example, comes out as MP4.
    if (own && keepsItsType.contains(*own)) {
        return own;
    }
    return OutputFormat::mp4;
}

ItemPlan planFor(const MediaItem &item, WorkTask task, const QHash<QUuid, QString> &renameNames,
                 std::optional<qint64> targetBytes, std::optional<OutputFormat> selectedFormat)
{
    switch (task.value()) {
    case WorkTask::rename: {
        const auto name = renameNames.constFind(item.id);
        // An item without a prepared name fails on its own row, and the rest of the run goes on.
        if (name == renameNames.cend()) {
            return failing(NoticeTexts::enterBaseName());
        }
        ItemPlan plan;
        plan.action = ItemPlan::Action::rename;
        plan.fileName = *name;
        return plan;
    }
    case WorkTask::reduceSize:
        // Only a strictly smaller file is skipped: with a goal of 1,000,000 bytes, one of 999,999
        // is passed over and one of exactly 1,000,000 is converted. A size of 0 counts as unknown
        // and goes on to conversion.
        if (targetBytes && item.originalBytes > 0 && item.originalBytes < *targetBytes) {
            return skipping(rowMessage(QT_TRANSLATE_NOOP("RowMessage", "Already smaller than the target.")));
        }
        return converting(OutputFormat::matching(item.url));
    case WorkTask::convert:
        return converting(selectedFormat);
    case WorkTask::addSubtitle:
        if (!item.subtitleURL) {
            return skipping(rowMessage(QT_TRANSLATE_NOOP("RowMessage", "No subtitle added.")));
        }
        return converting(subtitleContainer(item.url), item.subtitleURL);
    case WorkTask::extractMusic: {
        ItemPlan plan;
        plan.action = ItemPlan::Action::extractMusic;
        return plan;
    }
    default:
        return converting(OutputFormat::matching(item.url));
    }
}

// Where an item's first output lands on a run over a folder that holds nothing but the originals;
// a name of these already taken means an earlier run did the item. The pages of a PDF are named
// "<base>.<ext>" for one page and "<base>-1.<ext>" for several, so either counts.
QStringList firstOutputPaths(const MediaItem &item, const ItemPlan &plan,
                             const std::optional<QString> &output)
{
    // A rename uses its planned file name whole, while the other actions build theirs from a base
    // name and the target's extension.
    if (plan.action == ItemPlan::Action::rename) {
        const QString folder = output ? *output : QFileInfo(item.url).absolutePath();
        return {OutputNaming::firstOutputPath(folder, plan.fileName, item.url)};
    }
    const QString extension =
        plan.action == ItemPlan::Action::extractMusic ? QStringLiteral("mp3") : plan.format.fileExtension();
    const QString folder = OutputNaming::destinationFolderPath(item, output);
    const QString base = OutputNaming::outputBaseName(item);
    QStringList paths{OutputNaming::firstOutputPath(folder, base + u'.' + extension, item.url)};
    if (item.kind == MediaKind::pdf) {
        paths.append(
            OutputNaming::firstOutputPath(folder, base + QStringLiteral("-1.") + extension, item.url));
    }
    return paths;
}

bool anyTaken(const QStringList &paths)
{
    return std::any_of(paths.cbegin(), paths.cend(),
                       [](const QString &path) { return OutputNaming::isTaken(path); });
}

// Shared by the one-document check and the per-item check, so both kinds of row read alike.
Phrase alreadyThereMessage()
{
    return rowMessage(QT_TRANSLATE_NOOP("RowMessage", "Its output is already there."));
}

} // namespace

ConversionRun::ConversionRun(const SessionParts &parts, Persistence persistence, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_reviews(persistence)
{
    // One header at a time is enough: a look takes moments, and the workers hold the cores.
    m_headerLooks.setMaxThreadCount(1);
}

ConversionRun::~ConversionRun()
{
    // Background work of a run still going ends at its next check instead of running on.
    m_runStop.request_stop();
}

// This setter and the ones below hand publish both the member and its signal. Assigning a member
// directly would leave properties bound to it showing the old value.
void ConversionRun::setConverting(bool converting)
{
    publish(this, m_isConverting, converting, &ConversionRun::isConvertingChanged);
}

void ConversionRun::setOverallProgress(double progress)
{
    publish(this, m_overallProgress, progress, &ConversionRun::overallProgressChanged);
}

void ConversionRun::setLastFinishedTask(std::optional<WorkTask> task)
{
    publish(this, m_lastFinishedTask, task, &ConversionRun::lastFinishedTaskChanged);
}

void ConversionRun::setEngineLabel(const QString &label)
{
    publish(this, m_engineLabel, label, &ConversionRun::engineLabelChanged);
}

void ConversionRun::setPendingReviewRequest(bool pending)
{
    publish(this, m_pendingReviewRequest, pending, &ConversionRun::pendingReviewRequestChanged);
}

// Only asks for the stop. m_isConverting stays true until runConversion has seen the work in
// flight end, so a caller must not take the return as the end of the run.
void ConversionRun::cancel()
{
    if (!m_isConverting) {
        return;
    }
    m_runStop.request_stop();
    // The engine stops its child processes from a thread of its own and returns at once; the pool
    // may be busy with the very conversions being stopped.
    m_engine->cancel();
    // Shown at once; the run puts its own completion notice in its place when it ends.
    m_parts.notices->setNotice(NoticeTexts::conversionStopped());
}

// applyOutcome fills the list of paths for format conversions only. A renamed copy or an extracted
// MP3 sets just the single path, which is why that is the fallback.
QStringList ConversionRun::outputsOf(const MediaItem &item)
{
    if (!item.outputURLs.isEmpty()) {
        return item.outputURLs;
    }
    if (item.outputURL) {
        return {*item.outputURL};
    }
    return {};
}

// A run holds on to the engine it began with, while cancel() addresses the one set here, so change
// it only between runs.
void ConversionRun::setEngine(std::shared_ptr<ConversionEngine> engine)
{
    m_engine = std::move(engine);
}

void ConversionRun::setFileViewer(std::shared_ptr<FileViewer> viewer)
{
    m_fileViewer = std::move(viewer);
}

void ConversionRun::renewRunStop()
{
    // Ends anything still holding the old token before the source is replaced. A stop source
    // cannot be reset once asked to stop, so reusing it would start the next run already stopped.
    m_runStop.request_stop();
    m_runStop = std::stop_source();
}

// The shared state of an item-by-item run, used by the loop in runConversion, by each
// finishWhenDone and by the progress reports. The first two hold it by shared_ptr, so it outlives
// the session object while items are still ending; the reports hold it weakly, so a late one
// cannot keep an ended run alive.
struct ConversionRun::RunTally
{
    RunTally(PoolLimits limits, int itemCount)
        : admission(limits)
        , total(itemCount)
    {}

    PoolAdmission admission;
    PoolWake wake;
    int total = 0;
    int converted = 0;
    // Counts files, not items: a PDF converted into five page images adds 1 to `converted` and 5
    // here. Renames and music extraction leave it alone.
    int savedFiles = 0;
    int skipped = 0;
    // Items passed over because their output was already there.
    int alreadyDone = 0;
    // Grows for failed, skipped and cancelled items as well, since it drives the progress bar and
    // not the completion notice.
    int processed = 0;
    // Set by the loop or by applyOutcome. One item ending in cancellation is enough to keep the
    // loop from starting further items, even if the run's own token was not asked to stop.
    bool stopped = false;
    // The last reported fraction of each item in flight.
    QHash<QUuid, double> fractions;
    // The overall progress shown, which only ever grows during a run.
    double shown = 0.0;
};

// Runs as a coroutine in one of three ways: one PDF from photos, one merged PDF, or item by item
// through the pool. All of them meet again at the end, where the history operation is closed and
// the notice is set. The object can be destroyed during any co_await, so `self` must be checked
// after each one before a member is touched. The arguments come by value because they have to live
// across those waits.
QCoro::Task<void> ConversionRun::runConversion(std::optional<QString> output, WorkTask task, PhotoCrop crop,
                                               std::optional<qint64> targetBytes,
                                               QHash<QUuid, QString> renameNames, bool combineIntoOnePDF,
                                               bool removeLocation, std::stop_token stop)
{
    const QPointer<ConversionRun> self(this);
    // The engine stays alive for the work already handed to it, even if the session goes.
    const std::shared_ptr<ConversionEngine> engine = m_engine;

    setConverting(true);
    setOverallProgress(0.0);
    m_parts.notices->setNotice(std::nullopt);

    // A snapshot of the ids to process. Files added during the run are not part of it, and files
    // removed are noticed by asking rowOf again.
    const QList<MediaItem> work = m_parts.queue->queuedItems();
    const int total = int(work.size());
    // Every output the run places is recorded in its operation, so the run can be undone.
    const bool onePDF = task == WorkTask::imagesToPDF || (task == WorkTask::convert && combineIntoOnePDF);
    const std::optional<OutputFormat> format = m_parts.options->selectedFormat();
    const std::optional<MediaKind> media = m_parts.queue->sessionKind();
    // The journal files a photo conversion combined into one PDF under imagesToPDF, and it names a
    // format for the convert task only; other tasks leave that text empty.
    const std::optional<qint64> operation = m_parts.history->beginOperation(Journal::Operation{
        OperationKind::run, onePDF ? WorkTask(WorkTask::imagesToPDF).rawValue() : task.rawValue(),
        media ? media->rawValue() : QString(),
        task == WorkTask::convert && format ? format->rawValue() : QString()});
    const bool skipsExisting = m_parts.options->skipsExistingOutputs();
    // The one-document routes have no tally, so they fill these directly; the item route copies
    // its tally into them once the pool is idle.
    int converted = 0;
    int savedFiles = 0;
    int skipped = 0;
    int alreadyDone = 0;
    bool stopped = false;

    // Wider than onePDF, because merging PDFs also leaves a single document.
    const bool oneFile = task == WorkTask::imagesToPDF || task == WorkTask::combinePDFs ||
                         (task == WorkTask::convert && combineIntoOnePDF);
    // A document made of the whole list has one name; when it is taken, the list was done before.
    if (oneFile && skipsExisting && !work.isEmpty()) {
        // Without an output folder the document is looked for beside the first file, so the order
        // of the list decides the place.
        const QString folder = output.value_or(QFileInfo(work.first().url).absolutePath());
        const QString name = QString::fromLatin1(
            task == WorkTask::combinePDFs ? PDFCombiner::kDocumentName : ImagePDFBuilder::kDocumentName);
        if (OutputNaming::isTaken(QDir::cleanPath(folder + u'/' + name))) {
            QList<QUuid> ids;
            for (const MediaItem &item : work) {
                ids.append(item.id);
            }
            m_parts.queue->changeItems(ids, [](MediaItem &listed) {
                listed.status = ItemStatus::skipped(alreadyThereMessage());
                listed.outputBytes.reset();
                listed.outputURL.reset();
                listed.errorMessage.reset();
            });
            // Signalled only after every row holds its final status, so a listener that reads the
            // list sees the finished state.
            for (const QUuid &id : std::as_const(ids)) {
                Q_EMIT itemSettled(id);
            }
            alreadyDone = total;
        }
    }

    // The document already exists, so nothing is written: the bar goes to full, and the closing
    // steps below run with zero conversions.
    if (alreadyDone > 0) {
        setOverallProgress(1.0);
    } else if (onePDF) {
        QCoro::Task<OneFileWrite> writing = buildCombinedPDF(work, output, targetBytes, stop, removeLocation);
        const OneFileWrite written = co_await writing;
        if (!self) {
            co_return;
        }
        // However many photos went in, the run counts as one conversion, or none when nothing was
        // saved.
        converted = written.saved ? 1 : 0;
        stopped = written.stopped;
        settleBatch(work);
    } else if (task == WorkTask::combinePDFs) {
        QCoro::Task<OneFileWrite> merging = mergeQueuedPDFs(work, output, stop, removeLocation);
        const OneFileWrite written = co_await merging;
        if (!self) {
            co_return;
        }
        converted = written.saved ? 1 : 0;
        stopped = written.stopped;
        settleBatch(work);
    } else {
        // Limits set on the object win over those worked out for the machine.
        const PoolLimits limits = m_poolLimits.value_or(PoolLimits::forMachine());
        m_lastPoolLimits = limits;
        const auto tally = std::make_shared<RunTally>(limits, total);
        // Holds the tasks started below. They are not awaited here; the end of the run is found
        // through admission.idle() and the wake that each of them posts.
        std::vector<QCoro::Task<void>> inFlight;
        for (const MediaItem &queued : work) {
            qsizetype row = m_parts.queue->rowOf(queued.id);
            if (row < 0) {
                continue;
            }
            // Checked before planning, so a stopped run starts nothing new. The items not reached
            // keep the status they were waiting with.
            if (stop.stop_requested() || tally->stopped) {
                resetConvertingToQueued({m_parts.queue->items().at(row)});
                tally->stopped = true;
                break;
            }
            // Taken from the list and not from `work`, so a change made to the item since the run
            // began is respected.
            MediaItem item = m_parts.queue->items().at(row);
            ItemPlan plan = planFor(item, task, renameNames, targetBytes, m_parts.options->selectedFormat());
            const QUuid id = item.id;
            const bool writes = plan.action == ItemPlan::Action::convert ||
                                plan.action == ItemPlan::Action::rename ||
                                plan.action == ItemPlan::Action::extractMusic;
            // A plan that already fails or skips has `writes` false and keeps its own message. A
            // plan replaced here is marked alreadyDone, which sends it to a separate counter and
            // so to a separate sentence in the notice.
            if (skipsExisting && writes && anyTaken(firstOutputPaths(item, plan, output))) {
                plan = skipping(alreadyThereMessage());
                plan.alreadyDone = true;
            }

            // Failures and skips are settled here without taking a place in the pool. A failed
            // item raises only `processed`, so the completion notice does not mention it.
            if (plan.action == ItemPlan::Action::fail) {
                m_parts.queue->changeItems({id}, [&plan](MediaItem &listed) {
                    listed.status = ItemStatus::failed(plan.message);
                    listed.errorMessage = plan.message;
                });
                ++tally->processed;
                showRunProgress(*tally);
                Q_EMIT itemSettled(id);
                continue;
            }
            if (plan.action == ItemPlan::Action::skip) {
                m_parts.queue->changeItems({id}, [&plan](MediaItem &listed) {
                    listed.status = ItemStatus::skipped(plan.message);
                    listed.outputBytes.reset();
                    listed.outputURL.reset();
                    listed.errorMessage.reset();
                });
                ++(plan.alreadyDone ? tally->alreadyDone : tally->skipped);
                ++tally->processed;
                showRunProgress(*tally);
                Q_EMIT itemSettled(id);
                continue;
            }

            // Photos and PDF pages go side by side; videos already keep every core busy with
            // ffmpeg, and copies and music extraction are quick, so they run alone.
            const bool sideBySide = limits.workers > 1 && plan.action == ItemPlan::Action::convert &&
                                    item.kind != MediaKind::video;
            // A video waiting for the one before it has its streams read meanwhile.
            if (item.kind == MediaKind::video && !tally->admission.idle() &&
                (plan.action == ItemPlan::Action::convert || plan.action == ItemPlan::Action::extractMusic)) {
                engine->probeAhead(item.url);
            }
            // Stays none for work meant to run alone; only side-by-side items get a figure from
            // the look below.
            std::optional<qint64> estimate;
            // The pages of a PDF, which may each take a worker.
            int pages = 1;
            QSet<QString> names;
            if (sideBySide) {
                // The looking thread ends with the session, so it gives back the library's
                // memory for it after each look.
                QFuture<std::pair<std::optional<qint64>, int>> looking =
                    QtConcurrent::run(&m_headerLooks, [item] {
                        // Works on a copy of the item, because the list can change on the main
                        // thread in the meantime.
                        const std::optional<qint64> bytes = PhotoPool::estimatedBytes(item);
                        const int pageCount = PhotoPool::pageCount(item);
                        ImageCodec::releaseThread();
                        return std::pair(bytes, pageCount);
                    });
                const std::pair<std::optional<qint64>, int> look = co_await looking;
                if (!self) {
                    co_return;
                }
                estimate = look.first;
                // At least one page, so lanesFor never receives zero or a negative count.
                pages = std::max(1, look.second);
            }
            // The names are looked up again after every wait, since the items that finished in
            // the meantime have taken theirs.
            const auto namesNow = [&] {
                if (!sideBySide) {
                    // Work that runs alone has no neighbour to clash with, so it claims no names.
                    return QSet<QString>();
                }
                return item.kind == MediaKind::pdf
                           ? PhotoPool::nameFamily(item, output)
                           : PhotoPool::candidateNames(item, output, plan.format.fileExtension());
            };
            names = namesNow();
            // Each item that ends posts the wake in finishWhenDone. The test is repeated after
            // every wake, because one ending need not free enough room or the right names.
            while (!tally->admission.admits(estimate, names)) {
                co_await tally->wake.next();
                if (!self) {
                    co_return;
                }
                names = namesNow();
            }
            // While it waited, the item may have left the list, or the run may have been stopped.
            row = m_parts.queue->rowOf(id);
            if (row < 0) {
                continue;
            }
            // The row has not been set to converting yet, so leaving the loop here needs no reset.
            if (stop.stop_requested() || tally->stopped) {
                tally->stopped = true;
                break;
            }
            item = m_parts.queue->items().at(row);

            // Set before the work starts, because reportItemProgress drops reports for a row that
            // is not busy.
            m_parts.queue->changeItems({id}, [](MediaItem &listed) {
                listed.status = ItemStatus::converting(0.0);
                listed.errorMessage.reset();
            });
            // Settled once, so that admission books the same number of lanes that engine->convert
            // is told to use.
            const int lanes = tally->admission.lanesFor(estimate, pages);
            tally->admission.start(id, estimate, names, lanes);
            // This entry marks the item as in flight. finishWhenDone removes it, and from then on
            // reports for this id are ignored.
            tally->fractions.insert(id, 0.0);
            // Progress comes from any thread; each report hops to the main thread on its own and
            // is dropped there when the session or the run has gone.
            const std::weak_ptr<RunTally> weakTally = tally;
            ConversionEngine::Progress onProgress = [self, weakTally, id](double fraction) {
                // The call is queued on the application object and not on `self`, since the
                // session may go while a worker is reporting. `self` and the tally are looked at
                // only once the call runs on the main thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, weakTally, id, fraction] {
                        const std::shared_ptr<RunTally> alive = weakTally.lock();
                        if (self && alive) {
                            self->reportItemProgress(*alive, id, fraction);
                        }
                    },
                    Qt::QueuedConnection);
            };

            // The lambda only chooses which work to start and is no coroutine itself, so its
            // reference captures are not used after it returns.
            QCoro::Task<ConversionOutcome> itemWork = [&]() {
                if (plan.action == ItemPlan::Action::rename) {
                    return copyForRename(item, plan.fileName, output, stop);
                }
                if (plan.action == ItemPlan::Action::extractMusic) {
                    return engine->extractMusic(item, output, onProgress, stop);
                }
                return engine->convert(item, plan.format, output, targetBytes, crop, plan.externalSubtitle,
                                       onProgress, stop, removeLocation, lanes);
            }();
            // The flag tells applyOutcome to keep the full list of output paths, which it does for
            // conversions but not for renames or music.
            inFlight.push_back(finishWhenDone(tally, id, plan.action == ItemPlan::Action::convert,
                                              std::move(itemWork), stop));
        }
        // Every item in flight ends before the run does: finished, failed, or stopped by the
        // stop token it was given.
        while (!tally->admission.idle()) {
            co_await tally->wake.next();
            if (!self) {
                co_return;
            }
        }
        m_lastPeakEstimate = tally->admission.peakBytes();
        converted = tally->converted;
        savedFiles = tally->savedFiles;
        skipped = tally->skipped;
        alreadyDone = tally->alreadyDone;
        stopped = tally->stopped;
    }

    // Closed before the notice is set, because the notice carries the id returned here to offer
    // the undo.
    const std::optional<qint64> undoable = m_parts.history->finishOperation(operation, converted);
    setConverting(false);
    // Reads the final status of the whole list, so it has to come after every item has settled.
    rememberFinishedBatch(task, stopped);
    m_parts.notices->setNotice(
        completionNotice(converted, savedFiles, skipped, stopped, task, combineIntoOnePDF, alreadyDone), undoable);
    if (converted > 0) {
        // Comes before the folder check because it may raise m_pendingReviewRequest, which keeps
        // the folder from opening along with the prompt. A stopped run that converted something is
        // counted too, but opens no folder.
        countSuccessfulRun();
        if (m_parts.settings->openOutputFolderAfterConvert() && !stopped && !m_pendingReviewRequest) {
            revealOutputs();
        }
    }
}

// Wraps the work of one item so that success, failure and cancellation end in one place and the
// waiting loop is woken. It works without the ConversionRun: if that has gone, only the tally is
// brought up to date.
QCoro::Task<void> ConversionRun::finishWhenDone(std::shared_ptr<RunTally> tally, QUuid id,
                                                bool formatConversion, QCoro::Task<ConversionOutcome> work,
                                                std::stop_token stop)
{
    const QPointer<ConversionRun> self(this);
    std::optional<ConversionOutcome> outcome;
    std::exception_ptr failure;
    try {
        outcome = co_await std::move(work);
    } catch (...) {
        // Kept for later so that both endings go through the same applyOutcome call; exactly one
        // of `outcome` and `failure` is set by then.
        failure = std::current_exception();
    }
    // The item leaves the pool and the fractions before applyOutcome adds it to `processed`.
    // Otherwise it would count twice: the first of four items to end would show 2/4 instead of
    // 1/4, and the bar never moves back within a run.
    tally->admission.finish(id);
    tally->fractions.remove(id);
    if (self) {
        self->applyOutcome(*tally, id, formatConversion, outcome, failure, stop);
        // A cancelled item returns to the queue, so it is not settled and gives no signal.
        if (outcome || !RunFailure::isCancellation(failure)) {
            Q_EMIT self->itemSettled(id);
        }
    }
    // Posted last, so the counters are complete when runConversion resumes, and posted even when
    // the object has gone, so that the waiting coroutine can notice this and return.
    tally->wake.post();
}

void ConversionRun::applyOutcome(RunTally &tally, const QUuid &id, bool formatConversion,
                                 const std::optional<ConversionOutcome> &outcome,
                                 const std::exception_ptr &failure, const std::stop_token &stop)
{
    if (outcome) {
        // An outcome may name a list of files or a single one. Folding both into a list that is
        // never empty gives first() something to return.
        const QStringList outputs =
            outcome->outputURLs.isEmpty() ? QStringList{outcome->outputURL} : outcome->outputURLs;
        m_parts.queue->changeItems({id}, [&](MediaItem &listed) {
            listed.status = ItemStatus::succeeded();
            listed.outputBytes = outcome->outputBytes;
            listed.outputURL = outputs.first();
            if (formatConversion) {
                listed.outputURLs = outputs;
                listed.errorMessage.reset();
            }
        });
        ++tally.converted;
        if (formatConversion) {
            tally.savedFiles += int(outputs.size());
        }
        // A stop that came while this item finished keeps its result and ends the run here.
        if (stop.stop_requested()) {
            tally.stopped = true;
        }
    } else if (RunFailure::isCancellation(failure)) {
        // Back to queued, so the next run takes the item up again. No error is stored, because a
        // stop is not a failure.
        m_parts.queue->changeItems({id}, [](MediaItem &listed) { listed.status = ItemStatus::queued(); });
        tally.stopped = true;
    } else {
        // A failure stays with its own row: `stopped` is not set, so the remaining items still
        // run.
        const Phrase text = RunFailure::text(failure);
        m_parts.queue->changeItems({id}, [&text](MediaItem &listed) {
            listed.status = ItemStatus::failed(text);
            listed.errorMessage = text;
        });
    }
    ++tally.processed;
    showRunProgress(tally);
}

void ConversionRun::reportItemProgress(RunTally &tally, const QUuid &id, double fraction)
{
    const auto found = tally.fractions.find(id);
    // No entry means the item has ended. A report that was still queued at that point would
    // otherwise turn a finished row back to converting.
    if (found == tally.fractions.end()) {
        return;
    }
    if (!m_parts.queue->isBusy(id)) {
        return;
    }
    // The row gets the fraction as reported, while the tally keeps it between 0 and 1, so no item
    // counts for more than itself: a report of 1.2 adds 1.
    m_parts.queue->setItemStatus(id, ItemStatus::converting(fraction));
    *found = fraction <= 0.0 ? 0.0 : std::min(fraction, 1.0);
    showRunProgress(tally);
}

// Starts reading the first waiting video before the run begins and hands back the future of that
// probe, or an empty future when there is nothing to read. Later videos are read ahead by the loop
// in runConversion.
QFuture<void> ConversionRun::lookAhead(WorkTask task)
{
    // A list holds one kind of file, so a list of photos is not looked through.
    if (!probesVideos(task) || m_isConverting || m_parts.queue->sessionKind() != MediaKind::video) {
        return {};
    }
    for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
        if (item.status.isWaiting()) {
            return m_engine->probeAhead(item.url);
        }
    }
    return {};
}

void ConversionRun::showRunProgress(RunTally &tally)
{
    // Ended items count whole and running ones by their fraction: with 4 items, 2 processed and
    // one at 0.5, the run stands at (2 + 0.5) / 4 = 0.625.
    double inFlight = 0.0;
    for (const double fraction : std::as_const(tally.fractions)) {
        inFlight += fraction;
    }
    // The outer maximum keeps the bar from falling when an item reports less than before; the
    // inner one avoids dividing by zero for an empty run.
    tally.shown =
        std::max(tally.shown, (double(tally.processed) + inFlight) / double(std::max(tally.total, 1)));
    setOverallProgress(tally.shown);
}

void ConversionRun::updateBatchProgress(const QList<QUuid> &ids, double progress)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    QList<QUuid> busy;
    for (const QUuid &id : ids) {
        const qsizetype row = m_parts.queue->rowOf(id);
        // Rows that left the list, are not being worked on or already show this value are passed
        // over, so repeating the same progress does not announce the list again.
        if (row >= 0 && m_parts.queue->isBusy(id) &&
            m_parts.queue->items().at(row).status.progress() != clamped) {
            busy.append(id);
        }
    }
    if (!busy.isEmpty()) {
        m_parts.queue->changeItems(
            busy, [clamped](MediaItem &item) { item.status = ItemStatus::converting(clamped); });
    }
    // Set directly, without the never-falling rule of showRunProgress, so a lower value from the
    // caller does move the bar back.
    setOverallProgress(clamped);
}

void ConversionRun::resetConvertingToQueued(const QList<MediaItem> &items)
{
    QList<QUuid> busy;
    for (const MediaItem &listed : items) {
        // Rows that already ended are not busy and keep their outcome; so does anything no longer
        // in the list.
        if (m_parts.queue->isBusy(listed.id)) {
            busy.append(listed.id);
        }
    }
    if (!busy.isEmpty()) {
        m_parts.queue->changeItems(busy, [](MediaItem &item) { item.status = ItemStatus::queued(); });
    }
}

void ConversionRun::rememberFinishedBatch(WorkTask task, bool stopped)
{
    // A stop clears an earlier task's mark as well, so the button does not show as finished over a
    // half-processed list.
    if (stopped) {
        setLastFinishedTask(std::nullopt);
        return;
    }
    const QList<MediaItem> &items = m_parts.queue->items();
    // The whole list is judged, not just the items of this run, so a file added meanwhile and
    // still queued prevents the mark. So does a list where everything was skipped, because at
    // least one success is required.
    const bool allDone =
        std::all_of(items.cbegin(), items.cend(), [](const MediaItem &item) { return item.status.isDone(); });
    const bool anySucceeded = std::any_of(items.cbegin(), items.cend(), [](const MediaItem &item) {
        return item.status.state() == ItemStatus::Case::succeeded;
    });
    if (!items.isEmpty() && allDone && anySucceeded) {
        setLastFinishedTask(task);
    } else {
        setLastFinishedTask(std::nullopt);
    }
}

std::optional<Phrase> ConversionRun::completionNotice(int convertedNow, int savedImages, int skippedNow,
                                                      bool stopped, WorkTask task, bool combineIntoOnePDF,
                                                      int alreadyDoneNow) const
{
    const std::optional<QString> folder = m_parts.settings->outputDisplayPath();
    QList<Phrase> parts;
    // Without a conversion there is no "saved" sentence: a stop is reported by itself, and
    // otherwise only the skipped and already done counts can follow.
    if (convertedNow == 0) {
        if (stopped) {
            parts.append(NoticeTexts::conversionStopped());
        }
    } else if (task == WorkTask::imagesToPDF || task == WorkTask::combinePDFs ||
               (task == WorkTask::convert && combineIntoOnePDF)) {
        parts.append(NoticeTexts::saved(NoticeTexts::Saved::onePDF, 1, folder, stopped));
    } else if (task == WorkTask::extractMusic) {
        parts.append(NoticeTexts::saved(NoticeTexts::Saved::mp3s, convertedNow, folder, stopped));
    } else if (task == WorkTask::convert && m_parts.queue->sessionKind() == MediaKind::pdf) {
        // One PDF can yield several images, so the files are counted: two PDFs giving 5 images in
        // total report 5. The maximum keeps the number from falling below the documents converted.
        parts.append(NoticeTexts::saved(NoticeTexts::Saved::images, std::max(convertedNow, savedImages),
                                        folder, stopped));
    } else {
        parts.append(NoticeTexts::saved(NoticeTexts::Saved::files, convertedNow, folder, stopped));
    }
    if (skippedNow > 0) {
        parts.append(NoticeTexts::skippedFiles(skippedNow, task == WorkTask::addSubtitle));
    }
    if (alreadyDoneNow > 0) {
        parts.append(NoticeTexts::alreadyDoneFiles(alreadyDoneNow));
    }
    // Reached, for example, when every item failed; the rows carry the reasons and no notice is
    // shown.
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return Phrase::sentences(parts);
}

void ConversionRun::settleBatch(const QList<MediaItem> &work)
{
    for (const MediaItem &worked : work) {
        const qsizetype row = m_parts.queue->rowOf(worked.id);
        if (row < 0) {
            continue;
        }
        const ItemStatus &status = m_parts.queue->items().at(row).status;
        // Items put back in the queue by a stop are not settled and give no signal, the same rule
        // finishWhenDone follows for single items.
        if (status.isDone() || status.state() == ItemStatus::Case::failed) {
            Q_EMIT itemSettled(worked.id);
        }
    }
}

void ConversionRun::countSuccessfulRun()
{
    // The recorder decides when a prompt is due; the flag raised here stays up until
    // completeReviewRequest.
    if (m_reviews.recordSuccessfulRun()) {
        setPendingReviewRequest(true);
    }
}

// Lowers the flag, which also lets later runs open the output folder again, and records that the
// question was asked.
void ConversionRun::completeReviewRequest()
{
    setPendingReviewRequest(false);
    m_reviews.markAsked();
}

void ConversionRun::revealFiles(const QStringList &pathsOrURLs)
{
    QStringList paths;
    QSet<QString> seen;
    for (const QString &entry : pathsOrURLs) {
        // A text that reads as a file URL is decoded ("%23" back to "#"); anything else must be an
        // absolute path, taken as it is, so a folder named "Holiday #1" stays whole.
        const QUrl url(entry);
        const QString path = url.isLocalFile()        ? QDir::cleanPath(url.toLocalFile())
                             : entry.startsWith(u'/') ? QDir::cleanPath(entry)
                                                      : QString();
        // Compared after decoding and cleaning, so one file given both as a URL and as a path is
        // shown once.
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    if (!paths.isEmpty() && m_fileViewer) {
        m_fileViewer->showItems(paths);
    }
}

void ConversionRun::revealOutputs()
{
    // Rows written into one document share its path; the viewer selects it once.
    QStringList outputs;
    // Used only to tell whether a path was met before; the list beside it keeps the order of the
    // rows, which a QSet would lose.
    QSet<QString> seen;
    for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
        for (const QString &output : ConversionRun::outputsOf(item)) {
            if (!seen.contains(output)) {
                seen.insert(output);
                outputs.append(output);
            }
        }
    }
    if (!outputs.isEmpty() && m_fileViewer) {
        m_fileViewer->showItems(outputs);
    }
}
