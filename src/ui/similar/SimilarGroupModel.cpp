/*
 * Turns a session's similar-photo scan into list rows without copying it: the only thing held here
 * is the number of rows the views know of. setSession ties the check's three signals to reset,
 * groupChanged and groupRemoved, which translate them into model notifications. When a view asks
 * for a row, data reads the group from the live scan and builds its maps through photoMap.
 */
#include "SimilarGroupModel.h"

#include "AppState.h"
#include "ByteFormat.h"
#include "SimilarCheck.h"

#include <QLocale>

SimilarGroupModel::SimilarGroupModel(QObject *parent)
    : QAbstractListModel(parent)
{}

// Null without a session, and also once the session is destroyed, because the QPointer then clears
// itself. Callers must test the result.
const SimilarCheck *SimilarGroupModel::check() const
{
    return m_session ? &m_session->similar() : nullptr;
}

void SimilarGroupModel::setSession(AppState *session)
{
    if (m_session == session) {
        return;
    }
    // Without this, the former session's check would go on sending row numbers that belong to its
    // own groups.
    if (m_session) {
        disconnect(&m_session->similar(), nullptr, this, nullptr);
    }
    m_session = session;
    if (m_session) {
        SimilarCheck *similar = &m_session->similar();
        connect(similar, &SimilarCheck::scanChanged, this, &SimilarGroupModel::reset);
        connect(similar, &SimilarCheck::groupChanged, this, &SimilarGroupModel::groupChanged);
        connect(similar, &SimilarCheck::groupRemoved, this, &SimilarGroupModel::groupRemoved);
    }
    // The rows are replaced before sessionChanged goes out, so its handlers already see the new
    // count.
    reset();
    Q_EMIT sessionChanged();
}

void SimilarGroupModel::reset()
{
    beginResetModel();
    const SimilarCheck *similar = check();
    m_count = similar && similar->scan() ? int(similar->scan()->groups.size()) : 0;
    endResetModel();
    Q_EMIT countChanged();
}

void SimilarGroupModel::groupChanged(int index)
{
    if (index >= 0 && index < m_count) {
        Q_EMIT dataChanged(this->index(index), this->index(index));
    }
}

void SimilarGroupModel::groupRemoved(int index)
{
    // A row the views were never told of can't be removed from them, so the model is read afresh.
    // With m_count at 3, index 2 removes the last row and index 3 resets.
    if (index < 0 || index >= m_count) {
        reset();
        return;
    }
    beginRemoveRows({}, index, index);
    --m_count;
    endRemoveRows();
    Q_EMIT countChanged();
}

int SimilarGroupModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

// For "/a/b.jpg" the name is "b.jpg"; a path without a slash is its own name. The C locale keeps
// month names English whatever the user's language, as in "3 May 2024, 14:05".
QVariantMap SimilarGroupModel::photoMap(const SimilarPhoto &photo, const QString &badge, bool marked)
{
    const qsizetype slash = photo.path.lastIndexOf(u'/');
    // The camera's clock has no zone, so its time is shown as it reads.
    const QString captured =
        photo.captured ? QLocale::c().toString(photo.captured->date(), QStringLiteral("d MMM yyyy")) +
                             QStringLiteral(", ") +
                             QLocale::c().toString(photo.captured->time(), QStringLiteral("HH:mm"))
                       : QString();
    return QVariantMap{
        {QStringLiteral("path"), photo.path},
        {QStringLiteral("name"), slash >= 0 ? photo.path.mid(slash + 1) : photo.path},
        {QStringLiteral("size"), QStringLiteral("%1 \u00d7 %2").arg(photo.pixelWidth).arg(photo.pixelHeight)},
        {QStringLiteral("bytes"), ByteFormat::string(photo.fileBytes)},
        {QStringLiteral("format"), photo.format},
        {QStringLiteral("captured"), captured},
        {QStringLiteral("badge"), badge},
        {QStringLiteral("marked"), marked}};
}

QVariant SimilarGroupModel::data(const QModelIndex &index, int role) const
{
    const SimilarCheck *similar = check();
    // The row is checked against the live scan, not m_count: a group leaves the scan before its
    // removal is announced, and m_count may still be one too high then.
    if (!index.isValid() || !similar || !similar->scan() || index.row() >= similar->scan()->groups.size()) {
        return {};
    }
    const SimilarGroup &group = similar->scan()->groups.at(index.row());
    switch (role) {
    case GroupIdRole:
        return group.id.toString(QUuid::WithoutBraces);
    case SeriesRole:
        return group.series;
    case KeptRole:
        return photoMap(group.kept, QStringLiteral("kept"), false);
    case MembersRole: {
        QVariantList members;
        members.reserve(group.members.size());
        for (const SimilarMember &member : group.members) {
            members.append(photoMap(member.photo, matchTitle(member.match), member.marked));
        }
        return members;
    }
    case MarkedCountRole:
        return int(group.markedCount());
    default:
        return {};
    }
}

QHash<int, QByteArray> SimilarGroupModel::roleNames() const
{
    return {{GroupIdRole, "groupId"},
            {SeriesRole, "series"},
            {KeptRole, "kept"},
            {MembersRole, "members"},
            {MarkedCountRole, "markedCount"}};
}
