/*
 * Builds candidate paths for helper programs, relative to the executable or in fixed system
 * folders, and picks the first that can be run. Also names the application's data folder.
 */
#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace AppPaths {

namespace {

QString executableFolder()
{
    // applicationDirPath needs an application object; fall back to the link the kernel keeps.
    if (QCoreApplication::instance()) {
        return QCoreApplication::applicationDirPath();
    }
    // canonicalPath follows the link and returns the folder of the real executable, not
    // "/proc/self".
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

} // namespace

QStringList bundledHelperCandidates(const QString &name)
{
    const QDir exe(executableFolder());
    // With the executable in /opt/x/bin, the first entry becomes
    // /opt/x/libexec/kestrava-media-converter/NAME.
    return {
        QDir::cleanPath(exe.filePath(QStringLiteral("../libexec/kestrava-media-converter/") + name)),
        QDir::cleanPath(exe.filePath(QStringLiteral("../share/kestrava-media-converter/") + name)),
        QDir::cleanPath(exe.filePath(name)),
    };
}

QStringList systemHelperCandidates(const QString &name)
{
    return {QStringLiteral("/usr/local/bin/") + name, QStringLiteral("/usr/bin/") + name};
}

QString firstExecutable(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QFileInfo info(candidate);
        // Folders usually carry the execute bit as well, so isExecutable alone would accept one.
        if (info.isFile() && info.isExecutable()) {
            return candidate;
        }
    }
    return {};
}

QString applicationSupportFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Kestrava Media Converter"));
}

} // namespace AppPaths
