#include "DuplicateFinder.h"

#include "ConversionError.h"
#include "DuplicateFinderAttributes.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QHash>
#include <QtConcurrent>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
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
                                         ProgressLedger &ledger, const std::stop_token &stop)
{
    DigestLists heads;
    for (const Entry &entry : sameSize) {
        checkStop(stop);
        try {
            heads.add(digest(entry.url, kHeadBytes, {}, stop), entry);
            ledger.credit(headShare(entry));
        } catch (const std::exception &) {
            scan.unreadableIDs.append(entry.id);
            ledger.credit(headShare(entry) + fullShare(entry));
        }
    }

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
        for (const Entry &entry : list) {
            checkStop(stop);
            qint64 credited = 0;
            const ReadHandler onRead = [&](qint64 count) {
                const qint64 share = std::min(count, entry.bytes - credited);
                if (share > 0) {
                    credited += share;
                    ledger.credit(share);
                }
            };
            try {
                full.add(digest(entry.url, std::nullopt, onRead, stop), entry);
            } catch (const std::exception &) {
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

    std::vector<std::pair<int, DuplicateGroup>> ordered;
    for (const auto &sizeGroup : bySize) {
        for (const QList<Entry> &identical : identicalLists(sizeGroup.second, scan, ledger, stop)) {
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
