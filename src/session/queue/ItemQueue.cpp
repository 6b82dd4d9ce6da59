/*
 * Keeps the session's list of media records and edits it by id: an edit alters a copy, and one of
 * two setters writes it back and emits itemsChanged. Subtitles from a drop or the picker both end
 * in attachSubtitle, which checks the run and the task before it touches a record. Scan results
 * pass through a filter for the session's kind and are summed up as one notice. Paths whose access
 * was started share one list, held until releaseAccess, at the latest in the destructor.
 */
#include "ItemQueue.h"

#include "ConversionRun.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "SecurityScope.h"
#include "TaskRules.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <algorithm>

namespace {

// Cleans the path as text without following links, so "/a/b/../c" becomes "/a/c" and two spellings
// of one path compare equal.
QString standardisedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

ItemQueue::ItemQueue(const SessionParts &parts, std::shared_ptr<PanelPresenter> presenter, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_picker(std::move(presenter))
{}

ItemQueue::~ItemQueue()
{
    // Access started for the list is stopped with the session, in pairs like every other time.
    releaseAccess();
}

// Text that does not parse gives a null id, so malformed text and the null id itself are both
// turned away here.
std::optional<QUuid> ItemQueue::itemID(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull()) {
        return std::nullopt;
    }
    return id;
}

QList<MediaItem> ItemQueue::queuedItems() const
{
    QList<MediaItem> waiting;
    std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(waiting),
                 [](const MediaItem &item) { return item.status.isWaiting(); });
    return waiting;
}

// Gives -1 for an unknown id. The row holds only until the list changes, so callers look it up
// afresh for each edit.
qsizetype ItemQueue::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

bool ItemQueue::isBusy(const QUuid &id) const
{
    const qsizetype row = rowOf(id);
    return row >= 0 && m_items.at(row).status.isBusy();
}

void ItemQueue::setItems(QList<MediaItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

// The row must be a valid one, as it is not checked here. The signal goes out even when the new
// record equals the old.
void ItemQueue::replaceItem(qsizetype row, MediaItem item)
{
    m_items[row] = std::move(item);
    Q_EMIT itemsChanged();
}

// Unknown ids are passed over, and an id given twice is changed once. Several edits are made on
// one copy of the list and stored together, so listeners hear a single signal; if nothing matched,
// they hear none.
void ItemQueue::changeItems(const QList<QUuid> &ids, const std::function<void(MediaItem &)> &change)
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

void ItemQueue::setItemStatus(const QUuid &id, const ItemStatus &status)
{
    const qsizetype row = rowOf(id);
    if (row < 0 || m_items.at(row).status == status) {
        return;
    }
    MediaItem item = m_items.at(row);
    item.status = status;
    replaceItem(row, std::move(item));
}

void ItemQueue::setSessionKind(std::optional<MediaKind> kind)
{
    if (m_sessionKind == kind) {
        return;
    }
    m_sessionKind = kind;
    Q_EMIT sessionKindChanged();
}

void ItemQueue::setPickingFiles(bool picking)
{
    if (m_isPickingFiles == picking) {
        return;
    }
    m_isPickingFiles = picking;
    Q_EMIT isPickingFilesChanged();
}

// Scans may overlap, so only the first start and the last end signal: two overlapping scans count
// 1, 2, 1, 0 and emit twice. Each call needs one matching endScan.
void ItemQueue::beginScan()
{
    if (++m_runningScans == 1) {
        Q_EMIT isScanningChanged();
    }
}

void ItemQueue::endScan()
{
    if (--m_runningScans == 0) {
        Q_EMIT isScanningChanged();
    }
}

// A scan started before the session had a kind picks its own, which may differ from the kind set
// since. In a photo session, a result of three videos ends with no items, three more skipped
// videos and the kind photo, so the notice still accounts for them.
void ItemQueue::dropOtherKind(ScanResult &result) const
{
    if (!m_sessionKind || result.kind == m_sessionKind) {
        return;
    }
    const MediaKind sessionKind = *m_sessionKind;
    QList<MediaItem> kept;
    for (MediaItem &item : result.items) {
        if (item.kind == sessionKind) {
            kept.append(std::move(item));
        } else {
            ++result.skippedOtherKind;
            ++result.skippedCounts[item.kind];
        }
    }
    result.items = std::move(kept);
    result.kind = sessionKind;
}

std::optional<Phrase> ItemQueue::intakeNotice(const ScanResult &result)
{
    QList<Phrase> parts;
    if (result.ignoredCount > 0) {
        parts.append(NoticeTexts::ignoredUnsupported(result.ignoredCount));
    }
    // Going through the fixed list of kinds keeps the phrases in a steady order, which iterating
    // the hash of counts would not.
    for (const MediaKind kind : MediaKind::allCases()) {
        const int count = result.skippedCounts.value(kind, 0);
        if (count > 0) {
            parts.append(NoticeTexts::skippedOtherKind(kind, count));
        }
    }
    const qsizetype undecodable = result.undecodableNames.size();
    if (undecodable == 1) {
        parts.append(
            NoticeTexts::skippedUndecodableName(QFileInfo(result.undecodableNames.first()).fileName()));
    } else if (undecodable > 1) {
        parts.append(NoticeTexts::skippedUndecodableNames(int(undecodable)));
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return NoticeTexts::intakeParts(parts);
}

// Only paths whose access really started are kept, because each entry is later paired with one
// stop. A path started twice is listed twice and so stopped twice.
void ItemQueue::retainAccess(const QStringList &paths)
{
    const qsizetype before = m_accessingURLs.size();
    for (const QString &path : paths) {
        if (SecurityScope::startAccessing(path)) {
            m_accessingURLs.append(path);
        }
    }
    if (m_accessingURLs.size() != before) {
        Q_EMIT accessingURLsChanged();
    }
}

void ItemQueue::releaseAccess()
{
    if (m_accessingURLs.isEmpty()) {
        return;
    }
    for (const QString &path : std::as_const(m_accessingURLs)) {
        SecurityScope::stopAccessing(path);
    }
    m_accessingURLs.clear();
    Q_EMIT accessingURLsChanged();
}

void ItemQueue::attachSubtitle(const QString &path, const QUuid &id)
{
    if (m_parts.run->isConverting() || m_parts.rules->resolvedTask() != WorkTask::addSubtitle) {
        return;
    }
    const qsizetype row = rowOf(id);
    if (row < 0) {
        return;
    }
    if (!SubtitleFile::hasSubtitleExtension(path)) {
        m_parts.notices->setNotice(NoticeTexts::notASubtitle());
        return;
    }
    // The same cleaned path is used for access, comparison and storage, so attaching the same file
    // again leaves the record alone and emits no itemsChanged.
    const QString subtitle = standardisedPath(path);
    retainAccess({subtitle});
    if (m_items.at(row).subtitleURL != subtitle) {
        MediaItem item = m_items.at(row);
        item.subtitleURL = subtitle;
        replaceItem(row, std::move(item));
    }
    m_parts.notices->setNotice(std::nullopt);
}

// The first subtitle file in the drop wins, and other files are passed over silently as long as
// there is one.
void ItemQueue::attachDroppedSubtitles(const QStringList &paths, const QUuid &id)
{
    if (paths.isEmpty()) {
        return;
    }
    QStringList kept;
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(kept), SubtitleFile::hasSubtitleExtension);
    if (kept.isEmpty()) {
        m_parts.notices->setNotice(NoticeTexts::notASubtitle());
        return;
    }
    attachSubtitle(kept.first(), id);
    // Set after attachSubtitle, which clears the notice when it succeeds; in the other order this
    // text would be lost.
    if (kept.size() >= 2) {
        m_parts.notices->setNotice(NoticeTexts::oneSubtitlePerVideo(QFileInfo(kept.first()).fileName()));
    }
}

void ItemQueue::noteSubtitleMissedVideo()
{
    if (m_parts.rules->resolvedTask() == WorkTask::addSubtitle) {
        m_parts.notices->setNotice(NoticeTexts::dropSubtitleOnVideo());
    }
}

// Unlike attaching, this works under any task. Access to the file stays held until releaseAccess.
void ItemQueue::clearSubtitle(const QUuid &id)
{
    if (m_parts.run->isConverting()) {
        return;
    }
    const qsizetype row = rowOf(id);
    if (row < 0 || !m_items.at(row).subtitleURL) {
        return;
    }
    MediaItem item = m_items.at(row);
    item.subtitleURL.reset();
    replaceItem(row, std::move(item));
}

// The id is taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> ItemQueue::browseSubtitle(QUuid id)
{
    if (m_parts.run->isConverting() || m_parts.rules->resolvedTask() != WorkTask::addSubtitle) {
        co_return;
    }
    const QPointer<ItemQueue> self(this);
    QCoro::Task<std::optional<QString>> picking = m_picker.pickSubtitle();
    const std::optional<QString> chosen = co_await picking;
    // The queue may be destroyed while the panel is open, so the guarded pointer is tested before
    // any member is used. The run and task may have changed too; attachSubtitle checks them again.
    if (!self || !chosen) {
        co_return;
    }
    attachSubtitle(*chosen, id);
}

void ItemQueue::attachDroppedSubtitles(const QStringList &paths, const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        attachDroppedSubtitles(paths, *value);
    }
}

void ItemQueue::clearSubtitle(const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        clearSubtitle(*value);
    }
}

void ItemQueue::pickSubtitle(const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        // Dropping the task does not cancel it: the coroutine carries on by itself once the panel
        // closes.
        QCoro::Task<void> panel = browseSubtitle(*value);
    }
}
