/*
 * Hands batches of file-reading tasks to the calling thread and to helpers that live on between
 * batches, and looks up paths, cores and disc types for such work. A batch is published under the
 * mutex and announced by a new batch number; the caller and the helpers then draw indexes from one
 * shared atomic counter until none are left. The batch fields are rewritten only while no helper
 * is inside a batch, so batches must come one at a time and never from within a task.
 */
#include "DuplicateFinderReaders.h"

#include <QFile>
#include <algorithm>
#include <sched.h>
#include <sys/sysmacros.h>

namespace DuplicateFinder {

std::span<unsigned char> ChunkBuffers::get(ChunkBuffer &bytes)
{
    if (!bytes) {
        bytes = newChunkBuffer(static_cast<size_t>(kHeadBytes));
    }
    return {bytes.get(), static_cast<size_t>(kHeadBytes)};
}

std::optional<QString> PathResolver::resolve(const QString &path, const FileAttributes &listed)
{
    if (listed.isSymbolicLink) {
        return resolvedPath(path);
    }
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) {
        return resolvedPath(path);
    }
    const QString folder = slash == 0 ? QStringLiteral("/") : path.left(slash);
    auto found = m_folders.constFind(folder);
    if (found == m_folders.constEnd()) {
        // A failed lookup is stored too, so a folder that did not resolve is not tried again for
        // its other files.
        found = m_folders.insert(folder, resolvedPath(folder));
    }
    if (!*found) {
        return std::nullopt;
    }
    const QString &resolvedFolder = **found;
    // With "/m" resolved to "/data", "/m/a.jpg" gives "/data" + "/a.jpg"; for "/a.jpg" the folder
    // "/" already ends in a slash, so only "a.jpg" is added.
    return resolvedFolder.endsWith(QLatin1Char('/')) ? resolvedFolder + path.mid(slash + 1)
                                                     : resolvedFolder + path.mid(slash);
}

Readers::Readers(int most, std::stop_token stop)
    : m_most(std::max(most, 1))
    , m_stop(std::move(stop))
{}

Readers::~Readers()
{
    {
        const std::lock_guard guard(m_mutex);
        m_closing = true;
    }
    m_wake.notify_all();
}

void Readers::forEach(size_t count, int threads, const Task &task)
{
    if (count == 0) {
        return;
    }
    // The caller is one of the threads: 3 tasks, 8 threads and a most of 4 give 2 helpers. A count
    // of 0 would wrap around here, hence the early return.
    const size_t helpers =
        std::min({count, static_cast<size_t>(std::max(threads, 1)), static_cast<size_t>(m_most)}) - 1;
    {
        const std::lock_guard guard(m_mutex);
        while (m_helpers.size() < helpers) {
            // A new helper gets the number from before the increment below, so it sees this batch
            // as new.
            m_helpers.emplace_back(
                [this, helper = m_helpers.size(), seen = m_batch] { serve(helper, seen); });
        }
        m_task = &task;
        m_count = count;
        m_next.store(0);
        m_helpersWanted = helpers;
        m_open = true;
        ++m_batch;
    }
    m_wake.notify_all();
    work(m_own);
    std::exception_ptr failure;
    {
        // Once every task is handed out, a helper that wakes only now has nothing to join, so the
        // batch is closed to it, and only helpers inside it are waited for.
        std::unique_lock lock(m_mutex);
        m_open = false;
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_task = nullptr;
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void Readers::work(ReaderState &reader)
{
    while (!m_stop.stop_requested()) {
        const size_t index = m_next.fetch_add(1);
        if (index >= m_count) {
            return;
        }
        try {
            (*m_task)(index, reader);
        } catch (...) {
            // Only the first failure is kept, and the remaining indexes still run.
            const std::lock_guard guard(m_mutex);
            if (!m_failure) {
                m_failure = std::current_exception();
            }
        }
    }
}

void Readers::serve(size_t helper, std::uint64_t batchSeen)
{
    ReaderState reader;
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [&] { return m_closing || m_batch != batchSeen; });
        if (m_closing) {
            return;
        }
        batchSeen = m_batch;
        if (helper >= m_helpersWanted || !m_open) {
            continue;
        }
        // Counted under the same lock that checked `m_open`, so the caller cannot close the batch
        // and miss this helper.
        ++m_busy;
        lock.unlock();
        work(reader);
        lock.lock();
        if (--m_busy == 0) {
            m_done.notify_one();
        }
    }
}

int coresAvailable()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
    // `hardware_concurrency` may return 0 when the count is unknown.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool onSpinningDisc(quint64 device)
{
    if (major(device) == 0) {
        return false;
    }
    // A partition's own folder has no queue; the disc's folder, one up, has.
    const QString folder = QStringLiteral("/sys/dev/block/%1:%2/").arg(major(device)).arg(minor(device));
    for (const QString &path :
         {folder + QStringLiteral("queue/rotational"), folder + QStringLiteral("../queue/rotational")}) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            return file.read(8).trimmed() == "1";
        }
    }
    return false;
}

} // namespace DuplicateFinder
