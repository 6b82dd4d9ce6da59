/*
 * Shows a history to QML through a private copy of its entries, from which every row is read.
 * Setting a history replaces the copy in one reset; after that each entriesChanged signal makes
 * follow() compare the copy with the new entries and announce just the differences. The copy must
 * change only between the matching begin and end calls, or be followed by dataChanged, for views
 * to stay in step.
 */
#include "HistoryListModel.h"

#include "History.h"
#include "JournalTexts.h"
#include "WindowLanguage.h"

#include <QDateTime>
#include <QHash>

HistoryListModel::HistoryListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, meaning a row, has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const JournalEntry &entry = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        // The id goes out as text because a JavaScript number holds whole numbers exactly only up
        // to 2^53.
        return QString::number(entry.id);
    case WhenRole:
        // The wording depends on the time of the read, so a row keeps its text until a view asks
        // again.
        return WindowLanguage::say(
            JournalTexts::when(entry.started, QDateTime::currentDateTimeUtc(), WindowLanguage::locale()));
    case WhatRole:
        return WindowLanguage::say(JournalTexts::title(entry));
    case FilesRole:
        return WindowLanguage::say(JournalTexts::fileCount(entry.fileCount));
    case SizeRole:
        return WindowLanguage::say(JournalTexts::bytes(entry.bytes));
    case StateRole:
        return WindowLanguage::say(JournalTexts::state(entry));
    case CanUndoRole:
        return entry.canUndo;
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryListModel::roleNames() const
{
    return {{IdRole, "entryID"}, {WhenRole, "when"},   {WhatRole, "what"},      {FilesRole, "files"},
            {SizeRole, "size"},  {StateRole, "state"}, {CanUndoRole, "canUndo"}};
}

void HistoryListModel::setHistory(History *history)
{
    if (m_history == history) {
        return;
    }
    // Without this the former history would go on triggering follow().
    if (m_history) {
        disconnect(m_history, nullptr, this, nullptr);
    }
    m_history = history;
    if (m_history) {
        connect(m_history, &History::entriesChanged, this, &HistoryListModel::follow);
    }
    // Another history's rows have nothing to be matched with, so the whole list is reset.
    beginResetModel();
    m_rows = m_history ? m_history->entries() : QList<JournalEntry>();
    endResetModel();
    Q_EMIT countChanged();
    Q_EMIT historyChanged();
}

// For example, rows 3, 2, 1 becoming 4, 3, 2 remove row 1 and insert 4 at the top; 3 and 2 stay
// put, and the count signal is not sent.
void HistoryListModel::follow()
{
    const QList<JournalEntry> next = m_history ? m_history->entries() : QList<JournalEntry>();
    const int before = int(m_rows.size());
    // Operations only ever come in at the top and leave at the bottom (the oldest are forgotten),
    // so the rows are matched by id: new ones inserted above, gone ones removed, the rest updated.
    QHash<qint64, int> nextRows;
    for (int row = 0; row < next.size(); ++row) {
        nextRows.insert(next.at(row).id, row);
    }
    // Going from the end keeps the positions still to be visited valid after a removal.
    for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
        if (!nextRows.contains(m_rows.at(row).id)) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
        }
    }
    QHash<qint64, int> kept;
    for (int row = 0; row < m_rows.size(); ++row) {
        kept.insert(m_rows.at(row).id, row);
    }
    // Anything out of that order (it never is, but a journal is read from disk) resets the list.
    int expected = 0;
    bool ordered = true;
    for (const JournalEntry &entry : next) {
        if (kept.contains(entry.id)) {
            // Surviving ids must appear in the new list in their present order: rows 3, 2 against
            // 4, 3, 2 pass, against 2, 3 they fail. A surviving id listed twice fails too.
            ordered = ordered && kept.value(entry.id) == expected;
            ++expected;
        }
    }
    if (!ordered) {
        beginResetModel();
        m_rows = next;
        endResetModel();
    } else {
        for (int row = 0; row < next.size(); ++row) {
            // With the order confirmed, a differing id here can only be a new entry; inserting it
            // moves the older rows down to where the next steps expect them.
            if (row >= m_rows.size() || m_rows.at(row).id != next.at(row).id) {
                beginInsertRows({}, row, row);
                m_rows.insert(row, next.at(row));
                endInsertRows();
            } else if (!(m_rows.at(row) == next.at(row))) {
                // The row is stored before the signal, since views read it back through data(). No
                // roles are named, so all of them count as changed.
                m_rows[row] = next.at(row);
                Q_EMIT dataChanged(index(row), index(row));
            }
        }
    }
    if (before != m_rows.size()) {
        Q_EMIT countChanged();
    }
}
