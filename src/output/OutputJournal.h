#pragma once

#include <QString>
#include <QStringList>

// A short list, in the application's data folder, of the hidden temporary outputs being written
// at this moment. Each one is recorded before its file is created and forgotten once it has been
// renamed into place or removed, so whatever the list still holds after a crash, a kill or a
// power cut is a leftover of this application, and the next start removes exactly those files.
//
// Until start() has named the folder nothing is recorded: the command-line bridge and tests that
// do not ask for the journal never touch the user's data folder.
namespace OutputJournal {

// The journal file's name inside the data folder.
inline constexpr char kFileName[] = "pending-outputs";

// Uses `folder` for the journal from now on and removes the leftovers an earlier process left in
// it (see sweep). Returns the paths that were removed.
QStringList start(const QString &folder);

// Whether a file name has the shape of a hidden temporary output (".brevlin-<UUID>.<ext>").
bool isHiddenTemporaryName(const QString &fileName);

// Adds a path to the journal and writes the journal to disk before returning, so the path is on
// record before its file exists. Never fails: a journal that cannot be written only means a crash
// leftover would stay.
void record(const QString &path);

// Removes a path from the journal.
void forget(const QString &path);

// Removes every file the journal lists that still has the hidden temporary shape and is a plain
// file (never a folder or a link), then empties the journal except for paths recorded by this
// process since. Returns the removed paths.
QStringList sweep();

// The paths on record now, in the order they were recorded; for tests.
QStringList recorded();

// Forgets the folder and everything on record, as before start(); for tests.
void stop();

} // namespace OutputJournal
