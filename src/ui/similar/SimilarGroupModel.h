#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class AppState;
class SimilarCheck;
struct SimilarPhoto;
Q_MOC_INCLUDE("AppState.h")

// The similar-photo groups as cards: one row per group of the session's present scan. Only the
// cards in view are made, so a library of a hundred thousand photos costs the window no more than
// a few groups. A change of one group's marks or kept photo is a dataChanged of that row, a group
// that leaves is a removed row, and a new scan resets the model.
//
// Each row's "kept" is one photo map and its "members" a list of them: "path", "name", "size"
// (pixels, "4032 × 3024"), "bytes" (the file size as text), "format", "captured" (the camera's
// date, or empty), "badge" (how it matches: "same photo", "resized", …; "kept" for the photo that
// stays) and "marked".
class SimilarGroupModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppState *session READ session WRITE setSession NOTIFY sessionChanged)
    Q_PROPERTY(int count READ rowCountValue NOTIFY countChanged)

public:
    enum Role
    {
        GroupIdRole = Qt::UserRole + 1,
        SeriesRole,
        KeptRole,
        MembersRole,
        MarkedCountRole,
    };
    Q_ENUM(Role)

    explicit SimilarGroupModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    AppState *session() const { return m_session; }
    void setSession(AppState *session);

    // One photo as a card shows it.
    static QVariantMap photoMap(const SimilarPhoto &photo, const QString &badge, bool marked);

Q_SIGNALS:
    void sessionChanged();
    void countChanged();

private:
    int rowCountValue() const { return m_count; }
    void reset();
    void groupChanged(int index);
    void groupRemoved(int index);
    const SimilarCheck *check() const;

    QPointer<AppState> m_session;
    // The rows the views were told of; the scan has already changed when a group is removed.
    int m_count = 0;
};
