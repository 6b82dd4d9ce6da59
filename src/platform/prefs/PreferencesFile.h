#pragma once

#include <QSettings>
#include <memory>

// The user-preferences store: one INI file under $XDG_CONFIG_HOME shared by every store of the
// process. It will hold the assistant's token, so the file is created owner-only before the
// first byte is written and put back to owner-only after every write.
// Whether a store keeps its values in the preferences file, read at its start and written through
// on every change, or in memory only, starting from the defaults and leaving the file untouched:
// the command line's session, whose runs follow from their arguments alone and never change what
// the window remembers.
enum class Persistence
{
    preferencesFile,
    memoryOnly,
};

namespace PreferencesFile {
// A settings object on the application's preferences file, which exists afterwards with mode 0600.
std::unique_ptr<QSettings> open();
// Writes pending changes to disk and re-asserts mode 0600 on the file (the settings writer
// replaces the file through a temporary one).
void sync(QSettings &settings);
// The preferences file's path; where it lives depends on $XDG_CONFIG_HOME.
QString path();
} // namespace PreferencesFile
