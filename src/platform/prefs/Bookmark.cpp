/*
 * Packs a path and the device and inode numbers found there into a byte array, and later compares
 * those numbers with what stands at the path. create() and resolve() must agree on field order and
 * stream version, since bytes written by one run are read by another.
 */
#include "Bookmark.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <sys/stat.h>

namespace Bookmark {

namespace {

// Leads every bookmark so that stray bytes under a preferences key are not mistaken for one.
constexpr quint32 kMagic = 0x4b424d4b; // "KBMK"
constexpr quint8 kVersion = 1;

struct Identity
{
    quint64 device = 0;
    quint64 inode = 0;
};

std::optional<Identity> identityOf(const QString &path)
{
    struct stat info
    {};
    // stat() follows symbolic links, so a link is identified by its target; pointing it elsewhere
    // makes the bookmark stale.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return std::nullopt;
    }
    return Identity{static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

} // namespace

std::optional<QByteArray> create(const QString &path)
{
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Made absolute before it is stored, because resolve() turns down a relative path.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<Identity> identity = identityOf(absolute);
    if (!identity) {
        return std::nullopt;
    }
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << kMagic << kVersion << absolute << identity->device << identity->inode;
    return data;
}

std::optional<Resolution> resolve(const QByteArray &data)
{
    QDataStream stream(data);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint8 version = 0;
    QString path;
    Identity stored;
    stream >> magic >> version;
    if (stream.status() != QDataStream::Ok || magic != kMagic || version != kVersion) {
        return std::nullopt;
    }
    stream >> path >> stored.device >> stored.inode;
    // Bytes left over after the inode count as damage, just as too few do.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || path.isEmpty() ||
        !QDir::isAbsolutePath(path)) {
        return std::nullopt;
    }
    path = QDir::cleanPath(path);
    const std::optional<Identity> current = identityOf(path);
    if (!current) {
        return std::nullopt;
    }
    return Resolution{path, current->device != stored.device || current->inode != stored.inode};
}

} // namespace Bookmark
