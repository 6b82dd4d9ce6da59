/*
 * Remembers probe results by path, each good only while the file's stamp still matches, and lets
 * one thread probe a file while others wait for it. A caller takes a stamp, asks findOrClaim and,
 * when handed the claim, probes the file, calls keep on success and then release. That order
 * matters, since release wakes the waiters and they look in the entries at once. One mutex guards
 * the entries, the claims and the order counter.
 */
#include "FFmpegProbeMemo.h"

#include <QFile>
#include <sys/stat.h>

std::optional<FFmpegProbeMemo::Stamp> FFmpegProbeMemo::stampOf(const QString &path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    constexpr qint64 kNs = 1000000000;
    return Stamp{status.st_dev, status.st_ino, qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec) * kNs + status.st_mtim.tv_nsec,
                 qint64(status.st_ctim.tv_sec) * kNs + status.st_ctim.tv_nsec};
}

std::optional<FFmpegProbe::Result> FFmpegProbeMemo::findOrClaim(const QString &path, const Stamp &stamp,
                                                                std::stop_token stop,
                                                                AfterWaiting afterWaiting, bool *claimed)
{
    *claimed = false;
    std::unique_lock guard(m_lock);
    // A claim under another stamp does not block, because its answer would not fit the file as it
    // is now.
    const auto free = [&] {
        const auto probing = m_probing.constFind(path);
        return probing == m_probing.cend() || !(*probing == stamp);
    };
    const bool waited = !free();
    // The wait returns the predicate's value, so false means a stop came while the claim was still
    // held.
    if (waited && !m_released.wait(guard, stop, free)) {
        return std::nullopt;
    }
    const auto found = m_entries.constFind(path);
    if (found != m_entries.cend() && found->stamp == stamp) {
        return found->result;
    }
    if (waited && afterWaiting == AfterWaiting::giveUp) {
        return std::nullopt;
    }
    // A probe of an older stamp may still run; this one is for the file as it is now.
    m_probing.insert(path, stamp);
    *claimed = true;
    return std::nullopt;
}

void FFmpegProbeMemo::keep(const QString &path, const Stamp &stamp, const FFmpegProbe::Result &result)
{
    const std::lock_guard guard(m_lock);
    m_entries.insert(path, Entry{stamp, result, m_nextOrder++});
    if (m_entries.size() <= kMostEntries) {
        return;
    }
    // Insertion adds at most one entry, so dropping the one with the lowest order restores the
    // limit. Keeping a path again gives it a fresh order.
    auto oldest = m_entries.begin();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->order < oldest->order) {
            oldest = entry;
        }
    }
    m_entries.erase(oldest);
}

void FFmpegProbeMemo::release(const QString &path, const Stamp &stamp)
{
    {
        const std::lock_guard guard(m_lock);
        const auto probing = m_probing.constFind(path);
        // A claim under a newer stamp may have replaced this one, and it belongs to another
        // caller, so it stays.
        if (probing != m_probing.cend() && *probing == stamp) {
            m_probing.erase(probing);
        }
    }
    m_released.notify_all();
}
