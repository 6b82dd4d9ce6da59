#pragma once

#include "MediaItem.h"
#include "OutputFormat.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

// Turns a PDF into pictures, one output file per page: each page is drawn on white paper and
// converted like a photo to the chosen type, with ffmpeg (through a temporary PNG) as the
// fallback. Several pages may be drawn and converted side by side, each lane with its own copy of
// the document. A failed or stopped run removes every page file it began or finished.
namespace PDFImageConverter {

using Progress = std::function<void(double)>;

// ffmpeg's photo path for one page picture: the page item, the format, the output URL, the
// target size, a progress callback and the run's stop token (no crop, no subtitle).
using FFmpegPageConverter = std::function<QCoro::Task<ConversionOutcome>(
    MediaItem, OutputFormat, QString, std::optional<qint64>, Progress, std::stop_token)>;

// Finds ffmpeg's photo path, only when a page needs it; none when no ffmpeg is usable.
using FFmpegLookup = std::function<std::optional<FFmpegPageConverter>()>;

// The formats a page may be written as: jpeg, png, heic, webp and gif.
bool isPageFormat(OutputFormat format);

// Converts every page of the item's PDF, up to `pagesAtOnce` pages at the same time, and returns
// the page files in page order, the first as the main output and the sum of their sizes. Progress
// is the pages' fractions added up, and only grows. When pages fail, the failure of the earliest
// is thrown: ConversionError, SystemError or, for a stop noticed between pages, Cancelled.
QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, std::optional<QString> outputRoot,
                                       std::optional<qint64> targetBytes, FFmpegLookup ffmpeg,
                                       Progress onProgress, std::stop_token stop, int pagesAtOnce = 1);

} // namespace PDFImageConverter
