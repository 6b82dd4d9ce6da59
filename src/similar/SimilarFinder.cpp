/*
 * Scans a list of photo paths for groups that look alike. find moves the work to a pool thread
 * through attemptFind, and findSync runs it in stages: stamp and deduplicate the paths, read
 * digests and signatures on several threads, let the index propose pairs, check each with
 * PairCheck, and group the confirmed edges. An Entry holds what is known of one photo until its
 * facts and signature move into a Photo; from then on a pair names its photos by position in that
 * list. A stop seen before or during reading ends the scan with Cancelled.
 */
#include "SimilarFinder.h"

#include "ConversionError.h"
#include "DuplicateFinder.h"
#include "ImageCodec.h"
#include "SimilarCache.h"
#include "SimilarGrouping.h"
#include "SimilarIndex.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QLoggingCategory>
#include <QSet>
#include <QtConcurrent>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <variant>

Q_LOGGING_CATEGORY(lcSimilar, "kestrava.similar")

namespace SimilarFinder {

namespace {

// The share of the progress bar that reading the photos takes; comparing them takes the rest.
constexpr double kReadShare = 0.9;

// Counts the cores this process may run on, so a process bound to 4 of 16 cores gets 4.
// hardware_concurrency may return 0, hence the floor of 1.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// One listed photo that takes part: a regular file, listed first under its device and inode.
struct Entry
{
    Entry() = default;
    Entry(Entry &&) noexcept = default;
    Entry &operator=(Entry &&) noexcept = default;

    QString path;
    int order = 0;
    FileStamp stamp;
    std::optional<QDateTime> modified;
    QByteArray digest;
    // Held apart, and handed on to its photo rather than copied.
    std::shared_ptr<const PhotoSignature> signature;
    // Once read returns, either this or signature is set, not both; the stage after reading relies
    // on it.
    std::optional<SimilarSkip> skipped;
    bool decoded = false;
};

// Runs `work(i)` for i in 0…count-1 on `threads` threads, the calling one among them. Each thread
// that ran the image library gives back what it kept for the thread before it ends.
template<typename Work>
void inParallel(std::size_t count, int threads, const std::stop_token &stop, Work work)
{
    // Threads claim indices from one counter, so no index is worked twice and a slow photo holds
    // up only its own thread.
    std::atomic<std::size_t> next = 0;
    std::mutex failureLock;
    std::exception_ptr failure;
    auto run = [&](bool helper) {
        try {
            for (std::size_t i = next++; i < count && !stop.stop_requested(); i = next++) {
                work(i);
            }
        } catch (...) {
            const std::lock_guard guard(failureLock);
            if (!failure) {
                failure = std::current_exception();
            }
            // Puts the counter at the end so that the other threads stop after their current item;
            // only the first failure is kept.
            next = count;
        }
        // Only helpers end here; in a scan started by find, the calling thread is released by
        // attemptFind.
        if (helper) {
            ImageCodec::releaseThread();
        }
    };
    {
        // The block joins the helpers before failure is read, and while the variables that run
        // refers to still exist. With threads at 1 no helper starts.
        std::vector<std::jthread> helpers;
        for (int t = 1; t < threads; ++t) {
            helpers.emplace_back(run, true);
        }
        run(false);
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Reads one entry's digest and signature, from the cache where it can.
void read(Entry &entry, SimilarCache *cache, const std::stop_token &stop)
{
    std::optional<QByteArray> digest = cache ? cache->digestFor(entry.stamp) : std::nullopt;
    if (!digest) {
        try {
            digest = DuplicateFinder::digest(entry.path, std::nullopt, {}, stop);
        } catch (const SystemError &error) {
            qCWarning(lcSimilar, "%s: %s", qUtf8Printable(entry.path), error.what());
            entry.skipped = SimilarSkip::unreadable;
            return;
        }
        if (cache) {
            cache->storeDigest(entry.stamp, *digest);
        }
    }
    entry.digest = *digest;
    if (cache) {
        // A hit covers copies under other names as well, since the key is the content; a
        // remembered refusal spares another decode.
        if (std::optional<CachedSignature> cached = cache->signatureFor(entry.digest)) {
            if (cached->signature) {
                entry.signature = std::make_shared<const PhotoSignature>(std::move(*cached->signature));
            }
            if (!entry.signature) {
                entry.skipped = SimilarSkip::refused;
            }
            return;
        }
    }
    {
        const ImageCodec::StopScope stopping(stop);
        if (std::optional<PhotoSignature> signature = readSignature(entry.path)) {
            entry.signature = std::make_shared<const PhotoSignature>(std::move(*signature));
        }
    }
    // A decode cut short can look just like a refusal, and storing it would mark a good photo as
    // refused in later scans.
    if (stop.stop_requested()) {
        // The decode may have ended early because of the stop: nothing of it is kept.
        throw Cancelled();
    }
    entry.decoded = true;
    if (!entry.signature) {
        entry.skipped = SimilarSkip::refused;
        qCWarning(lcSimilar, "%s: not read as a photo", qUtf8Printable(entry.path));
    }
    if (cache) {
        cache->storeSignature(entry.digest, entry.signature ? std::optional(*entry.signature) : std::nullopt);
    }
}

// Needs entry.signature, so it must be called only for entries that were not skipped.
SimilarPhoto photoOf(const Entry &entry)
{
    SimilarPhoto photo;
    photo.path = entry.path;
    photo.digest = entry.digest;
    photo.pixelWidth = entry.signature->pixelWidth;
    photo.pixelHeight = entry.signature->pixelHeight;
    photo.fileBytes = entry.stamp.bytes;
    photo.format = formatName(entry.signature->format);
    if (entry.signature->capturedMs) {
        photo.captured = QDateTime::fromMSecsSinceEpoch(*entry.signature->capturedMs, QTimeZone::utc());
    }
    photo.cameraOriginal = entry.signature->cameraOriginal();
    photo.order = entry.order;
    photo.stamp = entry.stamp;
    return photo;
}

using Attempt = std::variant<SimilarScan, std::exception_ptr>;

// Returns an exception as a value, so that find can rethrow it with its own type on the awaiting
// side.
Attempt attemptFind(const QStringList &paths, const ProgressHandler &onProgress, std::stop_token stop,
                    const Settings &settings)
{
    // The pool thread gives back what the image library kept for it, whatever the outcome.
    struct Release
    {
        ~Release() { ImageCodec::releaseThread(); }
    } release;
    try {
        return findSync(paths, onProgress, std::move(stop), settings);
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

std::optional<FileStamp> stampOf(const QString &path)
{
    struct stat status
    {};
    // stat follows symbolic links, so a link gets the device and inode of its target and counts as
    // the same file.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.device = quint64(status.st_dev);
    stamp.inode = quint64(status.st_ino);
    stamp.bytes = qint64(status.st_size);
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000LL + qint64(status.st_mtim.tv_nsec);
    return stamp;
}

SimilarScan findSync(const QStringList &paths, const ProgressHandler &onProgress, std::stop_token stop,
                     const Settings &settings)
{
    // The readers report from their own threads, one call at a time.
    std::mutex reporting;
    auto report = [&](double fraction) {
        if (onProgress) {
            const std::lock_guard guard(reporting);
            onProgress(std::clamp(fraction, 0.0, 1.0));
        }
    };
    report(0);
    ImageCodec::initialise();
    const int threads = settings.threads > 0 ? settings.threads : usableCores();
    SimilarCache *cache = settings.cache && settings.cache->isOpen() ? settings.cache.get() : nullptr;

    SimilarScan scan;
    std::vector<Entry> entries;
    QSet<QPair<quint64, quint64>> seen;
    for (int i = 0; i < paths.size(); ++i) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        Entry entry;
        entry.path = paths[i];
        entry.order = i;
        const std::optional<FileStamp> stamp = stampOf(entry.path);
        if (!stamp) {
            scan.skipped.append({entry.path, SimilarSkip::notRegularFile});
            continue;
        }
        entry.stamp = *stamp;
        entry.modified = QDateTime::fromMSecsSinceEpoch(stamp->modifiedNs / 1000000, QTimeZone::utc());
        // A file listed twice (the same path, a hard link, a link to it) takes part once.
        const QPair<quint64, quint64> identity{stamp->device, stamp->inode};
        // Not listed in scan.skipped, as the file is already taking part through the path listed
        // first.
        if (seen.contains(identity)) {
            continue;
        }
        seen.insert(identity);
        entries.push_back(std::move(entry));
    }

    std::atomic<std::size_t> done = 0;
    int reportedPercent = 0;
    // Each call touches only its own entry and the vector no longer grows, so the entries need no
    // lock.
    inParallel(entries.size(), threads, stop, [&](std::size_t i) {
        read(entries[i], cache, stop);
        const std::size_t finished = ++done;
        // With 200 photos and 50 done this is 100 × 0.9 × 50 / 200 = 22.5, cut to 22.
        const int percent = int(100.0 * kReadShare * double(finished) / double(entries.size()));
        if (onProgress) {
            const std::lock_guard guard(reporting);
            // Threads can arrive here out of order; a lower or equal percent is dropped, so the
            // bar does not run backwards.
            if (percent > reportedPercent) {
                reportedPercent = percent;
                onProgress(double(percent) / 100.0);
            }
        }
    });
    // Committed before the stop check, so when the loop ends quietly on a stop, the photos already
    // read stay in the cache.
    if (cache) {
        cache->flush();
    }
    // Must come before the next loop: after a stop some entries may never have been read and have
    // neither signature nor skipped.
    if (stop.stop_requested()) {
        throw Cancelled();
    }

    std::vector<SimilarGrouping::Photo> photos;
    std::vector<SimilarIndex::Forms> forms;
    for (Entry &entry : entries) {
        if (entry.skipped) {
            scan.skipped.append({entry.path, *entry.skipped});
            continue;
        }
        (entry.decoded ? scan.decodedCount : scan.cachedCount) += 1;
        // forms and photos grow together, so a position the index returns fits both. The hashes
        // are copied, and photoOf is called, before the signature is moved away.
        forms.push_back({entry.signature->hashes.forms, entry.signature->windows});
        photos.push_back({KeepRule::Facts{photoOf(entry), entry.modified}, std::move(entry.signature)});
    }
    // Everything an entry knew now lives in its photo.
    std::vector<Entry>().swap(entries);

    const PairCheck::Thresholds &thresholds = settings.thresholds;
    QSet<QPair<QByteArray, QByteArray>> refused;
    if (cache) {
        for (auto &[first, second] : cache->notSimilarPairs()) {
            refused.insert({first, second});
        }
    }
    // Each proposed pair is confirmed as soon as the index finds it, so that only confirmed pairs
    // are ever held, however many a large library proposes.
    auto edgeOf = [&](const SimilarIndex::Candidate &candidate) -> std::optional<SimilarGrouping::Edge> {
        const SimilarGrouping::Photo &first = photos[candidate.first];
        const SimilarGrouping::Photo &second = photos[candidate.second];
        const QByteArray &a = first.facts.photo.digest;
        const QByteArray &b = second.facts.photo.digest;
        // Uses the same order as the stored pairs, smaller digest first.
        if (!refused.isEmpty() && refused.contains(a < b ? qMakePair(a, b) : qMakePair(b, a))) {
            return std::nullopt;
        }
        // A pair in a series is judged by seriesMatch alone and does not fall through to the
        // general check.
        if (PairCheck::inSeries(*first.signature, *second.signature, thresholds)) {
            if (PairCheck::seriesMatch(*first.signature, *second.signature, candidate.form,
                                       candidate.distance, thresholds)) {
                return SimilarGrouping::Edge{int(candidate.first),
                                             int(candidate.second),
                                             {candidate.form, candidate.distance, false, true},
                                             true};
            }
            return std::nullopt;
        }
        if (const std::optional<PairCheck::Verdict> verdict = PairCheck::confirm(
                *first.signature, *second.signature, candidate.form, candidate.distance, thresholds)) {
            return SimilarGrouping::Edge{int(candidate.first), int(candidate.second), *verdict, false};
        }
        return std::nullopt;
    };
    // The filter passes on only a yes or no, so edgeOf runs again below to build the edges. It
    // only reads what it captures, so calls to it may overlap on several threads.
    const std::vector<SimilarIndex::Candidate> confirmed = SimilarIndex::candidates(
        forms, thresholds.looseDistance, thresholds.cropDistance, threads, stop,
        [&](const SimilarIndex::Candidate &candidate) { return edgeOf(candidate).has_value(); });
    forms = {};
    // Halfway through the remaining share: 0.9 + 0.05 = 0.95.
    report(kReadShare + (1 - kReadShare) / 2);
    std::vector<SimilarGrouping::Edge> edges;
    for (const SimilarIndex::Candidate &candidate : confirmed) {
        if (const std::optional<SimilarGrouping::Edge> edge = edgeOf(candidate)) {
            edges.push_back(*edge);
        }
    }
    const std::vector<SimilarGroup> groups = SimilarGrouping::group(photos, edges);
    scan.groups = QList<SimilarGroup>(groups.begin(), groups.end());
    report(1);
    return scan;
}

// Takes its arguments by value, because references held by a coroutine could dangle once it is
// suspended.
QCoro::Task<SimilarScan> find(QStringList paths, ProgressHandler onProgress, std::stop_token stop,
                              Settings settings)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    const Attempt attempt = co_await QtConcurrent::run(&attemptFind, std::move(paths), std::move(onProgress),
                                                       stop, std::move(settings));
    if (const auto *failure = std::get_if<std::exception_ptr>(&attempt)) {
        std::rethrow_exception(*failure);
    }
    co_return std::get<SimilarScan>(attempt);
}

} // namespace SimilarFinder
