/*
 * Finds the mount that holds a path and the UUID of the file system behind it. The kernel's mount
 * list goes through parse into entries, containing picks one of them by device number and path,
 * and that entry's source can then go to fileSystemUUID. Nothing is cached, so the entries
 * describe the mounts at the moment current was called. Failures come back as empty or absent
 * values, which a caller has to test for.
 */
#include "MountTable.h"

#include "FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <blkid/blkid.h>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace MountTable {

namespace {

// The kernel writes a space, a tab, a line break and a backslash in a path as \040, \011, \012
// and \134.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Three characters must follow the backslash: "my\040disk" becomes "my disk", while a
        // cut-off or non-octal sequence is copied as it stands.
        if (field.at(i) == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field.at(i));
    }
    return out;
}

bool isLeadingFolder(const QByteArray &folder, const QByteArray &path)
{
    if (folder == "/") {
        return path.startsWith('/');
    }
    // The slash test keeps "/mnt/usb" from matching "/mnt/usb2/a". The index is in range, since a
    // path that starts with the folder but differs from it is longer.
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == '/');
}

QByteArray realPath(const QByteArray &path)
{
    char resolved[PATH_MAX];
    if (::realpath(path.constData(), resolved) == nullptr) {
        return {};
    }
    return QByteArray(resolved);
}

} // namespace

QList<MountEntry> parse(const QByteArray &text)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // id, parent, major:minor, root, mount point, options, optional fields…, "-", type, source.
        const qsizetype separator = fields.indexOf("-");
        // The optional fields vary in number, so type and source are found from the dash. In "36
        // 35 8:1 / /mnt rw - ext4 /dev/sdb1" the dash is at 6, its lowest valid place, and the
        // source at 8.
        if (fields.size() < 7 || separator < 6 || separator + 2 >= fields.size()) {
            continue;
        }
        const QList<QByteArray> numbers = fields.at(2).split(':');
        bool majorOK = false;
        bool minorOK = false;
        const uint major = numbers.value(0).toUInt(&majorOK);
        const uint minor = numbers.value(1).toUInt(&minorOK);
        if (numbers.size() != 2 || !majorOK || !minorOK) {
            continue;
        }
        entries.append(MountEntry{quint64(makedev(major, minor)), unescaped(fields.at(3)),
                                  unescaped(fields.at(4)), fields.at(separator + 1),
                                  unescaped(fields.at(separator + 2))});
    }
    return entries;
}

QList<MountEntry> current()
{
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return parse(file.readAll());
}

std::optional<MountEntry> containing(const QList<MountEntry> &mounts, quint64 device,
                                     const QByteArray &resolvedPath)
{
    std::optional<MountEntry> best;
    for (const MountEntry &mount : mounts) {
        // With "/" and "/mnt/usb" both on the device, "/mnt/usb/a.jpg" gets the second. Between
        // equally long mount points the first listed stays.
        if (mount.device == device && isLeadingFolder(mount.mountPoint, resolvedPath) &&
            (!best || mount.mountPoint.size() > best->mountPoint.size())) {
            best = mount;
        }
    }
    return best;
}

QString fileSystemUUID(const QByteArray &source)
{
    if (!source.startsWith("/dev/")) {
        return {};
    }
    // Links are resolved on both sides, so a source that is itself a link still compares equal to
    // the target of its UUID link.
    const QByteArray device = realPath(source);
    if (device.isEmpty()) {
        return {};
    }
    // udev's links first: they need no access to the device itself.
    const FileDescriptor links(::open("/dev/disk/by-uuid", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (links.isOpen()) {
        // closedir also closes the descriptor given to fdopendir, so it gets a duplicate and
        // `links` keeps its own.
        if (DIR *folder = ::fdopendir(::dup(links.get()))) {
            while (const dirent *entry = ::readdir(folder)) {
                const QByteArray name(entry->d_name);
                if (name.startsWith('.')) {
                    continue;
                }
                if (realPath("/dev/disk/by-uuid/" + name) == device) {
                    ::closedir(folder);
                    return QString::fromLatin1(name);
                }
            }
            ::closedir(folder);
        }
    }
    blkid_probe probe = blkid_new_probe_from_filename(device.constData());
    if (probe == nullptr) {
        return {};
    }
    QString uuid;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_UUID);
    if (blkid_do_safeprobe(probe) == 0) {
        const char *value = nullptr;
        if (blkid_probe_lookup_value(probe, "UUID", &value, nullptr) == 0 && value != nullptr) {
            // The value belongs to the probe, so it is copied before the probe is freed.
            uuid = QString::fromLatin1(value);
        }
    }
    blkid_free_probe(probe);
    return uuid;
}

} // namespace MountTable
