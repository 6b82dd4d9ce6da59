#pragma once

#include "FileDescriptor.h"

#include <QString>

// Media is read only from regular files. A FIFO, socket or device can carry any name ("pipe.jpg",
// a link to /dev/zero): opening a FIFO for reading waits for a writer that may never come, a
// device never ends, and neither is a photo, video or PDF. Every reader of a person's files asks
// here first, so none of them is ever handed such a path.
namespace RegularFile {

// True when `path` (links followed) names a regular file. Looks at the file's type only; nothing
// is opened.
bool isRegular(const QString &path);

// Opens `path` for reading when it is a regular file, checked both before the open (so no FIFO or
// device is ever opened) and on the open descriptor (so a swap in between is caught too). The
// open itself never blocks. The result is not open when the path is missing, unreadable or not a
// regular file.
FileDescriptor openForReading(const QString &path);

// True when `path` is a regular file this process can open for reading; the check opens and
// closes it as `openForReading` does.
bool isReadable(const QString &path);

} // namespace RegularFile
