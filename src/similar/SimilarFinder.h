#pragma once

#include "PairCheck.h"
#include "SimilarScan.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <functional>
#include <memory>
#include <stop_token>

class SimilarCache;

// Finds the photos of a list that show the same picture: re-encodes, resizes, other formats,
// turned and mirrored copies, small crops, edits of light and colour, and bursts. Each photo's
// signature (PhotoSignature) comes from the cache or from a small upright decode; the index
// proposes pairs whose hashes are close in some turned or mirrored form; every pair is confirmed on
// the thumbnails; the confirmed pairs form stars around the photo each group keeps (KeepRule).
// Files are only ever read.
namespace SimilarFinder {

// Called with the fraction done, 0 to 1, rising, from the threads of the check one call at a time;
// must not block. A receiver on the main thread posts each value there itself.
using ProgressHandler = std::function<void(double)>;

struct Settings
{
    // Where signatures are kept between checks; none decodes every photo every time.
    std::shared_ptr<SimilarCache> cache;
    // Threads that decode and compare; 0 for one per core.
    int threads = 0;
    PairCheck::Thresholds thresholds;
};

// Checks the photos (paths in list order) on the thread pool and awaits the result. A stop ends
// the work within moments, keeps what the cache had gathered, and throws Cancelled.
QCoro::Task<SimilarScan> find(QStringList paths, ProgressHandler onProgress, std::stop_token stop,
                              Settings settings);

// Where the file at `path` stands now, its links followed; none when it is no regular file. A photo
// is removed only while it and the photo its group keeps still stand where the check read them.
std::optional<FileStamp> stampOf(const QString &path);

// The check itself, blocking, on the calling thread and helpers of its own.
SimilarScan findSync(const QStringList &paths, const ProgressHandler &onProgress, std::stop_token stop,
                     const Settings &settings);

} // namespace SimilarFinder
