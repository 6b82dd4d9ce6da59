/*
 * Joins the ffmpeg engine to the page converter's callback type: a lookup builds an engine from
 * the tools it finds, and a wrapper turns its blocking convert call into an awaitable task on the
 * thread pool.
 */
#include "PDFImageConverterFFmpeg.h"

#include "FFmpegLocator.h"
#include "ProcessRunner.h"
#include "ThreadPoolWork.h"

namespace PDFImageConverterFFmpeg {

std::optional<PDFImageConverter::FFmpegPageConverter> locate()
{
    const std::optional<FFmpegTools> tools = FFmpegLocator::locate(FFmpegLocator::Version::skip);
    if (!tools) {
        return std::nullopt;
    }
    return pageConverter(FFmpegConverter(*tools, std::make_shared<ProcessRunner>()));
}

PDFImageConverter::FFmpegPageConverter pageConverter(FFmpegConverter converter)
{
    return [converter = std::move(converter)](MediaItem item, OutputFormat format, QString outputURL,
                                              std::optional<qint64> targetBytes,
                                              PDFImageConverter::Progress onProgress, std::stop_token stop) {
        // The task gets its own copy of the engine and arguments, so it does not depend on the
        // callback staying alive. Engine copies share one process runner through a shared pointer.
        return ThreadPoolWork::run([converter, item = std::move(item), format,
                                    outputURL = std::move(outputURL), targetBytes,
                                    onProgress = std::move(onProgress), stop]() {
            return converter.convert(item, format, outputURL, targetBytes, PhotoCrop::off, std::nullopt,
                                     onProgress, stop);
        });
    };
}

} // namespace PDFImageConverterFFmpeg
