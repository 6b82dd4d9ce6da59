#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <optional>

// The desktop's shared thumbnail cache ($XDG_CACHE_HOME/thumbnails), read only: file managers
// and other programs have often drawn a file's picture already, and reading that PNG costs far
// less than decoding the file. We never write to it.
namespace DesktopThumbnailCache {

// The file's URI the way the cache spells it: "file://" and the path's bytes, percent-encoded
// except for letters, digits and - . _ ~ ! $ & ' ( ) * + , = : @ /.
QByteArray fileURI(const QString &path);

// Where a picture of the file may be kept, best first: the large (256-pixel) folder, then the
// normal (128-pixel) one, each named after the MD5 of the file's URI.
QStringList candidatePaths(const QString &path);

// The first kept picture whose Thumb::MTime text equals the file's modification time in whole
// seconds; none when there is no such picture or the file cannot be read. A picture without that
// text, or with another time, belongs to an older version of the file and is passed over.
std::optional<QImage> lookup(const QString &path);

} // namespace DesktopThumbnailCache
