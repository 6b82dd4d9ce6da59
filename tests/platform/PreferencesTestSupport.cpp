/*
 * Reads, seeds and inspects the preferences file through separate QSettings objects, so tests can
 * compare a store with what is on disk.
 */
#include "PreferencesTestSupport.h"

#include "PreferencesFile.h"

#include <QFile>
#include <sys/stat.h>

namespace PreferencesTestSupport {

void removeFile()
{
    QFile::remove(PreferencesFile::path());
}

std::unique_ptr<QSettings> reader()
{
    // Format, scope and both names select the file; they must match those the store uses.
    auto settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kestrava"),
                                    QStringLiteral("Kestrava Media Converter"));
    settings->sync();
    return settings;
}

void seed(const QVariantMap &values)
{
    std::unique_ptr<QSettings> settings = reader();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        settings->setValue(it.key(), it.value());
    }
    settings->sync();
}

int fileMode()
{
    struct stat info
    {};
    // A missing file gives -1, which matches no real mode.
    if (::stat(QFile::encodeName(PreferencesFile::path()).constData(), &info) != 0) {
        return -1;
    }
    // The mask drops the file-type bits.
    return static_cast<int>(info.st_mode & 07777);
}

} // namespace PreferencesTestSupport
