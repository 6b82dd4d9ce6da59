#include "QueueListModel.h"

#include "AppState.h"
#include "ByteFormat.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowLanguage.h"
#include "WindowState.h"

#include <QFileInfo>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimer>
#include <algorithm>

namespace {

QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QString fileName(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Whether two records of the same item would draw differently.
bool drawsAlike(const MediaItem &a, const MediaItem &b)
{
    return a.url == b.url && a.displayPath == b.displayPath && a.kind == b.kind &&
           a.originalBytes == b.originalBytes && a.status == b.status && a.outputBytes == b.outputBytes &&
           a.outputURL == b.outputURL && a.outputURLs == b.outputURLs && a.errorMessage == b.errorMessage &&
           a.subtitleURL == b.subtitleURL;
}

QList<QUuid> idsOf(const QList<MediaItem> &items)
{
    QList<QUuid> ids;
    ids.reserve(items.size());
    for (const MediaItem &item : items) {
        ids.append(item.id);
    }
    return ids;
}

// How many separate runs of new rows are inserted one by one before a reset is cheaper.
constexpr qsizetype kMostInsertionRuns = 32;

// How many rows join the list in one turn of the event loop. A folder of a hundred thousand files
// handed to the views at once held the window for more than half a second (the model reset and
// the views' first layout); in slices of this size the window draws and answers between them.
constexpr qsizetype kRowsPerTurn = 2000;

// Whether `rows` are the first rows of `next`, the same items in the same places.
bool isPrefixOf(const QList<MediaItem> &rows, const QList<MediaItem> &next)
{
    if (rows.size() > next.size()) {
        return false;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id != next.at(row).id) {
            return false;
        }
    }
    return true;
}

// The number of contiguous runs of rows in `next` that are not among `oldIDs`.
qsizetype insertionRuns(const QList<MediaItem> &next, const QSet<QUuid> &oldIDs)
{
    qsizetype runs = 0;
    bool inRun = false;
    for (const MediaItem &item : next) {
        const bool isNew = !oldIDs.contains(item.id);
        if (isNew && !inRun) {
            ++runs;
        }
        inRun = isNew;
    }
    return runs;
}

} // namespace

QueueListModel::QueueListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int QueueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QHash<int, QByteArray> QueueListModel::roleNames() const
{
    return {
        {IdRole, "itemID"},
        {UrlRole, "url"},
        {NameRole, "name"},
        {FolderRole, "folder"},
        {DisplayPathRole, "displayPath"},
        {KindRole, "kind"},
        {StatusRole, "status"},
        {ProgressRole, "progress"},
        {MessageRole, "message"},
        {OriginalBytesRole, "originalBytes"},
        {OriginalSizeTextRole, "originalSizeText"},
        {OutputBytesRole, "outputBytes"},
        {OutputSizeTextRole, "outputSizeText"},
        {OutputsRole, "outputs"},
        {TargetNameRole, "targetName"},
        {LikelySizeLabelRole, "likelySizeLabel"},
        {LikelySizeIsSmallerRole, "likelySizeIsSmaller"},
        {NoteRole, "note"},
        {SubtitleURLRole, "subtitleURL"},
        {SubtitleNameRole, "subtitleName"},
        {ShowsDuplicateTagRole, "showsDuplicateTag"},
        {CardIndexRole, "cardIndex"},
        {CardStartRole, "cardStart"},
        {CardEndRole, "cardEnd"},
    };
}

QVariant QueueListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const MediaItem &item = m_rows.at(index.row());
    const QString id = idText(item.id);
    switch (role) {
    case IdRole:
        return id;
    case UrlRole:
        return item.url;
    case NameRole:
        return fileName(item.url);
    case FolderRole:
        return QFileInfo(item.url).path();
    case DisplayPathRole:
        return item.displayPath;
    case KindRole:
        return item.kind.rawValue();
    case StatusRole:
        return ItemStatus::stateName(item.status.state());
    case ProgressRole:
        return item.status.progress();
    case MessageRole:
        return WindowLanguage::say(item.status.messagePhrase());
    case OriginalBytesRole:
        return item.originalBytes;
    case OriginalSizeTextRole:
        return WindowLanguage::bytes(item.originalBytes);
    case OutputBytesRole:
        return item.outputBytes ? QVariant(*item.outputBytes) : QVariant();
    case OutputSizeTextRole:
        return item.outputBytes ? WindowLanguage::bytes(*item.outputBytes) : QString();
    case OutputsRole:
        return outputsOf(item);
    case TargetNameRole:
        return targetName(item, lookupText(m_previewNames, id));
    case LikelySizeLabelRole:
        return ByteFormat::localized(
            m_likelySizes.value(id).toMap().value(QStringLiteral("label")).toString(),
            WindowLanguage::locale());
    case LikelySizeIsSmallerRole: {
        const QVariant bytes = m_likelySizes.value(id).toMap().value(QStringLiteral("bytes"));
        return bytes.isValid() && bytes.toLongLong() < item.originalBytes;
    }
    case NoteRole:
        return WindowLanguage::phrase(m_notes.value(id));
    case SubtitleURLRole:
        return item.subtitleURL.value_or(QString());
    case SubtitleNameRole:
        return item.subtitleURL ? fileName(*item.subtitleURL) : QString();
    case ShowsDuplicateTagRole:
        return placementOf(index.row()).copy;
    case CardIndexRole:
        return placementOf(index.row()).card;
    case CardStartRole:
        return placementOf(index.row()).start;
    case CardEndRole:
        return placementOf(index.row()).end;
    default:
        return {};
    }
}

QStringList QueueListModel::outputsOf(const MediaItem &item)
{
    if (!item.outputURLs.isEmpty()) {
        return item.outputURLs;
    }
    return item.outputURL ? QStringList{*item.outputURL} : QStringList{};
}

QString QueueListModel::targetName(const MediaItem &item, const std::optional<QString> &previewName)
{
    const bool succeeded = item.status.state() == ItemStatus::Case::succeeded;
    if (item.kind == MediaKind::pdf && succeeded) {
        const QStringList outputs = outputsOf(item);
        if (!outputs.isEmpty() && lowercasedExtension(outputs.first()) != QLatin1String("pdf")) {
            const QString first = fileName(outputs.first());
            if (outputs.size() == 1) {
                return first;
            }
            //: The pages a PDF became: %1 is the first image's name, %n how many more there are.
            return WindowLanguage::say(Phrase::counted("QueueRow",
                                                       QT_TRANSLATE_N_NOOP("QueueRow", "%1 and %n more"),
                                                       "%1 and %n more", outputs.size() - 1)
                                           .arg(first));
        }
    }
    if (!previewName) {
        return {};
    }
    if (succeeded && item.outputURL) {
        return fileName(*item.outputURL);
    }
    return *previewName;
}

void QueueListModel::setSession(AppState *session)
{
    if (m_session == session) {
        return;
    }
    if (m_session) {
        disconnect(&m_session->queue(), nullptr, this, nullptr);
        disconnect(&m_session->rules(), nullptr, this, nullptr);
        disconnect(&m_session->duplicates(), nullptr, this, nullptr);
    }
    m_session = session;
    if (m_session) {
        connect(&m_session->queue(), &ItemQueue::itemsChanged, this, &QueueListModel::syncRows);
        // The maps the rows read: the rename previews and likely sizes follow the task rules, the
        // notes the duplicate check.
        connect(&m_session->rules(), &TaskRules::taskRulesChanged, this, &QueueListModel::syncLookups);
        connect(&m_session->duplicates(), &DuplicateCheck::notesChanged, this, &QueueListModel::syncLookups);
    }
    beginResetModel();
    m_rows = collectRows();
    if (m_rows.size() > kRowsPerTurn) {
        m_rows.resize(kRowsPerTurn);
        scheduleRemainingRows();
    }
    m_previewNames = sessionMap("renamePreviewNames");
    m_likelySizes = sessionMap("likelySizes");
    m_notes = sessionMap("notes");
    endResetModel();
    Q_EMIT countChanged();
    Q_EMIT sessionChanged();
}

void QueueListModel::setRestrictedToIDs(bool restricted)
{
    if (m_restrictedToIDs != restricted) {
        m_restrictedToIDs = restricted;
        syncRows();
        Q_EMIT restrictedToIDsChanged();
    }
}

void QueueListModel::setItemIDs(const QStringList &ids)
{
    if (m_itemIDs != ids) {
        m_itemIDs = ids;
        if (m_restrictedToIDs) {
            syncRows();
        }
        Q_EMIT itemIDsChanged();
    }
}

void QueueListModel::setGroups(const QVariantList &groups)
{
    if (m_groups != groups) {
        m_groups = groups;
        scheduleLayout();
        Q_EMIT groupsChanged();
    }
}

void QueueListModel::setUngroupedIDs(const QStringList &ids)
{
    if (m_ungroupedIDs != ids) {
        m_ungroupedIDs = ids;
        scheduleLayout();
        Q_EMIT ungroupedIDsChanged();
    }
}

// The groups and the rows outside them arrive one after the other when a check ends, and laying
// out thousands of rows is the larger part of what the window does then: the cards are laid out
// once, from the event loop, when both are in. Until then the rows stay as they were.
void QueueListModel::scheduleLayout()
{
    if (m_layoutPending) {
        return;
    }
    m_layoutPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutPending = false;
            layOutCards();
        },
        Qt::QueuedConnection);
}

void QueueListModel::layOutCards()
{
    QStringList order;
    QHash<QUuid, Placement> placements;
    const auto addCard = [&](int card, const QStringList &ids, const QSet<QString> &copies) {
        for (qsizetype n = 0; n < ids.size(); ++n) {
            const QString &id = ids.at(n);
            order.append(id);
            placements.insert(QUuid::fromString(id),
                              Placement{card, n == 0, n == ids.size() - 1, copies.contains(id)});
        }
    };
    int card = 0;
    for (const QVariant &group : std::as_const(m_groups)) {
        const QVariantMap fields = group.toMap();
        const QStringList copies = fields.value(QStringLiteral("copyIDs")).toStringList();
        addCard(card++, fields.value(QStringLiteral("items")).toStringList(),
                QSet<QString>(copies.cbegin(), copies.cend()));
    }
    addCard(card, m_ungroupedIDs, {});

    // New rows must read their new places, and rows that stay may have moved between cards.
    const bool moved = placements != m_placements;
    m_placements = std::move(placements);
    setItemIDs(order);
    if (moved && !m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1),
                           {ShowsDuplicateTagRole, CardIndexRole, CardStartRole, CardEndRole});
    }
}

QueueListModel::Placement QueueListModel::placementOf(int row) const
{
    const auto found = m_placements.constFind(m_rows.at(row).id);
    if (found != m_placements.cend()) {
        return *found;
    }
    // A list that is not split into cards is one card.
    return Placement{0, row == 0, row == int(m_rows.size()) - 1, false};
}

QList<MediaItem> QueueListModel::collectRows() const
{
    if (!m_session) {
        return {};
    }
    const QList<MediaItem> &items = m_session->queue().items();
    if (!m_restrictedToIDs) {
        return items;
    }
    // The cards name a few of the items; the list is looked through once for those, without
    // making a text of every id (the list may hold a hundred thousand rows).
    if (m_itemIDs.isEmpty()) {
        return {};
    }
    QList<QUuid> wanted;
    wanted.reserve(m_itemIDs.size());
    for (const QString &text : m_itemIDs) {
        wanted.append(QUuid::fromString(text));
    }
    const QSet<QUuid> wantedSet(wanted.cbegin(), wanted.cend());
    QHash<QUuid, const MediaItem *> found;
    found.reserve(wantedSet.size());
    for (const MediaItem &item : items) {
        if (wantedSet.contains(item.id)) {
            found.insert(item.id, &item);
        }
    }
    QList<MediaItem> rows;
    for (const QUuid &id : std::as_const(wanted)) {
        if (const MediaItem *item = found.value(id)) {
            rows.append(*item);
        }
    }
    return rows;
}

void QueueListModel::syncRows()
{
    QList<MediaItem> next = collectRows();
    if (appendSlice(next)) {
        return;
    }
    const QList<QUuid> oldIDs = idsOf(m_rows);
    const QList<QUuid> newIDs = idsOf(next);
    const int oldCount = int(m_rows.size());

    if (oldIDs != newIDs) {
        const QSet<QUuid> oldSet(oldIDs.cbegin(), oldIDs.cend());
        const QSet<QUuid> newSet(newIDs.cbegin(), newIDs.cend());
        QList<QUuid> keptOld;
        std::copy_if(oldIDs.cbegin(), oldIDs.cend(), std::back_inserter(keptOld),
                     [&](const QUuid &id) { return newSet.contains(id); });
        QList<QUuid> keptNew;
        std::copy_if(newIDs.cbegin(), newIDs.cend(), std::back_inserter(keptNew),
                     [&](const QUuid &id) { return oldSet.contains(id); });
        // Items that stay but changed places: nothing smaller than a reset describes that.
        if (keptOld != keptNew || oldSet.size() != oldIDs.size() || newSet.size() != newIDs.size()) {
            resetRows(std::move(next));
            return;
        }
        // Removals, from the end so earlier rows keep their numbers, in contiguous runs.
        for (int row = int(m_rows.size()) - 1; row >= 0;) {
            if (newSet.contains(m_rows.at(row).id)) {
                --row;
                continue;
            }
            int first = row;
            while (first > 0 && !newSet.contains(m_rows.at(first - 1).id)) {
                --first;
            }
            beginRemoveRows({}, first, row);
            m_rows.remove(first, row - first + 1);
            endRemoveRows();
            row = first - 1;
        }
        if (appendSlice(next)) {
            return;
        }
        // Insertions in the new order, in contiguous runs. Each run shifts the rows after it once,
        // so a folder whose files fall between the listed ones all the way down (a large folder
        // merged into a sorted list) would shift the whole list once per file: past a few runs,
        // one reset costs less, for the views too.
        if (insertionRuns(next, oldSet) > kMostInsertionRuns) {
            resetRows(std::move(next));
            return;
        }
        for (int row = 0; row < int(next.size());) {
            if (row < int(m_rows.size()) && m_rows.at(row).id == next.at(row).id) {
                ++row;
                continue;
            }
            int last = row;
            while (last + 1 < int(next.size()) && !oldSet.contains(next.at(last + 1).id)) {
                ++last;
            }
            beginInsertRows({}, row, last);
            m_rows.insert(row, last - row + 1, MediaItem{});
            std::copy(next.cbegin() + row, next.cbegin() + last + 1, m_rows.begin() + row);
            endInsertRows();
            row = last + 1;
        }
    }
    emitChangedRows(next);
    if (oldCount != int(m_rows.size())) {
        Q_EMIT countChanged();
    }
}

bool QueueListModel::appendSlice(const QList<MediaItem> &next)
{
    // Only a long run of new rows after the present ones (a large folder read into the list, or
    // a list replaced by another) is cut into slices; every other change is applied at once.
    if (next.size() <= m_rows.size() + kRowsPerTurn || !isPrefixOf(m_rows, next)) {
        return false;
    }
    // Only the rows already shown are compared; `next` is not copied (it may hold 100,000 rows).
    emitChangedRows(next);
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(kRowsPerTurn) - 1);
    m_rows.append(next.mid(first, kRowsPerTurn));
    endInsertRows();
    Q_EMIT countChanged();
    scheduleRemainingRows();
    return true;
}

void QueueListModel::resetRows(QList<MediaItem> next)
{
    beginResetModel();
    m_rows = std::move(next);
    if (m_rows.size() > kRowsPerTurn) {
        m_rows.resize(kRowsPerTurn);
        scheduleRemainingRows();
    }
    endResetModel();
    Q_EMIT countChanged();
}

void QueueListModel::scheduleRemainingRows()
{
    if (m_rowsPending) {
        return;
    }
    m_rowsPending = true;
    QTimer::singleShot(0, this, [this] {
        m_rowsPending = false;
        syncRows();
    });
}

void QueueListModel::emitChangedRows(const QList<MediaItem> &next)
{
    // `next` holds the present rows first, and while a long list joins, more after them.
    Q_ASSERT(next.size() >= m_rows.size());
    const int shown = int(m_rows.size());
    for (int row = 0; row < shown; ++row) {
        if (drawsAlike(m_rows.at(row), next.at(row))) {
            continue;
        }
        int last = row;
        m_rows[row] = next.at(row);
        while (last + 1 < shown && !drawsAlike(m_rows.at(last + 1), next.at(last + 1))) {
            ++last;
            m_rows[last] = next.at(last);
        }
        Q_EMIT dataChanged(index(row), index(last));
        row = last;
    }
}

void QueueListModel::syncLookups()
{
    QVariantMap previews = sessionMap("renamePreviewNames");
    QVariantMap sizes = sessionMap("likelySizes");
    QVariantMap notes = sessionMap("notes");
    QList<int> roles;
    if (previews != m_previewNames) {
        m_previewNames = std::move(previews);
        roles.append(TargetNameRole);
    }
    if (sizes != m_likelySizes) {
        m_likelySizes = std::move(sizes);
        roles.append({LikelySizeLabelRole, LikelySizeIsSmallerRole});
    }
    if (notes != m_notes) {
        m_notes = std::move(notes);
        roles.append(NoteRole);
    }
    if (!roles.isEmpty() && !m_rows.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), roles);
    }
}

QVariantMap QueueListModel::sessionMap(const char *name) const
{
    if (!m_session) {
        return {};
    }
    const QObject *owner = qstrcmp(name, "notes") == 0 ? static_cast<QObject *>(&m_session->duplicates())
                                                       : static_cast<QObject *>(&m_session->rules());
    return owner->property(name).toMap();
}

std::optional<QString> QueueListModel::lookupText(const QVariantMap &map, const QString &id) const
{
    const auto found = map.constFind(id);
    if (found == map.cend()) {
        return std::nullopt;
    }
    return found->toString();
}
