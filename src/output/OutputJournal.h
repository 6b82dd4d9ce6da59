#pragma once

#include <QString>

// Where the hidden temporary outputs of OutputIO are put on record. Each one is recorded before its
// file is created, again before it is renamed to its final name, and once more when it has its
// final name or was removed, so that whatever is on record after a crash, a kill or a power cut
// tells the next start what to finish or to remove. The record itself is kept by the journal,
// which sits above this library and installs itself here; until it has, nothing is recorded (the
// command-line bridge and tests that do not ask for a journal never touch the user's state).
//
// Every call may come from any thread, and none of them fails: a record that cannot be written
// only means that a crash leftover would stay, or an output could not be undone.
namespace OutputJournal {

class Recorder
{
public:
    virtual ~Recorder() = default;
    // A new hidden file is about to be created at `hidden`.
    virtual void creating(const QString &hidden) = 0;
    // The finished hidden file is about to be renamed to `destination`, which it never replaces.
    virtual void placing(const QString &hidden, const QString &destination) = 0;
    // The hidden file now has the name `destination`.
    virtual void placed(const QString &hidden, const QString &destination) = 0;
    // The hidden file was removed without being placed.
    virtual void discarded(const QString &hidden) = 0;
};

// Sends every later record to `recorder`; none stops recording. The recorder must outlive every
// write that may still be under way when it is replaced.
void install(Recorder *recorder);

// Whether a file name has the shape of a hidden temporary output (".brevlin-<UUID>.<ext>").
bool isHiddenTemporaryName(const QString &fileName);

// What OutputIO tells the installed recorder, if any.
void creating(const QString &hidden);
void placing(const QString &hidden, const QString &destination);
void placed(const QString &hidden, const QString &destination);
void discarded(const QString &hidden);

} // namespace OutputJournal
