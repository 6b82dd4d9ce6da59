#include "PreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PreferencesFile {

namespace {

std::unique_ptr<QSettings> makeSettings()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kestrava"),
                                       QStringLiteral("Kestrava Media Converter"));
}

// Creates the file empty and owner-only if it does not exist yet, and takes away any access of
// group and others if it does. O_EXCL keeps a concurrent creator from leaving a wider mode.
void ensureOwnerOnly(const QString &filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    const QByteArray encoded = QFile::encodeName(filePath);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
    }
    ::chmod(encoded.constData(), 0600);
}

} // namespace

std::unique_ptr<QSettings> open()
{
    std::unique_ptr<QSettings> settings = makeSettings();
    ensureOwnerOnly(settings->fileName());
    // The settings object may have read the folder before the file existed; let it see the file.
    settings->sync();
    return settings;
}

void sync(QSettings &settings)
{
    settings.sync();
    ::chmod(QFile::encodeName(settings.fileName()).constData(), 0600);
}

QString path()
{
    return makeSettings()->fileName();
}

} // namespace PreferencesFile
