#pragma once

#include "DuplicateFinderAttributes.h"
#include "DuplicateFinderDigest.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <thread>
#include <vector>

// The threads that read files for one duplicate check, and what each of them keeps for itself.
namespace DuplicateFinder {

// Two reusable chunk buffers of one thread: left unfilled, since every byte used is read into
// them first. A comparison needs both, hashing only the first.
class ChunkBuffers
{
public:
    std::span<unsigned char> first() { return get(m_first); }
    std::span<unsigned char> second() { return get(m_second); }

private:
    static std::span<unsigned char> get(ChunkBuffer &bytes);

    ChunkBuffer m_first;
    ChunkBuffer m_second;
};

// Resolves listed paths with one call per file: the folders above a file are resolved once
// each, and only a file that is itself a symbolic link is resolved in full.
class PathResolver
{
public:
    // `listed` holds the attributes of `path` itself, its last link not followed.
    std::optional<QString> resolve(const QString &path, const FileAttributes &listed);

private:
    QHash<QString, std::optional<QString>> m_folders;
};

// What one reading thread keeps through a check.
struct ReaderState
{
    ChunkBuffers buffers;
    PathResolver folders;
};

// The calling thread and up to `most - 1` helper threads, started as they are first needed and
// handed one batch of tasks after another. Helpers end when the set goes.
class Readers
{
public:
    using Task = std::function<void(size_t index, ReaderState &reader)>;

    Readers(int most, std::stop_token stop);
    ~Readers();
    Readers(const Readers &) = delete;
    Readers &operator=(const Readers &) = delete;

    int most() const { return m_most; }

    // Runs `task` for every index below `count` on at most `threads` threads, the calling one
    // included, handing the indexes out in order; returns once every task started has ended. No
    // task starts after a stop is requested. An exception a task throws is thrown here, after the
    // other tasks ended.
    void forEach(size_t count, int threads, const Task &task);

private:
    void work(ReaderState &reader);
    void serve(size_t helper, std::uint64_t batchSeen);

    const int m_most;
    const std::stop_token m_stop;
    ReaderState m_own;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    // The batch being worked: set under the lock before `m_batch` moves on.
    const Task *m_task = nullptr;
    size_t m_count = 0;
    std::atomic<size_t> m_next = 0;
    // Helpers below this number take part in the batch, while it is open.
    size_t m_helpersWanted = 0;
    bool m_open = false;
    std::uint64_t m_batch = 0;
    // Helpers inside the batch.
    size_t m_busy = 0;
    bool m_closing = false;
    std::exception_ptr m_failure;
    // Last, so that the helpers are joined before the members they use go.
    std::vector<std::jthread> m_helpers;
};

// The cores this process may run on, at least one.
int coresAvailable();

// Whether the file system on `device` lies on a spinning disc, as far as the kernel tells; false
// when it does not tell (network and memory file systems, for instance).
bool onSpinningDisc(quint64 device);

} // namespace DuplicateFinder
