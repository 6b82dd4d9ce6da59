/*
 * Puts fixture files and folders on disk for tests, with writeFile as the one place that writes
 * bytes and ends the process when that fails.
 */
#include "FixtureTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace FixtureTree {

QString writeFile(const QString &root, const QString &relativePath, const QByteArray &contents)
{
    const QString path = QDir(root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size()) {
        qFatal("could not write fixture %s", qPrintable(path));
    }
    return path;
}

void make(const QString &root, const QStringList &relativePaths)
{
    for (const QString &relative : relativePaths) {
        if (relative.endsWith(u'/')) {
            QDir().mkpath(QDir(root).filePath(relative));
        } else {
            writeFile(root, relative);
        }
    }
}

QString freshFolder(const QString &name)
{
    // The random UUID keeps two calls with the same name apart, so a test can reuse a name without
    // meeting files from an earlier call.
    const QString path =
        QDir(QDir::tempPath()).filePath(name + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces));
    QDir().mkpath(path);
    return path;
}

} // namespace FixtureTree
