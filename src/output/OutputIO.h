#pragma once

#include "ConversionError.h"
#include "FileDescriptor.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <stop_token>

// Writing outputs so that they land whole. Every output is written under a hidden temporary name
// (".brevlin-<UUID>.<ext>") in its destination folder, so the slow writing happens on the same
// file system as the final name; it is flushed to disk and then renamed to its final name with a
// rename that never replaces anything. The final name therefore holds either nothing or the
// complete file at every instant, costs no second copy, and a name that another program took in
// the meantime is left alone: the next free name is used instead. Every hidden name is recorded
// in the output journal before its file exists and again before it takes its final name, so a
// crash leftover is removed at the next start and every placed output can be undone.
//
// File-system failures while placing an output become ConversionError::outputNotWritable; a stop
// requested through the stop token throws Cancelled, which the asynchronous promote turns into
// ConversionError::cancelled once it has begun.
namespace OutputIO {

// The size of one step of a chunked copy: a stop is noticed within one chunk.
inline constexpr qint64 kChunkSize = 8 * 1024 * 1024;

// A failure to write the target of a copy (no space, quota, read-only, permission), as opposed to
// a failure to read its source. It carries the system's description.
class WriteError : public SystemError
{
public:
    using SystemError::SystemError;
};

// A hidden output written front to back in pieces. After every kWriteBehindBytes the kernel is
// asked to start putting what came before on the disk while the writer goes on, so the flush
// before the file is promoted waits only for the last stretch rather than for the whole file.
class OutputStream
{
public:
    static constexpr qint64 kWriteBehindBytes = 8 * 1024 * 1024;

    // Opens a hidden file made by createBeside, emptied. Throws WriteError.
    explicit OutputStream(const QString &temporary);
    // Throws WriteError.
    void append(const char *data, qint64 size);
    // Closes the file, reporting a failure of the close itself. Throws WriteError.
    void close();

private:
    FileDescriptor m_file;
    qint64 m_written = 0;
    qint64 m_flushedUpTo = 0;
};

// A new path "brevlin-<UUID>.<extension>" in the temporary folder; the file is not created. Only
// for small scratch files (probes, links, page images): nothing that grows with an output.
QString temporaryFile(const QString &extension);

// Creates the destination's folder and, in it, a new empty hidden file ".brevlin-<UUID>.<ext>"
// with the destination's extension ("tmp" when it has none), recorded in the output journal.
// Writers write into this file and then promote it. Throws ConversionError::outputNotWritable when
// the folder or the file cannot be created.
QString createBeside(const QString &destination);

// Removes a temporary file and forgets it in the journal; failures are ignored.
void discard(const QString &temporary);

// Writes the data into a hidden file beside `url` and promotes it. Returns the final path, which
// differs from `url` when that name was taken meanwhile. The hidden file is removed on failure.
QString write(const QByteArray &data, const QString &url);

// The same for data held in parts, written one after the other.
QString write(const QList<QByteArray> &parts, const QString &url);

// Moves a finished temporary file to `destination`, or to the next free name when `destination`
// is taken by then: flushes the file, renames it without replacing anything, and flushes the
// folder. A temporary file on another file system is first copied into a hidden file beside the
// destination. Returns the final path; removes the temporary file on failure. Blocks.
QString promote(const QString &temporary, const QString &destination);

// The same steps, noticing a stop before it starts and between chunks of a copy. Blocks; the
// asynchronous promote runs it on the thread pool, and a worker thread may call it directly.
QString promoteBlocking(const QString &temporary, const QString &destination, std::stop_token stop);

// promoteBlocking on the thread pool, so the caller's thread never waits on the disk.
QCoro::Task<QString> promote(QString temporary, QString destination, std::stop_token stop);

// Copies `from` into the file at `to` (created when missing, emptied when present), letting the
// kernel copy in 8 MiB steps (and share blocks where the file system can), checking for a stop
// before each step. Throws WriteError when writing fails, SystemError when reading fails and
// Cancelled on a stop; what was written so far stays at `to` for the caller to remove. Blocks.
void copyInChunksBlocking(const QString &from, const QString &to, std::stop_token stop = {});

// copyInChunksBlocking on the thread pool.
QCoro::Task<void> copyInChunks(QString from, QString to, std::stop_token stop);

// Copies `source` into a hidden file beside `destination` and promotes it: the copy of a renamed
// file. Returns the final path. The hidden file is removed on every failure. Throws Cancelled on
// a stop, SystemError when the source cannot be read, and ConversionError::outputNotWritable when
// the copy cannot be written or placed. Only a regular file is read: anything else (a FIFO, a
// device) fails as unreadable without being opened for reading. Blocks.
QString placeCopyBlocking(const QString &source, const QString &destination, std::stop_token stop);

// The same from a source already open for reading, from its current position.
QString placeCopyBlocking(const FileDescriptor &source, const QString &destination, std::stop_token stop);

// placeCopyBlocking on the thread pool.
QCoro::Task<QString> placeCopy(QString source, QString destination, std::stop_token stop);

// Whether a new file can be created in the folder: writes and removes an empty probe file
// ".brevlin-write-<UUID>", never overwriting anything. Never fails.
bool canWrite(const QString &folder);

// Whether a failed writer's message, or the state of the folder it wrote into, says that the
// output could not be written (no space, quota, read-only, file too large). Such a failure is
// the destination's, not the source's, and another engine would fail the same way.
bool isOutputWriteFailure(const QString &folder, const QString &message);

} // namespace OutputIO
