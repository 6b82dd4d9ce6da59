#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>
#include <sys/stat.h>

// What tells one file from another, and a file from itself after a change: the device and inode
// it lives on, its size and its modification time to the nanosecond. A rename keeps all four, so
// a file moved into the Trash and back is still recognised; an edit changes the size or the time.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;

    static FileIdentity of(const struct stat &status);
    // The identity of the entry `name` in the open folder `folder` (a link itself, never its
    // target); none when there is no such entry.
    static std::optional<FileIdentity> at(int folder, const QByteArray &name);
    // The same for a path.
    static std::optional<FileIdentity> atPath(const QByteArray &path);

    // The same file, unchanged. A drive mounted again may come back under another device number,
    // so `sameDevice` false compares all but the device.
    bool sameFile(const FileIdentity &other, bool sameDevice = true) const;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};
