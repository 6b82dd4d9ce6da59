#pragma once

#include "ImageCodec.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "PhotoDetails.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <functional>
#include <optional>
#include <stop_token>

// Converts one photo into another still-image type, or into a one-page PDF, through the image
// codec: the centred crop first, then, when a size goal is given, a search that lowers the quality
// and then shrinks the picture until the encoding fits. Keeps no state between calls.
//
// The result is still the same photo: what its file says about it (PhotoDetails) goes into every
// type that has room for it, with the tags that no longer fit the new picture set right, and no
// place left in it when `details.removeLocation` asks for that.
//
// Stops are noticed at the start and at each step of the two searches; a single encode is never
// interrupted. A stop throws Cancelled, which the dispatch turns into ConversionError::cancelled.
namespace PhotoConverter {

using Progress = std::function<void(double)>;

// The codec type an output format is written as; none for pdf and the video formats.
std::optional<ImageType> utType(OutputFormat format);

// Whether the quality setting matters for the format's size: jpeg, heic, webp, avif and pdf.
bool isLossy(OutputFormat format);

// True for pdf; otherwise whether this machine can encode the format.
bool supports(OutputFormat format);

// convertSync on the thread pool. The stop token is the run's: a stop reaches the worker, which
// ends at its next check.
QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, QString outputURL,
                                       std::optional<qint64> targetBytes, PhotoCrop crop, Progress onProgress,
                                       std::stop_token stop, CarryOptions details = {});

// Reads the item's photo, crops and encodes it, and writes the result to outputURL. Throws
// ConversionError, SystemError or Cancelled.
ConversionOutcome convertSync(const MediaItem &item, OutputFormat format, const QString &outputURL,
                              std::optional<qint64> targetBytes, PhotoCrop crop, const Progress &onProgress,
                              std::stop_token stop = {}, const CarryOptions &details = {});

// Converts a picture already held in memory (a drawn PDF page) as convertSync converts an upright
// photo without a crop: encoded straight into place without a size goal, through the size search
// with one. Throws ConversionError, SystemError or Cancelled.
ConversionOutcome convertPictureSync(const DecodedImage &picture, OutputFormat format,
                                     const QString &outputURL, std::optional<qint64> targetBytes,
                                     const Progress &onProgress, std::stop_token stop = {});

// The file bytes of the image as `type` at a quality from 0 to 1, with the metadata blocks given.
// Throws ConversionError.
QByteArray encode(const DecodedImage &image, ImageType type, double quality,
                  const ImageMetadata &metadata = {});

// The image resampled by a factor, each side at least 2 pixels; none when it cannot be drawn.
std::optional<DecodedImage> scaled(const DecodedImage &image, double factor);

// The first encoding that fits targetBytes, found by lowering the quality (lossy formats) and then
// by shrinking the picture; the best one found when none fits. Each encoding carries the photo's
// details for its own picture size, so the size that is compared is the whole file's.
QByteArray encodeToSize(const DecodedImage &image, ImageType type, OutputFormat format, qint64 targetBytes,
                        const Progress &onProgress, std::stop_token stop = {}, const PhotoDetails &photo = {},
                        const CarryOptions &details = {});

} // namespace PhotoConverter
