#include "DesktopThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace DesktopThumbnailCache {

namespace {

// The characters besides the unreserved ones that a file URI leaves as they are.
constexpr char kPlainPathCharacters[] = "/!$&'()*+,=:@";

} // namespace

QByteArray fileURI(const QString &path)
{
    return QByteArrayLiteral("file://") + QFile::encodeName(path).toPercentEncoding(kPlainPathCharacters);
}

QStringList candidatePaths(const QString &path)
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        return {};
    }
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(fileURI(path), QCryptographicHash::Md5).toHex()) +
        QStringLiteral(".png");
    const QDir thumbnails(QDir(cache).filePath(QStringLiteral("thumbnails")));
    return {thumbnails.filePath(QStringLiteral("large/") + name),
            thumbnails.filePath(QStringLiteral("normal/") + name)};
}

std::optional<QImage> lookup(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile()) {
        return std::nullopt;
    }
    const QString modified = QString::number(file.lastModified().toSecsSinceEpoch());
    for (const QString &candidate : candidatePaths(path)) {
        if (!QFileInfo::exists(candidate)) {
            continue;
        }
        // The text may follow the pixel data in the file, so it is read with the picture.
        QImage picture = QImageReader(candidate, "png").read();
        if (!picture.isNull() && picture.text(QStringLiteral("Thumb::MTime")) == modified) {
            return picture;
        }
    }
    return std::nullopt;
}

} // namespace DesktopThumbnailCache
