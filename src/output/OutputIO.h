#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <stop_token>

// Moving finished outputs into place. Slow writing happens under a temporary name in the
// temporary folder; the final name receives a copy of the finished file, and a copy that does not
// complete is removed again, so the final name never keeps a half-written file.
//
// File-system failures while placing an output become ConversionError::outputNotWritable; a stop
// requested through the stop token throws Cancelled, which the asynchronous promote turns into
// ConversionError::cancelled once the copy has begun.
namespace OutputIO {

// The size of one read and write of a chunked copy: a stop is noticed within one chunk.
inline constexpr qint64 kChunkSize = 8 * 1024 * 1024;

// A new path "brevlin-<UUID>.<extension>" in the temporary folder; the file is not created.
QString temporaryFile(const QString &extension);

// Writes the data atomically under a temporary name, then promotes it to `url`. The temporary
// file is removed when the promotion fails.
void write(const QByteArray &data, const QString &url);

// The same for data held in parts, written one after the other.
void write(const QList<QByteArray> &parts, const QString &url);

// Places a finished temporary file at `destination`: creates its folder, replaces what is there,
// copies the file and removes the temporary one. Blocks; run it off the main thread.
void promote(const QString &temporary, const QString &destination);

// The same steps, noticing a stop before it starts and between chunks of the copy. Blocks; the
// asynchronous promote runs it on the thread pool, and a worker thread may call it directly.
void promoteBlocking(const QString &temporary, const QString &destination, std::stop_token stop);

// promoteBlocking on the thread pool, so the caller's thread never waits on the disk.
QCoro::Task<void> promote(QString temporary, QString destination, std::stop_token stop);

// Copies `from` into a new empty file at `to`, 8 MiB at a time, checking for a stop before each
// chunk. Throws SystemError on a file-system failure and Cancelled on a stop; what was written
// so far stays at `to` for the caller to remove. Blocks.
void copyInChunksBlocking(const QString &from, const QString &to, std::stop_token stop = {});

// copyInChunksBlocking on the thread pool.
QCoro::Task<void> copyInChunks(QString from, QString to, std::stop_token stop);

// Whether a new file can be created in the folder: writes and removes an empty probe file
// ".brevlin-write-<UUID>", never overwriting anything. Never fails.
bool canWrite(const QString &folder);

} // namespace OutputIO
