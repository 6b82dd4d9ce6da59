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

std::optional<FFmpegProbe::Result> FFmpegProbeMemo::find(const QString &path, const Stamp &stamp) const
{
    const std::lock_guard guard(m_lock);
    const auto found = m_entries.constFind(path);
    if (found == m_entries.cend() || !(found->stamp == stamp)) {
        return std::nullopt;
    }
    return found->result;
}

void FFmpegProbeMemo::keep(const QString &path, const Stamp &stamp, const FFmpegProbe::Result &result)
{
    const std::lock_guard guard(m_lock);
    m_entries.insert(path, Entry{stamp, result, m_nextOrder++});
    if (m_entries.size() <= kMostEntries) {
        return;
    }
    auto oldest = m_entries.begin();
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->order < oldest->order) {
            oldest = entry;
        }
    }
    m_entries.erase(oldest);
}
