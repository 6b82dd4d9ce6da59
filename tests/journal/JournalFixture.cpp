/*
 * Prepares folders for the journal's tests and reads back what they hold, so a test can compare
 * the disk with what it wrote. No state is kept here: the home trash paths are worked out at each
 * call, and the listing, reading and emptying functions build on them or on a path passed in.
 */
#include "JournalFixture.h"

#include "FixtureTree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <dirent.h>
#include <filesystem>

namespace JournalFixture {

QString journalFolder()
{
    return FixtureTree::freshFolder(QStringLiteral("journal"));
}

// A file that cannot be opened reads as empty, just like an empty one; writeFiles never writes
// empty contents, so its files stay distinguishable from missing ones.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMap<QString, QByteArray> writeFiles(const QString &folder, const QStringList &names)
{
    QMap<QString, QByteArray> written;
    for (const QString &name : names) {
        const QByteArray contents = "contents of " + name.toUtf8() + ' ' + QByteArray::number(qHash(name));
        FixtureTree::writeFile(folder, name, contents);
        written.insert(name, contents);
    }
    return written;
}

QStringList namesIn(const QString &folder)
{
    // Read as bytes: Qt's own listing passes over a name that is not UTF-8.
    QStringList names;
    // A folder that does not exist gives an empty list, as the trash does after emptyHomeTrash.
    if (DIR *listing = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") {
                names.append(QFile::decodeName(name));
            }
        }
        ::closedir(listing);
    }
    names.sort();
    return names;
}

void emptyHomeTrash()
{
    // remove_all takes the folders themselves too; with an error code it does not throw on a
    // filesystem error.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(homeTrashFiles()).toStdString()),
                                ignored);
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(homeTrashInfo()).toStdString()),
                                ignored);
}

QString homeTrashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

QString homeTrashInfo()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/info");
}

QMap<QString, QByteArray> trashContents(const QString &trash, QString *mismatch)
{
    QMap<QString, QByteArray> contents;
    QStringList infos;
    for (const QString &name : namesIn(trash + QStringLiteral("/files"))) {
        contents.insert(name, readAll(trash + QStringLiteral("/files/") + name));
        infos.append(name + QStringLiteral(".trashinfo"));
    }
    // The suffix can change the order: "a" sorts before "a.jpg", but "a.jpg.trashinfo" before
    // "a.trashinfo". Unsorted, matching folders could look different.
    infos.sort();
    const QStringList onDisk = namesIn(trash + QStringLiteral("/info"));
    // Written only on a difference, so the caller passes an empty string and checks it afterwards.
    if (infos != onDisk) {
        *mismatch = QStringLiteral("files/ holds %1, info/ holds %2")
                        .arg(infos.join(QLatin1Char(',')), onDisk.join(QLatin1Char(',')));
    }
    return contents;
}

} // namespace JournalFixture
