/*
 * Opens a PDF on the thread pool, then takes its pages one after another: draw, write a temporary
 * PNG, convert, record the result. Page conversion tries the photo converter first and asks for
 * ffmpeg later, so the lookup costs nothing while the photo converter succeeds. Two lists carry
 * the state of a run: names about to be written and names returned as done. Both feed the cleanup
 * when an exception leaves the loop, so a name has to be listed before its conversion starts.
 */
#include "PDFImageConverter.h"

#include "ConversionError.h"
#include "OutputNaming.h"
#include "PDFImageConverterFFmpeg.h"
#include "PDFPageRenderer.h"
#include "PhotoConverter.h"
#include "ThreadPoolWork.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <exception>
#include <memory>

namespace PDFImageConverter {

namespace {

// The page's temporary PNG, removed when the page is done whatever its outcome.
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

bool isCancellation(const ConversionError &error)
{
    return error.errorCase() == ConversionError::Case::cancelled;
}

// Converts one page picture: the photo converter first, ffmpeg when it fails or cannot write the
// format. A stop during the page becomes ConversionError::cancelled.
QCoro::Task<ConversionOutcome> convertPage(MediaItem page, OutputFormat format, QString outputURL,
                                           std::optional<qint64> targetBytes, FFmpegLookup ffmpeg,
                                           Progress onProgress, std::stop_token stop)
{
    // Kept for after the handlers, because C++ forbids co_await inside a catch block and the
    // fallback has to be awaited. It stays null when the photo converter was not tried, which
    // decides the error thrown below.
    std::exception_ptr photoFailure;
    if (PhotoConverter::supports(format)) {
        try {
            QCoro::Task<ConversionOutcome> photo = PhotoConverter::convert(
                page, format, outputURL, targetBytes, PhotoCrop::off, onProgress, stop);
            co_return co_await std::move(photo);
        } catch (const Cancelled &) {
            throw ConversionError::cancelled();
        } catch (const ConversionError &error) {
            // A stop ends the page, and a destination that cannot be written fails ffmpeg alike.
            if (isCancellation(error) || error.errorCase() == ConversionError::Case::outputNotWritable) {
                throw;
            }
            photoFailure = std::current_exception();
        } catch (...) {
            photoFailure = std::current_exception();
        }
    }
    // The lookup runs here, once for each page that gets this far. Without a converter, the photo
    // converter's own error says more than a general one, so it is rethrown; unsupportedFormat is
    // left for formats that were not tried at all.
    const std::optional<FFmpegPageConverter> fallback = ffmpeg ? ffmpeg() : std::nullopt;
    if (!fallback) {
        if (photoFailure) {
            std::rethrow_exception(photoFailure);
        }
        throw ConversionError::unsupportedFormat(format);
    }
    // From here an ffmpeg failure is what the caller sees; the stored photo failure is dropped.
    QCoro::Task<ConversionOutcome> viaFFmpeg =
        (*fallback)(page, format, outputURL, targetBytes, onProgress, stop);
    co_return co_await std::move(viaFFmpeg);
}

void removeAll(const QStringList &paths)
{
    for (const QString &path : paths) {
        QFile::remove(path);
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
                                       Progress onProgress, std::stop_token stop)
{
    if (!isPageFormat(format)) {
        throw ConversionError::unsupportedFormat(format);
    }
    if (!ffmpeg) {
        ffmpeg = &PDFImageConverterFFmpeg::locate;
    }
    const QString path = item.url;
    // Opening and drawing run on the pool, one step at a time, so the document is only ever used
    // by one thread at once and the main thread never waits on Poppler.
    QCoro::Task<std::shared_ptr<PDFPageRenderer>> opening =
        ThreadPoolWork::run([path]() { return std::make_shared<PDFPageRenderer>(path); });
    const std::shared_ptr<PDFPageRenderer> renderer = co_await std::move(opening);
    const int pageCount = renderer->pageCount();
    // The names for the whole document are settled before the first page is drawn, and the loop
    // reads them by page index.
    const QStringList pageURLs = OutputNaming::pageOutputURLs(item, format, pageCount, outputRoot);

    QStringList started;
    QStringList finished;
    qint64 totalBytes = 0;
    try {
        for (int index = 0; index < pageCount; ++index) {
            if (stop.stop_requested()) {
                throw Cancelled();
            }
            // The lambda holds its own reference to the renderer, so the document stays open while
            // the worker draws.
            QCoro::Task<QString> drawing = ThreadPoolWork::run(
                [renderer, index]() { return PDFPageRenderer::writePNG(renderer->render(index)); });
            const QString png = co_await std::move(drawing);
            // Scoped to one loop pass, so the PNG outlives the awaited conversion and is gone
            // before the next page is drawn.
            const ScratchFile scratch(png);
            // Listed before converting, so that a page failing halfway is covered by the cleanup.
            started.append(pageURLs[index]);
            // Maps a page's own progress onto its share of the run: the second of four pages at
            // 0.5 gives (1 + 0.5) / 4 = 0.375.
            const Progress pageProgress = [onProgress, index, pageCount](double fraction) {
                if (onProgress) {
                    onProgress((double(index) + std::clamp(fraction, 0.0, 1.0)) / double(pageCount));
                }
            };
            QCoro::Task<ConversionOutcome> converting = convertPage(
                pageItem(scratch.path()), format, pageURLs[index], targetBytes, ffmpeg, pageProgress, stop);
            const ConversionOutcome outcome = co_await std::move(converting);
            finished.append(outcome.outputURL);
            totalBytes += outcome.outputBytes;
        }
        // Reached with an empty list when the document has no pages; the result below needs a
        // first entry.
        if (finished.isEmpty()) {
            throw ConversionError::unreadableFile(QFileInfo(path).fileName());
        }
    } catch (...) {
        // A finished page can be in both lists; removing a file that is already gone just returns
        // false.
        removeAll(started + finished);
        throw;
    }
    if (onProgress) {
        onProgress(1.0);
    }
    co_return ConversionOutcome{finished.first(), totalBytes, finished};
}

} // namespace PDFImageConverter
