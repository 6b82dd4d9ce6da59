/*
 * Answers picture requests from a memory cache or by joining callers to one shared generation per
 * file. image() puts a waiter on the generation's list and, if it created the generation, hands
 * run() to the pool; run() calls generate(), keeps a picture that was made and answers the waiters
 * left. A caller's stop goes through abandon() instead. Whichever of the two takes a waiter off
 * the list under the lock must answer it, after letting the lock go.
 */
#include "MediaThumbnailLoader.h"

#include "DesktopThumbnailCache.h"
#include "ImageCodec.h"
#include "PopplerDrawing.h"
#include "RegularFile.h"
#include "ThumbnailPicture.h"
#include "VideoFrameGenerator.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <poppler-qt6.h>
#include <vector>

// One caller waiting for a picture. The stop callback is registered on the caller's token and
// removes this waiter from its generation.
struct MediaThumbnailLoader::Waiter
{
    QPromise<std::optional<QImage>> promise;
    std::optional<std::stop_callback<std::function<void()>>> onStop;

    // Called exactly once per waiter, by whoever took it out of its generation's list.
    void deliver(const std::optional<QImage> &picture)
    {
        promise.addResult(picture);
        promise.finish();
    }
};

// The making of one file's picture and the callers waiting for it. Its waiters are touched only
// under the loader's lock.
struct MediaThumbnailLoader::Generation
{
    // Separate from the callers' tokens, so one caller's stop does not end work that others still
    // wait for.
    std::stop_source stop;
    std::vector<std::shared_ptr<Waiter>> waiters;
};

MediaThumbnailLoader::MediaThumbnailLoader()
    : MediaThumbnailLoader(Options{})
{}

MediaThumbnailLoader::MediaThumbnailLoader(Options options)
    : m_options(std::move(options))
{
    // A negative budget counts as 0.
    m_images.setMaxCost(qsizetype(std::max<qint64>(0, m_options.cacheBytes)));
    m_pool.setMaxThreadCount(m_options.maxThreads > 0 ? m_options.maxThreads
                                                      : std::max(2, QThread::idealThreadCount()));
}

MediaThumbnailLoader::~MediaThumbnailLoader()
{
    {
        // The lock must be released before the wait below, because run() needs it to finish. A
        // generation that has not begun yet sees the stop in run(), skips the work and still
        // answers its waiters.
        const std::lock_guard lock(m_mutex);
        for (const std::shared_ptr<Generation> &generation : std::as_const(m_inflight)) {
            generation->stop.request_stop();
        }
    }
    m_pool.waitForDone();
}

std::shared_ptr<MediaThumbnailLoader> MediaThumbnailLoader::shared()
{
    static const std::shared_ptr<MediaThumbnailLoader> loader = std::make_shared<MediaThumbnailLoader>();
    return loader;
}

QString MediaThumbnailLoader::key(const QString &url)
{
    // Works on the path's text alone: "/a/x/../b.jpg" and "/a/b.jpg" share a key, while a symbolic
    // link keeps one of its own.
    return QDir::cleanPath(QFileInfo(url).absoluteFilePath());
}

qint64 MediaThumbnailLoader::byteCount(const QString &url)
{
    const QFileInfo file(url);
    return file.exists() ? file.size() : 0;
}

QFuture<std::optional<QImage>> MediaThumbnailLoader::image(const QString &url, MediaKind kind,
                                                           std::stop_token stop)
{
    const QString fileKey = key(url);
    auto waiter = std::make_shared<Waiter>();
    waiter->promise.start();
    QFuture<std::optional<QImage>> future = waiter->promise.future();
    std::shared_ptr<Generation> started;
    {
        const std::lock_guard lock(m_mutex);
        // Nobody can hold the new future yet, so finishing it under the lock runs no foreign code.
        if (const QImage *kept = m_images.object(fileKey)) {
            // The cache owns the kept picture and a later insert may evict it, so it is copied
            // while the lock is held.
            waiter->deliver(*kept);
            return future;
        }
        // Checked after the cache, so a caller that has already stopped still gets a kept picture
        // but never starts a generation.
        if (stop.stop_requested()) {
            waiter->deliver(std::nullopt);
            return future;
        }
        // The lookup adds a null entry for a new key. Only the request that fills it sets
        // `started`, so each generation is posted to the pool once.
        std::shared_ptr<Generation> &generation = m_inflight[fileKey];
        if (!generation) {
            generation = std::make_shared<Generation>();
            started = generation;
        }
        generation->waiters.push_back(waiter);
    }
    if (started) {
        // The task holds the generation itself, since abandon() may take it out of the map before
        // run() begins.
        m_pool.start([this, fileKey, kind, started] { run(fileKey, kind, started); });
    }
    if (stop.stop_possible()) {
        // Registered outside the lock: a stop that is already there runs the callback at once.
        const Waiter *raw = waiter.get();
        // The local `waiter` keeps the object alive during this call, even if the callback fires
        // here or run() has already answered and dropped it.
        waiter->onStop.emplace(std::move(stop),
                               std::function<void()>([this, fileKey, raw] { abandon(fileKey, raw); }));
    }
    return future;
}

void MediaThumbnailLoader::abandon(QString fileKey, const Waiter *waiter)
{
    std::shared_ptr<Waiter> removed;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_inflight.find(fileKey);
        if (found == m_inflight.end()) {
            return;
        }
        const std::shared_ptr<Generation> generation = found.value();
        std::vector<std::shared_ptr<Waiter>> &waiters = generation->waiters;
        const auto position =
            std::find_if(waiters.begin(), waiters.end(),
                         [waiter](const std::shared_ptr<Waiter> &w) { return w.get() == waiter; });
        // run() has already taken the waiter and answers it. The generation found may also be a
        // newer one for the same file, which never held this waiter.
        if (position == waiters.end()) {
            return;
        }
        removed = std::move(*position);
        waiters.erase(position);
        if (waiters.empty()) {
            // No row wants this picture any more: stop making it, and let a later request start
            // afresh rather than wait for a generation that is winding down.
            generation->stop.request_stop();
            m_inflight.erase(found);
        }
    }
    // Finishing a promise can run the caller's continuation on this thread. If that asked for
    // another picture under the lock, it would deadlock.
    removed->deliver(std::nullopt);
}

void MediaThumbnailLoader::run(QString fileKey, MediaKind kind, std::shared_ptr<Generation> generation)
{
    const std::stop_token stop = generation->stop.get_token();
    std::optional<QImage> picture;
    if (!stop.stop_requested()) {
        picture = generate(fileKey, kind, stop);
    }
    std::vector<std::shared_ptr<Waiter>> waiters;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_inflight.find(fileKey);
        // After an abandon, a newer generation may stand under the same key. Erasing it would make
        // the next request start a second one beside it.
        if (found != m_inflight.end() && found.value() == generation) {
            m_inflight.erase(found);
        }
        if (picture) {
            // The cost is in bytes: 144 by 144 pixels at 4 bytes each is 82,944. QCache takes
            // ownership, and deletes at once a picture that costs more than the whole budget; the
            // waiters still get their own copy.
            m_images.insert(fileKey, new QImage(*picture), qsizetype(picture->sizeInBytes()));
        }
        // Taken out under the lock but destroyed after it. Destroying a stop callback waits for
        // one running on another thread, and that one may be waiting for this lock in abandon().
        waiters.swap(generation->waiters);
    }
    for (const std::shared_ptr<Waiter> &waiter : waiters) {
        waiter->deliver(picture);
    }
}

std::optional<QImage> MediaThumbnailLoader::generate(const QString &url, MediaKind kind,
                                                     std::stop_token stop) const
{
    // A FIFO or device under a media name has no picture, and reading it could wait forever.
    if (!RegularFile::isRegular(url)) {
        return std::nullopt;
    }
    // A video of exactly 83,886,080 bytes still takes the ordinary route. Above that, ffmpeg's
    // answer is final, even when it is none.
    if (kind == MediaKind::video && byteCount(url) > kLargeVideoBytes) {
        return ffmpegThumbnail(url, stop);
    }
    if (std::optional<QImage> picture = quickLookThumbnail(url)) {
        return picture;
    }
    switch (kind) {
    case MediaKind::photo:
        return imageIOThumbnail(url);
    case MediaKind::pdf:
        return pdfThumbnail(url);
    case MediaKind::video:
        if (std::optional<QImage> frame = ffmpegThumbnail(url, stop)) {
            return frame;
        }
        return videoFrame(url, stop);
    }
    return std::nullopt;
}

std::optional<QImage> MediaThumbnailLoader::quickLookThumbnail(const QString &url)
{
    const std::optional<QImage> cached = DesktopThumbnailCache::lookup(url);
    if (!cached) {
        return std::nullopt;
    }
    return ThumbnailPicture::fittedInto(*cached, kMaxPixelSize);
}

std::optional<QImage> MediaThumbnailLoader::imageIOThumbnail(const QString &url)
{
    const std::optional<ImageSource> source = ImageCodec::open(url);
    if (!source) {
        return std::nullopt;
    }
    const std::optional<DecodedImage> thumbnail = source->thumbnail(kMaxPixelSize);
    if (!thumbnail) {
        return std::nullopt;
    }
    return ThumbnailPicture::fromDecoded(*thumbnail);
}

std::optional<QImage> MediaThumbnailLoader::pdfThumbnail(const QString &url)
{
    // Poppler reports every oddity of a damaged file on the debug channel; a missing preview is
    // answer enough.
    static const bool quiet = [] {
        // The handler is global to Poppler. Initializing a static local is thread-safe and happens
        // once, however many workers get here together.
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(url);
    if (!document || document->isLocked() || document->numPages() <= 0) {
        return std::nullopt;
    }
    const std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page) {
        return std::nullopt;
    }
    const QSizeF points = page->pageSizeF();
    const double longest = std::max(points.width(), points.height());
    // Fits the longer side to 144 pixels. A page of 595 by 842 points gets a scale of about 0.171,
    // so 102 by 144 pixels at about 12.3 dots per inch. The lower bound on `longest` avoids
    // dividing by zero.
    const double scale = double(kMaxPixelSize) / (longest <= 1.0 ? 1.0 : longest);
    // A very narrow page could round to 0 pixels, so each side is at least 1.
    const int width = std::max(1, int(std::lround(points.width() * scale)));
    const int height = std::max(1, int(std::lround(points.height() * scale)));
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::white);
    // A PDF point is 1/72 inch, so 72 dots per inch would draw one pixel per point.
    const double dotsPerInch = 72.0 * scale;
    QImage drawn = PopplerDrawing::draw(*page, dotsPerInch, width, height);
    if (drawn.isNull()) {
        return std::nullopt;
    }
    return drawn;
}

std::optional<QImage> MediaThumbnailLoader::videoFrame(const QString &url, std::stop_token stop)
{
    VideoFrameGenerator generator(url, kMaxPixelSize, std::move(stop));
    if (std::optional<QImage> frame = generator.copyFrame(0.2)) {
        return frame;
    }
    // Falls back to the very start when position 0.2 gives no frame, as a very short clip may not
    // reach that far.
    return generator.copyFrame(0.0);
}
