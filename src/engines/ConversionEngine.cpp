#include "ConversionEngine.h"

#include "ConversionError.h"
#include "FFmpegWorkspace.h"
#include "ImageCodec.h"
#include "OutputNaming.h"
#include "PDFImageConverter.h"
#include "PDFImageConverterFFmpeg.h"
#include "PhotoConverter.h"
#include "ProcessRunner.h"
#include "RegularFile.h"
#include "ThreadPoolWork.h"
#include "VideoTranscoder.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

namespace {

// An outside program's own words about a failed file go here; the row shows our sentence.
Q_LOGGING_CATEGORY(lcEngine, "kestrava.engine")

// ffmpeg blocks its thread until the program ends, so it runs on the thread pool while the
// caller awaits it. The stop token reaches the running program.
QCoro::Task<ConversionOutcome> runFFmpeg(FFmpegConverter converter, MediaItem item, OutputFormat format,
                                         QString outputURL, std::optional<qint64> targetBytes, PhotoCrop crop,
                                         std::optional<QString> externalSubtitle,
                                         ConversionEngine::Progress onProgress, std::stop_token stop,
                                         bool removeLocation = false)
{
    return ThreadPoolWork::run([converter = std::move(converter), item = std::move(item), format,
                                outputURL = std::move(outputURL), targetBytes, crop,
                                externalSubtitle = std::move(externalSubtitle),
                                onProgress = std::move(onProgress), stop, removeLocation]() {
        return converter.convert(item, format, outputURL, targetBytes, crop, externalSubtitle, onProgress,
                                 stop, removeLocation);
    });
}

// Whether a failure is a ConversionError of this case.
bool isErrorCase(const std::exception_ptr &failure, ConversionError::Case errorCase)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ConversionError &error) {
        return error.errorCase() == errorCase;
    } catch (...) {
        return false;
    }
}

// Whether a failure was the destination's: another engine would write into the same full or
// read-only folder, so no fallback is tried, and a stream copy never turns into a re-encode.
bool isOutputNotWritable(const std::exception_ptr &failure)
{
    return isErrorCase(failure, ConversionError::Case::outputNotWritable);
}

// Every engine reads the item's file, and a FIFO or device under a media name would hold a
// reader forever; none is ever handed one.
void refuseUnlessRegular(const MediaItem &item)
{
    if (!RegularFile::isReadable(item.url)) {
        throw ConversionError::unreadableFile(FFmpegWorkspace::lastPathComponent(item.url));
    }
}

// The failure of the photo engine when it could not read the photo at all: the decoder refused it
// (its header lies, or it needs more memory than one file may use) or it is no picture.
bool isUnreadable(const std::exception_ptr &failure)
{
    return isErrorCase(failure, ConversionError::Case::unreadableFile);
}

// Runs an ffmpeg conversion of one queued file and replaces a program's own failure text with the
// sentence for the file: for a photo every such failure, since ffmpeg only reads what the photo
// decoder would not; for a video only a failure because memory ran out under the child's limit,
// while its other failures keep ffmpeg's last lines as they always have.
QCoro::Task<ConversionOutcome> inTheFilesWords(QCoro::Task<ConversionOutcome> task, MediaItem item)
{
    try {
        co_return co_await std::move(task);
    } catch (const ConversionError &error) {
        const bool replaced =
            error.isProgramText() && (item.kind == MediaKind::photo || error.programRanOutOfMemory());
        if (!replaced) {
            throw;
        }
        qCWarning(lcEngine, "%s: ffmpeg failed%s: %s", qUtf8Printable(item.url),
                  error.programRanOutOfMemory() ? " at its memory limit" : "", error.what());
        throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    }
}

// Sends the stops that have to wait for a search to let go of the lock; one thread.
Q_GLOBAL_STATIC(QThreadPool, stoppingPool)

// Probes videos ahead of their turn, one at a time, off the pool the conversions use; a look
// still running when the program ends is waited for, a quarter of a second at most.
Q_GLOBAL_STATIC(QThreadPool, lookAheadThreads)

QThreadPool *lookAheadPool()
{
    QThreadPool *pool = lookAheadThreads();
    pool->setMaxThreadCount(1);
    return pool;
}

} // namespace

ConversionEngine::ConversionEngine()
    : ConversionEngine([] { return FFmpegLocator::locate(FFmpegLocator::Version::skip); })
{}

ConversionEngine::ConversionEngine(Locate locate)
    : m_slot(std::make_shared<FFmpegSlot>())
{
    m_slot->locate = std::move(locate);
}

QString ConversionEngine::outputURL(const MediaItem &item, const std::optional<QString> &outputRoot,
                                    const QString &extension)
{
    const QString folder = OutputNaming::destinationFolder(item, outputRoot);
    const QString fileName = QFileInfo(item.displayPath).fileName();
    const QString baseName = OutputNaming::sanitizedBaseName(OutputNaming::deletingPathExtension(fileName));
    return OutputNaming::uniqueURL(folder, baseName + u'.' + extension, {});
}

bool ConversionEngine::exporterWrites(OutputFormat format)
{
    return format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v;
}

QCoro::Task<ConversionOutcome> ConversionEngine::convert(MediaItem item, OutputFormat format,
                                                         std::optional<QString> outputRoot,
                                                         std::optional<qint64> targetBytes, PhotoCrop crop,
                                                         std::optional<QString> externalSubtitle,
                                                         Progress onProgress, std::stop_token stop,
                                                         bool removeLocation, int pagesAtOnce)
{
    // The run was stopped before any engine started: the run's own signal, not a row's outcome.
    FFmpegWorkspace::checkStop(stop);
    refuseUnlessRegular(item);

    if (item.kind == MediaKind::pdf) {
        // The renderer asks for ffmpeg only when a page needs it, so a PDF run on a machine
        // without ffmpeg never waits for a search it does not use.
        const std::shared_ptr<FFmpegSlot> slot = m_slot;
        PDFImageConverter::FFmpegLookup lookup =
            [slot]() -> std::optional<PDFImageConverter::FFmpegPageConverter> {
            std::optional<FFmpegConverter> converter = slot->makeOwn();
            if (!converter) {
                return std::nullopt;
            }
            return PDFImageConverterFFmpeg::pageConverter(std::move(*converter));
        };
        auto task = PDFImageConverter::convert(std::move(item), format, std::move(outputRoot), targetBytes,
                                               std::move(lookup), std::move(onProgress), stop, pagesAtOnce);
        co_return co_await std::move(task);
    }

    const QString destination = outputURL(item, outputRoot, format.fileExtension());

    if (externalSubtitle) {
        if (item.kind != MediaKind::video) {
            throw ConversionError::encodeFailed(
                QT_TRANSLATE_NOOP("ConversionError", "Subtitles can only be added to a video."));
        }
        auto search = findFFmpeg();
        std::optional<FFmpegConverter> converter = co_await std::move(search);
        if (!converter) {
            throw ConversionError::missingEngine();
        }
        auto task = runFFmpeg(std::move(*converter), std::move(item), format, destination, targetBytes, crop,
                              std::move(externalSubtitle), std::move(onProgress), stop, removeLocation);
        co_return co_await std::move(task);
    }

    if (item.kind == MediaKind::photo) {
        auto task = convertPhoto(std::move(item), format, destination, targetBytes, crop,
                                 std::move(onProgress), stop, removeLocation);
        co_return co_await std::move(task);
    }
    auto task = convertVideo(std::move(item), format, destination, targetBytes, crop, std::move(onProgress),
                             stop, removeLocation);
    co_return co_await std::move(task);
}

QCoro::Task<ConversionOutcome> ConversionEngine::convertPhoto(MediaItem item, OutputFormat format,
                                                              QString outputURL,
                                                              std::optional<qint64> targetBytes,
                                                              PhotoCrop crop, Progress onProgress,
                                                              std::stop_token stop, bool removeLocation)
{
    // ffmpeg writes no photo metadata, so the photos it encodes hold no location either way.
    if (!PhotoConverter::supports(format)) {
        auto search = findOwnFFmpeg();
        std::optional<FFmpegConverter> converter = co_await std::move(search);
        if (!converter) {
            throw ConversionError::unsupportedFormat(format);
        }
        // ffmpeg decodes the whole picture, so a photo the decoder would refuse for its size or its
        // lying header never reaches it.
        if (ImageCodec::refuses(item.url)) {
            throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
        }
        auto task = runFFmpeg(std::move(*converter), item, format, std::move(outputURL), targetBytes, crop,
                              std::nullopt, std::move(onProgress), stop);
        co_return co_await inTheFilesWords(std::move(task), std::move(item));
    }

    std::exception_ptr photoFailure;
    try {
        auto task = PhotoConverter::convert(item, format, outputURL, targetBytes, crop, onProgress, stop,
                                            CarryOptions{.removeLocation = removeLocation});
        co_return co_await std::move(task);
    } catch (const Cancelled &) {
        throw ConversionError::cancelled();
    } catch (...) {
        photoFailure = std::current_exception();
    }

    // A stop that arrived while the photo failed still ends the item: the failure may be the stop
    // itself cutting a long decode short, and no second engine is started for a run that is
    // stopping.
    if (stop.stop_requested()) {
        throw ConversionError::cancelled();
    }
    // A PDF is only ever written by the image pipeline. A photo the decoder could not read, or
    // refused because it would need more memory than one file may use, is not handed to ffmpeg,
    // which would only try harder with no bound of its own on the picture.
    if (format == OutputFormat::pdf || isOutputNotWritable(photoFailure) || isUnreadable(photoFailure)) {
        std::rethrow_exception(photoFailure);
    }
    auto search = findOwnFFmpeg();
    std::optional<FFmpegConverter> converter = co_await std::move(search);
    if (!converter) {
        std::rethrow_exception(photoFailure);
    }
    auto fallback = runFFmpeg(std::move(*converter), item, format, std::move(outputURL), targetBytes, crop,
                              std::nullopt, std::move(onProgress), stop);
    co_return co_await inTheFilesWords(std::move(fallback), std::move(item));
}

QCoro::Task<ConversionOutcome> ConversionEngine::convertVideo(MediaItem item, OutputFormat format,
                                                              QString outputURL,
                                                              std::optional<qint64> targetBytes,
                                                              PhotoCrop crop, Progress onProgress,
                                                              std::stop_token stop, bool removeLocation)
{
    auto search = findFFmpeg();
    std::optional<FFmpegConverter> converter = co_await std::move(search);
    if (!converter) {
        if (!exporterWrites(format)) {
            throw ConversionError::missingEngine();
        }
        auto task = VideoTranscoder::convert(std::move(item), format, std::move(outputURL), targetBytes,
                                             std::move(onProgress), stop, removeLocation);
        co_return co_await std::move(task);
    }

    std::exception_ptr ffmpegFailure;
    try {
        auto task = runFFmpeg(std::move(*converter), item, format, outputURL, targetBytes, crop, std::nullopt,
                              onProgress, stop, removeLocation);
        co_return co_await inTheFilesWords(std::move(task), item);
    } catch (...) {
        ffmpegFailure = std::current_exception();
    }

    if (FFmpegWorkspace::isCancellation(ffmpegFailure) || stop.stop_requested()) {
        throw ConversionError::cancelled();
    }
    // A video that ran ffmpeg out of its memory is not decoded again inside the application, where
    // no limit holds.
    if (!exporterWrites(format) || isOutputNotWritable(ffmpegFailure) || isUnreadable(ffmpegFailure)) {
        std::rethrow_exception(ffmpegFailure);
    }
    auto fallback = VideoTranscoder::convert(std::move(item), format, std::move(outputURL), targetBytes,
                                             std::move(onProgress), stop, removeLocation);
    co_return co_await std::move(fallback);
}

QCoro::Task<ConversionOutcome> ConversionEngine::extractMusic(MediaItem item,
                                                              std::optional<QString> outputRoot,
                                                              Progress onProgress, std::stop_token stop)
{
    FFmpegWorkspace::checkStop(stop);
    if (item.kind != MediaKind::video) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Music can only be extracted from a video."));
    }
    refuseUnlessRegular(item);
    auto search = findFFmpeg();
    std::optional<FFmpegConverter> converter = co_await std::move(search);
    if (!converter) {
        throw ConversionError::missingEngine();
    }
    const QString destination = outputURL(item, outputRoot, QStringLiteral("mp3"));
    auto task = ThreadPoolWork::run(
        [converter = std::move(*converter), item, destination, onProgress = std::move(onProgress), stop]() {
            return converter.extractMusic(item, destination, onProgress, stop);
        });
    co_return co_await inTheFilesWords(std::move(task), std::move(item));
}

QFuture<void> ConversionEngine::probeAhead(const QString &path)
{
    return QtConcurrent::run(lookAheadPool(), [slot = m_slot, path] {
        try {
            if (const std::optional<FFmpegConverter> converter = slot->makeOwn()) {
                converter->probeAhead(path);
            }
        } catch (...) {
            // The conversion probes again and reports what goes wrong then.
        }
    });
}

void ConversionEngine::cancel()
{
    // Sending the stops takes moments, so it happens here unless a search holds the lock: the
    // caller (the main thread) never waits for one. Then the stops are sent from a thread of
    // their own, since every thread of the shared pool may be blocked in the very conversions
    // they must reach.
    std::unique_lock guard(m_slot->lock, std::try_to_lock);
    if (guard.owns_lock()) {
        guard.unlock();
        m_slot->stopAll();
        return;
    }
    stoppingPool()->start([slot = m_slot]() { slot->stopAll(); });
}

void ConversionEngine::FFmpegSlot::stopAll()
{
    std::optional<FFmpegConverter> converter;
    std::vector<std::shared_ptr<ProcessRunner>> own;
    {
        const std::lock_guard guard(lock);
        converter = ffmpeg;
        for (const std::weak_ptr<ProcessRunner> &runner : ownRunners) {
            if (std::shared_ptr<ProcessRunner> live = runner.lock()) {
                own.push_back(std::move(live));
            }
        }
    }
    if (converter) {
        converter->cancel();
    }
    for (const std::shared_ptr<ProcessRunner> &runner : own) {
        runner->stop();
    }
}

std::optional<FFmpegConverter> ConversionEngine::makeFFmpeg()
{
    return m_slot->make();
}

std::optional<FFmpegConverter> ConversionEngine::FFmpegSlot::make()
{
    // The search runs under the lock, so callers that start together find ffmpeg once and share
    // one engine, and with it one runner that a stop reaches.
    const std::lock_guard guard(lock);
    if (ffmpeg) {
        return ffmpeg;
    }
    const std::optional<FFmpegTools> tools = locate();
    if (!tools) {
        return std::nullopt;
    }
    ffmpeg.emplace(*tools, std::make_shared<ProcessRunner>());
    return ffmpeg;
}

std::optional<FFmpegConverter> ConversionEngine::FFmpegSlot::makeOwn()
{
    const std::optional<FFmpegConverter> shared = make();
    if (!shared) {
        return std::nullopt;
    }
    auto runner = std::make_shared<ProcessRunner>();
    const std::lock_guard guard(lock);
    std::erase_if(ownRunners, [](const std::weak_ptr<ProcessRunner> &known) { return known.expired(); });
    ownRunners.push_back(runner);
    return shared->withRunner(std::move(runner));
}

QCoro::Task<std::optional<FFmpegConverter>> ConversionEngine::findOwnFFmpeg()
{
    return ThreadPoolWork::run([slot = m_slot]() { return slot->makeOwn(); });
}

QCoro::Task<std::optional<FFmpegConverter>> ConversionEngine::findFFmpeg()
{
    return ThreadPoolWork::run([slot = m_slot]() { return slot->make(); });
}
