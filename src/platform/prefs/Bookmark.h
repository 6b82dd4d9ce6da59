#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// A persistent reference to a folder that survives restarts: the folder's absolute path with the
// device and inode found there when the bookmark was made. It resolves only while something
// exists at that path, and it is stale when what is there now is a different file system object
// (the folder was replaced or moved away and another put in its place).
namespace Bookmark {

struct Resolution
{
    QString path;
    bool isStale = false;
};

// Bookmark data for an existing file or folder; none when the path cannot be examined.
std::optional<QByteArray> create(const QString &path);
// The bookmarked path and whether it went stale; none when the data is not a bookmark or nothing
// exists at its path any more.
std::optional<Resolution> resolve(const QByteArray &data);

} // namespace Bookmark
