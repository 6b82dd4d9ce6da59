#include "PDFImageConverter.h"

#include "ConversionError.h"
#include "FFmpegWorkspace.h"
#include "OutputNaming.h"
#include "PDFImageConverterFFmpeg.h"
#include "PDFPageRenderer.h"
#include "PhotoConverter.h"
#include "ThreadPoolWork.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <vector>

namespace PDFImageConverter {

namespace {

// A page picture handed to ffmpeg, which reads only files: a temporary PNG, removed when the page
// is done whatever its outcome.
class ScratchFile
{
public:
    // Takes over a file that already exists; nothing is created here.
    explicit ScratchFile(QString path)
        : m_path(std::move(path))
    {}
    ~ScratchFile() { QFile::remove(m_path); }
    // A copy would delete the PNG at its own end of life, while the other holder may still need
    // it.
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// The kind must be photo: FFmpegConverter sends other kinds through its video path, which probes
// for a duration first.
MediaItem pageItem(const QString &png)
{
    const QFileInfo info(png);
    MediaItem item;
    item.url = png;
    item.displayPath = info.fileName();
    item.kind = MediaKind::photo;
    item.originalBytes = info.exists() ? info.size() : 0;
    return item;
}

// The run's own stop signal, as opposed to a conversion that ended as cancelled.
bool isStopSignal(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        return true;
    } catch (...) {
        return false;
    }
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile::remove(path);
    }
}

// One PDF's pages in conversion, shared by the lanes that convert them. Everything but the
// progress is touched only on the thread that awaits the lanes.
struct PageRun
{
    PageRun(QString pdfPath, int pages, QStringList urls, OutputFormat pageFormat,
            std::optional<qint64> target, FFmpegLookup lookup, Progress progress,
            const std::stop_token &runStop)
        : path(std::move(pdfPath))
        , pageCount(pages)
        , pageURLs(std::move(urls))
        , format(pageFormat)
        , targetBytes(target)
        , ffmpeg(std::move(lookup))
        , onProgress(std::move(progress))
        , stop(runStop)
        , outcomes(size_t(pages))
        , fractions(size_t(pages), 0.0)
        , forwardStop(runStop, [this] { halt.request_stop(); })
    {}

    const QString path;
    const int pageCount;
    const QStringList pageURLs;
    const OutputFormat format;
    const std::optional<qint64> targetBytes;
    const FFmpegLookup ffmpeg;
    const Progress onProgress;
    // The run's own stop.
    const std::stop_token stop;

    int nextPage = 0;
    QStringList started;
    std::vector<std::optional<ConversionOutcome>> outcomes;
    // The failure that ends the conversion, and the page it came from.
    std::exception_ptr failure;
    int failedPage = -1;
    // Whether the run's stop ended the conversion, and whether it ended a page while that was
    // being converted rather than only being noticed between pages.
    bool stopped = false;
    bool stoppedInAPage = false;

    // Set by the run's stop, and by the first failure, so the other lanes end their pages early.
    std::stop_source halt;

    // Each page's own fraction; the total shown only ever grows.
    std::mutex progressLock;
    std::vector<double> fractions;
    double shown = 0.0;

    // The last member: it may request `halt` as soon as it exists.
    std::stop_callback<std::function<void()>> forwardStop;

    void reportPage(int index, double fraction)
    {
        const std::lock_guard lock(progressLock);
        fractions[size_t(index)] = std::clamp(fraction, 0.0, 1.0);
        const double total = std::accumulate(fractions.cbegin(), fractions.cend(), 0.0) / double(pageCount);
        if (total > shown) {
            shown = total;
            if (onProgress) {
                onProgress(total);
            }
        }
    }

    // Keeps the failure of the earliest page that failed of itself; a stop counts only when no
    // page did. A cancellation that only this conversion's own halt caused is no failure at all.
    void fail(int index, std::exception_ptr thrown)
    {
        if (FFmpegWorkspace::isCancellation(thrown)) {
            if (stop.stop_requested()) {
                stopped = true;
                stoppedInAPage = stoppedInAPage || !isStopSignal(thrown);
                halt.request_stop();
                return;
            }
            if (halt.stop_requested()) {
                return;
            }
        }
        halt.request_stop();
        if (!failure || index < failedPage) {
            failure = std::move(thrown);
            failedPage = index;
        }
    }

    // What the conversion ends with: the earliest page's own failure; else, after a stop, the
    // stop as a page in conversion meets it (ConversionError::cancelled) or as it is noticed
    // between pages (Cancelled); else nothing.
    std::exception_ptr outcome() const
    {
        if (failure) {
            return failure;
        }
        if (stopped) {
            return stoppedInAPage ? std::make_exception_ptr(ConversionError::cancelled())
                                  : std::make_exception_ptr(Cancelled());
        }
        return nullptr;
    }

    // Whether no further page should begin.
    bool ending() const { return failure || stopped; }
};

// A page drawn and, when the photo converter could write it, converted; otherwise its picture,
// for ffmpeg, with the photo converter's failure when there was one.
struct DrawnPage
{
    std::optional<ConversionOutcome> outcome;
    std::optional<DecodedImage> picture;
    std::exception_ptr photoFailure;
};

// Draws page `index` and converts it with the photo converter, on the calling worker thread. A
// stop during the page becomes ConversionError::cancelled; a destination that cannot be written
// fails ffmpeg alike, so it ends the page too.
DrawnPage drawAndConvert(const PDFPageRenderer &renderer, int index, OutputFormat format,
                         const QString &outputURL, std::optional<qint64> targetBytes,
                         const Progress &onProgress, const std::stop_token &stop)
{
    DrawnPage page;
    DecodedImage picture = renderer.render(index);
    if (!PhotoConverter::supports(format)) {
        page.picture = std::move(picture);
        return page;
    }
    try {
        page.outcome =
            PhotoConverter::convertPictureSync(picture, format, outputURL, targetBytes, onProgress, stop);
    } catch (const Cancelled &) {
        throw ConversionError::cancelled();
    } catch (const ConversionError &error) {
        if (error.errorCase() == ConversionError::Case::cancelled ||
            error.errorCase() == ConversionError::Case::outputNotWritable) {
            throw;
        }
        page.photoFailure = std::current_exception();
        page.picture = std::move(picture);
    } catch (...) {
        page.photoFailure = std::current_exception();
        page.picture = std::move(picture);
    }
    return page;
}

// Converts one page: drawn and converted by the photo converter on the pool, or, when that fails
// or cannot write the format, handed to ffmpeg as a temporary PNG.
QCoro::Task<ConversionOutcome> convertPage(std::shared_ptr<PageRun> run,
                                           std::shared_ptr<const PDFPageRenderer> renderer, int index)
{
    const std::weak_ptr<PageRun> weakRun = run;
    const Progress pageProgress = [weakRun, index](double fraction) {
        if (const std::shared_ptr<PageRun> alive = weakRun.lock()) {
            alive->reportPage(index, fraction);
        }
    };
    const QString outputURL = run->pageURLs[index];
    const std::stop_token stop = run->halt.get_token();
    QCoro::Task<DrawnPage> drawing = ThreadPoolWork::run(
        [renderer, index, format = run->format, outputURL, target = run->targetBytes, pageProgress, stop]() {
            return drawAndConvert(*renderer, index, format, outputURL, target, pageProgress, stop);
        });
    DrawnPage drawn = co_await std::move(drawing);
    if (drawn.outcome) {
        co_return std::move(*drawn.outcome);
    }
    const std::optional<FFmpegPageConverter> fallback = run->ffmpeg ? run->ffmpeg() : std::nullopt;
    if (!fallback) {
        if (drawn.photoFailure) {
            std::rethrow_exception(drawn.photoFailure);
        }
        throw ConversionError::unsupportedFormat(run->format);
    }
    QCoro::Task<QString> writing = ThreadPoolWork::run(
        [picture = std::move(*drawn.picture)]() { return PDFPageRenderer::writePNG(picture); });
    const ScratchFile scratch(co_await std::move(writing));
    QCoro::Task<ConversionOutcome> viaFFmpeg =
        (*fallback)(pageItem(scratch.path()), run->format, outputURL, run->targetBytes, pageProgress, stop);
    co_return co_await std::move(viaFFmpeg);
}

// One lane: takes the next page not yet begun until none is left, the run is stopped or a page
// has failed. A lane without a renderer opens the document for itself, since one document is
// drawn by one thread at a time. Never throws: every failure is left in the run.
QCoro::Task<void> convertPages(std::shared_ptr<PageRun> run, std::shared_ptr<const PDFPageRenderer> renderer)
{
    try {
        if (!renderer) {
            QCoro::Task<std::shared_ptr<const PDFPageRenderer>> opening =
                ThreadPoolWork::run([path = run->path]() -> std::shared_ptr<const PDFPageRenderer> {
                    return std::make_shared<PDFPageRenderer>(path);
                });
            renderer = co_await std::move(opening);
        }
    } catch (...) {
        run->fail(run->nextPage, std::current_exception());
        co_return;
    }
    while (run->nextPage < run->pageCount && !run->ending()) {
        const int index = run->nextPage++;
        if (run->stop.stop_requested()) {
            run->fail(index, std::make_exception_ptr(Cancelled()));
            co_return;
        }
        run->started.append(run->pageURLs[index]);
        try {
            QCoro::Task<ConversionOutcome> converting = convertPage(run, renderer, index);
            run->outcomes[size_t(index)] = co_await std::move(converting);
        } catch (...) {
            run->fail(index, std::current_exception());
            co_return;
        }
    }
}

} // namespace

bool isPageFormat(OutputFormat format)
{
    return format == OutputFormat::jpeg || format == OutputFormat::png || format == OutputFormat::heic ||
           format == OutputFormat::webp || format == OutputFormat::gif;
}

QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, std::optional<QString> outputRoot,
                                       std::optional<qint64> targetBytes, FFmpegLookup ffmpeg,
                                       Progress onProgress, std::stop_token stop, int pagesAtOnce)
{
    if (!isPageFormat(format)) {
        throw ConversionError::unsupportedFormat(format);
    }
    if (!ffmpeg) {
        ffmpeg = &PDFImageConverterFFmpeg::locate;
    }
    const QString path = item.url;
    // Opening and drawing run on the pool, each document used by one worker at a time, so the
    // main thread never waits on Poppler.
    QCoro::Task<std::shared_ptr<const PDFPageRenderer>> opening =
        ThreadPoolWork::run([path]() -> std::shared_ptr<const PDFPageRenderer> {
            return std::make_shared<PDFPageRenderer>(path);
        });
    const std::shared_ptr<const PDFPageRenderer> renderer = co_await std::move(opening);
    const int pageCount = renderer->pageCount();
    const auto run = std::make_shared<PageRun>(
        path, pageCount, OutputNaming::pageOutputURLs(item, format, pageCount, outputRoot), format,
        targetBytes, std::move(ffmpeg), std::move(onProgress), stop);

    // The first lane draws with the document opened above; every other lane opens its own.
    const int lanes = std::clamp(pagesAtOnce, 1, pageCount);
    std::vector<QCoro::Task<void>> working;
    working.reserve(size_t(lanes));
    for (int lane = 0; lane < lanes; ++lane) {
        working.push_back(convertPages(run, lane == 0 ? renderer : nullptr));
    }
    for (QCoro::Task<void> &lane : working) {
        co_await std::move(lane);
    }

    QStringList finished;
    qint64 totalBytes = 0;
    for (const std::optional<ConversionOutcome> &outcome : run->outcomes) {
        if (outcome) {
            finished.append(outcome->outputURL);
            totalBytes += outcome->outputBytes;
        }
    }
    std::exception_ptr failure = run->outcome();
    if (!failure && finished.isEmpty()) {
        failure = std::make_exception_ptr(ConversionError::unreadableFile(QFileInfo(path).fileName()));
    }
    if (failure) {
        removeAll(run->started + finished);
        std::rethrow_exception(failure);
    }
    if (run->onProgress) {
        run->onProgress(1.0);
    }
    co_return ConversionOutcome{finished.first(), totalBytes, finished};
}

} // namespace PDFImageConverter
