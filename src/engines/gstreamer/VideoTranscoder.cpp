/*
 * Maps a size goal to one of four picture sizes and runs a GStreamer export at that size. The
 * coroutine sends the blocking conversion to the thread pool and brings its result or exception
 * back to the awaiting caller. The blocking part probes the input, picks the preset, exports into
 * a hidden file beside the destination and promotes that file only once the export has succeeded.
 * Errors of the pipeline are translated here into ConversionError values.
 */
#include "VideoTranscoder.h"

#include "ConversionError.h"
#include "OutputIO.h"
#include "VideoTranscoderPipeline.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>
#include <cmath>
#include <filesystem>
#include <utility>
#include <variant>

namespace VideoTranscoder {

const std::array<ExportPreset, 4> &ExportPreset::allCases()
{
    static const std::array<ExportPreset, 4> cases{highestQuality, preset1920x1080, preset1280x720,
                                                   mediumQuality};
    return cases;
}

QString ExportPreset::rawValue() const
{
    switch (value()) {
    case highestQuality:
        return QStringLiteral("HighestQuality");
    case preset1920x1080:
        return QStringLiteral("1920x1080");
    case preset1280x720:
        return QStringLiteral("1280x720");
    case mediumQuality:
        return QStringLiteral("MediumQuality");
    }
    return {};
}

std::optional<QSize> ExportPreset::boundingBox() const
{
    switch (value()) {
    case highestQuality:
        return std::nullopt;
    case preset1920x1080:
        return QSize(1920, 1080);
    case preset1280x720:
        return QSize(1280, 720);
    case mediumQuality:
        // 480 lines at 16:9 would be 853.33 wide; 854 is the next even width.
        return QSize(854, 480);
    }
    return std::nullopt;
}

namespace {

// H.264 in 4:2:0 needs even sides; a picture kept at its size loses at most its last odd row.
int evenSide(int side)
{
    // 1081 becomes 1080. A side of 1 would become 0, so it is raised to 2.
    return std::max(2, side - side % 2);
}

} // namespace

QSize ExportPreset::outputSize(QSize displaySize) const
{
    if (displaySize.width() <= 0 || displaySize.height() <= 0) {
        // The invalid size makes the pipeline's makeProfile leave width and height out of the
        // encoder's restrictions.
        return {};
    }
    std::optional<QSize> box = boundingBox();
    // A portrait picture fits the box turned upright, as a phone's video does.
    if (box && displaySize.height() > displaySize.width()) {
        // A 1080x1920 picture meets a 1080x1920 box and keeps its size; against the box lying flat
        // it would shrink to 608x1080.
        box = box->transposed();
    }
    if (!box || (displaySize.width() <= box->width() && displaySize.height() <= box->height())) {
        return QSize(evenSide(displaySize.width()), evenSide(displaySize.height()));
    }
    // The smaller ratio keeps both sides inside: 4000x3000 in 1280x720 gives 0.32 and 0.24, so
    // 0.24 is used and the result is 960x720.
    const double scale =
        std::min(double(box->width()) / displaySize.width(), double(box->height()) / displaySize.height());
    // The nearest even side, so a 16:9 picture fills the 854-wide box, but never beyond the box.
    const auto scaledSide = [scale](int side, int limit) {
        // Rounding half the side and doubling it gives an even number: 1920x1080 in the 854x480
        // box scales to 853.33, half of that rounds to 427, and the width is 854.
        const int even = 2 * static_cast<int>(std::lround(side * scale / 2.0));
        // A very thin picture can round to 0: 4000x2 scaled by 0.32 has a height of 0.64, which is
        // raised to 2.
        return std::clamp(even, 2, limit - limit % 2);
    };
    return QSize(scaledSide(displaySize.width(), box->width()),
                 scaledSide(displaySize.height(), box->height()));
}

// The limits are exclusive: a target of 30 from an original of 100 gives 0.3 and 1280x720, and
// exactly 0.75 already gives 1920x1080. The size of the finished file is not compared with the
// target afterwards.
ExportPreset exportPreset(std::optional<qint64> targetBytes, double duration, qint64 originalBytes)
{
    Q_UNUSED(duration)
    if (!targetBytes) {
        return ExportPreset::highestQuality;
    }
    // An original size of 0 or 1 gives no usable ratio; then any positive target keeps the full
    // picture size.
    if (originalBytes > 1) {
        const double ratio = static_cast<double>(*targetBytes) / static_cast<double>(originalBytes);
        if (ratio > 0.75) {
            return ExportPreset::highestQuality;
        }
        if (ratio > 0.4) {
            return ExportPreset::preset1920x1080;
        }
        if (ratio > 0.2) {
            return ExportPreset::preset1280x720;
        }
        return ExportPreset::mediumQuality;
    }
    return *targetBytes > 0 ? ExportPreset::highestQuality : ExportPreset::mediumQuality;
}

namespace {

bool isExportable(OutputFormat format)
{
    return format == OutputFormat::mp4 || format == OutputFormat::mov || format == OutputFormat::m4v;
}

void createFolder(const QString &folder)
{
    std::error_code error;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()),
                                        error);
    if (error) {
        throw SystemError(QString::fromStdString(error.message()));
    }
}

// Removes the temporary output on every way out; after a successful promotion it is gone already.
struct TemporaryRemoval
{
    QString path;
    // discard also forgets the hidden name in the output journal.
    ~TemporaryRemoval() { OutputIO::discard(path); }
};

} // namespace

ConversionOutcome convertBlocking(const MediaItem &item, OutputFormat format, const QString &outputURL,
                                  std::optional<qint64> targetBytes, const ProgressHandler &onProgress,
                                  std::stop_token stop, bool removeLocation)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    if (!isExportable(format)) {
        throw ConversionError::unsupportedFormat(format);
    }
    // The hidden files are created in this folder, so it must exist before them.
    createFolder(QFileInfo(outputURL).absolutePath());

    VideoTranscoderPipeline::AssetInfo asset;
    try {
        asset = VideoTranscoderPipeline::loadAsset(item.url);
    } catch (const VideoTranscoderPipeline::AssetLoadError &) {
        throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    }
    // loadAsset takes no stop token and may run until its timeout of 15 seconds, so a stop made
    // meanwhile is noticed here, before any output file is created.
    if (stop.stop_requested()) {
        throw Cancelled();
    }

    const ExportPreset preset = exportPreset(targetBytes, asset.duration, item.originalBytes);
    // The export and the muxer's media-data scratch file both grow with the output, so both are
    // hidden files beside the final name rather than in the temporary folder.
    TemporaryRemoval temporary{OutputIO::createBeside(outputURL)};
    // For "my.trip.mov" this is "my.trip.mdat"; only the last suffix is replaced.
    const QString scratchName = QFileInfo(outputURL).completeBaseName() + QStringLiteral(".mdat");
    // exportFile deletes the scratch file itself, but this guard also clears its journal entry and
    // covers an exception thrown before the export begins.
    const TemporaryRemoval scratch{OutputIO::createBeside(QFileInfo(outputURL).dir().filePath(scratchName))};
    try {
        VideoTranscoderPipeline::exportFile(item.url, temporary.path, scratch.path, format, preset, asset,
                                            onProgress, stop, removeLocation);
    } catch (const VideoTranscoderPipeline::SessionError &) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not start a video export session."));
    } catch (const VideoTranscoderPipeline::TruncatedInput &) {
        // The pipeline ended without an error but decoded clearly less than the stated duration,
        // so the input is blamed, not the encoder.
        throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    } catch (const VideoTranscoderPipeline::ExportStopped &) {
        throw ConversionError::cancelled();
    } catch (const VideoTranscoderPipeline::ExportError &error) {
        const QString description = QString::fromUtf8(error.what());
        // The pipeline reports a failed write only as error text, so the folder and that text are
        // used to tell it from an encoding failure.
        if (OutputIO::isOutputWriteFailure(QFileInfo(outputURL).absolutePath(), description)) {
            throw ConversionError::outputNotWritable();
        }
        // The text is empty when the pipeline refused to start and left no error message on its
        // bus.
        if (description.isEmpty()) {
            throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "Video export failed."));
        }
        // GStreamer's own words, as it gives them.
        throw ConversionError::encodeFailed(Phrase::verbatim(description));
    }
    // Catches a stop that came too late for the export loop; both guards then remove their files.
    if (stop.stop_requested()) {
        throw ConversionError::cancelled();
    }

    // The exchange empties the guard's path before the call starts, so promoteBlocking alone is
    // responsible for the hidden file, even if it throws.
    const QString placed =
        OutputIO::promoteBlocking(std::exchange(temporary.path, QString()), outputURL, stop);
    const QFileInfo written(placed);
    const qint64 bytes = written.exists() ? written.size() : 0;
    // The export loop may end before it has reported the full fraction, so completion is reported
    // here, once the file is in place.
    if (onProgress) {
        onProgress(1.0);
    }
    return ConversionOutcome{placed, bytes, {}};
}

namespace {

using Attempt = std::variant<ConversionOutcome, std::exception_ptr>;

// Returns the exception as a value because QtConcurrent would replace one not derived from
// QException with QUnhandledException, and the caller would lose its type.
Attempt attemptConversion(const MediaItem &item, OutputFormat format, const QString &outputURL,
                          std::optional<qint64> targetBytes, const ProgressHandler &onProgress,
                          std::stop_token stop, bool removeLocation)
{
    try {
        return convertBlocking(item, format, outputURL, targetBytes, onProgress, stop, removeLocation);
    } catch (...) {
        return std::current_exception();
    }
}

} // namespace

QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, QString outputURL,
                                       std::optional<qint64> targetBytes, ProgressHandler onProgress,
                                       std::stop_token stop, bool removeLocation)
{
    if (stop.stop_requested()) {
        throw Cancelled();
    }
    // QtConcurrent::run copies its arguments, so the worker does not depend on this coroutine's
    // frame.
    const Attempt attempt = co_await QtConcurrent::run(attemptConversion, item, format, outputURL,
                                                       targetBytes, onProgress, stop, removeLocation);
    if (const auto *failure = std::get_if<std::exception_ptr>(&attempt)) {
        std::rethrow_exception(*failure);
    }
    co_return std::get<ConversionOutcome>(attempt);
}

} // namespace VideoTranscoder
