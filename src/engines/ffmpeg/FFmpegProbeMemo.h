#pragma once

#include "FFmpegProbe.h"

#include <QHash>
#include <QString>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <sys/types.h>

// What ffprobe said about the files probed last, kept while each file stays exactly as it was.
// Starting ffprobe costs about a quarter of a second whatever the file (most of it loading
// ffmpeg's libraries), so a video probed ahead of its turn, while the one before it converts or
// when its task opens, starts converting at once. A file being probed under one stamp is probed
// once: whoever asks meanwhile waits for that answer. Shared by every copy of a converter; any
// thread.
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

    // Whether a caller that waited for another's probe, and found no answer after it (that probe
    // failed or was stopped), probes the file itself.
    enum class AfterWaiting
    {
        probe,
        giveUp,
    };

    // What was kept for `path` under exactly this stamp. While another thread probes the file
    // under this stamp, first waits for it to keep its answer or give up (or for `stop`). Without
    // an answer, the caller may be the one probing it now (`*claimed`), and must then `release`
    // the file once it has kept its answer or failed.
    std::optional<FFmpegProbe::Result> findOrClaim(const QString &path, const Stamp &stamp,
                                                   std::stop_token stop, AfterWaiting afterWaiting,
                                                   bool *claimed);
    // Keeps a result; the oldest entries go once there are more than a run needs ahead.
    void keep(const QString &path, const Stamp &stamp, const FFmpegProbe::Result &result);
    // Ends a claim, kept or not, and wakes whoever waits for it.
    void release(const QString &path, const Stamp &stamp);

private:
    static constexpr qsizetype kMostEntries = 64;

    struct Entry
    {
        Stamp stamp;
        FFmpegProbe::Result result;
        quint64 order = 0;
    };

    std::mutex m_lock;
    std::condition_variable_any m_released;
    QHash<QString, Entry> m_entries;
    // The files being probed now, by the stamp each was probed under.
    QHash<QString, Stamp> m_probing;
    quint64 m_nextOrder = 0;
};
