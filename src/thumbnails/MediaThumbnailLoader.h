#pragma once

#include "FFmpegLocator.h"
#include "MediaKind.h"

#include <QCache>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

// Makes the small preview picture shown at the head of every queue row, for photos, videos and
// PDFs alike. A picture the desktop's thumbnail cache already holds for the file's current version
// comes first; otherwise photos are decoded small by the image library with their orientation
// applied, a PDF's first page is drawn, and a video gets one frame from ffmpeg or, failing that,
// from the media framework. Videos larger than kLargeVideoBytes go to ffmpeg alone.
//
// However many rows ask for one file at once, its picture is made once: later requests wait for
// the running generation. Finished pictures are kept in memory up to a byte budget (the least
// recently used go first); a file that gave no picture is tried afresh the next time it is asked
// for. All work runs on the loader's own threads, never on the caller's.
//
// The loader is thread-safe. Its maps are touched only under one lock, which is never held while a
// picture is made.
class MediaThumbnailLoader
{
public:
    // Every picture is made to fit a square of this many pixels.
    static constexpr int kMaxPixelSize = 144;
    // Videos strictly larger than this skip the desktop's cache and the media framework.
    static constexpr qint64 kLargeVideoBytes = 83'886'080;
    // How long ffmpeg may take over one frame before it is killed.
    static constexpr std::chrono::milliseconds kFFmpegWatchdog{4000};
    // The default budget for kept pictures, in bytes of pixel data (some three thousand pictures).
    static constexpr qint64 kDefaultCacheBytes = 192LL * 1024 * 1024;

    struct Options
    {
        // Looks for ffmpeg; asked afresh for every grab, so a program installed meanwhile is used.
        // Only the paths are needed, so ffmpeg is not started to tell its version. Tests put other
        // programs, or none, in its place.
        std::function<std::optional<FFmpegTools>()> locateFFmpeg = [] {
            return FFmpegLocator::locate(FFmpegLocator::Version::skip);
        };
        // How many bytes of pixel data the kept pictures may take together.
        qint64 cacheBytes = kDefaultCacheBytes;
        std::chrono::milliseconds ffmpegWatchdog = kFFmpegWatchdog;
        // How many pictures are made at once; 0 chooses by the number of processor cores.
        int maxThreads = 0;
    };

    MediaThumbnailLoader();
    explicit MediaThumbnailLoader(Options options);
    // Stops the running generations and waits for them; their waiting callers receive none.
    ~MediaThumbnailLoader();
    MediaThumbnailLoader(const MediaThumbnailLoader &) = delete;
    MediaThumbnailLoader &operator=(const MediaThumbnailLoader &) = delete;

    // The loader the application's views share, made on first use.
    static std::shared_ptr<MediaThumbnailLoader> shared();

    // The picture for the file at `url` (an absolute path) treated as `kind`, or none when none
    // could be made; it never fails. A kept picture comes back as a finished future. When `stop` is
    // requested before the picture is ready, this caller receives none at once; the generation
    // itself stops only when no caller waits for it any more.
    QFuture<std::optional<QImage>> image(const QString &url, MediaKind kind, std::stop_token stop = {});

    // The key a file is kept under: its absolute, cleaned path.
    static QString key(const QString &url);
    // A file's size in bytes; 0 when it cannot be read.
    static qint64 byteCount(const QString &url);
    // The arguments of the one-frame ffmpeg grab: the frame at 1 second, 144 pixels wide.
    static QStringList ffmpegThumbnailArguments(const QString &url, const QString &outputPath);

private:
    struct Waiter;
    struct Generation;

    void run(QString key, MediaKind kind, std::shared_ptr<Generation> generation);
    void abandon(QString key, const Waiter *waiter);

    std::optional<QImage> generate(const QString &url, MediaKind kind, std::stop_token stop) const;
    std::optional<QImage> ffmpegThumbnail(const QString &url, std::stop_token stop) const;
    static std::optional<QImage> quickLookThumbnail(const QString &url);
    static std::optional<QImage> imageIOThumbnail(const QString &url);
    static std::optional<QImage> pdfThumbnail(const QString &url);
    static std::optional<QImage> videoFrame(const QString &url, std::stop_token stop);

    const Options m_options;
    // Guards m_images and m_inflight.
    std::mutex m_mutex;
    QCache<QString, QImage> m_images;
    QHash<QString, std::shared_ptr<Generation>> m_inflight;
    QThreadPool m_pool;
};
