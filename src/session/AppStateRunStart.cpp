// The session's sequencing of a run: the checks before a start, and carrying finished outputs
// into the list before the next task.

#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "History.h"
#include "ItemQueue.h"
#include "MediaKind.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "OutputIO.h"
#include "RenameNaming.h"
#include "SandboxIO.h"
#include "SettingsStore.h"
#include "SimilarCheck.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>

// The conversion coroutine runs on this call until its first suspension, then control returns to
// the window. Dropping the local task at the closing brace does not cancel the coroutine, so the
// true argument makes the coroutine wait for the run, not this caller.
void AppState::startConversion()
{
    QCoro::Task<bool> starting = startConversion(true);
}

// Works as a chain of refusals: each failed check returns false, with a notice where the user can
// act on it and silently otherwise. The two removal tasks branch off early and start their own
// work; the rest go through the task's checks, the output folder and then runConversion. Finished
// files are requeued or replaced before the task's checks, so even a start that returns false may
// have changed the list.
QCoro::Task<bool> AppState::startConversion(bool waitUntilFinished)
{
    // An undo under way moves files in the same folders a run writes into.
    if (m_run->isConverting() || m_history->isUndoing()) {
        co_return false;
    }
    const std::optional<WorkTask> resolved = m_rules->resolvedTask();
    if (!resolved) {
        co_return false;
    }
    const WorkTask task = *resolved;
    if (m_rules->showsFinishedMark() && m_queue->queuedItems().isEmpty()) {
        co_return false;
    }
    // Becomes null if the session is destroyed while the folder panel is awaited. It has to be
    // tested before any member is touched after that wait.
    const QPointer<AppState> self(this);

    if (task == WorkTask::removeDuplicates) {
        if (m_duplicates->isFinding()) {
            m_notices->setNotice(NoticeTexts::stillCheckingForDuplicates());
            co_return false;
        }
        if (!m_duplicates->scanHasCopies()) {
            m_notices->setNotice(NoticeTexts::noDuplicatesFound());
            co_return false;
        }
        if (m_queue->queuedItems().isEmpty()) {
            co_return false;
        }
        // The stop token is renewed before it is handed out below, so this removal gets the new
        // one. The converting flag goes up before the work begins, which makes the guard at the
        // top turn away a second start.
        m_run->renewRunStop();
        m_run->setConverting(true);
        QCoro::Task<void> removal =
            m_duplicates->runRemoval(m_duplicates->scan().value_or(DuplicateScan()), m_run->runStopToken());
        if (waitUntilFinished) {
            co_await removal;
        }
        co_return true;
    }

    if (task == WorkTask::findSimilar) {
        if (m_similar->isFinding()) {
            m_notices->setNotice(
                Phrase::text("Notice", QT_TRANSLATE_NOOP("Notice", "Still looking for similar photos.")));
            co_return false;
        }
        if (m_similar->groupCount() == 0) {
            m_notices->setNotice(
                Phrase::text("Notice", QT_TRANSLATE_NOOP("Notice", "No similar photos found.")));
            co_return false;
        }
        // Having groups is not enough: with two groups found and no photo marked, the start ends
        // here with its own notice.
        if (m_similar->markedCount() == 0) {
            m_notices->setNotice(
                Phrase::text("Notice", QT_TRANSLATE_NOOP("Notice", "No photos are marked for the Trash.")));
            co_return false;
        }
        m_run->renewRunStop();
        m_run->setConverting(true);
        QCoro::Task<void> removal =
            m_similar->runRemoval(m_similar->scan().value_or(SimilarScan()), m_run->runStopToken());
        if (waitUntilFinished) {
            co_await removal;
        }
        co_return true;
    }

    // Failed items wait to be tried again by this run on this list, so the finished files stay
    // as they are rather than being replaced by their outputs, which would drop the failed ones.
    const bool retriesFailures =
        std::any_of(m_queue->items().cbegin(), m_queue->items().cend(),
                    [](const MediaItem &item) { return item.status.state() == ItemStatus::Case::failed; });
    if (!retriesFailures) {
        prepareFinishedFilesForRun();
    }
    // Read only after the preparation above, which may have replaced the list or put finished
    // items back in the queue.
    const QList<MediaItem> waiting = m_queue->queuedItems();
    switch (task.value()) {
    case WorkTask::convert:
    case WorkTask::imagesToPDF:
        if (task == WorkTask::convert && !m_options->selectedFormat()) {
            m_notices->setNotice(NoticeTexts::chooseOutputTypeFirst());
            co_return false;
        }
        if (task == WorkTask::imagesToPDF && m_queue->sessionKind() != MediaKind::photo) {
            co_return false;
        }
        // A missing target is accepted while the size switch is off. With the switch on, it stops
        // the start.
        if (m_settings->sizeEnabled() && !m_rules->outputTargetBytes()) {
            m_notices->setNotice(NoticeTexts::setTargetSizeOrTurnOff());
            co_return false;
        }
        break;
    case WorkTask::combinePDFs:
        if (m_queue->sessionKind() != MediaKind::pdf) {
            co_return false;
        }
        // An empty list also lands here, so zero or one waiting file gives the notice instead of
        // the silent refusal further down.
        if (waiting.size() < 2) {
            m_notices->setNotice(NoticeTexts::needTwoFilesToCombine());
            co_return false;
        }
        break;
    case WorkTask::reduceSize:
        if (!m_rules->outputTargetBytes()) {
            m_notices->setNotice(NoticeTexts::setTargetSize());
            co_return false;
        }
        break;
    case WorkTask::crop:
        if (m_queue->sessionKind() != MediaKind::photo) {
            co_return false;
        }
        break;
    case WorkTask::rename:
        if (!RenameNaming::sanitizedBase(m_options->renameBaseName())) {
            m_notices->setNotice(NoticeTexts::enterBaseName());
            co_return false;
        }
        break;
    case WorkTask::addSubtitle:
        // One waiting video with a subtitle is enough to go on. With nothing waiting the test is
        // true as well, so the notice appears then too.
        if (std::none_of(waiting.cbegin(), waiting.cend(),
                         [](const MediaItem &item) { return item.subtitleURL.has_value(); })) {
            m_notices->setNotice(NoticeTexts::addSubtitleFirst());
            co_return false;
        }
        break;
    case WorkTask::extractMusic:
        if (m_queue->sessionKind() != MediaKind::video) {
            co_return false;
        }
        break;
    default:
        break;
    }
    if (waiting.isEmpty()) {
        co_return false;
    }

    std::optional<QString> output = m_settings->resolvedOutputURL();
    // Comes after the other checks, so the panel opens only for a run that could otherwise start.
    // Outside a sandbox the output may stay unset and is passed on that way.
    if (SandboxIO::isSandboxed() && (!output || !OutputIO::canWrite(*output))) {
        QCoro::Task<void> choosing = m_options->chooseOutputFolder();
        co_await choosing;
        // The panel is up for as long as the user likes: the session may have gone, or another
        // run may have started from the assistant meanwhile.
        if (!self || m_run->isConverting()) {
            co_return false;
        }
        // The panel's choice is read back through the settings. If there is still no writable
        // folder, the run is given up with a notice.
        output = m_settings->resolvedOutputURL();
        if (!output || !OutputIO::canWrite(*output)) {
            m_notices->setNotice(NoticeTexts::chooseWritableOutputFolder());
            co_return false;
        }
    }

    m_run->renewRunStop();
    // These values are read after the panel has closed, so options changed while it was open count
    // for this run.
    const PhotoCrop crop = m_rules->outputCrop();
    const std::optional<qint64> target = m_rules->outputTargetBytes();
    const bool combine = m_rules->combinesPhotosIntoOnePDF();
    const bool removeLocation = m_rules->outputRemovesLocation();
    const QHash<QUuid, QString> renameNames =
        task == WorkTask::rename ? RenameNaming::previews(m_options->renameBaseName(), m_queue->items())
                                 : QHash<QUuid, QString>();

    m_run->setConverting(true);
    QCoro::Task<void> run = m_run->runConversion(output, task, crop, target, renameNames, combine,
                                                 removeLocation, m_run->runStopToken());
    if (waitUntilFinished) {
        co_await run;
    }
    co_return true;
}

void AppState::cancelConversion()
{
    m_run->cancel();
}

// Replaces the list with what the last run produced. Skipped items carry their source forward and
// failed ones contribute nothing: one skipped, one failed and one succeeded item with two outputs
// of the same kind give three entries. The list stays untouched during a run, while an item is
// queued or busy, or when no usable file results.
void AppState::chainFinishedOutputs()
{
    if (m_run->isConverting() || m_queue->items().isEmpty()) {
        return;
    }
    const bool anyUnfinished =
        std::any_of(m_queue->items().cbegin(), m_queue->items().cend(), [](const MediaItem &item) {
            return item.status.state() == ItemStatus::Case::queued || item.status.isBusy();
        });
    if (anyUnfinished) {
        return;
    }

    QStringList taken;
    QSet<QString> seen;
    QList<MediaKind> kinds;
    // Compares cleaned absolute paths, so /a/b/../c.jpg and /a/c.jpg count once. Both lists grow
    // together, which keeps the kind at an index matched to the path there.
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
    for (const MediaItem &item : std::as_const(m_queue->items())) {
        switch (item.status.state()) {
        case ItemStatus::Case::skipped:
            take(item.url);
            break;
        case ItemStatus::Case::succeeded: {
            const QStringList outputs = ConversionRun::outputsOf(item);
            // A success that lists no outputs keeps its source file in the list.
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

    // A session holds one kind, and the first file taken decides it: photo, PDF, photo keeps the
    // two photos and leaves out the PDF.
    const MediaKind kind = kinds.first();
    QList<MediaItem> chained;
    for (qsizetype index = 0; index < taken.size(); ++index) {
        if (kinds.at(index) != kind) {
            continue;
        }
        MediaItem item;
        item.url = taken.at(index);
        item.displayPath = QFileInfo(item.url).fileName();
        item.kind = kind;
        item.originalBytes = QFileInfo(item.url).size();
        chained.append(std::move(item));
    }
    // Collected before the list is moved into the queue, because the paths are still needed for
    // retainAccess at the end.
    QStringList urls;
    for (const MediaItem &item : std::as_const(chained)) {
        urls.append(item.url);
    }

    m_queue->setItems(std::move(chained));
    m_queue->setSessionKind(kind);
    // The finished mark belonged to the old list; the new files have not been through any task.
    m_run->setLastFinishedTask(std::nullopt);
    m_run->setOverallProgress(0.0);
    m_window->setSubtitleHoverItemID(std::nullopt);
    m_duplicates->stop();
    m_similar->stop();
    m_queue->retainAccess(urls);
}

// Tries chaining first. Only if finished files remain, because chaining left the list alone, are
// they reset in place to run again from their sources.
void AppState::prepareFinishedFilesForRun()
{
    if (m_run->isConverting() || !m_rules->hasFinishedRunnableFiles()) {
        return;
    }
    chainFinishedOutputs();
    if (!m_rules->hasFinishedRunnableFiles()) {
        return;
    }
    QList<QUuid> done;
    for (const MediaItem &item : std::as_const(m_queue->items())) {
        if (item.status.isDone()) {
            done.append(item.id);
        }
    }
    // The ids are gathered first, so the list is not changed while it is being looped over.
    // Outputs and errors are cleared with the status, leaving no result of the earlier run on a
    // queued item.
    m_queue->changeItems(done, [](MediaItem &item) {
        item.status = ItemStatus::queued();
        item.outputBytes.reset();
        item.outputURL.reset();
        item.outputURLs.clear();
        item.errorMessage.reset();
    });
    m_run->setOverallProgress(0.0);
}
