#pragma once

#include "AppState.h"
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
// A duplicate card shows only some items: with `restrictedToIDs` the rows are the items named in
// `itemIDs`, in that order, and those named in `copyIDs` carry the duplicate tag.
class QueueListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(bool restrictedToIDs READ restrictedToIDs WRITE setRestrictedToIDs NOTIFY restrictedToIDsChanged)
    Q_PROPERTY(QStringList itemIDs READ itemIDs WRITE setItemIDs NOTIFY itemIDsChanged)
    Q_PROPERTY(QStringList copyIDs READ copyIDs WRITE setCopyIDs NOTIFY copyIDsChanged)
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
    const QStringList &copyIDs() const { return m_copyIDs; }
    void setCopyIDs(const QStringList &ids);

    // The file name after the arrow of a row's name line, empty when the line shows the source
    // name alone: the pages a PDF became, else the name a rename will write or wrote.
    static QString targetName(const MediaItem &item, const std::optional<QString> &previewName);
    // Every file a finished item produced, for revealing them together.
    static QStringList outputsOf(const MediaItem &item);

Q_SIGNALS:
    void sessionChanged();
    void restrictedToIDsChanged();
    void itemIDsChanged();
    void copyIDsChanged();
    void countChanged();

private Q_SLOTS:
    // Re-reads the session's maps and tells the rows when a looked-up value changed.
    void syncLookups();

private:
    int rowCountValue() const { return int(m_rows.size()); }
    QList<MediaItem> collectRows() const;
    // Brings the rows in step with the session with the fewest signals it can.
    void syncRows();
    void emitChangedRows(const QList<MediaItem> &next);
    QVariantMap sessionMap(const char *name) const;
    std::optional<QString> lookupText(const QVariantMap &map, const QString &id) const;

    QPointer<AppState> m_session;
    bool m_restrictedToIDs = false;
    QStringList m_itemIDs;
    QStringList m_copyIDs;
    QSet<QString> m_copySet;
    QList<MediaItem> m_rows;
    QVariantMap m_previewNames;
    QVariantMap m_likelySizes;
    QVariantMap m_notes;
};
