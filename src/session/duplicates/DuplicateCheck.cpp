/*
 * Looks for identical files among the listed items, keeps the result for the window, and moves the
 * copies to the Trash when a removal is run. find() gives each check a new token and stop source,
 * and check() stores what the finder returns only while that token is still current and no stop
 * was requested. Notes, cards and summary are derived from the stored scan and the present list,
 * so rows that have left the list drop out of the cards. runRemoval() works on its own copy of a
 * scan, compares fresh fingerprints before each move, and starts a new check once the moved rows
 * are out of the list.
 */
#include "DuplicateCheck.h"

#include "ByteFormat.h"
#include "ConversionError.h"
#include "ConversionRun.h"
#include "DuplicateFinder.h"
#include "History.h"
#include "ItemQueue.h"
#include "Journal.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "Publish.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

namespace {

// The QT_TRANSLATE macros below repeat this name as a literal, because Qt's text extraction reads
// the source and cannot resolve a constant. Both spellings must stay the same or lookups miss the
// translations.
constexpr char kContext[] = "Duplicates";
// The smallest change of the check's progress that is passed on to the window: the summary shows
// whole percents, and every value posted redraws the summary and the bar on the window's thread
// while the finder wants every core.
constexpr double kProgressStep = 0.01;

// Note keys, group ids and item ids handed to the window are all formed here, so they can be
// matched as plain text.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// The source text must be marked with QT_TRANSLATE_NOOP where it is written; extraction cannot see
// a literal through this parameter.
Phrase duplicatesText(const char *source)
{
    return Phrase::text(kContext, source);
}

// The system's own words for a failed move, whatever form the failure took.
Phrase failureDescription(const std::exception &failure)
{
    // A pointer dynamic_cast gives null on a mismatch, so the specific types are tried first and
    // what() serves any other exception.
    if (const auto *system = dynamic_cast<const SystemError *>(&failure)) {
        return Phrase::verbatim(system->description());
    }
    if (const auto *conversion = dynamic_cast<const ConversionError *>(&failure)) {
        return conversion->description();
    }
    return Phrase::verbatim(QString::fromUtf8(failure.what()));
}

// The rows of the list by id; the pointers live as long as the list is not changed.
QHash<QUuid, const MediaItem *> itemsByID(const QList<MediaItem> &items)
{
    QHash<QUuid, const MediaItem *> byID;
    byID.reserve(items.size());
    for (const MediaItem &item : items) {
        // An id that occurs twice ends up pointing at the later row, since insert replaces the
        // earlier entry.
        byID.insert(item.id, &item);
    }
    return byID;
}

} // namespace

// Only a reference to the parts is kept, so the struct must outlive this object. Its pointers are
// read at the time of use and may be filled in after construction.
DuplicateCheck::DuplicateCheck(const SessionParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{}

// The stop is requested but not waited for. A suspended check() finds its QPointer null when it
// resumes and returns without touching a member.
DuplicateCheck::~DuplicateCheck()
{
    // A check still reading files has nobody left to report to.
    cancelTask();
}

void DuplicateCheck::moveToTrash(const QString &path)
{
    Journal::moveToTrashUnrecorded(QFile::encodeName(path));
}

void DuplicateCheck::setTrashFile(TrashFile trash)
{
    // An empty function brings back the journaled move, because runRemoval() tests this member
    // before each copy.
    m_trashFile = std::move(trash);
}

void DuplicateCheck::setScan(std::optional<DuplicateScan> scan)
{
    // An equal scan causes no signal, but find() clears the scan first, so a repeated result is
    // still announced when it arrives.
    publish(this, m_scan, scan, &DuplicateCheck::scanChanged);
}

void DuplicateCheck::setFinding(bool finding)
{
    publish(this, m_isFinding, finding, &DuplicateCheck::isFindingChanged);
}

void DuplicateCheck::setProgress(double progress)
{
    publish(this, m_progress, progress, &DuplicateCheck::progressChanged);
}

void DuplicateCheck::setRemovalFinished(bool finished)
{
    publish(this, m_removalFinished, finished, &DuplicateCheck::removalFinishedChanged);
}

void DuplicateCheck::cancelTask()
{
    if (m_task) {
        // Destroying a stop source does not request a stop, so the request has to come before the
        // reset. Tokens already handed out keep the shared stop state alive and still see it.
        m_task->request_stop();
        m_task.reset();
    }
}

void DuplicateCheck::find()
{
    cancelTask();
    setScan(std::nullopt);
    // runRemoval() marks the run as converting before its first pause, so a call made during a
    // removal ends here and no check reads files that are being moved.
    if (m_parts.rules->resolvedTask() != WorkTask::removeDuplicates || m_parts.queue->items().isEmpty() ||
        m_parts.run->isConverting()) {
        // A cancelled check returns early without lowering this flag, so it has to be lowered
        // here.
        setFinding(false);
        return;
    }
    // The finder works on a snapshot of ids and paths, independent of later changes to the list.
    QList<DuplicateCandidate> candidates;
    candidates.reserve(m_parts.queue->items().size());
    for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
        candidates.append(DuplicateCandidate{item.id, item.url});
    }
    // The token changes before any signal goes out, so progress still queued from the previous
    // check no longer matches. Progress is zeroed before the flag rises, so observers of the flag
    // do not meet an old percentage.
    m_token = QUuid::createUuid();
    setProgress(0.0);
    setFinding(true);
    // A stop source cannot be reset once stopped, so each check gets a new one.
    m_task.emplace();
    // The check keeps itself alive until the finder returns; the stop source and the token are
    // how the session lets go of it.
    QCoro::Task<void> checking = check(std::move(candidates), m_token, m_task->get_token());
    // The coroutine has already run up to its first co_await at this point, and dropping the task
    // object does not end it.
    Q_UNUSED(checking);
}

// The parameters are taken by value because they live in the coroutine's frame; references to
// locals of find() would dangle after the first suspension.
QCoro::Task<void> DuplicateCheck::check(QList<DuplicateCandidate> candidates, QUuid token,
                                        std::stop_token stop)
{
    // Must be created before the first co_await, while the object certainly exists; afterwards it
    // tells whether the object was destroyed in the meantime.
    const QPointer<DuplicateCheck> self(this);
    // The finder starts from the event loop, so a check never answers inside the call that
    // started it, and a check superseded at once (several rows removed in a row) reads nothing.
    QCoro::Task<void> start = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await start;
    // The pointer is tested first because m_token is a member and may not be read once the object
    // is gone.
    if (!self || stop.stop_requested() || m_token != token) {
        co_return;
    }
    // Called on the pool thread: values are posted to the main thread, where the session (if it
    // still exists) decides whether they still belong to the current check. The finder credits
    // every file, so a check of ten thousand small files reports ten thousand values; each one
    // posted would redraw the summary and the bar for a change nobody can see, so only steps of
    // a hundredth and the end are posted.
    auto lastPosted = std::make_shared<std::atomic<double>>(-1.0);
    // The last posted value is held by shared pointer, so copies of this handler use the same
    // threshold. On the pool thread `self` is only carried along, not dereferenced.
    DuplicateFinder::ProgressHandler onProgress = [self, token, stop, lastPosted](double value) {
        QCoreApplication *app = QCoreApplication::instance();
        if (stop.stop_requested() || !app) {
            return;
        }
        // Starting from -1.0, a first report of 0.0 differs by 1.0 and passes. After 0.50 was
        // posted, 0.505 is dropped and 0.52 goes through; 1.0 skips the test so the end is shown.
        if (value < 1.0 && value - lastPosted->load() < kProgressStep) {
            return;
        }
        lastPosted->store(value);
        QMetaObject::invokeMethod(
            app,
            [self, token, value] {
                // Tested on the main thread, right before the call, so the object cannot disappear
                // between the test and its use.
                if (self) {
                    self->applyProgress(value, token);
                }
            },
            Qt::QueuedConnection);
    };

    DuplicateScan scan;
    try {
        QCoro::Task<DuplicateScan> finding =
            DuplicateFinder::find(std::move(candidates), std::move(onProgress), stop);
        scan = co_await finding;
    } catch (const std::exception &) {
        // Only a stop ends the finder early; a check that is still current then shows an empty
        // result rather than none.
        scan = DuplicateScan();
    }
    // The finder may have taken long enough for a newer check to start. Without this second test
    // the old check would reset the newer one's stop source and overwrite its state.
    if (!self || stop.stop_requested() || m_token != token) {
        co_return;
    }
    m_task.reset();
    setFinding(false);
    // Read before the scan is moved from in the next step.
    const bool hasCopies = scan.copyCount() > 0;
    setScan(std::move(scan));
    if (hasCopies) {
        // New copies make an earlier removal outdated, so its finished state is withdrawn. The
        // last finished task is cleared only when it is this one; another task's mark stays.
        setRemovalFinished(false);
        if (m_parts.run->lastFinishedTask() == WorkTask::removeDuplicates) {
            m_parts.run->setLastFinishedTask(std::nullopt);
        }
    } else if (!m_removalFinished) {
        // runRemoval() ends with a new check, which usually finds nothing. The flag it set keeps
        // this notice from replacing the one about the removal.
        m_parts.notices->setNotice(NoticeTexts::noDuplicatesFound());
    }
}

void DuplicateCheck::stop()
{
    cancelTask();
    // Progress already queued on the main thread cannot be recalled; a new token makes
    // applyProgress() drop it. Unlike find(), this also forgets that a removal finished.
    m_token = QUuid::createUuid();
    setFinding(false);
    setScan(std::nullopt);
    setProgress(0.0);
    setRemovalFinished(false);
}

bool DuplicateCheck::scanHasCopies() const
{
    // False while a check runs, since find() clears the scan before starting.
    return m_scan && m_scan->copyCount() > 0;
}

void DuplicateCheck::applyProgress(double value, const QUuid &token)
{
    // The token rejects reports from superseded checks. The flag rejects those of the current
    // check that arrive after its result, when the token still matches.
    if (token == m_token && m_isFinding) {
        setProgress(value);
    }
}

QHash<QUuid, Phrase> DuplicateCheck::notes() const
{
    QHash<QUuid, Phrase> notes;
    if (m_parts.rules->resolvedTask() != WorkTask::removeDuplicates || !m_scan) {
        return notes;
    }
    // The scan is not edited when rows leave the list, so its ids have to be looked up again in
    // the present rows.
    const QHash<QUuid, const MediaItem *> byID = itemsByID(m_parts.queue->items());
    for (const DuplicateGroup &group : m_scan->groups) {
        const qsizetype copies = group.copyIDs.size();
        //: The note under the file of a duplicate set that stays.
        notes.insert(group.keepID,
                     Phrase::counted(kContext, QT_TRANSLATE_N_NOOP("Duplicates", "Kept · has %n copies"),
                                     "Kept · has %n copy", copies));
        // A missing id yields a null pointer, and the copies' notes then speak of "another file"
        // instead of a path.
        const MediaItem *kept = byID.value(group.keepID);
        const Phrase original = kept ? Phrase::verbatim(kept->displayPath)
                                     : duplicatesText(QT_TRANSLATE_NOOP("Duplicates", "another file"));
        for (const QUuid &copyID : group.copyIDs) {
            //: The note under a copy: %1 is the file that stays, or "another file".
            notes.insert(copyID,
                         duplicatesText(QT_TRANSLATE_NOOP("Duplicates", "Copy of %1 · goes to the Trash"))
                             .arg(original));
        }
    }
    for (const QUuid &id : m_scan->unreadableIDs) {
        // A note from a duplicate set takes precedence over the note about an unreadable file.
        if (!notes.contains(id)) {
            notes.insert(id, duplicatesText(QT_TRANSLATE_NOOP(
                                 "Duplicates", "Could not read this file, so it was not checked.")));
        }
    }
    return notes;
}

QList<DuplicateListGroup> DuplicateCheck::listGroups() const
{
    QList<DuplicateListGroup> shown;
    if (m_parts.rules->resolvedTask() != WorkTask::removeDuplicates || !m_scan) {
        return shown;
    }
    const QHash<QUuid, const MediaItem *> byID = itemsByID(m_parts.queue->items());
    for (const DuplicateGroup &group : m_scan->groups) {
        // The group keeps the id of the file that stays even if that row is gone. With K kept,
        // copies A and B, and A no longer listed, the items are K and B and the copy ids hold B
        // alone.
        DuplicateListGroup listed{group.keepID, {}, {}};
        if (const MediaItem *kept = byID.value(group.keepID)) {
            listed.items.append(*kept);
        }
        for (const QUuid &copyID : group.copyIDs) {
            if (const MediaItem *copy = byID.value(copyID)) {
                listed.items.append(*copy);
                listed.copyIDs.insert(copyID);
            }
        }
        // A set whose rows have all left the list would be an empty card, so it is left out.
        if (!listed.items.isEmpty()) {
            shown.append(std::move(listed));
        }
    }
    return shown;
}

QList<MediaItem> DuplicateCheck::ungroupedItems() const
{
    QSet<QUuid> grouped;
    for (const DuplicateListGroup &group : listGroups()) {
        for (const MediaItem &item : group.items) {
            grouped.insert(item.id);
        }
    }
    QList<MediaItem> rest;
    // An empty result therefore has two meanings: no group is drawn, or each row belongs to one.
    if (grouped.isEmpty()) {
        return rest;
    }
    for (const MediaItem &item : m_parts.queue->items()) {
        if (!grouped.contains(item.id)) {
            rest.append(item);
        }
    }
    return rest;
}

std::optional<Phrase> DuplicateCheck::summary() const
{
    // Tested before the scan, so a running check shows its percentage; a progress of 0.374 is
    // rounded to 37.
    if (m_isFinding) {
        //: The check's progress: %1 is the percentage done, a whole number.
        return duplicatesText(QT_TRANSLATE_NOOP("Duplicates", "Checking for identical files… %1%"))
            .arg(Phrase::number(static_cast<qint64>(std::lround(m_progress * 100.0))));
    }
    if (!m_scan) {
        return std::nullopt;
    }
    const qsizetype copies = m_scan->copyCount();
    // A finished check without copies has its own text, distinct from the empty result above,
    // which means that there is no scan.
    if (copies == 0) {
        return NoticeTexts::noDuplicatesFound();
    }
    //: What the check found: %n copies taking %1 (a size such as 12 MB).
    return Phrase::counted(
               kContext,
               QT_TRANSLATE_N_NOOP("Duplicates",
                                   "%n copies found · %1. The oldest stays; copies go to the Trash."),
               "%n copy found · %1. The oldest stays; copies go to the Trash.", copies)
        .arg(ByteFormat::phrase(m_scan->copyBytes()));
}

void DuplicateCheck::refreshViews()
{
    // An empty phrase stands for no summary here, and summaryVariant() turns it into an invalid
    // QVariant for the window.
    const Phrase summaryLine = summary().value_or(Phrase());
    publish(this, m_summary, summaryLine, &DuplicateCheck::summaryChanged);

    QVariantMap noteMap;
    const QHash<QUuid, Phrase> noteTexts = notes();
    for (auto note = noteTexts.cbegin(); note != noteTexts.cend(); ++note) {
        // The hash has no fixed order, but the map sorts by key, so unchanged notes compare equal
        // and are not announced again.
        noteMap.insert(idText(note.key()), QVariant::fromValue(note.value()));
    }
    publish(this, m_notesVariant, noteMap, &DuplicateCheck::notesChanged);

    // The cards and the rows outside them, as `duplicateListGroups` and `duplicateUngroupedItems`
    // give them, made in one pass over identifiers: a check over thousands of files ends here,
    // on the window's thread, and copying every item twice held the window noticeably.
    QVariantList groups;
    QStringList ungrouped;
    // Applies the rules of listGroups() and ungroupedItems() to ids instead of items; a change to
    // either must be made here too.
    if (m_parts.rules->resolvedTask() == WorkTask::removeDuplicates && m_scan) {
        // Each id is turned into text once, and the same table tells whether an id from the scan
        // is still in the list.
        QHash<QUuid, QString> listed;
        listed.reserve(m_parts.queue->items().size());
        for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
            listed.insert(item.id, idText(item.id));
        }
        QSet<QUuid> grouped;
        for (const DuplicateGroup &group : m_scan->groups) {
            QStringList itemIDs;
            QStringList copyIDs;
            // The file that stays is added before its copies, which gives the order the window
            // expects.
            if (const auto kept = listed.constFind(group.keepID); kept != listed.cend()) {
                itemIDs.append(*kept);
                grouped.insert(group.keepID);
            }
            for (const QUuid &copyID : group.copyIDs) {
                if (const auto copy = listed.constFind(copyID); copy != listed.cend()) {
                    itemIDs.append(*copy);
                    copyIDs.append(*copy);
                    grouped.insert(copyID);
                }
            }
            if (!itemIDs.isEmpty()) {
                groups.append(QVariantMap{{QStringLiteral("id"), idText(group.keepID)},
                                          {QStringLiteral("items"), itemIDs},
                                          {QStringLiteral("copyIDs"), copyIDs}});
            }
        }
        // With no group to draw, the list of remaining rows stays empty instead of naming the
        // whole queue.
        if (!grouped.isEmpty()) {
            for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
                if (!grouped.contains(item.id)) {
                    ungrouped.append(listed.value(item.id));
                }
            }
        }
    }
    publish(this, m_listGroupsVariant, groups, &DuplicateCheck::listGroupsChanged);
    publish(this, m_ungroupedItemsVariant, ungrouped, &DuplicateCheck::ungroupedItemsChanged);
}

void DuplicateCheck::setItemOutcome(const QUuid &id, const ItemStatus &status,
                                    const std::optional<Phrase> &errorMessage)
{
    // Looked up by id at each call, because rows can shift while the removal is suspended between
    // copies.
    const qsizetype row = m_parts.queue->rowOf(id);
    if (row < 0) {
        return;
    }
    const MediaItem &current = m_parts.queue->items().at(row);
    if (current.status == status && current.errorMessage == errorMessage) {
        return;
    }
    // `current` refers into the queue's own list, so the change is made on a copy and handed back
    // through replaceItem().
    MediaItem item = current;
    item.status = status;
    item.errorMessage = errorMessage;
    m_parts.queue->replaceItem(row, std::move(item));
}

QCoro::Task<void> DuplicateCheck::runRemoval(DuplicateScan scan, std::stop_token stop)
{
    // The removal suspends before each copy, and the object may be destroyed during any of those
    // pauses.
    const QPointer<DuplicateCheck> self(this);
    // Set before the first suspension, so find() already refuses to start a check when the caller
    // regains control.
    m_parts.run->setConverting(true);
    m_parts.run->setOverallProgress(0.0);
    m_parts.notices->setNotice(std::nullopt);

    // Flattens the sets into pairs of copy and kept file, so progress counts copies: K with copies
    // A and B becomes (A, K) and (B, K).
    QList<std::pair<QUuid, QUuid>> work;
    for (const DuplicateGroup &group : std::as_const(scan.groups)) {
        for (const QUuid &copyID : group.copyIDs) {
            work.append({copyID, group.keepID});
        }
    }
    // Every move is a step of one operation, so the whole removal can be undone.
    const std::optional<qint64> operation =
        m_parts.history->beginOperation(Journal::Operation{OperationKind::removal, {}, {}, {}});
    // Moved rows are only remembered here and leave the list together after the loop.
    QSet<QUuid> removed;
    qint64 freed = 0;
    qsizetype changed = 0;
    qsizetype failed = 0;
    bool stopped = false;

    for (qsizetype k = 0; k < work.size(); ++k) {
        // Lets the window draw and a stop request arrive between copies, never during a move.
        QCoro::Task<void> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await pause;
        if (!self) {
            co_return;
        }
        if (stop.stop_requested()) {
            stopped = true;
            break;
        }
        const auto &[copyID, keepID] = work.at(k);
        const qsizetype copyRow = m_parts.queue->rowOf(copyID);
        // The list may have changed during the pause. If either row is gone the copy is left where
        // it is and counts neither as changed nor as failed.
        if (copyRow < 0 || m_parts.queue->rowOf(keepID) < 0) {
            continue;
        }
        // The paths are copied out because setItemOutcome() replaces the row they come from.
        const QString copyURL = m_parts.queue->items().at(copyRow).url;
        const QString keptURL = m_parts.queue->items().at(m_parts.queue->rowOf(keepID)).url;

        // Both fingerprints are taken again right before the move, since the files may have
        // changed since the check or during earlier moves.
        const std::optional<FileFingerprint> copyNow = DuplicateFinder::fingerprint(copyURL);
        const std::optional<FileFingerprint> keptNow = DuplicateFinder::fingerprint(keptURL);
        const auto copyThen = scan.fingerprints.constFind(copyID);
        const auto keptThen = scan.fingerprints.constFind(keepID);
        // A fingerprint missing now or at the time of the check counts as a change, so a copy is
        // moved only when both files are confirmed to match their earlier state.
        const bool copyUnchanged = copyNow && copyThen != scan.fingerprints.cend() && *copyNow == *copyThen;
        const bool keptUnchanged = keptNow && keptThen != scan.fingerprints.cend() && *keptNow == *keptThen;
        if (!copyUnchanged || !keptUnchanged) {
            setItemOutcome(copyID,
                           ItemStatus::skipped(duplicatesText(
                               QT_TRANSLATE_NOOP("Duplicates", "Changed since the check, so it was kept."))),
                           std::nullopt);
            ++changed;
        } else {
            setItemOutcome(copyID, ItemStatus::converting(0.0), std::nullopt);
            // Asked before the move, while the copy is still at its path.
            const bool freesSpace = DuplicateFinder::freesSpaceWhenRemoved(copyURL);
            try {
                if (m_trashFile) {
                    m_trashFile(copyURL);
                } else {
                    // The journaled move is tied to the operation begun above, which is what lets
                    // the whole run be undone as one.
                    m_parts.history->moveToTrash(operation, copyURL);
                }
                // Reached only when the move did not throw, so a failed copy keeps its row and is
                // not counted as freed space.
                removed.insert(copyID);
                if (freesSpace) {
                    // copyNow has a value here, because copyUnchanged requires it.
                    freed += copyNow->bytes;
                }
            } catch (const std::exception &failure) {
                // A failure marks this row and the loop goes on with the next copy.
                setItemOutcome(copyID,
                               ItemStatus::failed(duplicatesText(QT_TRANSLATE_NOOP(
                                   "Duplicates", "Could not move this copy to the Trash."))),
                               failureDescription(failure));
                ++failed;
            }
        }
        // With four copies the first one handled gives 0.25 and the last 1.0.
        m_parts.run->setOverallProgress(static_cast<double>(k + 1) /
                                        static_cast<double>(std::max<qsizetype>(work.size(), 1)));
    }

    if (!removed.isEmpty()) {
        QList<MediaItem> remaining;
        remaining.reserve(m_parts.queue->items().size());
        for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
            if (!removed.contains(item.id)) {
                remaining.append(item);
            }
        }
        // The list is replaced once for the whole run, not once per moved copy.
        m_parts.queue->setItems(std::move(remaining));
        // The hovered id may belong to a row that has just left the list, so it is cleared with
        // it.
        if (m_parts.window->subtitleHoverItemID() &&
            removed.contains(*m_parts.window->subtitleHoverItemID())) {
            m_parts.window->setSubtitleHoverItemID(std::nullopt);
        }
    }
    // The operation is closed even when nothing was moved or the run was stopped; the value
    // returned goes with the notice.
    const std::optional<qint64> undoable = m_parts.history->finishOperation(operation, int(removed.size()));
    m_parts.run->setConverting(false);
    m_parts.notices->setNotice(removalNotice(removed.size(), freed, changed, failed, stopped), undoable);
    // Has to be set before find() below, or a check that finds no copies would replace the
    // removal's notice with its own.
    setRemovalFinished(true);
    m_parts.run->setLastFinishedTask(WorkTask::removeDuplicates);
    if (!removed.isEmpty()) {
        m_parts.run->countSuccessfulRun();
    }
    // The stored scan still names the moved files; find() drops it and checks what is left. It
    // needs the converting flag lowered above, or it would return at once.
    find();
}

std::optional<Phrase> DuplicateCheck::removalNotice(qsizetype removed, qint64 freed, qsizetype changed,
                                                    qsizetype failed, bool stopped)
{
    // Up to three sentences are collected: what was moved, what was kept and what failed. Three
    // moved, one changed and none failed gives two sentences.
    QList<Phrase> sentences;
    // With nothing moved, the first sentence appears only after a stop; otherwise the counts of
    // changed and failed copies speak for themselves.
    if (removed == 0) {
        if (stopped) {
            sentences.append(duplicatesText(QT_TRANSLATE_NOOP("Duplicates", "Stopped. Nothing was moved.")));
        }
    } else if (freed >= 1) {
        //: %1 is the space freed, such as 12 MB.
        sentences.append(
            stopped ? Phrase::counted(kContext,
                                      QT_TRANSLATE_N_NOOP(
                                          "Duplicates", "Stopped. Moved %n copies to the Trash, freeing %1."),
                                      "Stopped. Moved %n copy to the Trash, freeing %1.", removed)
                          .arg(ByteFormat::phrase(freed))
                    : Phrase::counted(
                          kContext,
                          QT_TRANSLATE_N_NOOP("Duplicates", "Moved %n copies to the Trash, freeing %1."),
                          "Moved %n copy to the Trash, freeing %1.", removed)
                          .arg(ByteFormat::phrase(freed)));
    } else {
        // Copies were moved but no freed bytes were counted, so the text leaves out the size.
        sentences.append(
            stopped
                ? Phrase::counted(kContext,
                                  QT_TRANSLATE_N_NOOP("Duplicates", "Stopped. Moved %n copies to the Trash."),
                                  "Stopped. Moved %n copy to the Trash.", removed)
                : Phrase::counted(kContext,
                                  QT_TRANSLATE_N_NOOP("Duplicates", "Moved %n copies to the Trash."),
                                  "Moved %n copy to the Trash.", removed));
    }
    if (changed >= 1) {
        sentences.append(Phrase::counted(
            kContext, QT_TRANSLATE_N_NOOP("Duplicates", "%n copies changed since the check and were kept."),
            "%n copy changed since the check and was kept.", changed));
    }
    if (failed >= 1) {
        sentences.append(Phrase::counted(
            kContext, QT_TRANSLATE_N_NOOP("Duplicates", "%n copies could not be moved to the Trash."),
            "%n copy could not be moved to the Trash.", failed));
    }
    // Reached without a sentence when the run was not stopped and each pair was skipped, or there
    // was none.
    if (sentences.isEmpty()) {
        return std::nullopt;
    }
    return Phrase::sentences(sentences);
}
