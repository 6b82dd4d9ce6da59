#pragma once

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// Direct access to the preferences file, as another launch or a hand edit would see it.
namespace PreferencesTestSupport {
// Removes the preferences file so a test starts with nothing stored.
void removeFile();
// A fresh settings object on the preferences file that sees what is on disk now.
std::unique_ptr<QSettings> reader();
// Stores the values as an earlier launch would have left them.
void seed(const QVariantMap &values);
// The file's permission bits.
int fileMode();
} // namespace PreferencesTestSupport
