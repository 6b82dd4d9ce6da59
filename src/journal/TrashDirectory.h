#pragma once

#include "FileDescriptor.h"
#include "FileIdentity.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Where a trash folder was, as the journal records it: enough to find it again on whatever mount
// its drive has later.
struct TrashPlace
{
    // The trash folder's absolute path at the time.
    QByteArray path;
    // The drive's top folder at the time; empty for the home trash.
    QByteArray topdir;
    // The drive's file system: its UUID (empty when it has none), device number, and the folder of
    // it that was mounted at `topdir`.
    QString fsUUID;
    quint64 fsDevice = 0;
    QByteArray fsRoot;

    bool isHome() const { return topdir.isEmpty(); }
};

// One trash folder of the freedesktop Trash, opened: its "files" and "info" folders are held open,
// so every later step names entries relative to them and no link swapped in meanwhile can redirect
// a move. The home trash is $XDG_DATA_HOME/Trash; a drive's own trash is $topdir/.Trash/$uid when
// $topdir/.Trash is a real folder with the sticky bit, else $topdir/.Trash-$uid.
class TrashDirectory
{
public:
    TrashPlace place;
    FileDescriptor files;
    FileDescriptor info;

    // The "Path" value of an item that was at `original` (absolute, links resolved): the path
    // itself in the home trash, the path below the top folder in a drive's trash.
    QByteArray infoPathFor(const QByteArray &original) const;
    // Where an item with the "Path" value `infoPath` goes back to, on the drive's present mount.
    QByteArray originalFor(const QByteArray &infoPath) const;
    // A name in this trash that neither "files" nor "info" holds: `leaf`, else "stem.2.ext",
    // "stem.3.ext", … from `attempt` 2 on.
    QByteArray freeEntryName(const QByteArray &leaf, int attempt = 1) const;

    // The trash folders an item at `original` (absolute, links resolved, on `device`) may go to,
    // best first, created where they are missing: the home trash when the item is on its drive,
    // then the drive's own trash. Empty when none can be used.
    static std::vector<TrashDirectory> candidatesFor(const QByteArray &original, quint64 device);
    // The trash folder recorded as `place`, opened again on the drive's present mount: the first
    // candidate whose "files" holds `entry` as the file `identity` names (its device aside).
    static std::optional<TrashDirectory> reopen(const TrashPlace &place, const QByteArray &entry,
                                                const FileIdentity &identity);
    // The home trash's path.
    static QByteArray homePath();
};
