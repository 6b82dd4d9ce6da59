// The conversion run: the start checks, the loop over the waiting items, progress, stopping, the
// completion notice, the finished batch and the review prompt's counter.

#include "AppState.h"
#include "MediaKind.h"
#include "OutputIO.h"
#include "RenameNaming.h"
#include "RunFailure.h"
#include "SandboxIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

// What the loop does with one waiting item, decided from the task and the item alone.
struct ItemPlan
{
    // Each value selects one branch in runConversion's loop: `fail` and `skip` only rewrite the
    // row, while the other three produce files and go through the shared success and failure
    // handling.
    enum class Action
    {
        fail,
        skip,
        rename,
        extractMusic,
        convert,
    };

    // Conversion is the default, so converting() fills in only a format and a subtitle; the other
    // plans must set their action themselves.
    Action action = Action::convert;
    // The row's sentence for `fail` and `skip`.
    QString message;
    // The new name for `rename`.
    QString fileName;
    // A placeholder that matters only for `convert`, where converting() overwrites it with the
    // real format. The other actions leave it alone and the loop does not read it for them.
    OutputFormat format = OutputFormat::jpeg;
    // Set only for the subtitle task; for other conversions the engine receives an empty optional.
    std::optional<QString> externalSubtitle;
};

ItemPlan failing(const QString &message)
{
    ItemPlan plan;
    plan.action = ItemPlan::Action::fail;
    plan.message = message;
    return plan;
}

ItemPlan skipping(const QString &message)
{
    ItemPlan plan;
    plan.action = ItemPlan::Action::skip;
    plan.message = message;
    return plan;
}

// Takes an optional format so that callers can pass a lookup's result straight in. A lookup that
// found nothing becomes a `fail` plan here, so a `convert` plan always carries a real format.
ItemPlan converting(std::optional<OutputFormat> format, std::optional<QString> externalSubtitle = {})
{
    if (!format) {
        return failing(QStringLiteral("Could not keep the original file type."));
    }
    ItemPlan plan;
    plan.format = *format;
    plan.externalSubtitle = std::move(externalSubtitle);
    return plan;
}

// The containers that can carry an added subtitle as they are; every other video becomes MP4.
std::optional<OutputFormat> subtitleContainer(const QString &url)
{
    // The result is never empty: "clip.mkv" stays MKV, while "clip.avi" or a name without a known
    // extension gives MP4. The subtitle task therefore cannot end in converting()'s failure for a
    // missing format.
    const std::optional<OutputFormat> own = OutputFormat::matching(url);
    static const QList<OutputFormat> keepsItsType = {OutputFormat::mp4, OutputFormat::mov, OutputFormat::mkv,
                                                     OutputFormat::webm, OutputFormat::m4v};
    if (own && keepsItsType.contains(*own)) {
        return own;
    }
    return OutputFormat::mp4;
}

// Decides without touching the session, so the loop can apply the result in one place. The tasks
// that write a single PDF and the removal of duplicates are handled before the loop and do not
// come here.
ItemPlan planFor(const MediaItem &item, WorkTask task, const QHash<QUuid, QString> &renameNames,
                 std::optional<qint64> targetBytes, std::optional<OutputFormat> selectedFormat)
{
    switch (task.value()) {
    case WorkTask::rename: {
        const auto name = renameNames.constFind(item.id);
        // The names were computed once at the start of the run, so an item that is not in that
        // table has no name to take and fails on its own without ending the run.
        if (name == renameNames.cend()) {
            return failing(QStringLiteral("Enter a base name."));
        }
        ItemPlan plan;
        plan.action = ItemPlan::Action::rename;
        plan.fileName = *name;
        return plan;
    }
    case WorkTask::reduceSize:
        // The comparison is strict and needs a known size. With a target of 5,000,000 bytes, a
        // file of 4,000,000 is skipped, one of exactly 5,000,000 is converted, and one whose size
        // is recorded as 0 is converted too.
        if (targetBytes && item.originalBytes > 0 && item.originalBytes < *targetBytes) {
            return skipping(QStringLiteral("Already smaller than the target."));
        }
        return converting(OutputFormat::matching(item.url));
    case WorkTask::convert:
        return converting(selectedFormat);
    case WorkTask::addSubtitle:
        if (!item.subtitleURL) {
            return skipping(QStringLiteral("No subtitle added."));
        }
        return converting(subtitleContainer(item.url), item.subtitleURL);
    case WorkTask::extractMusic: {
        ItemPlan plan;
        plan.action = ItemPlan::Action::extractMusic;
        return plan;
    }
    // Tasks such as cropping keep the file's own type, so a file whose type has no matching output
    // format fails here.
    default:
        return converting(OutputFormat::matching(item.url));
    }
}

// Only exactly one takes the singular: 1 gives "1 file", while 0 and 2 give "0 files" and "2
// files".
QString counted(int count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

// The outputs of an item that succeeded: its list, or its one output.
QStringList outputsOf(const MediaItem &item)
{
    // The list comes first because one conversion can write several files. Renaming and music
    // extraction fill in only the single output, which the second check picks up; an item with
    // neither gives an empty list.
    if (!item.outputURLs.isEmpty()) {
        return item.outputURLs;
    }
    if (item.outputURL) {
        return {*item.outputURL};
    }
    return {};
}

} // namespace

void AppState::setEngine(std::shared_ptr<ConversionEngine> engine)
{
    // A run that has already begun keeps its own shared pointer to the engine it started with, so
    // replacing this one does not destroy that engine under it.
    m_engine = std::move(engine);
}

void AppState::setFileViewer(std::shared_ptr<FileViewer> viewer)
{
    m_fileViewer = std::move(viewer);
}

void AppState::renewRunStop()
{
    // The old source is told to stop before it is replaced, so work still holding one of its
    // tokens ends. Tokens taken earlier stay stopped for good, which means a new run must take its
    // token after this call.
    m_runStop.request_stop();
    m_runStop = std::stop_source();
}

void AppState::startConversion()
{
    // Dropping the task does not cancel it: a QCoro task starts at once and keeps running after
    // its handle is gone.
    QCoro::Task<bool> starting = startConversion(true);
}

// Answers true once a run has been started and false when one was refused, with a notice where the
// user can put the cause right. Without waiting, the answer comes back as soon as the run first
// suspends; the result says nothing about whether files were converted.
QCoro::Task<bool> AppState::startConversion(bool waitUntilFinished)
{
    if (m_isConverting) {
        co_return false;
    }
    const std::optional<WorkTask> resolved = resolvedTask();
    if (!resolved) {
        co_return false;
    }
    const WorkTask task = *resolved;
    // A list that already shows the finished mark and has nothing queued is left alone, so
    // starting the same finished task again does not process its outputs a second time.
    if (showsFinishedMark() && queuedItems().isEmpty()) {
        co_return false;
    }
    const QPointer<AppState> self(this);

    // Removing duplicates works from the scan's result and needs neither the engine nor an output
    // folder, so it leaves before the conversion checks. A scan still running is tested first,
    // because its lack of copies would not yet mean that there are none.
    if (task == WorkTask::removeDuplicates) {
        if (duplicateCheckRunning()) {
            setNotice(QStringLiteral("Still checking for duplicates."));
            co_return false;
        }
        if (!duplicateScanHasCopies()) {
            setNotice(QStringLiteral("No duplicates found."));
            co_return false;
        }
        if (queuedItems().isEmpty()) {
            co_return false;
        }
        // The stop source is renewed before the token is read for the removal, and the converting
        // flag is raised before the coroutine starts, so a second start is turned away at the top
        // of this method.
        renewRunStop();
        setConverting(true);
        QCoro::Task<void> removal =
            runDuplicateRemoval(duplicateScan().value_or(DuplicateScan()), runStopToken());
        if (waitUntilFinished) {
            co_await removal;
        }
        co_return true;
    }

    // Failed items wait to be tried again by this run on this list, so the finished files stay
    // as they are rather than being replaced by their outputs, which would drop the failed ones.
    const bool retriesFailures = std::any_of(m_items.cbegin(), m_items.cend(), [](const MediaItem &item) {
        return item.status.state() == ItemStatus::Case::failed;
    });
    if (!retriesFailures) {
        // This can replace the whole list and change the session's kind: a PDF whose pages were
        // saved as images can become a photo session. The waiting items and the kind checks below
        // must therefore be read after it.
        prepareFinishedFilesForRun();
    }
    const QList<MediaItem> waiting = queuedItems();
    switch (task.value()) {
    case WorkTask::convert:
    case WorkTask::imagesToPDF:
        if (task == WorkTask::convert && !selectedFormat()) {
            setNotice(QStringLiteral("Choose an output file type first."));
            co_return false;
        }
        if (task == WorkTask::imagesToPDF && m_sessionKind != MediaKind::photo) {
            co_return false;
        }
        // The switch has to be tested as well, because outputTargetBytes() is also empty when the
        // target is simply off. Only a target that is on but has no usable number stops the run.
        if (m_settings.sizeEnabled() && !outputTargetBytes()) {
            setNotice(QStringLiteral("Set a number for the target size, or turn Target Size off."));
            co_return false;
        }
        break;
    case WorkTask::combinePDFs:
        if (m_sessionKind != MediaKind::pdf) {
            co_return false;
        }
        if (waiting.size() < 2) {
            setNotice(QStringLiteral("You need at least two files to combine."));
            co_return false;
        }
        break;
    case WorkTask::reduceSize:
        // No switch is tested here, since for this task outputTargetBytes() reads the number
        // whether the switch is on or off.
        if (!outputTargetBytes()) {
            setNotice(QStringLiteral("Set a number for the target size."));
            co_return false;
        }
        break;
    case WorkTask::crop:
        if (m_sessionKind != MediaKind::photo) {
            co_return false;
        }
        break;
    case WorkTask::rename:
        if (!RenameNaming::sanitizedBase(m_renameBaseName)) {
            setNotice(QStringLiteral("Enter a base name."));
            co_return false;
        }
        break;
    case WorkTask::addSubtitle:
        // One video with a subtitle is enough to start; planFor() skips the waiting ones that have
        // none.
        if (std::none_of(waiting.cbegin(), waiting.cend(),
                         [](const MediaItem &item) { return item.subtitleURL.has_value(); })) {
            setNotice(QStringLiteral("Add a subtitle to a video first."));
            co_return false;
        }
        break;
    case WorkTask::extractMusic:
        if (m_sessionKind != MediaKind::video) {
            co_return false;
        }
        break;
    default:
        break;
    }
    // Comes after the task's own checks, so a missing setting is explained even when nothing is
    // waiting.
    if (waiting.isEmpty()) {
        co_return false;
    }

    // An empty value means that outputs go next to their originals. Inside a sandbox that is not
    // enough, so a writable folder must be chosen before anything is started.
    std::optional<QString> output = m_settings.resolvedOutputURL();
    if (SandboxIO::isSandboxed() && (!output || !OutputIO::canWrite(*output))) {
        QCoro::Task<void> choosing = chooseOutputFolder();
        co_await choosing;
        // The panel is up for as long as the user likes: the session may have gone, or another
        // run may have started from the assistant meanwhile.
        if (!self || m_isConverting) {
            co_return false;
        }
        // Read again because the panel may have changed the setting; closing it without a usable
        // choice ends the start here.
        output = m_settings.resolvedOutputURL();
        if (!output || !OutputIO::canWrite(*output)) {
            setNotice(
                QStringLiteral("Choose an output folder you can save to. Desktop needs that permission."));
            co_return false;
        }
    }

    // From here to the start of the run nothing suspends. The crop, target, names and combine
    // choice are taken now and handed over by value, so changing those settings during the run
    // does not affect it.
    renewRunStop();
    const PhotoCrop crop = outputCrop();
    const std::optional<qint64> target = outputTargetBytes();
    const bool combine = combinesPhotosIntoOnePDF();
    // Names are worked out for the whole list rather than only the waiting items, and are looked
    // up later by item id.
    const QHash<QUuid, QString> renameNames = task == WorkTask::rename
                                                  ? RenameNaming::previews(m_renameBaseName, m_items)
                                                  : QHash<QUuid, QString>();

    setConverting(true);
    QCoro::Task<void> run =
        runConversion(output, task, crop, target, renameNames, combine, m_runStop.get_token());
    if (waitUntilFinished) {
        co_await run;
    }
    co_return true;
}

void AppState::cancelConversion()
{
    if (!m_isConverting) {
        return;
    }
    // The token is set first, so the loop sees the stop however long the engine takes. The
    // converting flag stays up until runConversion() itself has wound down, which keeps a new run
    // from overlapping this one.
    m_runStop.request_stop();
    // Stopping the child process waits on it, so that happens off the main thread.
    QFuture<void> stopping = QtConcurrent::run([engine = m_engine] { engine->cancel(); });
    // Shown at once while the run winds down; the run then replaces it with its own closing
    // notice, which may add what was saved.
    setNotice(QStringLiteral("Conversion stopped."));
}

// The arguments are taken by value because a coroutine outlives the call that started it, and
// references to the caller's variables would dangle after the first suspension. After each wait
// the session is checked again before any member is touched.
QCoro::Task<void> AppState::runConversion(std::optional<QString> output, WorkTask task, PhotoCrop crop,
                                          std::optional<qint64> targetBytes,
                                          QHash<QUuid, QString> renameNames, bool combineIntoOnePDF,
                                          std::stop_token stop)
{
    const QPointer<AppState> self(this);
    // The engine stays alive for the work already handed to it, even if the session goes.
    const std::shared_ptr<ConversionEngine> engine = m_engine;

    setConverting(true);
    setOverallProgress(0.0);
    setNotice(std::nullopt);

    // The items are fixed here, so files added during the run wait for the next one and the total
    // used for progress stays constant.
    const QList<MediaItem> work = queuedItems();
    const int total = int(work.size());
    int converted = 0;
    int savedFiles = 0;
    int skipped = 0;
    int processed = 0;
    bool stopped = false;

    // These tasks turn all the waiting items into one document, so they count as a single
    // conversion however many items went in. The rows' own states are left to the helper that
    // writes the document.
    if (task == WorkTask::imagesToPDF || (task == WorkTask::convert && combineIntoOnePDF)) {
        QCoro::Task<OneFileWrite> writing = buildCombinedPDF(work, output, targetBytes, stop);
        const OneFileWrite written = co_await writing;
        if (!self) {
            co_return;
        }
        converted = written.saved ? 1 : 0;
        stopped = written.stopped;
    } else if (task == WorkTask::combinePDFs) {
        QCoro::Task<OneFileWrite> merging = mergeQueuedPDFs(work, output, stop);
        const OneFileWrite written = co_await merging;
        if (!self) {
            co_return;
        }
        converted = written.saved ? 1 : 0;
        stopped = written.stopped;
    } else {
        for (const MediaItem &queued : work) {
            // The list can change while an item is awaited, so the row is looked up again by id
            // each time. An item that has been removed is passed over and not counted.
            const qsizetype row = rowOf(queued.id);
            if (row < 0) {
                continue;
            }
            if (stop.stop_requested()) {
                resetConvertingToQueued({m_items.at(row)});
                stopped = true;
                break;
            }
            // A copy, because a reference into the list could be left dangling by a change made
            // during the waits below. It is read now rather than taken from the starting list, so
            // it reflects edits made since then.
            const MediaItem item = m_items.at(row);
            const ItemPlan plan = planFor(item, task, renameNames, targetBytes, selectedFormat());
            const QUuid id = item.id;

            if (plan.action == ItemPlan::Action::fail) {
                // Capturing the plan by reference is sound because changeItems() runs the change
                // before it returns. A failed plan does not end the loop; the next item follows.
                changeItems({id}, [&plan](MediaItem &listed) {
                    listed.status = ItemStatus::failed(plan.message);
                    listed.errorMessage = plan.message;
                });
            } else if (plan.action == ItemPlan::Action::skip) {
                // Clears the size and path left by an earlier run, so that a skipped row does not
                // show an old result as its own.
                changeItems({id}, [&plan](MediaItem &listed) {
                    listed.status = ItemStatus::skipped(plan.message);
                    listed.outputBytes.reset();
                    listed.outputURL.reset();
                    listed.errorMessage.reset();
                });
                ++skipped;
            } else {
                changeItems({id}, [](MediaItem &listed) {
                    listed.status = ItemStatus::converting(0.0);
                    listed.errorMessage.reset();
                });
                // Progress comes from any thread; each report hops to the main thread on its own
                // and is dropped there when the session has gone.
                const int completed = processed;
                // Item id, count and total are copied into each report, so a late one still
                // describes the item it came from. If that item is no longer busy when the report
                // arrives, updateProgress() ignores it.
                ConversionEngine::Progress onProgress = [self, id, completed, total](double fraction) {
                    QMetaObject::invokeMethod(
                        QCoreApplication::instance(),
                        [self, id, completed, total, fraction] {
                            if (self) {
                                self->updateProgress(id, fraction, completed, total);
                            }
                        },
                        Qt::QueuedConnection);
                };

                std::optional<ConversionOutcome> outcome;
                // The exception is kept rather than handled inside the catch, so the check that
                // the session still exists comes before both the success and the failure path.
                std::exception_ptr failure;
                try {
                    if (plan.action == ItemPlan::Action::rename) {
                        QCoro::Task<ConversionOutcome> copying =
                            copyForRename(item, plan.fileName, output, stop);
                        outcome = co_await copying;
                    } else if (plan.action == ItemPlan::Action::extractMusic) {
                        QCoro::Task<ConversionOutcome> extracting =
                            engine->extractMusic(item, output, onProgress, stop);
                        outcome = co_await extracting;
                    } else {
                        QCoro::Task<ConversionOutcome> converting =
                            engine->convert(item, plan.format, output, targetBytes, crop,
                                            plan.externalSubtitle, onProgress, stop);
                        outcome = co_await converting;
                    }
                } catch (...) {
                    failure = std::current_exception();
                }
                if (!self) {
                    co_return;
                }

                if (outcome) {
                    const bool formatConversion = plan.action == ItemPlan::Action::convert;
                    // An outcome may name only its single output; wrapping that in a list
                    // guarantees that `first()` below has something to return.
                    const QStringList outputs =
                        outcome->outputURLs.isEmpty() ? QStringList{outcome->outputURL} : outcome->outputURLs;
                    changeItems({id}, [&](MediaItem &listed) {
                        listed.status = ItemStatus::succeeded();
                        listed.outputBytes = outcome->outputBytes;
                        listed.outputURL = outputs.first();
                        // Only conversions store the full list. Renamed copies and extracted music
                        // keep just the single path, which outputsOf() falls back to.
                        if (formatConversion) {
                            listed.outputURLs = outputs;
                            listed.errorMessage.reset();
                        }
                    });
                    ++converted;
                    if (formatConversion) {
                        // Counts files rather than items: one PDF saved as five images adds 1 to
                        // `converted` and 5 here, and completionNotice() picks which number to
                        // show.
                        savedFiles += int(outputs.size());
                    }
                    // A stop that came while this item finished keeps its result and ends here.
                    stopped = stop.stop_requested();
                } else if (RunFailure::isCancellation(failure)) {
                    // An interrupted item goes back to waiting instead of being marked as failed,
                    // so the next run takes it up again. The loop ends before the item is counted
                    // as processed.
                    changeItems({id}, [](MediaItem &listed) { listed.status = ItemStatus::queued(); });
                    stopped = true;
                    break;
                } else {
                    // Any other error belongs to this item alone: its text goes on the row and the
                    // loop carries on.
                    const QString text = RunFailure::text(failure);
                    changeItems({id}, [&text](MediaItem &listed) {
                        listed.status = ItemStatus::failed(text);
                        listed.errorMessage = text;
                    });
                }
            }

            // Successes, failures and skips all count as processed. After the third of four items
            // the overall bar stands at 0.75, whatever became of them.
            ++processed;
            setOverallProgress(double(processed) / double(total));
            if (stopped) {
                break;
            }
        }
    }

    // The flag falls before the closing steps, so whatever reacts to the finished mark or the
    // notice finds the session ready for another run.
    setConverting(false);
    rememberFinishedBatch(task, stopped);
    setNotice(completionNotice(converted, savedFiles, skipped, stopped, task, combineIntoOnePDF));
    if (converted > 0) {
        // Must come before the folder is opened, because it may raise the review request, and the
        // test below then keeps the file viewer from opening in the same moment.
        countSuccessfulRun();
        if (m_settings.openOutputFolderAfterConvert() && !stopped && !m_pendingReviewRequest) {
            revealOutputs();
        }
    }
}

// The one place where the run edits rows. A single id replaces just its row, while several ids are
// applied to a copy that is set once, so the list is announced as one change. Ids no longer in the
// list are ignored, and nothing is set if none match.
void AppState::changeItems(const QList<QUuid> &ids, const std::function<void(MediaItem &)> &change)
{
    if (ids.size() == 1) {
        const qsizetype row = rowOf(ids.first());
        if (row >= 0) {
            MediaItem item = m_items.at(row);
            change(item);
            replaceItem(row, std::move(item));
        }
        return;
    }
    const QSet<QUuid> listed(ids.cbegin(), ids.cend());
    QList<MediaItem> changed = m_items;
    bool any = false;
    for (MediaItem &item : changed) {
        if (listed.contains(item.id)) {
            change(item);
            any = true;
        }
    }
    if (any) {
        setItems(std::move(changed));
    }
}

void AppState::updateProgress(const QUuid &id, double fileProgress, int completed, int total)
{
    const qsizetype row = rowOf(id);
    // Reports are queued and can arrive after their item has finished, failed or gone back to
    // waiting. Without this check a late one would turn the row back into a converting one.
    if (row < 0 || !m_items.at(row).status.isBusy()) {
        return;
    }
    setItemStatus(id, ItemStatus::converting(fileProgress));
    const double share = fileProgress <= 0.0 ? 0.0 : std::min(fileProgress, 1.0);
    // The finished items plus the current one's share, over the total: with 2 of 4 done and this
    // file at 0.5, that is 2.5 / 4 = 0.625. The lower bound of 1 avoids dividing by zero.
    setOverallProgress((double(completed) + share) / double(std::max(total, 1)));
}

// For work in which many items advance together: all busy rows get the same fraction, and it is
// also the overall one.
void AppState::updateBatchProgress(const QList<QUuid> &ids, double progress)
{
    const double clamped = std::clamp(progress, 0.0, 1.0);
    QList<QUuid> busy;
    for (const QUuid &id : ids) {
        const qsizetype row = rowOf(id);
        // Rows already at this value are left out, so a repeated report does not cause another
        // change to the list.
        if (row >= 0 && m_items.at(row).status.isBusy() && m_items.at(row).status.progress() != clamped) {
            busy.append(id);
        }
    }
    if (!busy.isEmpty()) {
        changeItems(busy, [clamped](MediaItem &item) { item.status = ItemStatus::converting(clamped); });
    }
    setOverallProgress(clamped);
}

// The passed items serve only for their ids; whether a row is busy is read from the current list.
// Rows that have finished meanwhile keep their result.
void AppState::resetConvertingToQueued(const QList<MediaItem> &items)
{
    QList<QUuid> busy;
    for (const MediaItem &listed : items) {
        const qsizetype row = rowOf(listed.id);
        if (row >= 0 && m_items.at(row).status.isBusy()) {
            busy.append(listed.id);
        }
    }
    if (!busy.isEmpty()) {
        changeItems(busy, [](MediaItem &item) { item.status = ItemStatus::queued(); });
    }
}

void AppState::rememberFinishedBatch(WorkTask task, bool stopped)
{
    if (stopped) {
        setLastFinishedTask(std::nullopt);
        return;
    }
    // The mark needs every row to be done and at least one to have succeeded, so a list in which
    // everything was skipped does not get it. Anything less also clears a mark left by an earlier
    // run.
    const bool allDone = std::all_of(m_items.cbegin(), m_items.cend(),
                                     [](const MediaItem &item) { return item.status.isDone(); });
    const bool anySucceeded = std::any_of(m_items.cbegin(), m_items.cend(), [](const MediaItem &item) {
        return item.status.state() == ItemStatus::Case::succeeded;
    });
    if (!m_items.isEmpty() && allDone && anySucceeded) {
        setLastFinishedTask(task);
    } else {
        setLastFinishedTask(std::nullopt);
    }
}

// Builds up to two sentences, one for what was saved and one for what was skipped. Three files
// reduced and two skipped, with "Out" as the folder, gives "Saved 3 files to Out. 2 files skipped
// — already smaller than the target."
std::optional<QString> AppState::completionNotice(int convertedNow, int savedImages, int skippedNow,
                                                  bool stopped, WorkTask task, bool combineIntoOnePDF) const
{
    const std::optional<QString> folder = m_settings.outputDisplayPath();
    const QString where =
        folder ? QStringLiteral(" to ") + *folder + u'.' : QStringLiteral(" next to the originals.");

    QStringList parts;
    if (convertedNow == 0) {
        if (stopped) {
            parts.append(QStringLiteral("Conversion stopped."));
        }
    } else if (task == WorkTask::imagesToPDF || task == WorkTask::combinePDFs ||
               (task == WorkTask::convert && combineIntoOnePDF)) {
        parts.append(stopped ? QStringLiteral("Stopped. Saved 1 PDF.")
                             : QStringLiteral("Saved 1 PDF") + where);
    } else {
        QString noun;
        if (task == WorkTask::extractMusic) {
            noun = counted(convertedNow, QStringLiteral("MP3"), QStringLiteral("MP3s"));
        } else if (task == WorkTask::convert && m_sessionKind == MediaKind::pdf) {
            // One PDF can give many images, so the larger count is used: one document saved as
            // five pages reads "5 images".
            noun = counted(std::max(convertedNow, savedImages), QStringLiteral("image"),
                           QStringLiteral("images"));
        } else {
            noun = counted(convertedNow, QStringLiteral("file"), QStringLiteral("files"));
        }
        parts.append(stopped ? QStringLiteral("Stopped. Saved ") + noun + u'.'
                             : QStringLiteral("Saved ") + noun + where);
    }
    if (skippedNow > 0) {
        // planFor() skips items for just two tasks, adding subtitles and reducing size, so these
        // two reasons cover every case.
        const QString reason = task == WorkTask::addSubtitle
                                   ? QStringLiteral(" skipped \u2014 no subtitle added.")
                                   : QStringLiteral(" skipped \u2014 already smaller than the target.");
        parts.append(counted(skippedNow, QStringLiteral("file"), QStringLiteral("files")) + reason);
    }
    if (parts.isEmpty()) {
        // Reached when nothing was saved, skipped or stopped, as when every item failed. The
        // notice is then cleared and the rows carry their own messages.
        return std::nullopt;
    }
    return parts.join(u' ');
}

// Turns the results of a finished run into the input of the next one. The list is replaced only if
// at least one usable file is found; otherwise everything stays as it was.
void AppState::chainFinishedOutputs()
{
    if (m_isConverting || m_items.isEmpty()) {
        return;
    }
    // Waiting or busy rows block the change, but failed ones do not, and they are dropped from the
    // new list. That is why startConversion() does not come here while a failed row is present.
    const bool anyUnfinished = std::any_of(m_items.cbegin(), m_items.cend(), [](const MediaItem &item) {
        return item.status.state() == ItemStatus::Case::queued || item.status.isBusy();
    });
    if (anyUnfinished) {
        return;
    }

    QStringList taken;
    QSet<QString> seen;
    QList<MediaKind> kinds;
    // Paths are made absolute and cleaned before they are compared, so several rows that share one
    // output add it once. Files that have vanished or are of an unsupported kind are left out.
    const auto take = [&](const QString &url) {
        const QString path = QDir::cleanPath(QFileInfo(url).absoluteFilePath());
        if (seen.contains(path)) {
            return;
        }
        seen.insert(path);
        const std::optional<MediaKind> kind = MediaClassifier::kind(path);
        if (kind && QFileInfo::exists(path)) {
            taken.append(path);
            kinds.append(*kind);
        }
    };
    for (const MediaItem &item : std::as_const(m_items)) {
        switch (item.status.state()) {
        case ItemStatus::Case::skipped:
            take(item.url);
            break;
        case ItemStatus::Case::succeeded: {
            const QStringList outputs = outputsOf(item);
            // A success with no recorded output still passes on its original, as a skipped row
            // does.
            if (outputs.isEmpty()) {
                take(item.url);
            }
            for (const QString &output : outputs) {
                take(output);
            }
            break;
        }
        default:
            break;
        }
    }
    if (taken.isEmpty()) {
        return;
    }

    // A session holds one kind, and the first file decides it: two photos followed by a PDF leave
    // just the two photos. `kinds` and `taken` grow together, so one index serves both.
    const MediaKind kind = kinds.first();
    QList<MediaItem> chained;
    for (qsizetype index = 0; index < taken.size(); ++index) {
        if (kinds.at(index) != kind) {
            continue;
        }
        // Built afresh instead of copied from the old row, so no status, output or error carries
        // over, and its size is that of the new file.
        MediaItem item;
        item.url = taken.at(index);
        item.displayPath = QFileInfo(item.url).fileName();
        item.kind = kind;
        item.originalBytes = QFileInfo(item.url).size();
        chained.append(std::move(item));
    }
    QStringList urls;
    for (const MediaItem &item : std::as_const(chained)) {
        // Collected before the list is moved into the session below, since `chained` can no longer
        // be relied on after that, while retainAccess() still needs the paths.
        urls.append(item.url);
    }

    setItems(std::move(chained));
    setSessionKind(kind);
    // The finished mark belonged to the old list; the new files have not been through any task.
    setLastFinishedTask(std::nullopt);
    setOverallProgress(0.0);
    setSubtitleHoverItemID(std::nullopt);
    // A check still under way was looking at the old list, so it is ended along with it.
    stopDuplicateCheck();
    retainAccess(urls);
}

void AppState::prepareFinishedFilesForRun()
{
    if (m_isConverting || !hasFinishedRunnableFiles()) {
        return;
    }
    // The outputs are tried first. If finished rows are still there afterwards, the list could not
    // be replaced, for example because the outputs were deleted, and the same rows are queued
    // again to run from their originals.
    chainFinishedOutputs();
    if (!hasFinishedRunnableFiles()) {
        return;
    }
    QList<QUuid> done;
    for (const MediaItem &item : std::as_const(m_items)) {
        if (item.status.isDone()) {
            done.append(item.id);
        }
    }
    changeItems(done, [](MediaItem &item) {
        item.status = ItemStatus::queued();
        // Old results must go with the status; otherwise outputsOf() would still report the
        // earlier files for a row that is waiting.
        item.outputBytes.reset();
        item.outputURL.reset();
        item.outputURLs.clear();
        item.errorMessage.reset();
    });
    setOverallProgress(0.0);
}

void AppState::countSuccessfulRun()
{
    // Called once per run that saved something, however many files it saved. The counter decides
    // when a request is due; this only passes that on.
    if (m_reviews.recordSuccessfulRun()) {
        setPendingReviewRequest(true);
    }
}

void AppState::completeReviewRequest()
{
    // Lowering the flag also lets later runs open the output folder again, which runConversion()
    // holds back while a request is pending.
    setPendingReviewRequest(false);
    m_reviews.markAsked();
}

void AppState::revealFiles(const QStringList &pathsOrURLs)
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
        if (!path.isEmpty() && !seen.contains(path)) {
            seen.insert(path);
            paths.append(path);
        }
    }
    // Does nothing when no usable path is left or no viewer has been set.
    if (!paths.isEmpty() && m_fileViewer) {
        m_fileViewer->showItems(paths);
    }
}

void AppState::revealOutputs()
{
    // Rows written into one document share its path; the viewer selects it once.
    QStringList outputs;
    QSet<QString> seen;
    for (const MediaItem &item : std::as_const(m_items)) {
        // Goes through outputsOf(), so single and multiple outputs are both covered and rows
        // without a result add nothing. The order of the list is kept.
        for (const QString &output : outputsOf(item)) {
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
