#pragma once

#include "MediaItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// Small helpers shared by the intake tests.
namespace IntakeHelpers {

inline QStringList displayPaths(const QList<MediaItem> &items)
{
    QStringList paths;
    for (const MediaItem &item : items) {
        paths.append(item.displayPath);
    }
    return paths;
}

// The absolute paths of files given relative to a fixture folder.
inline QStringList under(const QString &root, const QStringList &relativePaths)
{
    QStringList paths;
    for (const QString &relative : relativePaths) {
        paths.append(root + u'/' + relative);
    }
    return paths;
}

} // namespace IntakeHelpers
