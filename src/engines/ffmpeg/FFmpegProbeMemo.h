#pragma once

#include "FFmpegProbe.h"

#include <QHash>
#include <QString>
#include <mutex>
#include <optional>
#include <sys/types.h>

// What ffprobe said about the files probed last, kept while each file stays exactly as it was.
// Starting ffprobe costs about a quarter of a second whatever the file (most of it loading
// ffmpeg's libraries), so a video probed ahead of its turn, while the one before it converts or
// when its task opens, starts converting at once. Shared by every copy of a converter; any thread.
class FFmpegProbeMemo
{
public:
    // Who a file is and what it holds, as far as the file system tells: any write, rename or
    // replacement changes one of these.
    struct Stamp
    {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;

        friend bool operator==(const Stamp &, const Stamp &) = default;
    };

    // The stamp of the file at `path`, following links; none when it cannot be read.
    static std::optional<Stamp> stampOf(const QString &path);

    // What was kept for `path` under exactly this stamp.
    std::optional<FFmpegProbe::Result> find(const QString &path, const Stamp &stamp) const;
    // Keeps a result; the oldest entries go once there are more than a run needs ahead.
    void keep(const QString &path, const Stamp &stamp, const FFmpegProbe::Result &result);

private:
    static constexpr qsizetype kMostEntries = 64;

    struct Entry
    {
        Stamp stamp;
        FFmpegProbe::Result result;
        quint64 order = 0;
    };

    mutable std::mutex m_lock;
    QHash<QString, Entry> m_entries;
    quint64 m_nextOrder = 0;
};
