#pragma once

#include "MediaItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// The session's list as rows for the queue list. Rows follow the session's items; changes arrive
// as row-level signals (a status change is a dataChanged of that one row, added and removed items
// are row insertions and removals), so long lists stay smooth. Values the rows show from the
// session's maps (rename previews, likely sizes, duplicate notes) are looked up here by item id.
//
// With `restrictedToIDs` the rows are only the items named in `itemIDs`, in that order. The
// duplicate cards use this through `groups` and `ungroupedIDs`: one flat run of rows, card after
// card, where each row knows whether it opens or closes its card and whether it carries the
// duplicate tag. One list then draws every card, and only the rows in view exist.
class AppState;
Q_MOC_INCLUDE("AppState.h")

class QueueListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(
        bool restrictedToIDs READ restrictedToIDs WRITE setRestrictedToIDs NOTIFY restrictedToIDsChanged)
    Q_PROPERTY(QStringList itemIDs READ itemIDs WRITE setItemIDs NOTIFY itemIDsChanged)
    // The duplicate sets as the session publishes them (maps with "items" and "copyIDs"), and
    // the items after them; setting either fills `itemIDs` with the cards' rows in order.
    Q_PROPERTY(QVariantList groups READ groups WRITE setGroups NOTIFY groupsChanged)
    Q_PROPERTY(QStringList ungroupedIDs READ ungroupedIDs WRITE setUngroupedIDs NOTIFY ungroupedIDsChanged)
    Q_PROPERTY(int count READ rowCountValue NOTIFY countChanged)

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        UrlRole,
        NameRole,
        FolderRole,
        DisplayPathRole,
        KindRole,
        StatusRole,
        ProgressRole,
        MessageRole,
        OriginalBytesRole,
        OriginalSizeTextRole,
        OutputBytesRole,
        OutputSizeTextRole,
        OutputsRole,
        TargetNameRole,
        LikelySizeLabelRole,
        LikelySizeIsSmallerRole,
        NoteRole,
        SubtitleURLRole,
        SubtitleNameRole,
        ShowsDuplicateTagRole,
        CardIndexRole,
        CardStartRole,
        CardEndRole,
    };
    Q_ENUM(Role)

    explicit QueueListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);
    bool restrictedToIDs() const { return m_restrictedToIDs; }
    void setRestrictedToIDs(bool restricted);
    const QStringList &itemIDs() const { return m_itemIDs; }
    void setItemIDs(const QStringList &ids);
    const QVariantList &groups() const { return m_groups; }
    void setGroups(const QVariantList &groups);
    const QStringList &ungroupedIDs() const { return m_ungroupedIDs; }
    void setUngroupedIDs(const QStringList &ids);

    // The file name after the arrow of a row's name line, empty when the line shows the source
    // name alone: the pages a PDF became, else the name a rename will write or wrote.
    static QString targetName(const MediaItem &item, const std::optional<QString> &previewName);
    // Every file a finished item produced, for revealing them together.
    static QStringList outputsOf(const MediaItem &item);

Q_SIGNALS:
    void sessionChanged();
    void restrictedToIDsChanged();
    void itemIDsChanged();
    void groupsChanged();
    void ungroupedIDsChanged();
    void countChanged();

private Q_SLOTS:
    // Re-reads the session's maps and tells the rows when a looked-up value changed.
    void syncLookups();

private:
    // Where a row sits among the duplicate cards.
    struct Placement
    {
        int card = 0;
        bool start = false;
        bool end = false;
        bool copy = false;

        friend bool operator==(const Placement &, const Placement &) = default;
    };

    int rowCountValue() const { return int(m_rows.size()); }
    QList<MediaItem> collectRows() const;
    // Brings the rows in step with the session with the fewest signals it can.
    void syncRows();
    void emitChangedRows(const QList<MediaItem> &next);
    // Adds the next slice of a long run of new rows at the end, and schedules the rest; false
    // when the change is not such a run.
    bool appendSlice(const QList<MediaItem> &next);
    // Replaces every row; past one slice the rest follows on later turns of the event loop.
    void resetRows(QList<MediaItem> next);
    // Brings in the rows that have not joined yet, on the next turn of the event loop.
    void scheduleRemainingRows();
    // Lays the cards out again from `groups` and `ungroupedIDs`.
    void scheduleLayout();
    void layOutCards();
    Placement placementOf(int row) const;
    QVariantMap sessionMap(const char *name) const;
    std::optional<QString> lookupText(const QVariantMap &map, const QString &id) const;

    QPointer<AppState> m_session;
    bool m_restrictedToIDs = false;
    bool m_layoutPending = false;
    // Rows of a long list are still to join.
    bool m_rowsPending = false;
    QStringList m_itemIDs;
    QVariantList m_groups;
    QStringList m_ungroupedIDs;
    QHash<QUuid, Placement> m_placements;
    QList<MediaItem> m_rows;
    QVariantMap m_previewNames;
    QVariantMap m_likelySizes;
    QVariantMap m_notes;
};
