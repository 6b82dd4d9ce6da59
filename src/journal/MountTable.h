#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The mounted file systems as the kernel lists them for this process (/proc/self/mountinfo), and
// the identifier each file system carries with it from one mount to the next.
//
// A drive's own trash holds paths relative to the drive's top folder, so a drive mounted somewhere
// else later can still be restored from. To find it again the journal records the file system's
// UUID: udev's /dev/disk/by-uuid links give it to any user without opening the device; where udev
// does not run (containers, minimal systems) libblkid reads it from the device when the device can
// be read. A statx mount id would not do: it names one mount, and a remount gets a new one.
struct MountEntry
{
    // The file system's device number, as st_dev gives it for its files.
    quint64 device = 0;
    // The folder of the file system that is mounted ("/" for the whole of it).
    QByteArray root;
    // Where it is mounted, with the kernel's octal escapes undone.
    QByteArray mountPoint;
    QByteArray fileSystemType;
    QByteArray source;

    friend bool operator==(const MountEntry &, const MountEntry &) = default;
};

namespace MountTable {

// The entries of a mountinfo text; malformed lines are skipped.
QList<MountEntry> parse(const QByteArray &text);
// The mounts of this process now.
QList<MountEntry> current();
// The mount that holds `resolvedPath` (an absolute path without links) on `device`: the one whose
// mount point is the longest leading folder of the path. None when no mount matches.
std::optional<MountEntry> containing(const QList<MountEntry> &mounts, quint64 device,
                                     const QByteArray &resolvedPath);
// The UUID of the file system on the block device `source` ("/dev/sdb1", "/dev/loop3"), or empty
// when it has none that can be read (tmpfs, a network share, a device this user cannot read).
QString fileSystemUUID(const QByteArray &source);

} // namespace MountTable
