/*
 * Runs the check for similar photos, holds its result with the user's choices, and moves the
 * marked photos to the Trash. find() starts check(), which awaits the finder, applies earlier
 * choices to the new scan and publishes it; keep(), mark() and notSimilar() then edit that scan in
 * place and remember the choice for the next check. runRemoval() works through its own copy of a
 * scan and ends by calling find() again. A check is current only while its token equals m_token,
 * so late results and progress of an older one are dropped. The state is changed on the main
 * thread.
 */
#include "SimilarCheck.h"

#include "ByteFormat.h"
#include "ConversionError.h"
#include "ConversionRun.h"
#include "DuplicateFinder.h"
#include "History.h"
#include "ItemQueue.h"
#include "Journal.h"
#include "KeepRule.h"
#include "Notices.h"
#include "Publish.h"
#include "SimilarCache.h"
#include "SimilarFinder.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <QFile>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

namespace {

// Every sentence this part shows, in one place.
const QString kChangedSinceCheck = QStringLiteral("Changed since the check, so it was kept.");
const QString kTrashRefused = QStringLiteral("Could not move this photo to the Trash.");
const QString kNoSimilarPhotos = QStringLiteral("No similar photos found.");
const QString kChecking = QStringLiteral("Looking for similar photos\u2026 %1%");

QString counted(qsizetype count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

// The smallest change of the check's progress passed on to the window: the summary shows whole
// percents.
constexpr double kProgressStep = 0.01;

QString failureDescription(const std::exception &failure)
{
    // The specific types are tried first, since what() is only the last resort for their text.
    if (const auto *system = dynamic_cast<const SystemError *>(&failure)) {
        return system->description();
    }
    if (const auto *conversion = dynamic_cast<const ConversionError *>(&failure)) {
        return conversion->errorDescription();
    }
    return QString::fromUtf8(failure.what());
}

QPair<QByteArray, QByteArray> orderedPair(const QByteArray &first, const QByteArray &second)
{
    // The smaller digest goes first, so a pair is found again even when the other photo of the two
    // has become the kept one.
    return first < second ? qMakePair(first, second) : qMakePair(second, first);
}

} // namespace

SimilarCheck::SimilarCheck(const SessionParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
    // The window's line follows everything it is made from.
    for (auto changed : {&SimilarCheck::scanChanged, &SimilarCheck::countsChanged,
                         &SimilarCheck::isFindingChanged, &SimilarCheck::progressChanged}) {
        connect(this, changed, this, &SimilarCheck::refreshSummary);
    }
    // A new scan also counts as a change of counts, so a listener to countsChanged need not follow
    // scanChanged as well.
    connect(this, &SimilarCheck::scanChanged, this, &SimilarCheck::countsChanged);
}

SimilarCheck::~SimilarCheck()
{
    cancelTask();
}

void SimilarCheck::setCache(std::shared_ptr<SimilarCache> cache)
{
    m_cache = std::move(cache);
    // Set even for a null cache, so find() does not open the default one in its place.
    m_cacheOpened = true;
}

void SimilarCheck::setTrashFile(TrashFile trash)
{
    m_trashFile = std::move(trash);
}

void SimilarCheck::setScan(std::optional<SimilarScan> scan)
{
    // Scans are compared group by group only to tell the window; a new result is always taken.
    const bool changed = scan.has_value() != m_scan.has_value() ||
                         (scan && m_scan && scan->groups != m_scan->groups) ||
                         (scan && m_scan && scan->skipped != m_scan->skipped);
    m_scan = std::move(scan);
    // Rebuilt even when nothing is announced, because the lookup by path must match the scan just
    // stored.
    indexPaths();
    if (changed) {
        Q_EMIT scanChanged();
    }
}

void SimilarCheck::setFinding(bool finding)
{
    publish(this, m_isFinding, finding, &SimilarCheck::isFindingChanged);
}

void SimilarCheck::setProgress(double progress)
{
    publish(this, m_progress, progress, &SimilarCheck::progressChanged);
}

void SimilarCheck::setRemovalFinished(bool finished)
{
    publish(this, m_removalFinished, finished, &SimilarCheck::removalFinishedChanged);
}

void SimilarCheck::cancelTask()
{
    if (m_task) {
        // The tokens handed out share the stop state, so a running check still sees the request
        // after the source is gone.
        m_task->request_stop();
        m_task.reset();
    }
}

void SimilarCheck::indexPaths()
{
    // Kept photos and members both lead to their group's position. The positions shift when a
    // group is removed, so the whole index has to be built again then.
    m_groupOfPath.clear();
    if (!m_scan) {
        return;
    }
    for (qsizetype index = 0; index < m_scan->groups.size(); ++index) {
        const SimilarGroup &group = m_scan->groups.at(index);
        m_groupOfPath.insert(group.kept.path, int(index));
        for (const SimilarMember &member : group.members) {
            m_groupOfPath.insert(member.photo.path, int(index));
        }
    }
}

void SimilarCheck::find()
{
    cancelTask();
    setScan(std::nullopt);
    if (m_parts.rules->resolvedTask() != WorkTask::findSimilar || m_parts.queue->items().isEmpty() ||
        m_parts.run->isConverting()) {
        setFinding(false);
        // Sent although no check ran, so a caller waiting for this signal is not left hanging.
        Q_EMIT checkEnded();
        return;
    }
    if (!m_cacheOpened) {
        // Opened once, on the first check, and kept while the session lives.
        m_cacheOpened = true;
        m_cache = std::make_shared<SimilarCache>(SimilarCache::defaultPath());
    }
    QStringList paths;
    paths.reserve(m_parts.queue->items().size());
    for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
        paths.append(item.url);
    }
    // From here on, progress already queued by an earlier check no longer matches and is ignored.
    m_token = QUuid::createUuid();
    // Reset before the finding flag goes up, so the summary line starts at 0% and not at the last
    // check's value.
    setProgress(0.0);
    setFinding(true);
    m_task.emplace();
    // The coroutine runs on after its task object is dropped. It is ended through the stop token
    // or outdated by a new m_token, not by the life of this variable.
    QCoro::Task<void> checking = check(std::move(paths), m_token, m_task->get_token());
    Q_UNUSED(checking);
}

QCoro::Task<void> SimilarCheck::check(QStringList paths, QUuid token, std::stop_token stop)
{
    const QPointer<SimilarCheck> self(this);
    // The finder starts from the event loop, so a check superseded at once reads nothing.
    QCoro::Task<void> start = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await start;
    // The session may have gone during the wait, so self is tested before any member is read.
    if (!self || stop.stop_requested() || m_token != token) {
        co_return;
    }
    // Starting at -1 lets the first value through, even 0. The handler may be copied and called
    // from other threads, so the value is shared and atomic.
    auto lastPosted = std::make_shared<std::atomic<double>>(-1.0);
    SimilarFinder::ProgressHandler onProgress = [self, token, stop, lastPosted](double value) {
        QCoreApplication *app = QCoreApplication::instance();
        if (stop.stop_requested() || !app) {
            return;
        }
        // After 0.50 was posted, 0.505 is dropped and 0.52 goes out. A value of 1 or more passes
        // whatever the step, so the end is not lost.
        if (value < 1.0 && value - lastPosted->load() < kProgressStep) {
            return;
        }
        lastPosted->store(value);
        // Only the queued call looks at self, on the application's thread, where the object can't
        // be destroyed between the test and the use.
        QMetaObject::invokeMethod(
            app,
            [self, token, value] {
                if (self) {
                    self->applyProgress(value, token);
                }
            },
            Qt::QueuedConnection);
    };
    SimilarFinder::Settings settings;
    settings.cache = m_cache;
    settings.threads = m_threads;

    SimilarScan scan;
    try {
        QCoro::Task<SimilarScan> finding =
            SimilarFinder::find(std::move(paths), std::move(onProgress), stop, std::move(settings));
        scan = co_await finding;
    } catch (const std::exception &) {
        // Only a stop ends the finder early; a check that is still current then shows an empty
        // result rather than none.
        scan = SimilarScan();
    }
    // A check that was stopped or replaced leaves without touching anything: the flags, the scan
    // and m_task now belong to whoever replaced it.
    if (!self || stop.stop_requested() || m_token != token) {
        co_return;
    }
    m_task.reset();
    // Done before the scan is published, so the window never shows a group without the user's
    // earlier choices.
    applyChoices(scan);
    // Read now, because the next line moves the scan away.
    const bool found = !scan.groups.isEmpty();
    setScan(std::move(scan));
    setFinding(false);
    if (found) {
        setRemovalFinished(false);
        // With new groups to decide on, the task no longer counts as finished.
        if (m_parts.run->lastFinishedTask() == WorkTask::findSimilar) {
            m_parts.run->setLastFinishedTask(std::nullopt);
        }
    } else if (!m_removalFinished) {
        // Not reached right after a removal, so the notice about the moved photos stays when the
        // follow-up check finds nothing more.
        m_parts.notices->setNotice(Phrase::verbatim(kNoSimilarPhotos));
    }
    // Sent last, so whoever it wakes finds the scan and the finding flag already settled.
    Q_EMIT checkEnded();
}

QCoro::Task<std::optional<SimilarScan>> SimilarCheck::result()
{
    const QPointer<SimilarCheck> self(this);
    // Asked again after every signal, because another check may have begun before this coroutine
    // resumes.
    while (self && m_isFinding) {
        co_await qCoro(this, &SimilarCheck::checkEnded);
    }
    if (!self) {
        co_return std::nullopt;
    }
    co_return m_scan;
}

void SimilarCheck::stop()
{
    cancelTask();
    // Outdates a check that is still under way, whose remaining progress calls may already be in
    // the event queue.
    m_token = QUuid::createUuid();
    // Choices of kept photos and marks end here, while the pairs called not similar stay for later
    // checks.
    m_keptChoices.clear();
    m_markChoices.clear();
    // Remembered before the flag is cleared; the signal is due only when a check was really
    // interrupted.
    const bool wasFinding = m_isFinding;
    setFinding(false);
    setScan(std::nullopt);
    setProgress(0.0);
    setRemovalFinished(false);
    if (wasFinding) {
        Q_EMIT checkEnded();
    }
}

void SimilarCheck::applyProgress(double value, const QUuid &token)
{
    // The finding flag is tested too, because the token stays the same after a check ends and a
    // late value would still match.
    if (token == m_token && m_isFinding) {
        setProgress(value);
    }
}

void SimilarCheck::applyChoices(SimilarScan &scan) const
{
    // The pairs are applied first, against the photo the finder chose to keep. If A is kept with
    // the members B and C, and A and B were called not similar, B leaves; had B been the only
    // member, the group would go as well.
    if (!m_notSimilarPairs.isEmpty()) {
        for (SimilarGroup &group : scan.groups) {
            group.members.removeIf([&](const SimilarMember &member) {
                return m_notSimilarPairs.contains(orderedPair(group.kept.digest, member.photo.digest));
            });
        }
        scan.groups.removeIf([](const SimilarGroup &group) { return group.members.isEmpty(); });
    }
    if (m_keptChoices.isEmpty() && m_markChoices.isEmpty()) {
        return;
    }
    for (SimilarGroup &group : scan.groups) {
        // Kept paths are not stored with a group, since a new check builds new groups; each path
        // is therefore offered to every group.
        for (const QString &path : m_keptChoices) {
            KeepRule::keep(group, path);
        }
        // Marks go in after the kept photo is settled, so they override whatever keep() did to the
        // members.
        for (SimilarMember &member : group.members) {
            if (const auto choice = m_markChoices.constFind(member.photo.path);
                choice != m_markChoices.cend()) {
                member.marked = *choice;
            }
        }
    }
}

int SimilarCheck::groupIndexOf(const QString &path) const
{
    return m_groupOfPath.value(path, -1);
}

int SimilarCheck::groupIndexOf(const QUuid &groupID) const
{
    // A null id is refused up front. QUuid::fromString() gives one for malformed text, so the
    // overloads taking a string simply return false for it.
    if (!m_scan || groupID.isNull()) {
        return -1;
    }
    for (qsizetype index = 0; index < m_scan->groups.size(); ++index) {
        if (m_scan->groups.at(index).id == groupID) {
            return int(index);
        }
    }
    return -1;
}

bool SimilarCheck::keep(const QUuid &groupID, const QString &path)
{
    const int index = groupIndexOf(groupID);
    // Refused during a run: a removal under way has its own copy of the scan and would not see the
    // new choice.
    if (index < 0 || m_parts.run->isConverting()) {
        return false;
    }
    SimilarGroup &group = m_scan->groups[index];
    // Copied before KeepRule::keep() changes the group, since it is needed afterwards to clear the
    // old choice.
    const QString former = group.kept.path;
    if (!KeepRule::keep(group, path)) {
        return false;
    }
    // One photo of a group is chosen to stay; the one kept before now follows the group's marks.
    m_keptChoices.remove(former);
    m_keptChoices.insert(path);
    // Earlier marks of both photos are forgotten; applyChoices() would otherwise bring them back
    // at the next check.
    m_markChoices.remove(path);
    m_markChoices.remove(former);
    Q_EMIT groupChanged(index);
    Q_EMIT countsChanged();
    return true;
}

bool SimilarCheck::keep(const QString &groupID, const QString &path)
{
    return keep(QUuid::fromString(groupID), path);
}

bool SimilarCheck::mark(const QString &path, bool marked)
{
    const int index = groupIndexOf(path);
    if (index < 0 || m_parts.run->isConverting()) {
        return false;
    }
    SimilarGroup &group = m_scan->groups[index];
    const auto member = std::find_if(group.members.cbegin(), group.members.cend(),
                                     [&](const SimilarMember &entry) { return entry.photo.path == path; });
    // A kept photo is in the path index but not among the members, so trying to mark it ends here
    // with false.
    if (member == group.members.cend()) {
        return false;
    }
    // Already as wanted: this succeeds without signals and without recording a choice.
    if (member->marked == marked) {
        return true;
    }
    KeepRule::mark(group, path, marked);
    m_markChoices.insert(path, marked);
    Q_EMIT groupChanged(index);
    Q_EMIT countsChanged();
    return true;
}

bool SimilarCheck::notSimilar(const QUuid &groupID, const QString &path)
{
    const int index = groupIndexOf(groupID);
    if (index < 0 || m_parts.run->isConverting()) {
        return false;
    }
    SimilarGroup &group = m_scan->groups[index];
    const auto member = std::find_if(group.members.begin(), group.members.end(),
                                     [&](const SimilarMember &entry) { return entry.photo.path == path; });
    if (member == group.members.end()) {
        return false;
    }
    // Stored by digest and not by path, and before the member is erased. applyChoices() uses the
    // pair to leave this match out of later checks.
    m_notSimilarPairs.insert(orderedPair(group.kept.digest, member->photo.digest));
    if (m_cache && m_cache->isOpen()) {
        // Also handed to the cache when one is open, and flushed at once. The set above works
        // without it.
        m_cache->rememberNotSimilar(group.kept.digest, member->photo.digest);
        m_cache->flush();
    }
    group.members.erase(member);
    m_markChoices.remove(path);
    // A kept photo with no members left has nothing to be compared with, so the group goes too.
    // Removing group 2 of 0 to 4 turns 3 and 4 into 2 and 3, hence the new index.
    if (group.members.isEmpty()) {
        // The kept path has to be read before removeAt(), which ends the life of the group it is
        // read from.
        m_keptChoices.remove(group.kept.path);
        m_scan->groups.removeAt(index);
        indexPaths();
        Q_EMIT groupRemoved(index);
    } else {
        // The other groups keep their positions, so taking out this one path is enough.
        m_groupOfPath.remove(path);
        Q_EMIT groupChanged(index);
    }
    Q_EMIT countsChanged();
    return true;
}

bool SimilarCheck::notSimilar(const QString &groupID, const QString &path)
{
    return notSimilar(QUuid::fromString(groupID), path);
}

std::optional<QString> SimilarCheck::summary() const
{
    if (m_isFinding) {
        // Rounded to whole percents: a progress of 0.426 shows as 43%.
        return kChecking.arg(static_cast<qint64>(std::lround(m_progress * 100.0)));
    }
    if (!m_scan) {
        return std::nullopt;
    }
    // A finished check without groups has its own sentence, unlike no scan at all, which gives no
    // line. With three groups and no marks the line reads "3 groups · nothing marked."
    if (m_scan->groups.isEmpty()) {
        return kNoSimilarPhotos;
    }
    const qsizetype marked = m_scan->markedCount();
    QString line = counted(m_scan->groups.size(), QStringLiteral("group"), QStringLiteral("groups")) +
                   QStringLiteral(" \u00b7 ");
    if (marked == 0) {
        return line + QStringLiteral("nothing marked.");
    }
    return line + counted(marked, QStringLiteral("photo"), QStringLiteral("photos")) +
           QStringLiteral(" marked \u00b7 ") + ByteFormat::string(m_scan->markedBytes()) +
           QStringLiteral(". Marked photos go to the Trash.");
}

QString SimilarCheck::skippedText() const
{
    if (!m_scan || m_scan->skipped.isEmpty()) {
        return {};
    }
    const qsizetype count = m_scan->skipped.size();
    return count == 1 ? QStringLiteral("1 photo could not be read, so it was not checked.")
                      : QStringLiteral("%1 photos could not be read, so they were not checked.").arg(count);
}

void SimilarCheck::refreshSummary()
{
    // No summary is published as an empty string.
    publish(this, m_summaryText, summary().value_or(QString()), &SimilarCheck::summaryChanged);
}

void SimilarCheck::setItemOutcome(const QUuid &id, const ItemStatus &status,
                                  const std::optional<QString> &errorMessage)
{
    const qsizetype row = m_parts.queue->rowOf(id);
    // The row may have left the list while the removal was paused.
    if (row < 0) {
        return;
    }
    const MediaItem &current = m_parts.queue->items().at(row);
    const std::optional<Phrase> message =
        errorMessage ? std::optional<Phrase>(Phrase::verbatim(*errorMessage)) : std::nullopt;
    // An unchanged row is not replaced, which spares the list a needless update.
    if (current.status == status && current.errorMessage == message) {
        return;
    }
    // Changed in a copy, because current refers into the queue's own list.
    MediaItem item = current;
    item.status = status;
    item.errorMessage = message;
    m_parts.queue->replaceItem(row, std::move(item));
}

QCoro::Task<void> SimilarCheck::runRemoval(SimilarScan scan, std::stop_token stop)
{
    const QPointer<SimilarCheck> self(this);
    // Holds off find(), keep(), mark() and notSimilar() until it is cleared near the end.
    m_parts.run->setConverting(true);
    m_parts.run->setOverallProgress(0.0);
    m_parts.notices->setNotice(std::nullopt);

    // The marked photo and the photo its group keeps, each with where the check saw its file.
    struct Work
    {
        SimilarPhoto photo;
        SimilarPhoto kept;
    };
    // Flattened before the first pause, so the total behind the progress stays fixed while the
    // loop is suspended.
    QList<Work> work;
    for (const SimilarGroup &group : std::as_const(scan.groups)) {
        for (const SimilarMember &member : group.members) {
            if (member.marked) {
                work.append({member.photo, group.kept});
            }
        }
    }
    // Paths are matched to ids and not to rows, because rows can move during the pauses. If a path
    // is listed twice, the later row is the one found.
    QHash<QString, QUuid> listed;
    listed.reserve(m_parts.queue->items().size());
    for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
        listed.insert(item.url, item.id);
    }
    // One operation spans the whole removal. What finishOperation() returns for it is passed on
    // with the final notice.
    const std::optional<qint64> operation =
        m_parts.history->beginOperation(Journal::Operation{OperationKind::removal,
                                                           WorkTask(WorkTask::findSimilar).rawValue(),
                                                           MediaKind(MediaKind::photo).rawValue(),
                                                           {}});
    QSet<QUuid> removed;
    qint64 freed = 0;
    qsizetype changed = 0;
    qsizetype failed = 0;
    bool stopped = false;

    for (qsizetype k = 0; k < work.size(); ++k) {
        // Lets the window draw and a stop request arrive between photos, never during a move.
        QCoro::Task<void> pause = QCoro::sleepFor(std::chrono::milliseconds(0));
        co_await pause;
        if (!self) {
            co_return;
        }
        // Photos already moved stay moved after a stop; the rest of the method still runs, to
        // update the list and report them.
        if (stop.stop_requested()) {
            stopped = true;
            break;
        }
        const Work &next = work.at(k);
        const QUuid photoID = listed.value(next.photo.path);
        const QUuid keptID = listed.value(next.kept.path);
        // A photo or its kept photo taken out of the list meanwhile is passed over.
        if (m_parts.queue->rowOf(photoID) < 0 || m_parts.queue->rowOf(keptID) < 0) {
            continue;
        }
        const std::optional<FileStamp> photoNow = SimilarFinder::stampOf(next.photo.path);
        const std::optional<FileStamp> keptNow = SimilarFinder::stampOf(next.kept.path);
        // Both files are compared with their stamps from the check just before the move. The kept
        // one matters as much: if it has changed, it may no longer be a match for the photo about
        // to go.
        if (photoNow != next.photo.stamp || keptNow != next.kept.stamp) {
            setItemOutcome(photoID, ItemStatus::skipped(Phrase::verbatim(kChangedSinceCheck)), std::nullopt);
            ++changed;
        } else {
            setItemOutcome(photoID, ItemStatus::converting(0.0), std::nullopt);
            // Asked before the move, while the file is still at this path.
            const bool freesSpace = DuplicateFinder::freesSpaceWhenRemoved(next.photo.path);
            try {
                // A trash function that was set takes the place of the history's own move, so
                // history does not see the single files then.
                if (m_trashFile) {
                    m_trashFile(next.photo.path);
                } else {
                    m_parts.history->moveToTrash(operation, next.photo.path);
                }
                // Reached only when the move did not throw. The rows leave the list together after
                // the loop.
                removed.insert(photoID);
                if (freesSpace) {
                    freed += photoNow->bytes;
                }
            } catch (const std::exception &failure) {
                // One refused photo does not end the loop; it stays in the list with the reason,
                // and the next one is tried.
                setItemOutcome(photoID, ItemStatus::failed(Phrase::verbatim(kTrashRefused)),
                               failureDescription(failure));
                ++failed;
            }
        }
        // After the third of four photos this is 0.75. A photo passed over above reports nothing
        // itself, and the next one that is handled makes up for it.
        m_parts.run->setOverallProgress(double(k + 1) / double(std::max<qsizetype>(work.size(), 1)));
    }

    if (!removed.isEmpty()) {
        QList<MediaItem> remaining;
        remaining.reserve(m_parts.queue->items().size());
        // Filtered from the list as it is now, not as it was at the start, so changes made during
        // the pauses survive.
        for (const MediaItem &item : std::as_const(m_parts.queue->items())) {
            if (!removed.contains(item.id)) {
                remaining.append(item);
            }
        }
        m_parts.queue->setItems(std::move(remaining));
        // The hovered row may be one of those just removed, and its id must not outlive it.
        if (m_parts.window->subtitleHoverItemID() &&
            removed.contains(*m_parts.window->subtitleHoverItemID())) {
            m_parts.window->setSubtitleHoverItemID(std::nullopt);
        }
    }
    // Closed also when nothing was moved or the run was stopped, so the operation is not left
    // open.
    const std::optional<qint64> undoable = m_parts.history->finishOperation(operation, int(removed.size()));
    // Must come before find() below, which gives up while a run is converting.
    m_parts.run->setConverting(false);
    const std::optional<QString> notice = removalNotice(removed.size(), freed, changed, failed, stopped);
    m_parts.notices->setNotice(notice ? std::optional<Phrase>(Phrase::verbatim(*notice)) : std::nullopt,
                               undoable);
    // Set before find(), because check() reads it to decide whether an empty result may replace
    // the notice just shown.
    setRemovalFinished(true);
    m_parts.run->setLastFinishedTask(WorkTask::findSimilar);
    if (!removed.isEmpty()) {
        m_parts.run->countSuccessfulRun();
    }
    // The old groups still name photos that have gone, so the remaining list is checked afresh,
    // after a stop as well.
    find();
}

std::optional<QString> SimilarCheck::removalNotice(qsizetype removed, qint64 freed, qsizetype changed,
                                                   qsizetype failed, bool stopped)
{
    // Each part adds its own sentence. Two photos moved, nothing freed and one changed give "Moved
    // 2 similar photos to the Trash. 1 photo changed since the check and was kept."
    QStringList sentences;
    if (removed == 0) {
        if (stopped) {
            sentences.append(QStringLiteral("Stopped. Nothing was moved."));
        }
    } else {
        QString moved = stopped ? QStringLiteral("Stopped. ") : QString();
        moved += QStringLiteral("Moved ") +
                 counted(removed, QStringLiteral("similar photo"), QStringLiteral("similar photos")) +
                 QStringLiteral(" to the Trash");
        moved += freed >= 1 ? QStringLiteral(", freeing ") + ByteFormat::string(freed) + u'.'
                            : QStringLiteral(".");
        sentences.append(moved);
    }
    if (changed == 1) {
        sentences.append(QStringLiteral("1 photo changed since the check and was kept."));
    } else if (changed >= 2) {
        sentences.append(QString::number(changed) +
                         QStringLiteral(" photos changed since the check and were kept."));
    }
    if (failed >= 1) {
        sentences.append(counted(failed, QStringLiteral("photo"), QStringLiteral("photos")) +
                         QStringLiteral(" could not be moved to the Trash."));
    }
    // Happens when every marked photo was passed over or none was marked; the caller then clears
    // the notice.
    if (sentences.isEmpty()) {
        return std::nullopt;
    }
    return sentences.join(u' ');
}
