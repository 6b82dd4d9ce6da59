#include "DuplicateFinder.h"

#include "ConversionError.h"
#include "DuplicateFinderAttributes.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QtConcurrent>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace DuplicateFinder {

namespace {

void checkStop(const std::stop_token &stop)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
}

// Work done so far against the total, reported as a fraction after every credit.
class ProgressLedger
{
public:
    ProgressLedger(const ProgressHandler &onProgress, qint64 total)
        : m_onProgress(onProgress)
        , m_total(total)
    {}

    void report() const
    {
        if (!m_onProgress) {
            return;
        }
        if (m_total < 1) {
            m_onProgress(1.0);
        } else {
            m_onProgress(std::min(static_cast<double>(m_done) / static_cast<double>(m_total), 1.0));
        }
    }

    void credit(qint64 bytes)
    {
        if (bytes <= 0) {
            return;
        }
        m_done += bytes;
        report();
    }

private:
    const ProgressHandler &m_onProgress;
    qint64 m_total;
    qint64 m_done = 0;
};

qint64 headShare(const Entry &entry)
{
    return std::min(entry.bytes, kHeadBytes);
}

// The bytes a file costs beyond its head: larger files may need a second, full read.
qint64 fullShare(const Entry &entry)
{
    return entry.bytes > kHeadBytes ? entry.bytes : 0;
}

// Lists of entries under a digest, each list in input order, the lists in order of first sight.
class DigestLists
{
public:
    void add(const QByteArray &digest, const Entry &entry)
    {
        const auto found = m_index.constFind(digest);
        if (found == m_index.constEnd()) {
            m_index.insert(digest, m_lists.size());
            m_lists.push_back({entry});
        } else {
            m_lists[static_cast<size_t>(*found)].append(entry);
        }
    }
    const std::vector<QList<Entry>> &lists() const { return m_lists; }

private:
    QHash<QByteArray, qsizetype> m_index;
    std::vector<QList<Entry>> m_lists;
};

// One digest worked out away from the loop that uses it: the digest, or none when the file could
// not be read, and the size of each chunk hashed, for the loop to credit afterwards.
struct Hashed
{
    std::optional<QByteArray> digest;
    std::vector<qint64> chunks;
};

Hashed hashed(const QString &url, std::optional<qint64> limit, const std::stop_token &stop)
{
    Hashed result;
    try {
        result.digest = digest(
            url, limit, [&result](qint64 count) { result.chunks.push_back(count); }, stop);
    } catch (const std::exception &) {
        result.digest.reset();
    }
    return result;
}

// A second thread for one call, so that two files of a list are hashed at once on two cores.
// Only the digest runs there: every credit, list and unreadable entry is still made by the
// calling thread in list order, so the result and the progress reports are the same as when the
// files are hashed one after the other. Started on first use; joined when the call ends.
class HelperHasher
{
public:
    HelperHasher() = default;
    HelperHasher(const HelperHasher &) = delete;
    HelperHasher &operator=(const HelperHasher &) = delete;

    std::future<Hashed> start(const QString &url, std::optional<qint64> limit, std::stop_token stop)
    {
        std::packaged_task<Hashed()> job([url, limit, stop] { return hashed(url, limit, stop); });
        std::future<Hashed> result = job.get_future();
        {
            const std::lock_guard guard(m_mutex);
            m_job = std::move(job);
        }
        if (!m_thread.joinable()) {
            m_thread = std::jthread([this](std::stop_token ended) { serve(ended); });
        }
        m_wake.notify_one();
        return result;
    }

private:
    void serve(std::stop_token ended)
    {
        for (;;) {
            std::packaged_task<Hashed()> job;
            {
                std::unique_lock lock(m_mutex);
                if (!m_wake.wait(lock, ended, [this] { return m_job.valid(); })) {
                    return;
                }
                job = std::move(m_job);
            }
            job();
        }
    }

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::packaged_task<Hashed()> m_job;
    // Last, so that it is joined before the members it uses go.
    std::jthread m_thread;
};

// Hashes the entries of a list in order, two at a time: each even-placed entry on the calling
// thread, with its chunks handed to `liveRead` as they are read, and the entry after it on the
// helper. `use` then takes each entry in list order, with its result; the helper's entry comes
// with its chunk sizes to credit. Stops are checked before each entry is taken.
template<typename LiveRead, typename Use>
void hashInPairs(const QList<Entry> &list, std::optional<qint64> limit, HelperHasher &helper,
                 const std::stop_token &stop, LiveRead liveRead, Use use)
{
    for (qsizetype i = 0; i < list.size(); i += 2) {
        checkStop(stop);
        const Entry &first = list.at(i);
        std::future<Hashed> second;
        if (i + 1 < list.size()) {
            second = helper.start(list.at(i + 1).url, limit, stop);
        }
        Hashed here;
        const ReadHandler onRead = liveRead(first);
        try {
            here.digest = digest(first.url, limit, onRead, stop);
        } catch (const std::exception &) {
            here.digest.reset();
        }
        use(first, here, false);
        if (second.valid()) {
            checkStop(stop);
            Hashed there = second.get();
            use(list.at(i + 1), there, true);
        }
    }
}

// Stage one: attributes, fingerprints, links, and one entry per physical file of at least a byte.
QList<Entry> survey(const QList<DuplicateCandidate> &candidates, DuplicateScan &scan,
                    const std::stop_token &stop)
{
    QList<Entry> entries;
    std::set<std::pair<quint64, quint64>> seen;
    for (int i = 0; i < candidates.size(); ++i) {
        checkStop(stop);
        const DuplicateCandidate &candidate = candidates.at(i);
        const std::optional<QString> resolved = resolvedPath(candidate.url);
        const std::optional<FileAttributes> attributes =
            resolved ? FileAttributes::read(*resolved, FileAttributes::Links::follow) : std::nullopt;
        if (!attributes || !attributes->isRegularFile ||
            ::access(QFile::encodeName(*resolved).constData(), R_OK) != 0) {
            scan.unreadableIDs.append(candidate.id);
            continue;
        }
        if (!freesSpaceWhenRemoved(candidate.url)) {
            scan.linkedIDs.insert(candidate.id);
        }
        scan.fingerprints.insert(candidate.id, FileFingerprint{attributes->bytes, attributes->modified});
        const bool isNew = seen.insert({attributes->device, attributes->inode}).second;
        if (isNew && attributes->bytes >= 1) {
            entries.append(Entry{candidate.id, *resolved, i, attributes->bytes, attributes->created});
        }
    }
    return entries;
}

// The lists of a size group whose content is identical, after a head pass and, for larger
// files whose heads match, a full pass.
std::vector<QList<Entry>> identicalLists(const QList<Entry> &sameSize, DuplicateScan &scan,
                                         ProgressLedger &ledger, HelperHasher &helper,
                                         const std::stop_token &stop)
{
    DigestLists heads;
    const auto noLiveRead = [](const Entry &) { return ReadHandler(); };
    hashInPairs(sameSize, kHeadBytes, helper, stop, noLiveRead,
                [&](const Entry &entry, const Hashed &result, bool) {
                    if (result.digest) {
                        heads.add(*result.digest, entry);
                        ledger.credit(headShare(entry));
                    } else {
                        scan.unreadableIDs.append(entry.id);
                        ledger.credit(headShare(entry) + fullShare(entry));
                    }
                });

    std::vector<QList<Entry>> identical;
    for (const QList<Entry> &list : heads.lists()) {
        if (list.size() == 1) {
            ledger.credit(fullShare(list.first()));
            continue;
        }
        if (list.first().bytes <= kHeadBytes) {
            identical.push_back(list);
            continue;
        }
        DigestLists full;
        // The bytes of the file in hand credited so far: each chunk adds what is still owed.
        qint64 credited = 0;
        const auto creditChunk = [&](const Entry &entry, qint64 count) {
            const qint64 share = std::min(count, entry.bytes - credited);
            if (share > 0) {
                credited += share;
                ledger.credit(share);
            }
        };
        const auto liveRead = [&](const Entry &entry) -> ReadHandler {
            credited = 0;
            return [&creditChunk, file = &entry](qint64 count) { creditChunk(*file, count); };
        };
        hashInPairs(list, std::nullopt, helper, stop, liveRead,
                    [&](const Entry &entry, const Hashed &result, bool fromHelper) {
                        bool readWhole = result.digest.has_value();
                        if (fromHelper) {
                            // Credited as if read here: a stop noticed before a chunk ends the
                            // digest as a failed read, as it would have ended a read in hand.
                            credited = 0;
                            for (size_t chunk = 0; chunk < result.chunks.size(); ++chunk) {
                                if (chunk > 0 && stop.stop_requested()) {
                                    readWhole = false;
                                    break;
                                }
                                creditChunk(entry, result.chunks[chunk]);
                            }
                        }
                        if (readWhole) {
                            full.add(*result.digest, entry);
                        } else {
                            scan.unreadableIDs.append(entry.id);
                        }
                        ledger.credit(entry.bytes - credited);
                    });
        for (const QList<Entry> &fullList : full.lists()) {
            if (fullList.size() >= 2) {
                identical.push_back(fullList);
            }
        }
    }
    return identical;
}

using Attempt = std::variant<DuplicateScan, std::exception_ptr>;

Attempt attemptFind(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                    std::stop_token stop)
{
    try {
        return findSync(candidates, onProgress, std::move(stop));
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

DuplicateGroup groupOf(QList<Entry> identical)
{
    std::stable_sort(identical.begin(), identical.end(), [](const Entry &a, const Entry &b) {
        if (a.created != b.created) {
            if (!a.created || !b.created) {
                return a.created.has_value();
            }
            return *a.created < *b.created;
        }
        return a.order < b.order;
    });
    DuplicateGroup group;
    group.keepID = identical.first().id;
    QList<Entry> copies = identical.mid(1);
    std::stable_sort(copies.begin(), copies.end(),
                     [](const Entry &a, const Entry &b) { return a.order < b.order; });
    for (const Entry &copy : copies) {
        group.copyIDs.append(copy.id);
    }
    return group;
}

DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop)
{
    DuplicateScan scan;
    const QList<Entry> entries = survey(candidates, scan, stop);

    std::map<qint64, QList<Entry>> bySize;
    for (const Entry &entry : entries) {
        bySize[entry.bytes].append(entry);
    }
    qint64 total = 0;
    for (auto it = bySize.begin(); it != bySize.end();) {
        if (it->second.size() < 2) {
            it = bySize.erase(it);
            continue;
        }
        for (const Entry &entry : it->second) {
            total += headShare(entry) + fullShare(entry);
        }
        ++it;
    }
    ProgressLedger ledger(onProgress, total);
    if (onProgress) {
        onProgress(0.0);
    }

    std::vector<std::pair<int, DuplicateGroup>> ordered;
    HelperHasher helper;
    for (const auto &sizeGroup : bySize) {
        for (const QList<Entry> &identical : identicalLists(sizeGroup.second, scan, ledger, helper, stop)) {
            const DuplicateGroup group = groupOf(identical);
            const auto kept = std::find_if(identical.cbegin(), identical.cend(),
                                           [&](const Entry &entry) { return entry.id == group.keepID; });
            ordered.emplace_back(kept->order, group);
        }
    }
    // A stop noticed inside the last digest ends that digest as a failed read; without this check
    // the call would return that file as unreadable instead of stopping.
    checkStop(stop);

    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[order, group] : ordered) {
        scan.groups.append(group);
    }
    if (onProgress) {
        onProgress(1.0);
    }
    return scan;
}

QCoro::Task<DuplicateScan> find(QList<DuplicateCandidate> candidates, ProgressHandler onProgress,
                                std::stop_token stop)
{
    checkStop(stop);
    const Attempt attempt =
        co_await QtConcurrent::run(&attemptFind, std::move(candidates), std::move(onProgress), stop);
    if (const auto *failure = std::get_if<std::exception_ptr>(&attempt)) {
        std::rethrow_exception(*failure);
    }
    co_return std::get<DuplicateScan>(attempt);
}

} // namespace DuplicateFinder
