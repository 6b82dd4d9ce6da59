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

// The bytes a file costs for its comparison with the first file of the set it may join. Every file
// of a shared size is counted for one, so that the total is known before anything is read; a file
// that turns out to need none is credited its share once that is clear.
qint64 compareShare(const Entry &entry)
{
    return entry.bytes;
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

// One read the check needs: the head of an entry, the whole of an entry whose head matched
// another's, or the byte comparison of an entry with the first file of a class it may join. Jobs
// are made and read by the thread running the check; the scheduler's lock hands them between it
// and the helper thread.
struct ReadJob
{
    enum class Kind
    {
        head,
        whole,
        compare
    };
    enum class State
    {
        waiting,
        running,
        done
    };

    Kind kind = Kind::head;
    const Entry *entry = nullptr;
    // The head job of the same entry, for a whole-file job: the hashing carries on from the state
    // it kept after the head instead of reading the head again.
    ReadJob *head = nullptr;
    // A comparison: the file compared with, and the fingerprints from the survey that both files
    // must still have while their bytes are read.
    const Entry *reference = nullptr;
    FileFingerprint entryPrint;
    FileFingerprint referencePrint;

    State state = State::waiting;
    // The digest, or none when the file could not be read.
    std::optional<QByteArray> digest;
    // A head job of a file larger than the head: the hash state after exactly the head.
    std::unique_ptr<ContentHash> stateAfterHead;
    Comparison comparison;
    // A whole-file job or comparison whose progress is not taken as it runs (read ahead by
    // either thread): the size of each chunk, credited when the check takes the job.
    std::vector<qint64> chunks;
};

// Two reusable chunk buffers, one set per thread that reads: left unfilled, since every byte used
// is read into them first. A comparison needs both, hashing only the first.
class ChunkBuffers
{
public:
    std::span<unsigned char> first() { return get(m_first); }
    std::span<unsigned char> second() { return get(m_second); }

private:
    static std::span<unsigned char> get(ChunkBuffer &bytes)
    {
        if (!bytes) {
            bytes = newChunkBuffer(static_cast<size_t>(kHeadBytes));
        }
        return {bytes.get(), static_cast<size_t>(kHeadBytes)};
    }

    ChunkBuffer m_first;
    ChunkBuffer m_second;
};

void run(ReadJob &job, ChunkBuffers &buffers, const ContentHashMaker &newHash, const ReadHandler &onRead,
         const std::stop_token &stop)
{
    try {
        switch (job.kind) {
        case ReadJob::Kind::head: {
            const std::unique_ptr<ContentHash> hash = newHash();
            const qint64 fed = feed(job.entry->url, *hash, 0, kHeadBytes, buffers.first(), onRead, stop);
            if (job.entry->bytes > kHeadBytes && fed == kHeadBytes) {
                job.stateAfterHead = hash->copy();
            }
            job.digest = hash->value();
            return;
        }
        case ReadJob::Kind::whole: {
            // The head's state, when it was kept, stands for the first chunk of the whole read.
            std::unique_ptr<ContentHash> hash;
            qint64 offset = 0;
            if (job.head->stateAfterHead) {
                hash = std::move(job.head->stateAfterHead);
                offset = kHeadBytes;
                if (stop.stop_requested()) {
                    throw Cancelled();
                }
                if (onRead) {
                    onRead(kHeadBytes);
                }
            } else {
                hash = newHash();
            }
            feed(job.entry->url, *hash, offset, std::nullopt, buffers.first(), onRead, stop);
            job.digest = hash->value();
            return;
        }
        case ReadJob::Kind::compare:
            job.comparison = compareBytes(*job.entry, job.entryPrint, *job.reference, job.referencePrint,
                                          buffers.first(), buffers.second(), onRead, stop);
            return;
        }
    } catch (const std::exception &) {
        // A stop noticed inside a read ends it as a failed read of the entry; the check throws
        // Cancelled at its next look at the stop.
        job.digest.reset();
        job.comparison = Comparison{false, true, false};
    }
}

// Shares the reads of one check between the thread running it and one helper thread, so two
// files are read at once on two cores. The helper takes queued jobs in order, ahead of need;
// the running thread takes each job it needs next itself unless the helper already has it. Every
// credit, class and unreadable entry is still made by the running thread in the check's own
// order, so the result does not depend on which thread read what.
// The jobs must outlive the scheduler, which joins its helper when it goes.
class ReadScheduler
{
public:
    ReadScheduler(ContentHashMaker newHash, std::stop_token stop)
        : m_newHash(std::move(newHash))
        , m_stop(std::move(stop))
    {}
    ReadScheduler(const ReadScheduler &) = delete;
    ReadScheduler &operator=(const ReadScheduler &) = delete;

    // Queues jobs the check needs after every job already queued.
    void queueLater(const std::vector<ReadJob *> &jobs) { queue(jobs, false); }

    // Queues jobs the check needs before every job already queued.
    void queueNext(const std::vector<ReadJob *> &jobs) { queue(jobs, true); }

    // Makes sure `job` is done: runs it here with `onRead` following its chunks when nobody has
    // taken it yet, and gives true. When the helper has it, this thread reads other queued jobs
    // ahead of need meanwhile, and waits only when there are none; the helper records the chunks
    // of a whole-file job or a comparison in the job.
    bool complete(ReadJob &job, const ReadHandler &onRead)
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            if (job.state == ReadJob::State::done) {
                return false;
            }
            ReadJob *next = &job;
            if (job.state == ReadJob::State::running) {
                next = nextWaiting();
                if (!next) {
                    m_finished.wait(lock, [&job] { return job.state == ReadJob::State::done; });
                    return false;
                }
            }
            next->state = ReadJob::State::running;
            lock.unlock();
            run(*next, m_buffers, m_newHash, next == &job ? onRead : recorder(next), m_stop);
            lock.lock();
            next->state = ReadJob::State::done;
            m_finished.notify_all();
            if (next == &job) {
                return true;
            }
        }
    }

    // Keeps the chunk sizes of a whole-file job or a comparison in the job, for crediting later.
    static ReadHandler recorder(ReadJob *job)
    {
        if (job->kind == ReadJob::Kind::head) {
            return {};
        }
        return [job](qint64 count) { job->chunks.push_back(count); };
    }

private:
    void queue(const std::vector<ReadJob *> &jobs, bool first)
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
    ReadJob *nextWaiting()
    {
        while (!m_pending.empty() && m_pending.front()->state != ReadJob::State::waiting) {
            m_pending.pop_front();
        }
        if (m_pending.empty()) {
            return nullptr;
        }
        ReadJob *job = m_pending.front();
        m_pending.pop_front();
        return job;
    }

    void serve(std::stop_token ended)
    {
        ChunkBuffers buffers;
        std::unique_lock lock(m_mutex);
        for (;;) {
            ReadJob *job = nullptr;
            m_queued.wait(lock, ended, [this, &job] { return (job = nextWaiting()) != nullptr; });
            if (!job || ended.stop_requested()) {
                if (job) {
                    m_pending.push_front(job);
                }
                return;
            }
            job->state = ReadJob::State::running;
            lock.unlock();
            run(*job, buffers, m_newHash, recorder(job), m_stop);
            lock.lock();
            job->state = ReadJob::State::done;
            m_finished.notify_all();
        }
    }

    const ContentHashMaker m_newHash;
    const std::stop_token m_stop;
    ChunkBuffers m_buffers;
    std::mutex m_mutex;
    std::condition_variable_any m_queued;
    std::condition_variable m_finished;
    std::deque<ReadJob *> m_pending;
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

// One entry's share of the work, credited as it is done: crediting stops at the share, and
// whatever is still owed when the entry is settled is credited then, so every share is credited
// exactly once whichever way the entry's reads go.
class EntryCredit
{
public:
    EntryCredit(ProgressLedger &ledger, qint64 owed)
        : m_ledger(ledger)
        , m_owed(owed)
    {}

    void credit(qint64 bytes)
    {
        const qint64 share = std::min(bytes, m_owed);
        if (share > 0) {
            m_owed -= share;
            m_ledger.credit(share);
        }
    }

    void settle() { credit(m_owed); }

private:
    ProgressLedger &m_ledger;
    qint64 m_owed;
};

// Credits chunks read ahead as if they had been read here: a stop noticed before a chunk ends the
// read as a failed read, as it would have ended a read in hand. False when it did.
bool creditRead(const std::vector<qint64> &chunks, const ReadHandler &creditChunk, const std::stop_token &stop)
{
    for (size_t chunk = 0; chunk < chunks.size(); ++chunk) {
        if (chunk > 0 && stop.stop_requested()) {
            return false;
        }
        creditChunk(chunks[chunk]);
    }
    return true;
}

// The check of one size group. A head pass hashes every file's first MiB; larger files whose
// heads match are hashed in full; a file whose digest matches another's then joins that file's
// class only once its bytes compared equal with the class's first file (the first in list
// order), so a class of N files costs N - 1 comparisons and files whose digests differ are never
// compared. A file equal to no class's first file starts a class of its own, so even files whose
// digests collide end up only among files of equal bytes.
class SizeGroupCheck
{
public:
    SizeGroupCheck(DuplicateScan &scan, ProgressLedger &ledger, ReadScheduler &scheduler,
                   std::deque<ReadJob> &jobs, const std::stop_token &stop)
        : m_scan(scan)
        , m_ledger(ledger)
        , m_scheduler(scheduler)
        , m_jobs(jobs)
        , m_stop(stop)
    {}

    // The lists of byte-identical entries of the group. `heads` holds the group's head jobs,
    // already queued, in the group's order.
    std::vector<QList<Entry>> identicalLists(std::span<ReadJob> heads)
    {
        QHash<QByteArray, Classes> small;
        DigestLists headLists;
        QHash<QUuid, ReadJob *> headOf;
        for (ReadJob &job : heads) {
            checkStop(m_stop);
            m_scheduler.complete(job, {});
            const Entry &entry = *job.entry;
            if (!job.digest) {
                m_scan.unreadableIDs.append(entry.id);
                m_ledger.credit(headShare(entry) + fullShare(entry) + compareShare(entry));
            } else if (entry.bytes <= kHeadBytes) {
                // The head is the whole file.
                EntryCredit credit(m_ledger, headShare(entry) + compareShare(entry));
                admit(entry, small[*job.digest], credit, [] { return true; });
            } else {
                headLists.add(*job.digest, entry);
                headOf.insert(entry.id, &job);
                m_ledger.credit(headShare(entry));
            }
        }

        std::vector<QList<Entry>> identical;
        collect(small, identical);
        for (const QList<Entry> &list : headLists.lists()) {
            if (list.size() == 1) {
                headOf.value(list.first().id)->stateAfterHead.reset();
                m_ledger.credit(fullShare(list.first()) + compareShare(list.first()));
                continue;
            }
            collect(wholePass(list, headOf), identical);
        }
        return identical;
    }

private:
    // Files of equal bytes, each class in list order; pointers into the check's entries.
    using Classes = std::vector<std::vector<const Entry *>>;

    static void collect(const QHash<QByteArray, Classes> &byDigest, std::vector<QList<Entry>> &identical)
    {
        for (const Classes &classes : byDigest) {
            for (const std::vector<const Entry *> &members : classes) {
                if (members.size() >= 2) {
                    QList<Entry> list;
                    for (const Entry *member : members) {
                        list.append(*member);
                    }
                    identical.push_back(list);
                }
            }
        }
    }

    // Hashes the entries of one head list (larger than the head, heads equal) in full and admits
    // each into the classes under its digest.
    QHash<QByteArray, Classes> wholePass(const QList<Entry> &list, const QHash<QUuid, ReadJob *> &headOf)
    {
        std::vector<ReadJob *> wholes;
        for (const Entry &entry : list) {
            ReadJob &whole = m_jobs.emplace_back();
            ReadJob *head = headOf.value(entry.id);
            whole.kind = ReadJob::Kind::whole;
            whole.entry = head->entry;
            whole.head = head;
            wholes.push_back(&whole);
        }
        m_scheduler.queueNext(wholes);

        QHash<QByteArray, Classes> byDigest;
        for (ReadJob *whole : wholes) {
            checkStop(m_stop);
            const Entry &entry = *whole->entry;
            EntryCredit credit(m_ledger, fullShare(entry) + compareShare(entry));
            // The hash's chunks, each for the bytes of the file it read; the last also carries the
            // comparison that a file starting a class does not need.
            qint64 hashed = 0;
            const ReadHandler creditHash = [&](qint64 count) {
                const qint64 share = std::min(count, entry.bytes - hashed);
                if (share > 0) {
                    hashed += share;
                    credit.credit(hashed == entry.bytes ? share + compareShare(entry) : share);
                }
            };
            // Before any file of the list has a digest, this one can only start a class, so its
            // progress is credited as it is read. Any later one may still turn out a copy, whose
            // progress is that of its comparison, so its chunks are only recorded meanwhile.
            const bool first = byDigest.isEmpty();
            bool readWhole = true;
            if (!m_scheduler.complete(*whole, first ? creditHash : ReadScheduler::recorder(whole)) && first) {
                readWhole = creditRead(whole->chunks, creditHash, m_stop);
            }
            if (!readWhole || !whole->digest) {
                m_scan.unreadableIDs.append(entry.id);
                credit.settle();
                continue;
            }
            admit(entry, byDigest[*whole->digest], credit,
                  [&] { return first || creditRead(whole->chunks, creditHash, m_stop); });
        }
        return byDigest;
    }

    // Admits `entry` into the first of `classes` (the classes under its digest) whose first file
    // has the same bytes, comparing with each class's first file in turn. A first file that
    // cannot be read or has changed leaves its class (as unreadable) and the next file of the
    // class stands in for it. When no class takes the entry, it starts one if `creditOwnRead`
    // (which credits the entry's own reads, when they were only recorded) agrees that its read
    // was whole. Settles the entry's credit.
    void admit(const Entry &entry, Classes &classes, EntryCredit &credit, const std::function<bool()> &creditOwnRead)
    {
        const ReadHandler creditComparison = [&credit](qint64 count) { credit.credit(2 * count); };
        for (size_t index = 0; index < classes.size();) {
            std::vector<const Entry *> &members = classes[index];
            ReadJob &job = m_jobs.emplace_back();
            job.kind = ReadJob::Kind::compare;
            job.entry = &entry;
            job.reference = members.front();
            job.entryPrint = m_scan.fingerprints.value(entry.id);
            job.referencePrint = m_scan.fingerprints.value(members.front()->id);
            m_scheduler.queueNext({&job});
            bool readWhole = true;
            if (!m_scheduler.complete(job, creditComparison)) {
                readWhole = creditRead(job.chunks, creditComparison, m_stop);
            }
            const Comparison &result = job.comparison;
            if (result.referenceFailed) {
                m_scan.unreadableIDs.append(members.front()->id);
                members.erase(members.begin());
                if (members.empty()) {
                    classes.erase(classes.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
            if (result.fileFailed || !readWhole) {
                m_scan.unreadableIDs.append(entry.id);
                credit.settle();
                return;
            }
            if (result.equal) {
                members.push_back(&entry);
                credit.settle();
                return;
            }
            if (!result.referenceFailed) {
                ++index;
            }
        }
        if (creditOwnRead()) {
            classes.push_back({&entry});
        } else {
            m_scan.unreadableIDs.append(entry.id);
        }
        credit.settle();
    }

    DuplicateScan &m_scan;
    ProgressLedger &m_ledger;
    ReadScheduler &m_scheduler;
    std::deque<ReadJob> &m_jobs;
    const std::stop_token &m_stop;
};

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
    return findSync(candidates, onProgress, std::move(stop), &newXXH3Hash);
}

DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop, const ContentHashMaker &newHash)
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
            total += headShare(entry) + fullShare(entry) + compareShare(entry);
        }
        ++it;
    }
    ProgressLedger ledger(onProgress, total);
    if (onProgress) {
        onProgress(0.0);
    }

    // Every head job is queued at once, size group after size group, so the helper can run
    // ahead. The jobs, and the entries they point at, outlive the scheduler.
    std::vector<ReadJob> heads;
    heads.reserve(static_cast<size_t>(entries.size()));
    std::vector<std::span<ReadJob>> headsBySize;
    for (const auto &sizeGroup : bySize) {
        const size_t first = heads.size();
        for (const Entry &entry : sizeGroup.second) {
            heads.emplace_back().entry = &entry;
        }
        headsBySize.emplace_back(heads.data() + first, heads.size() - first);
    }
    std::deque<ReadJob> later;

    std::vector<std::pair<int, DuplicateGroup>> ordered;
    {
        ReadScheduler scheduler(newHash, stop);
        std::vector<ReadJob *> queued;
        for (ReadJob &job : heads) {
            queued.push_back(&job);
        }
        scheduler.queueLater(queued);
        SizeGroupCheck check(scan, ledger, scheduler, later, stop);
        for (const std::span<ReadJob> sizeHeads : headsBySize) {
            for (const QList<Entry> &identical : check.identicalLists(sizeHeads)) {
                const DuplicateGroup group = groupOf(identical);
                const auto kept = std::find_if(identical.cbegin(), identical.cend(),
                                               [&](const Entry &entry) { return entry.id == group.keepID; });
                ordered.emplace_back(kept->order, group);
            }
        }
    }
    // A stop noticed inside the last read ends that read as a failed one; without this check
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
