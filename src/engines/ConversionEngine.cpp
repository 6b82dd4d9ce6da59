#include "ConversionEngine.h"

#include "ConversionError.h"

ConversionEngine::ConversionEngine()
    : ConversionEngine([] { return FFmpegLocator::locate(); })
{
}

ConversionEngine::ConversionEngine(Locate locate)
    : m_locate(std::move(locate))
{
}

QCoro::Task<ConversionOutcome> ConversionEngine::convert(MediaItem, OutputFormat, std::optional<QString>,
                                                         std::optional<qint64>, PhotoCrop, std::optional<QString>,
                                                         Progress, std::stop_token)
{
    throw ConversionError::missingEngine();
    co_return ConversionOutcome{};
}

QCoro::Task<ConversionOutcome> ConversionEngine::extractMusic(MediaItem, std::optional<QString>, Progress,
                                                              std::stop_token)
{
    throw ConversionError::missingEngine();
    co_return ConversionOutcome{};
}

void ConversionEngine::cancel() {}

std::optional<FFmpegConverter> ConversionEngine::makeFFmpeg()
{
    std::lock_guard guard(m_lock);
    return m_ffmpeg;
}
