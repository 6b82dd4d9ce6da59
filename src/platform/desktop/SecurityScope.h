#pragma once

#include <QString>

// Access to a file or folder outside the application's reach. Linux desktops have no sandbox
// that grants access per folder, so this is bookkeeping only: every start succeeds and is
// counted, every stop undoes one start. Thread-safe, since folder walks run off the main thread.
namespace SecurityScope {
bool startAccessing(const QString &path);
void stopAccessing(const QString &path);
// How many starts on this path are not yet stopped; for tests and diagnostics.
int activeCount(const QString &path);
} // namespace SecurityScope
