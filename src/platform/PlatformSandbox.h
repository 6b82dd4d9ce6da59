#pragma once

#include <QString>

// The two sandbox helpers the preferences and the granted folders need. They mirror
// SandboxIO::isSandboxed and OutputIO::canWrite of the output library, which sits above this
// one only once both are built together.
namespace PlatformSandbox {
// True when the process environment holds APP_SANDBOX_CONTAINER_ID.
bool isSandboxed();
// Writes an empty ".brevlin-write-<UUID>" file into the folder without overwriting anything and
// removes it again; true when both succeed.
bool canWrite(const QString &folder);
} // namespace PlatformSandbox
