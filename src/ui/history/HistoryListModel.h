#pragma once

#include "JournalEntry.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class History;
Q_MOC_INCLUDE("History.h")

// The session's history of changes as rows for the history view, newest first. A new operation is
// a row inserted at the top, an undone one a dataChanged of its row, and operations past keeping
// are rows removed, so the list never resets for one change and only the rows in view exist.
class HistoryListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(History *history READ history WRITE setHistory NOTIFY historyChanged)
    Q_PROPERTY(int count READ rowCountValue NOTIFY countChanged)

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        WhenRole,
        WhatRole,
        FilesRole,
        SizeRole,
        StateRole,
        CanUndoRole,
    };
    Q_ENUM(Role)

    explicit HistoryListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    History *history() const { return m_history; }
    void setHistory(History *history);

Q_SIGNALS:
    void historyChanged();
    void countChanged();

private:
    void follow();
    int rowCountValue() const { return int(m_rows.size()); }

    QPointer<History> m_history;
    QList<JournalEntry> m_rows;
};
