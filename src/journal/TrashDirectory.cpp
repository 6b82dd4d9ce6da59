/*
 * Finds the trash folders a file can be moved into, and later finds the one that holds a given
 * entry again. candidatesFor lists usable folders in order of preference, each with its "files"
 * and "info" folders open and a TrashPlace that says where it lies. reopen takes such a place and
 * looks for the drive where it is mounted now, accepting a folder only if the entry in it is still
 * the same file. Both build their results through withContents, so a TrashDirectory they return
 * has both folders open. infoPathFor and originalFor translate between a file's full path and the
 * path relative to the drive's top folder.
 */
#include "TrashDirectory.h"

#include "MountTable.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int openFolderAt(int parent, const QByteArray &name)
{
    // O_NOFOLLOW covers just the last part of a path, so callers pass one folder name at a time.
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Opens the folder `name` in `parent`, creating it owner-only when missing; a link or anything
// that is not a folder owned by this user is refused.
FileDescriptor ownFolderAt(int parent, const QByteArray &name)
{
    // An existing folder is fine and keeps its mode; 0700 applies to a new one.
    if (::mkdirat(parent, name.constData(), 0700) != 0 && errno != EEXIST) {
        return FileDescriptor();
    }
    FileDescriptor folder(openFolderAt(parent, name));
    struct stat status
    {};
    // The owner is read from the open descriptor, so the folder checked is the very one handed
    // back, even if its name is given to another meanwhile.
    if (!folder.isOpen() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::getuid()) {
        return FileDescriptor();
    }
    return folder;
}

// Opens "files" and "info" inside an open trash folder.
std::optional<TrashDirectory> withContents(FileDescriptor trash, TrashPlace place)
{
    // Callers may pass a descriptor that failed to open; it ends here as no directory.
    if (!trash.isOpen()) {
        return std::nullopt;
    }
    TrashDirectory directory;
    directory.files = ownFolderAt(trash.get(), "files");
    directory.info = ownFolderAt(trash.get(), "info");
    if (!directory.files.isOpen() || !directory.info.isOpen()) {
        return std::nullopt;
    }
    directory.place = std::move(place);
    return directory;
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    // A drive mounted at "/" gives "/.Trash-1000", without a doubled slash.
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

std::optional<TrashDirectory> openHome(bool create)
{
    const QByteArray path = TrashDirectory::homePath();
    if (create) {
        QDir().mkpath(QFile::decodeName(path));
        ::chmod(path.constData(), 0700);
    }
    TrashPlace place;
    // Only the path is set: a home trash has no top folder to be relative to.
    place.path = path;
    return withContents(FileDescriptor(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), place);
}

// The trash folders of the drive whose top folder is open as `top`, in the order of preference.
std::vector<TrashDirectory> openDriveTrashes(int top, const TrashPlace &drive)
{
    std::vector<TrashDirectory> found;
    const QByteArray uid = QByteArray::number(::getuid());
    struct stat shared
    {};
    // The shared ".Trash" is used only when it is a real folder with the sticky bit, so that no
    // user can take another's folder in it.
    if (::fstatat(top, ".Trash", &shared, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(shared.st_mode) &&
        (shared.st_mode & S_ISVTX)) {
        const FileDescriptor admin(openFolderAt(top, ".Trash"));
        if (admin.isOpen()) {
            TrashPlace place = drive;
            place.path = joined(drive.topdir, ".Trash/" + uid);
            if (auto directory = withContents(ownFolderAt(admin.get(), uid), place)) {
                found.push_back(std::move(*directory));
            }
        }
    }
    // This one is added even when the shared folder was usable. For user 1000 on "/mnt/usb" the
    // list is "/mnt/usb/.Trash/1000", then "/mnt/usb/.Trash-1000".
    TrashPlace place = drive;
    place.path = joined(drive.topdir, ".Trash-" + uid);
    if (auto directory = withContents(ownFolderAt(top, ".Trash-" + uid), place)) {
        found.push_back(std::move(*directory));
    }
    return found;
}

bool holds(const TrashDirectory &directory, const QByteArray &entry, const FileIdentity &identity)
{
    // The name alone proves nothing, since another file may have taken it, so the identity is
    // compared too.
    const std::optional<FileIdentity> now = FileIdentity::at(directory.files.get(), entry);
    return now && now->sameFile(identity, false);
}

} // namespace

QByteArray TrashDirectory::homePath()
{
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
           "/Trash";
}

QByteArray TrashDirectory::infoPathFor(const QByteArray &original) const
{
    if (place.isHome()) {
        return original;
    }
    // The closing slash keeps "/mnt/usb2/a.jpg" from counting as below "/mnt/usb". There
    // "/mnt/usb/a/b.jpg" becomes "a/b.jpg"; a path outside the top folder stays absolute, and
    // originalFor returns it unchanged.
    const QByteArray top = place.topdir.endsWith('/') ? place.topdir : place.topdir + '/';
    return original.startsWith(top) ? original.mid(top.size()) : original;
}

QByteArray TrashDirectory::originalFor(const QByteArray &infoPath) const
{
    if (infoPath.startsWith('/')) {
        return infoPath;
    }
    // After reopen, the top folder is the drive's present mount point, so the result follows the
    // drive there.
    return joined(place.topdir, infoPath);
}

QByteArray TrashDirectory::freeEntryName(const QByteArray &leaf, int attempt) const
{
    for (int n = attempt; n < attempt + 10000; ++n) {
        QByteArray name = leaf;
        if (n > 1) {
            // The number goes before the last extension: "a.jpg" becomes "a.2.jpg". A leading dot
            // does not count as one, so ".profile" becomes ".profile.2".
            const qsizetype dot = leaf.lastIndexOf('.');
            const QByteArray number = '.' + QByteArray::number(n);
            name = dot > 0 ? leaf.left(dot) + number + leaf.mid(dot) : leaf + number;
        }
        // The name must be free in both folders, as an entry and its info file share it. Nothing
        // is reserved here, so the name can be taken before the caller uses it.
        if (!FileIdentity::at(files.get(), name) && !FileIdentity::at(info.get(), name + ".trashinfo")) {
            return name;
        }
    }
    // Empty after 10000 names in use.
    return {};
}

std::vector<TrashDirectory> TrashDirectory::candidatesFor(const QByteArray &original, quint64 device)
{
    // `device` is compared with st_dev values, and `original` must be absolute and without links
    // for the mount lookup to match.
    std::vector<TrashDirectory> found;
    // The home trash takes items of its own drive: the move is then a rename.
    QDir().mkpath(QFile::decodeName(homePath()));
    struct stat home
    {};
    if (::stat(homePath().constData(), &home) == 0 && quint64(home.st_dev) == device) {
        if (auto directory = openHome(true)) {
            found.push_back(std::move(*directory));
        }
    }
    const QList<MountEntry> mounts = MountTable::current();
    TrashPlace drive;
    if (const std::optional<MountEntry> mount = MountTable::containing(mounts, device, original)) {
        drive.topdir = mount->mountPoint;
        drive.fsRoot = mount->root;
        drive.fsUUID = MountTable::fileSystemUUID(mount->source);
    } else {
        // Without a mount table (some sandboxes) the top folder is the highest folder on the
        // same device.
        QByteArray folder = original.left(std::max<qsizetype>(original.lastIndexOf('/'), 1));
        drive.topdir = folder;
        // For "/mnt/usb/a/b.jpg" the climb starts at "/mnt/usb/a", reaches "/mnt/usb" and stops
        // there if "/mnt" is on another device. Keeping at least one character makes the parent of
        // "/mnt" "/" and not an empty path.
        while (folder != "/") {
            const QByteArray parent = folder.left(std::max<qsizetype>(folder.lastIndexOf('/'), 1));
            struct stat status
            {};
            if (::stat(parent.constData(), &status) != 0 || quint64(status.st_dev) != device) {
                break;
            }
            folder = parent;
            drive.topdir = folder;
        }
    }
    drive.fsDevice = device;
    const FileDescriptor top(::open(drive.topdir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (top.isOpen()) {
        for (TrashDirectory &directory : openDriveTrashes(top.get(), drive)) {
            found.push_back(std::move(directory));
        }
    }
    return found;
}

std::optional<TrashDirectory> TrashDirectory::reopen(const TrashPlace &place, const QByteArray &entry,
                                                     const FileIdentity &identity)
{
    if (place.isHome()) {
        TrashPlace home = place;
        std::optional<TrashDirectory> directory = withContents(
            FileDescriptor(::open(place.path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), home);
        if (directory && holds(*directory, entry, identity)) {
            return directory;
        }
        return std::nullopt;
    }
    // The trash folder's own path below the top folder: ".Trash-1000" or ".Trash/1000".
    const QByteArray top = place.topdir.endsWith('/') ? place.topdir : place.topdir + '/';
    const QByteArray fromTop = place.path.startsWith(top) ? place.path.mid(top.size()) : QByteArray();
    // A trash path that is not below its recorded top folder cannot be carried over to another
    // mount point.
    if (fromTop.isEmpty()) {
        return std::nullopt;
    }
    // The drive where it is mounted now: by its UUID, by its device, or where it was.
    QList<QByteArray> topdirs;
    const QList<MountEntry> mounts = MountTable::current();
    if (!place.fsUUID.isEmpty()) {
        for (const MountEntry &mount : mounts) {
            // The root must match as well, because the same file system can be mounted from one of
            // its subfolders, where the trash would not lie at the top. Testing it first also
            // saves UUID lookups.
            if (mount.root == place.fsRoot && MountTable::fileSystemUUID(mount.source) == place.fsUUID) {
                topdirs.append(mount.mountPoint);
            }
        }
    }
    for (const MountEntry &mount : mounts) {
        if (mount.device == place.fsDevice && mount.root == place.fsRoot) {
            topdirs.append(mount.mountPoint);
        }
    }
    topdirs.append(place.topdir);
    // One mount point can turn up by UUID, by device and as the recorded folder; it is tried once,
    // at its earliest place.
    QSet<QByteArray> tried;
    for (const QByteArray &candidate : std::as_const(topdirs)) {
        if (tried.contains(candidate)) {
            continue;
        }
        tried.insert(candidate);
        FileDescriptor folder(::open(candidate.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // ".Trash/1000" is opened as ".Trash" and then "1000", so a link at either step is
        // refused.
        for (const QByteArray &part : fromTop.split('/')) {
            if (!folder.isOpen()) {
                break;
            }
            folder = FileDescriptor(openFolderAt(folder.get(), part));
        }
        // The returned place names the present mount point, while the other recorded values stay
        // as they were.
        TrashPlace moved = place;
        moved.topdir = candidate;
        moved.path = joined(candidate, fromTop);
        std::optional<TrashDirectory> directory = withContents(std::move(folder), moved);
        // A different drive may now be mounted at a candidate folder, so the search goes on until
        // the entry itself is found.
        if (directory && holds(*directory, entry, identity)) {
            return directory;
        }
    }
    return std::nullopt;
}
