#include "DuplicateFinder.h"

#include "ConversionError.h"
#include "DuplicateFinderAttributes.h"
#include "DuplicateFinderDigest.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QtConcurrent>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <span>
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

// One digest the check needs: the head of an entry, or the whole of an entry whose head
// matched another's. Jobs are made and read by the thread running the check; the scheduler's
// lock hands them between it and the helper thread.
struct DigestJob
{
    enum class State
    {
        waiting,
        running,
        done
    };

    const Entry *entry = nullptr;
    // The head job of the same entry, for a whole-file job: the hashing carries on from the
    // state it kept after the head instead of reading the head again.
    DigestJob *head = nullptr;

    State state = State::waiting;
    // The digest, or none when the file could not be read.
    std::optional<QByteArray> digest;
    // A head job of a file larger than the head: the SHA-256 state after exactly the head.
    DigestContext stateAfterHead{nullptr, &EVP_MD_CTX_free};
    // A whole-file job hashed ahead of need (by either thread): the size of each chunk hashed,
    // credited when the check takes the job.
    std::vector<qint64> chunks;
};

// A reusable chunk buffer, one per thread that hashes: left unfilled, since every byte used is
// read into it first.
class ChunkBuffer
{
public:
    std::span<unsigned char> get()
    {
        if (!m_bytes) {
            m_bytes.reset(new unsigned char[static_cast<size_t>(kHeadBytes)]);
        }
        return {m_bytes.get(), static_cast<size_t>(kHeadBytes)};
    }

private:
    std::unique_ptr<unsigned char[]> m_bytes;
};

void run(DigestJob &job, ChunkBuffer &buffer, const ReadHandler &onRead, const std::stop_token &stop)
{
    try {
        if (!job.head) {
            const DigestContext context = newDigestContext();
            const qint64 fed = feed(job.entry->url, context.get(), 0, kHeadBytes, buffer.get(), onRead, stop);
            if (job.entry->bytes > kHeadBytes && fed == kHeadBytes) {
                job.stateAfterHead = copiedDigestContext(context.get());
            }
            job.digest = finished(context.get());
            return;
        }
        // The head's state, when it was kept, stands for the first chunk of the whole read.
        DigestContext context{nullptr, &EVP_MD_CTX_free};
        qint64 offset = 0;
        if (job.head->stateAfterHead) {
            context = std::move(job.head->stateAfterHead);
            offset = kHeadBytes;
            if (stop.stop_requested()) {
                throw Cancelled();
            }
            if (onRead) {
                onRead(kHeadBytes);
            }
        } else {
            context = newDigestContext();
        }
        feed(job.entry->url, context.get(), offset, std::nullopt, buffer.get(), onRead, stop);
        job.digest = finished(context.get());
    } catch (const std::exception &) {
        job.digest.reset();
    }
}

// Shares the digests of one check between the thread running it and one helper thread, so two
// files are hashed at once on two cores. The helper takes queued jobs in order, ahead of need;
// the running thread takes each job it needs next itself unless the helper already has it. Every
// credit, list and unreadable entry is still made by the running thread in the check's own
// order, so the result and the progress reports are those of hashing one file after another.
// The jobs must outlive the scheduler, which joins its helper when it goes.
class DigestScheduler
{
public:
    explicit DigestScheduler(std::stop_token stop)
        : m_stop(std::move(stop))
    {}
    DigestScheduler(const DigestScheduler &) = delete;
    DigestScheduler &operator=(const DigestScheduler &) = delete;

    // Queues jobs the check needs after every job already queued.
    void queueLater(const std::vector<DigestJob *> &jobs) { queue(jobs, false); }

    // Queues jobs the check needs before every job already queued.
    void queueNext(const std::vector<DigestJob *> &jobs) { queue(jobs, true); }

    // Makes sure `job` is done: runs it here with `onRead` following its chunks when nobody has
    // taken it yet, and gives true. When the helper has it, this thread hashes other queued jobs
    // ahead of need meanwhile, and waits only when there are none.
    bool complete(DigestJob &job, const ReadHandler &onRead)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (job.state == DigestJob::State::done) {
                return false;
            }
            DigestJob *next = &job;
            if (job.state == DigestJob::State::running) {
                next = nextWaiting();
                if (!next) {
                    m_finished.wait(lock, [&job] { return job.state == DigestJob::State::done; });
                    return false;
                }
            }
            next->state = DigestJob::State::running;
            lock.unlock();
            run(*next, m_buffer, next == &job ? onRead : recorder(next), m_stop);
            lock.lock();
            next->state = DigestJob::State::done;
            m_finished.notify_all();
            if (next == &job) {
                return true;
            }
        }
    }

private:
    void queue(const std::vector<DigestJob *> &jobs, bool first)
    {
        if (jobs.empty()) {
            return;
        }
        {
            const std::lock_guard guard(m_mutex);
            if (first) {
                m_pending.insert(m_pending.begin(), jobs.begin(), jobs.end());
            } else {
                m_pending.insert(m_pending.end(), jobs.begin(), jobs.end());
            }
        }
        if (!m_helper.joinable()) {
            m_helper = std::jthread([this](std::stop_token ended) { serve(ended); });
        }
        m_queued.notify_one();
    }

    // The first queued job nobody has taken, or none. Called with the lock held.
    DigestJob *nextWaiting()
    {
        while (!m_pending.empty() && m_pending.front()->state != DigestJob::State::waiting) {
            m_pending.pop_front();
        }
        if (m_pending.empty()) {
            return nullptr;
        }
        DigestJob *job = m_pending.front();
        m_pending.pop_front();
        return job;
    }

    // Keeps the chunk sizes of a whole-file job hashed ahead of need, for crediting later.
    static ReadHandler recorder(DigestJob *job)
    {
        if (!job->head) {
            return {};
        }
        return [job](qint64 count) { job->chunks.push_back(count); };
    }

    void serve(std::stop_token ended)
    {
        ChunkBuffer buffer;
        std::unique_lock lock(m_mutex);
        for (;;) {
            DigestJob *job = nullptr;
            m_queued.wait(lock, ended, [this, &job] { return (job = nextWaiting()) != nullptr; });
            if (!job || ended.stop_requested()) {
                if (job) {
                    m_pending.push_front(job);
                }
                return;
            }
            job->state = DigestJob::State::running;
            lock.unlock();
            run(*job, buffer, recorder(job), m_stop);
            lock.lock();
            job->state = DigestJob::State::done;
            m_finished.notify_all();
        }
    }

    const std::stop_token m_stop;
    ChunkBuffer m_buffer;
    std::mutex m_mutex;
    std::condition_variable_any m_queued;
    std::condition_variable m_finished;
    std::deque<DigestJob *> m_pending;
    // Last, so that it is joined before the members it uses go.
    std::jthread m_helper;
};

// Resolves listed paths with one call per file: the folders above a file are resolved once
// each, and only a file that is itself a symbolic link is resolved in full.
class PathResolver
{
public:
    // `listed` holds the attributes of `path` itself, its last link not followed.
    std::optional<QString> resolve(const QString &path, const FileAttributes &listed)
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
            found = m_folders.insert(folder, resolvedPath(folder));
        }
        if (!*found) {
            return std::nullopt;
        }
        const QString &resolvedFolder = **found;
        return resolvedFolder.endsWith(QLatin1Char('/')) ? resolvedFolder + path.mid(slash + 1)
                                                         : resolvedFolder + path.mid(slash);
    }

private:
    QHash<QString, std::optional<QString>> m_folders;
};

// Stage one: attributes, fingerprints, links, and one entry per physical file of at least a byte.
QList<Entry> survey(const QList<DuplicateCandidate> &candidates, DuplicateScan &scan,
                    const std::stop_token &stop)
{
    QList<Entry> entries;
    std::set<std::pair<quint64, quint64>> seen;
    PathResolver resolver;
    for (int i = 0; i < candidates.size(); ++i) {
        checkStop(stop);
        const DuplicateCandidate &candidate = candidates.at(i);
        // The item as listed, its last link kept: a file that is no link needs no second look.
        const std::optional<FileAttributes> listed =
            FileAttributes::read(candidate.url, FileAttributes::Links::keep);
        const std::optional<QString> resolved =
            listed ? resolver.resolve(candidate.url, *listed) : resolvedPath(candidate.url);
        std::optional<FileAttributes> attributes;
        if (resolved) {
            attributes = listed && !listed->isSymbolicLink
                             ? listed
                             : FileAttributes::read(*resolved, FileAttributes::Links::follow);
        }
        if (!attributes || !attributes->isRegularFile ||
            ::access(QFile::encodeName(*resolved).constData(), R_OK) != 0) {
            scan.unreadableIDs.append(candidate.id);
            continue;
        }
        if (!freesSpaceWhenRemoved(listed)) {
            scan.linkedIDs.insert(candidate.id);
        }
        scan.fingerprints.insert(candidate.id, fingerprintOf(*attributes));
        const bool isNew = seen.insert({attributes->device, attributes->inode}).second;
        if (isNew && attributes->bytes >= 1) {
            entries.append(Entry{candidate.id, *resolved, i, attributes->bytes, attributes->created});
        }
    }
    return entries;
}

// The lists of a size group whose content is identical, after a head pass and, for larger
// files whose heads match, a full pass. `heads` holds the group's head jobs, already queued, in
// the group's order; `jobs` keeps the whole-file jobs alive as long as the scheduler.
std::vector<QList<Entry>> identicalLists(std::span<DigestJob> heads, std::deque<DigestJob> &jobs,
                                         DuplicateScan &scan, ProgressLedger &ledger,
                                         DigestScheduler &scheduler, const std::stop_token &stop)
{
    DigestLists headLists;
    QHash<QUuid, DigestJob *> headOf;
    for (DigestJob &job : heads) {
        checkStop(stop);
        scheduler.complete(job, {});
        const Entry &entry = *job.entry;
        if (job.digest) {
            headLists.add(*job.digest, entry);
            headOf.insert(entry.id, &job);
            ledger.credit(headShare(entry));
        } else {
            scan.unreadableIDs.append(entry.id);
            ledger.credit(headShare(entry) + fullShare(entry));
        }
    }

    std::vector<QList<Entry>> identical;
    for (const QList<Entry> &list : headLists.lists()) {
        if (list.size() == 1) {
            headOf.value(list.first().id)->stateAfterHead.reset();
            ledger.credit(fullShare(list.first()));
            continue;
        }
        if (list.first().bytes <= kHeadBytes) {
            identical.push_back(list);
            continue;
        }
        std::vector<DigestJob *> wholes;
        for (const Entry &entry : list) {
            DigestJob &whole = jobs.emplace_back();
            DigestJob *head = headOf.value(entry.id);
            whole.entry = head->entry;
            whole.head = head;
            wholes.push_back(&whole);
        }
        scheduler.queueNext(wholes);

        DigestLists full;
        for (DigestJob *whole : wholes) {
            checkStop(stop);
            const Entry &entry = *whole->entry;
            // The bytes of the file credited so far: each chunk adds what is still owed.
            qint64 credited = 0;
            const auto creditChunk = [&](qint64 count) {
                const qint64 share = std::min(count, entry.bytes - credited);
                if (share > 0) {
                    credited += share;
                    ledger.credit(share);
                }
            };
            bool readWhole = true;
            if (!scheduler.complete(*whole, creditChunk)) {
                // Credited as if read here: a stop noticed before a chunk ends the digest as a
                // failed read, as it would have ended a read in hand.
                for (size_t chunk = 0; chunk < whole->chunks.size(); ++chunk) {
                    if (chunk > 0 && stop.stop_requested()) {
                        readWhole = false;
                        break;
                    }
                    creditChunk(whole->chunks[chunk]);
                }
            }
            if (readWhole && whole->digest) {
                full.add(*whole->digest, entry);
            } else {
                scan.unreadableIDs.append(entry.id);
            }
            ledger.credit(entry.bytes - credited);
        }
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

    // Every head job is queued at once, size group after size group, so the helper can run
    // ahead. The jobs, and the entries they point at, outlive the scheduler.
    std::vector<DigestJob> heads;
    heads.reserve(static_cast<size_t>(entries.size()));
    std::vector<std::span<DigestJob>> headsBySize;
    for (const auto &sizeGroup : bySize) {
        const size_t first = heads.size();
        for (const Entry &entry : sizeGroup.second) {
            heads.emplace_back().entry = &entry;
        }
        headsBySize.emplace_back(heads.data() + first, heads.size() - first);
    }
    std::deque<DigestJob> wholes;

    std::vector<std::pair<int, DuplicateGroup>> ordered;
    {
        DigestScheduler scheduler(stop);
        std::vector<DigestJob *> queued;
        for (DigestJob &job : heads) {
            queued.push_back(&job);
        }
        scheduler.queueLater(queued);
        for (const std::span<DigestJob> sizeHeads : headsBySize) {
            for (const QList<Entry> &identical :
                 identicalLists(sizeHeads, wholes, scan, ledger, scheduler, stop)) {
                const DuplicateGroup group = groupOf(identical);
                const auto kept = std::find_if(identical.cbegin(), identical.cend(),
                                               [&](const Entry &entry) { return entry.id == group.keepID; });
                ordered.emplace_back(kept->order, group);
            }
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
