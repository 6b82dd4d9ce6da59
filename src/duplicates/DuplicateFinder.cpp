#include "DuplicateFinder.h"

#include "ConversionError.h"
#include "DuplicateFinderAttributes.h"
#include "DuplicateFinderDigest.h"
#include "DuplicateFinderReaders.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QtConcurrent>
#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <span>
#include <unistd.h>
#include <unordered_set>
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

// Work done so far against the total. Credits come from every thread that reads; they are summed
// and reported under one lock, so the reports rise in the order they are made and the handler is
// never called twice at once. Once a stop is requested nothing more is reported: the check is
// about to throw, and the work it still credits was never done.
class ProgressLedger
{
public:
    ProgressLedger(const ProgressHandler &onProgress, qint64 total, std::stop_token stop)
        : m_onProgress(onProgress)
        , m_total(total)
        , m_stop(std::move(stop))
    {}

    void credit(qint64 bytes)
    {
        if (bytes <= 0) {
            return;
        }
        const std::lock_guard guard(m_mutex);
        if (m_stop.stop_requested()) {
            return;
        }
        m_done += bytes;
        if (!m_onProgress) {
            return;
        }
        if (m_total < 1) {
            m_onProgress(1.0);
        } else {
            m_onProgress(std::min(static_cast<double>(m_done) / static_cast<double>(m_total), 1.0));
        }
    }

private:
    const ProgressHandler &m_onProgress;
    const qint64 m_total;
    const std::stop_token m_stop;
    std::mutex m_mutex;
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

// One entry's share of the work, credited as it is done: crediting stops at the share, and
// whatever is still owed when the entry is settled is credited then, so every share is credited
// exactly once whichever way the entry's reads go. Only one thread at a time works on an entry.
class EntryCredit
{
public:
    EntryCredit(ProgressLedger &ledger, qint64 owed)
        : m_ledger(&ledger)
        , m_owed(owed)
    {}

    void credit(qint64 bytes)
    {
        const qint64 share = std::min(bytes, m_owed);
        if (share > 0) {
            m_owed -= share;
            m_ledger->credit(share);
        }
    }

    void settle() { credit(m_owed); }

private:
    ProgressLedger *m_ledger;
    qint64 m_owed;
};

// What the reads found out about one entry of a shared size. Each stage of the check hands an
// entry to one thread at a time, and the stages follow one another, so nothing here is locked.
struct EntryWork
{
    EntryWork(const Entry &file, const FileFingerprint &surveyed, ProgressLedger &ledger)
        : entry(&file)
        , print(surveyed)
        , credit(ledger, headShare(file) + fullShare(file) + compareShare(file))
    {}

    const Entry *entry;
    // The file's fingerprint from the survey, which it must still have while it is compared.
    FileFingerprint print;
    EntryCredit credit;
    // The turns at the spinning disc the file lies on; none for a file on any other.
    DiscTurns *turns = nullptr;
    // The digest of the head, or none when it could not be read.
    std::optional<QByteArray> head;
    // A file larger than the head: the hash state after exactly the head, so that the full read
    // carries on from there instead of reading the head again.
    std::unique_ptr<ContentHash> stateAfterHead;
    // The digest of the whole file (the head's for a file no larger than the head), or none when
    // the file could not be read.
    std::optional<QByteArray> digest;
    // A full read whose progress is left to the comparison that follows it: the size of each
    // chunk, credited only if it turns out that no comparison took its place.
    bool recordsChunks = false;
    std::vector<qint64> chunks;
    // The first file of the entry's digest list, and the comparison with it, made ahead of the
    // admission that asks for it; none for that first file itself.
    const EntryWork *first = nullptr;
    std::optional<Comparison> againstFirst;
};

// Credits the chunks of a file's full read, each for the bytes of the file it read; the last also
// carries the comparison that a file starting a class does not need. `hashed` counts what was
// credited so far.
void creditHashed(EntryWork &work, qint64 &hashed, qint64 count)
{
    const qint64 share = std::min(count, work.entry->bytes - hashed);
    if (share > 0) {
        hashed += share;
        work.credit.credit(hashed == work.entry->bytes ? share + compareShare(*work.entry) : share);
    }
}

void readHead(EntryWork &work, ReaderState &reader, const ContentHashMaker &newHash,
              const std::stop_token &stop)
{
    const Entry &entry = *work.entry;
    try {
        const std::unique_ptr<ContentHash> hash = newHash();
        // No more than the size the survey saw: a file no larger than the head needs no further
        // read to find its end, and one that changed since fails its comparison anyway.
        const qint64 fed =
            feed(entry.url, *hash, 0, headShare(entry), reader.buffers.first(), {}, stop, work.turns);
        if (entry.bytes > kHeadBytes && fed == kHeadBytes) {
            work.stateAfterHead = hash->copy();
        }
        work.head = hash->value();
    } catch (const std::exception &) {
        // A stop noticed inside a read ends it as a failed read; the check throws Cancelled when
        // the stage ends.
        work.head.reset();
    }
    if (!work.head) {
        work.credit.settle();
    } else if (entry.bytes > kHeadBytes) {
        work.credit.credit(headShare(entry));
    } else {
        // The head is the whole file; its progress is that of its comparison.
        work.digest = work.head;
    }
}

void readWhole(EntryWork &work, ReaderState &reader, const ContentHashMaker &newHash,
               const std::stop_token &stop)
{
    qint64 hashed = 0;
    const ReadHandler onRead = [&work, &hashed](qint64 count) {
        if (work.recordsChunks) {
            work.chunks.push_back(count);
        } else {
            creditHashed(work, hashed, count);
        }
    };
    try {
        // The head's state, when it was kept, stands for the first chunk of the whole read.
        std::unique_ptr<ContentHash> hash;
        qint64 offset = 0;
        if (work.stateAfterHead) {
            hash = std::move(work.stateAfterHead);
            offset = kHeadBytes;
            checkStop(stop);
            onRead(kHeadBytes);
        } else {
            hash = newHash();
        }
        feed(work.entry->url, *hash, offset, std::nullopt, reader.buffers.first(), onRead, stop, work.turns);
        work.digest = hash->value();
    } catch (const std::exception &) {
        work.digest.reset();
    }
}

// Compares `work`'s file with `reference`'s, crediting each chunk read of both files to `work`.
Comparison compareWith(EntryWork &work, const EntryWork &reference, ReaderState &reader,
                       const std::stop_token &stop)
{
    try {
        return compareBytes(
            *work.entry, work.print, *reference.entry, reference.print, reader.buffers.first(),
            reader.buffers.second(), [&work](qint64 count) { work.credit.credit(2 * count); }, stop,
            work.turns ? work.turns : reference.turns);
    } catch (const std::exception &) {
        return Comparison{false, true, false};
    }
}

// The files of one digest list that turned out byte-identical, and the files found unreadable on
// the way; pointers into the check's entries.
struct Admission
{
    std::vector<std::vector<const Entry *>> classes;
    std::vector<const Entry *> unreadable;
};

// Sorts the entries of one digest list into classes of equal bytes. Each entry joins the first
// class whose first file has the same bytes, comparing with each class's first file in turn
// (the comparison with the list's first file was made ahead); a first file that cannot be read or
// has changed leaves its class (as unreadable) and the next file of the class stands in for it.
// An entry equal to no class's first file starts a class of its own, so even files whose digests
// collide end up only among files of equal bytes, and a list of N equal files costs N - 1
// comparisons. Settles every entry's credit.
Admission admit(const std::vector<EntryWork *> &list, ReaderState &reader, const std::stop_token &stop)
{
    Admission admission;
    std::vector<std::vector<EntryWork *>> classes;
    for (EntryWork *work : list) {
        if (stop.stop_requested()) {
            return admission;
        }
        bool placed = false;
        bool failed = false;
        for (size_t index = 0; index < classes.size();) {
            std::vector<EntryWork *> &members = classes[index];
            const Comparison result = members.front() == work->first && work->againstFirst
                                          ? *work->againstFirst
                                          : compareWith(*work, *members.front(), reader, stop);
            if (result.referenceFailed) {
                admission.unreadable.push_back(members.front()->entry);
                members.erase(members.begin());
                if (members.empty()) {
                    classes.erase(classes.begin() + static_cast<std::ptrdiff_t>(index));
                }
            }
            if (result.fileFailed) {
                failed = true;
                break;
            }
            if (result.equal) {
                members.push_back(work);
                placed = true;
                break;
            }
            if (!result.referenceFailed) {
                ++index;
            }
        }
        if (failed) {
            admission.unreadable.push_back(work->entry);
        } else if (!placed) {
            // The entry's own full read, when its progress was left to a comparison, is
            // credited now that none took its place.
            qint64 hashed = 0;
            for (const qint64 count : work->chunks) {
                creditHashed(*work, hashed, count);
            }
            classes.push_back({work});
        }
        work->chunks.clear();
        work->credit.settle();
    }
    for (const std::vector<EntryWork *> &members : classes) {
        if (members.size() >= 2) {
            std::vector<const Entry *> entries;
            entries.reserve(members.size());
            for (const EntryWork *member : members) {
                entries.push_back(member->entry);
            }
            admission.classes.push_back(std::move(entries));
        }
    }
    return admission;
}

// Lists of entries under a digest, each list in input order, the lists in order of first sight.
class DigestLists
{
public:
    void add(const QByteArray &digest, EntryWork *work)
    {
        const auto found = m_index.constFind(digest);
        if (found == m_index.constEnd()) {
            m_index.insert(digest, m_lists.size());
            m_lists.push_back({work});
        } else {
            m_lists[*found].push_back(work);
        }
    }
    std::vector<std::vector<EntryWork *>> &lists() { return m_lists; }

private:
    QHash<QByteArray, size_t> m_index;
    std::vector<std::vector<EntryWork *>> m_lists;
};

// What the survey learns about one candidate, on any thread.
struct Surveyed
{
    // The item as listed, its last link kept.
    std::optional<FileAttributes> listed;
    std::optional<QString> resolved;
    // The attributes of the resolved path.
    std::optional<FileAttributes> attributes;
    bool readable = false;
};

void surveyOne(const DuplicateCandidate &candidate, PathResolver &folders, Surveyed &surveyed)
{
    // A file that is no link needs no second look.
    surveyed.listed = FileAttributes::read(candidate.url, FileAttributes::Links::keep);
    surveyed.resolved =
        surveyed.listed ? folders.resolve(candidate.url, *surveyed.listed) : resolvedPath(candidate.url);
    if (!surveyed.resolved) {
        return;
    }
    surveyed.attributes = surveyed.listed && !surveyed.listed->isSymbolicLink
                              ? surveyed.listed
                              : FileAttributes::read(*surveyed.resolved, FileAttributes::Links::follow);
    surveyed.readable = surveyed.attributes && surveyed.attributes->isRegularFile &&
                        ::access(QFile::encodeName(*surveyed.resolved).constData(), R_OK) == 0;
}

// More threads than this read no faster: the memory they copy through is shared.
constexpr int kMostThreads = 32;

// The candidates one survey task looks at: neighbours in the list, which mostly share a folder.
constexpr size_t kSurveySlice = 128;

struct IdentityHash
{
    size_t operator()(const std::pair<quint64, quint64> &identity) const
    {
        return std::hash<quint64>()(identity.first * 0x9E3779B97F4A7C15ULL ^ identity.second);
    }
};

// Stage one: attributes, fingerprints, links, and one entry per physical file of at least a byte.
// The files are looked at on every thread; what is made of them is decided here, in list order.
QList<Entry> survey(const QList<DuplicateCandidate> &candidates, DuplicateScan &scan, Readers &readers,
                    std::vector<std::pair<int, QUuid>> &unreadable, const std::stop_token &stop)
{
    std::vector<Surveyed> surveyed(static_cast<size_t>(candidates.size()));
    const size_t slices = (surveyed.size() + kSurveySlice - 1) / kSurveySlice;
    readers.forEach(slices, readers.most(), [&](size_t slice, ReaderState &reader) {
        const size_t end = std::min(surveyed.size(), (slice + 1) * kSurveySlice);
        for (size_t i = slice * kSurveySlice; i < end && !stop.stop_requested(); ++i) {
            surveyOne(candidates.at(static_cast<qsizetype>(i)), reader.folders, surveyed[i]);
        }
    });
    checkStop(stop);

    QList<Entry> entries;
    std::unordered_set<std::pair<quint64, quint64>, IdentityHash> seen;
    seen.reserve(surveyed.size());
    scan.fingerprints.reserve(candidates.size());
    for (int i = 0; i < candidates.size(); ++i) {
        const DuplicateCandidate &candidate = candidates.at(i);
        const Surveyed &file = surveyed[static_cast<size_t>(i)];
        if (!file.readable) {
            unreadable.emplace_back(i, candidate.id);
            continue;
        }
        if (!freesSpaceWhenRemoved(file.listed)) {
            scan.linkedIDs.insert(candidate.id);
        }
        scan.fingerprints.insert(candidate.id, fingerprintOf(*file.attributes));
        const bool isNew = seen.insert({file.attributes->device, file.attributes->inode}).second;
        if (isNew && file.attributes->bytes >= 1) {
            entries.append(
                Entry{candidate.id, *file.resolved, i, file.attributes->bytes, file.attributes->created});
        }
    }
    return entries;
}

// The order in which a stage's files are read. The results do not depend on it. On a spinning
// disc files are read in the order of their inodes, which on the usual file systems follows
// where they lie, so the disc reads in one sweep instead of to and fro; elsewhere the largest
// files go first, so that no thread is left reading one long file after the others are done.
void orderForReading(std::vector<EntryWork *> &works, bool spinning)
{
    std::stable_sort(works.begin(), works.end(), [spinning](const EntryWork *a, const EntryWork *b) {
        if (spinning) {
            return std::pair(a->print.device, a->print.inode) < std::pair(b->print.device, b->print.inode);
        }
        return a->entry->bytes > b->entry->bytes;
    });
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
    return findSync(candidates, onProgress, std::move(stop), CheckOptions{});
}

DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop, const ContentHashMaker &newHash)
{
    CheckOptions options;
    options.newHash = newHash;
    return findSync(candidates, onProgress, std::move(stop), options);
}

DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop, const CheckOptions &options)
{
    checkStop(stop);
    DuplicateScan scan;
    // Every unreadable candidate with its place in the list, put in list order at the end.
    std::vector<std::pair<int, QUuid>> unreadable;
    const int threads = options.threads > 0 ? options.threads : std::min(coresAvailable(), kMostThreads);
    Readers readers(threads, stop);
    const QList<Entry> entries = survey(candidates, scan, readers, unreadable, stop);

    std::map<qint64, std::vector<const Entry *>> bySize;
    for (const Entry &entry : entries) {
        bySize[entry.bytes].push_back(&entry);
    }
    qint64 total = 0;
    for (auto it = bySize.begin(); it != bySize.end();) {
        if (it->second.size() < 2) {
            it = bySize.erase(it);
            continue;
        }
        for (const Entry *entry : it->second) {
            total += headShare(*entry) + fullShare(*entry) + compareShare(*entry);
        }
        ++it;
    }
    ProgressLedger ledger(onProgress, total, stop);
    if (onProgress) {
        onProgress(0.0);
    }

    // Every entry of a shared size, size group after size group, each group in list order.
    std::vector<EntryWork> works;
    std::vector<std::span<EntryWork>> sizeGroups;
    {
        size_t count = 0;
        for (const auto &group : bySize) {
            count += group.second.size();
        }
        works.reserve(count);
    }
    std::vector<quint64> devices;
    std::vector<quint64> spinningDevices;
    for (const auto &group : bySize) {
        const size_t first = works.size();
        for (const Entry *entry : group.second) {
            const FileFingerprint &print =
                works.emplace_back(*entry, scan.fingerprints.value(entry->id), ledger).print;
            if (std::find(devices.cbegin(), devices.cend(), print.device) == devices.cend()) {
                devices.push_back(print.device);
                if (options.spinning.value_or(onSpinningDisc(print.device))) {
                    spinningDevices.push_back(print.device);
                }
            }
        }
        sizeGroups.emplace_back(works.data() + first, works.size() - first);
    }
    const bool spinning = !spinningDevices.empty();
    DiscTurns turns(spinningDevices);
    for (EntryWork &work : works) {
        if (turns.spinning(work.print.device)) {
            work.turns = &turns;
        }
    }
    const auto readAll = [&](std::vector<EntryWork *> stage, auto &&read) {
        orderForReading(stage, spinning);
        readers.forEach(stage.size(), threads,
                        [&](size_t index, ReaderState &reader) { read(*stage[index], reader); });
        checkStop(stop);
    };

    // Two files alone at their size are compared at once: the comparison reads their first MiB
    // first, as the heads would, stops at the first difference, and confirms equal bytes without
    // a hash, so neither file is read twice. Of larger size groups the heads of every file are
    // hashed.
    std::vector<std::vector<EntryWork *>> admissionLists;
    {
        std::vector<EntryWork *> stage;
        for (const std::span<EntryWork> group : sizeGroups) {
            if (group.size() == 2) {
                admissionLists.push_back({&group[0], &group[1]});
                continue;
            }
            for (EntryWork &work : group) {
                stage.push_back(&work);
            }
        }
        // Heads are short, so they go in the order the files lie on any disc.
        std::stable_sort(stage.begin(), stage.end(), [](const EntryWork *a, const EntryWork *b) {
            return std::pair(a->print.device, a->print.inode) < std::pair(b->print.device, b->print.inode);
        });
        readers.forEach(stage.size(), threads, [&](size_t index, ReaderState &reader) {
            readHead(*stage[index], reader, options.newHash, stop);
        });
        checkStop(stop);
    }

    // Files larger than the head whose heads matched: two of them are compared at once, since
    // their comparison answers what hashing both in full would only prepare; three or more are
    // read in full first, so that only files whose whole digests match are compared. The first of
    // each list read in full credits its progress as it reads, since it can only start a class.
    // The lists of entries whose digests are complete are the lists the comparisons sort out.
    std::vector<std::vector<EntryWork *>> wholeLists;
    for (const std::span<EntryWork> group : sizeGroups) {
        if (group.size() == 2) {
            continue;
        }
        DigestLists heads;
        for (EntryWork &work : group) {
            if (!work.head) {
                unreadable.emplace_back(work.entry->order, work.entry->id);
            } else {
                heads.add(*work.head, &work);
            }
        }
        for (std::vector<EntryWork *> &list : heads.lists()) {
            if (list.front()->entry->bytes <= kHeadBytes) {
                admissionLists.push_back(std::move(list));
            } else if (list.size() == 1) {
                list.front()->stateAfterHead.reset();
                list.front()->credit.settle();
            } else if (list.size() == 2) {
                for (EntryWork *work : list) {
                    work->stateAfterHead.reset();
                }
                admissionLists.push_back(std::move(list));
            } else {
                for (size_t i = 1; i < list.size(); ++i) {
                    list[i]->recordsChunks = true;
                }
                wholeLists.push_back(std::move(list));
            }
        }
    }
    {
        std::vector<EntryWork *> stage;
        for (const std::vector<EntryWork *> &list : wholeLists) {
            stage.insert(stage.end(), list.cbegin(), list.cend());
        }
        readAll(std::move(stage), [&](EntryWork &work, ReaderState &reader) {
            readWhole(work, reader, options.newHash, stop);
        });
    }
    for (const std::vector<EntryWork *> &list : wholeLists) {
        DigestLists wholes;
        for (EntryWork *work : list) {
            if (!work->digest) {
                unreadable.emplace_back(work->entry->order, work->entry->id);
                work->credit.settle();
            } else {
                wholes.add(*work->digest, work);
            }
        }
        for (std::vector<EntryWork *> &digestList : wholes.lists()) {
            admissionLists.push_back(std::move(digestList));
        }
    }

    if (options.beforeComparisons) {
        options.beforeComparisons();
    }
    // Each file of a list is compared with the list's first file ahead of the admission: in the
    // common case, where every file of a list is a copy of the first, these are all the
    // comparisons there are, and they run side by side.
    {
        std::vector<EntryWork *> stage;
        for (const std::vector<EntryWork *> &list : admissionLists) {
            for (size_t i = 1; i < list.size(); ++i) {
                list[i]->first = list.front();
                stage.push_back(list[i]);
            }
        }
        readAll(std::move(stage), [&](EntryWork &work, ReaderState &reader) {
            work.againstFirst = compareWith(work, *work.first, reader, stop);
        });
    }

    std::vector<Admission> admissions(admissionLists.size());
    readers.forEach(admissionLists.size(), threads, [&](size_t index, ReaderState &reader) {
        admissions[index] = admit(admissionLists[index], reader, stop);
    });
    // A stop noticed inside the last read ends that read as a failed one; without this check
    // the call would return that file as unreadable instead of stopping.
    checkStop(stop);

    std::vector<std::pair<int, DuplicateGroup>> ordered;
    for (const Admission &admission : admissions) {
        for (const Entry *entry : admission.unreadable) {
            unreadable.emplace_back(entry->order, entry->id);
        }
        for (const std::vector<const Entry *> &members : admission.classes) {
            QList<Entry> identical;
            identical.reserve(static_cast<qsizetype>(members.size()));
            for (const Entry *member : members) {
                identical.append(*member);
            }
            const DuplicateGroup group = groupOf(identical);
            const auto kept = std::find_if(identical.cbegin(), identical.cend(),
                                           [&](const Entry &entry) { return entry.id == group.keepID; });
            ordered.emplace_back(kept->order, group);
        }
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    scan.groups.reserve(static_cast<qsizetype>(ordered.size()));
    for (auto &[order, group] : ordered) {
        scan.groups.append(std::move(group));
    }
    std::sort(unreadable.begin(), unreadable.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    scan.unreadableIDs.reserve(static_cast<qsizetype>(unreadable.size()));
    for (const auto &[order, id] : unreadable) {
        scan.unreadableIDs.append(id);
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
