#include "PhotoConverter.h"

#include "ConversionError.h"
#include "ImagePDFBuilder.h"
#include "JPEGLosslessCrop.h"
#include "JPEGMetadata.h"
#include "OutputIO.h"
#include "ThreadPoolWork.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <filesystem>

namespace PhotoConverter {

namespace {

using ThreadPoolWork::report;
using ThreadPoolWork::throwIfStopped;

// Quality of an encoding without a size goal, and the start of the search with one.
constexpr double kDefaultQuality = 0.92;
// The lowest quality the search goes down to.
constexpr double kLowestQuality = 0.12;
constexpr int kQualitySteps = 8;
constexpr int kShrinkSteps = 6;
constexpr int kShrinkQualities = 5;
// Each shrink step scales the picture of the step before by this factor to the power of the step.
constexpr double kShrinkBase = 0.82;

bool fits(const QByteArray &bytes, qint64 targetBytes)
{
    return bytes.size() <= targetBytes;
}

// Creates a folder with its parents, passing on the system's own description of a failure.
void makeFolder(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        throw SystemError(QString::fromStdString(error.message()));
    }
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Writes the bytes into place and returns the outcome, whose path differs from `outputURL` when
// that name was taken meanwhile; an absent or empty result counts as not created, with the
// sentence the caller gives.
ConversionOutcome writeOutput(const QByteArray &bytes, const QString &outputURL, const char *notCreated)
{
    const QString placed = OutputIO::write(bytes, outputURL);
    if (!QFileInfo::exists(placed) || bytes.isEmpty()) {
        throw ConversionError::encodeFailed(notCreated);
    }
    return ConversionOutcome{placed, bytes.size(), {}};
}

const char *notCreatedSentence()
{
    return QT_TRANSLATE_NOOP("ConversionError", "The output file was not created.");
}

QByteArray readWholeFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SystemError(file.errorString());
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw SystemError(file.errorString());
    }
    return bytes;
}

// A JPEG's bytes with the end-of-image marker restored where an interrupted copy or a camera left it
// out; the cut reads the picture data up to that marker. Other bytes are returned unchanged.
QByteArray withEndMarker(QByteArray bytes)
{
    if (bytes.startsWith("\xFF\xD8") && !bytes.endsWith("\xFF\xD9")) {
        bytes.append("\xFF\xD9", 2);
    }
    return bytes;
}

// The stored orientation of a photo, 1 when it has none or cannot be read.
int storedOrientation(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    const std::optional<ImageProperties> properties = source ? source->properties() : std::nullopt;
    return properties ? properties->orientation : 1;
}

// A photo read for converting: its picture and what its file says about it.
struct ReadPhoto
{
    DecodedImage picture;
    PhotoDetails details;
};

// The photo decoded, upright, and cut to the crop. With `maxSide`, a photo too large to hold whole
// is read shrunk to that longer side instead, for a caller that never uses more.
ReadPhoto croppedPicture(const QString &path, PhotoCrop crop, const Progress &onProgress,
                         std::optional<qint64> maxSide = std::nullopt)
{
    const QString fileName = QFileInfo(path).fileName();
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        throw ConversionError::unreadableFile(fileName);
    }
    PhotoDetails details = PhotoDetails::read(*source);
    std::optional<DecodedImage> picture =
        maxSide ? source->decodeUprightFitting(*maxSide) : source->decodeUpright();
    if (!picture) {
        throw ConversionError::unreadableFile(fileName);
    }
    report(onProgress, 0.35);
    if (const std::optional<PhotoCropBox> box = crop.box(picture->width(), picture->height())) {
        std::optional<DecodedImage> cut = picture->cut(box->x, box->y, box->width, box->height);
        if (!cut) {
            throw ConversionError::encodeFailed(
                QT_TRANSLATE_NOOP("ConversionError", "Could not crop the photo."));
        }
        picture = std::move(cut);
    }
    return ReadPhoto{std::move(*picture), std::move(details)};
}

ImageMetadata metadataFor(const PhotoDetails &photo, ImageType type, const DecodedImage &picture,
                          const CarryOptions &details)
{
    return photo.forOutput(type, picture.width(), picture.height(), details);
}

// Encodes the picture at the default quality straight into a hidden file beside `outputURL` and
// promotes it. None when the encoder fails; a destination that cannot be written fails as such.
std::optional<ConversionOutcome> encodeIntoPlace(const DecodedImage &picture, ImageType type,
                                                 const QString &outputURL, const Progress &onProgress,
                                                 const ImageMetadata &metadata = {})
{
    const QString temporary = OutputIO::createBeside(outputURL);
    if (!ImageCodec::encodeToFile(picture, type, kDefaultQuality, temporary, metadata) ||
        QFileInfo(temporary).size() <= 0) {
        const bool destinationFailed = OutputIO::isOutputWriteFailure(folderOf(outputURL), {});
        OutputIO::discard(temporary);
        if (destinationFailed) {
            throw ConversionError::outputNotWritable();
        }
        return std::nullopt;
    }
    report(onProgress, 0.85);
    const QString placed = OutputIO::promote(temporary, outputURL);
    const qint64 written = QFileInfo(placed).size();
    if (written <= 0) {
        throw ConversionError::encodeFailed(notCreatedSentence());
    }
    report(onProgress, 1.0);
    return ConversionOutcome{placed, written, {}};
}

// Converts without a size goal by reading the photo top to bottom while the encoder writes
// straight into a temporary file: neither the decoded picture nor the encoded bytes are held
// whole, and decoding runs alongside encoding. Only photos stored upright qualify, since turning
// needs the whole picture. None when this route does not apply or fails; the caller then takes the
// ordinary route, which tells a damaged photo from a failing encoder.
std::optional<ConversionOutcome> convertStreaming(const MediaItem &item, ImageType type,
                                                  const QString &outputURL, PhotoCrop crop,
                                                  const Progress &onProgress, const CarryOptions &details)
{
    if (!ImageCodec::canEncode(type)) {
        return std::nullopt;
    }
    const std::optional<ImageSource> source = ImageCodec::open(item.url);
    const std::optional<ImageProperties> properties = source ? source->properties() : std::nullopt;
    if (!properties || properties->orientation != 1 || properties->imageCount != 1) {
        return std::nullopt;
    }
    std::optional<DecodedImage> picture = source->stream();
    if (!picture) {
        return std::nullopt;
    }
    if (const std::optional<PhotoCropBox> box = crop.box(picture->width(), picture->height())) {
        picture = picture->cut(box->x, box->y, box->width, box->height);
        if (!picture) {
            return std::nullopt;
        }
    }
    report(onProgress, 0.35);
    const ImageMetadata metadata = metadataFor(PhotoDetails::read(*source), type, *picture, details);
    return encodeIntoPlace(*picture, type, outputURL, onProgress, metadata);
}

ConversionOutcome convertToPDF(const MediaItem &item, const QString &outputURL,
                               std::optional<qint64> targetBytes, PhotoCrop crop, const Progress &onProgress,
                               const std::stop_token &stop, const CarryOptions &details)
{
    report(onProgress, 0.1);
    // A photo whose own JPEG data needs no new pixels becomes the page as it is.
    if ((!targetBytes || *targetBytes <= 0) && crop == PhotoCrop::off) {
        if (const std::optional<ImagePDFPage> page = ImagePDFBuilder::passThroughPage(item.url, details)) {
            ImagePDFBuilder::PDFFileWriter writer(outputURL, 1);
            writer.add(*page);
            const QString placed = writer.finish(stop);
            const qint64 written = QFileInfo(placed).size();
            if (written <= 0) {
                throw ConversionError::encodeFailed(
                    QT_TRANSLATE_NOOP("ConversionError", "The PDF was not created."));
            }
            report(onProgress, 1.0);
            return ConversionOutcome{placed, written, {}};
        }
    }
    const ReadPhoto photo = croppedPicture(item.url, crop, onProgress, ImagePDFBuilder::kMaxPageSide);
    makeFolder(folderOf(outputURL));
    const QByteArray pdf =
        ImagePDFBuilder::document({photo.picture}, targetBytes, onProgress, stop, {photo.details}, details);
    ConversionOutcome outcome =
        writeOutput(pdf, outputURL, QT_TRANSLATE_NOOP("ConversionError", "The PDF was not created."));
    report(onProgress, 1.0);
    return outcome;
}

} // namespace

std::optional<ImageType> utType(OutputFormat format)
{
    switch (format.value()) {
    case OutputFormat::jpeg:
        return ImageType::jpeg;
    case OutputFormat::png:
        return ImageType::png;
    case OutputFormat::heic:
        return ImageType::heic;
    case OutputFormat::tiff:
        return ImageType::tiff;
    case OutputFormat::webp:
        return ImageType::webp;
    case OutputFormat::bmp:
        return ImageType::bmp;
    case OutputFormat::gif:
        return ImageType::gif;
    case OutputFormat::avif:
        return ImageType::avif;
    default:
        return std::nullopt;
    }
}

bool isLossy(OutputFormat format)
{
    return format == OutputFormat::jpeg || format == OutputFormat::heic || format == OutputFormat::webp ||
           format == OutputFormat::avif || format == OutputFormat::pdf;
}

bool supports(OutputFormat format)
{
    if (format == OutputFormat::pdf) {
        return true;
    }
    const std::optional<ImageType> type = utType(format);
    return type && ImageCodec::canEncode(*type);
}

QByteArray encode(const DecodedImage &image, ImageType type, double quality, const ImageMetadata &metadata)
{
    if (!ImageCodec::canEncode(type)) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not create image encoder."));
    }
    std::optional<QByteArray> bytes = ImageCodec::encode(image, type, quality, metadata);
    if (!bytes) {
        throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "Image encoding failed."));
    }
    return std::move(*bytes);
}

std::optional<DecodedImage> scaled(const DecodedImage &image, double factor)
{
    const qint64 width = std::max<qint64>(2, qint64(double(image.width()) * factor));
    const qint64 height = std::max<qint64>(2, qint64(double(image.height()) * factor));
    return image.draw(width, height, BitmapColorSpace::own, false);
}

QByteArray encodeToSize(const DecodedImage &image, ImageType type, OutputFormat format, qint64 targetBytes,
                        const Progress &onProgress, std::stop_token stop, const PhotoDetails &photo,
                        const CarryOptions &details)
{
    const bool lossy = isLossy(format);
    const ImageMetadata metadata = metadataFor(photo, type, image, details);
    QByteArray best = encode(image, type, lossy ? kDefaultQuality : 1.0, metadata);
    if (fits(best, targetBytes)) {
        return best;
    }

    if (lossy) {
        double high = kDefaultQuality;
        double low = kLowestQuality;
        for (int step = 0; step < kQualitySteps; ++step) {
            throwIfStopped(stop);
            report(onProgress, 0.35 + 0.06 * step);
            const double quality = (high + low) / 2.0;
            QByteArray bytes = encode(image, type, quality, metadata);
            if (fits(bytes, targetBytes)) {
                best = std::move(bytes);
                if (double(best.size()) >= 0.88 * double(targetBytes)) {
                    return best;
                }
                low = quality;
            } else {
                high = quality;
            }
        }
        if (fits(best, targetBytes)) {
            return best;
        }
    }

    DecodedImage current = image;
    for (int step = 1; step <= kShrinkSteps; ++step) {
        throwIfStopped(stop);
        report(onProgress, 0.7 + 0.04 * (step - 1));
        std::optional<DecodedImage> smaller = scaled(current, std::pow(kShrinkBase, step));
        if (!smaller) {
            return best;
        }
        current = std::move(*smaller);
        const ImageMetadata shrunk = metadataFor(photo, type, current, details);
        if (!lossy) {
            best = encode(current, type, 1.0, shrunk);
            if (fits(best, targetBytes)) {
                return best;
            }
            continue;
        }
        double quality = 0.85;
        for (int attempt = 0; attempt < kShrinkQualities; ++attempt) {
            quality = (quality + kLowestQuality) / 2.0;
            QByteArray bytes = encode(current, type, quality, shrunk);
            if (fits(bytes, targetBytes)) {
                return bytes;
            }
            if (bytes.size() < best.size()) {
                best = std::move(bytes);
            }
        }
    }
    return best;
}

namespace {

ConversionOutcome convertUntilStopped(const MediaItem &item, OutputFormat format, const QString &outputURL,
                                      std::optional<qint64> targetBytes, PhotoCrop crop,
                                      const Progress &onProgress, std::stop_token stop,
                                      const CarryOptions &details)
{
    if (format == OutputFormat::pdf) {
        return convertToPDF(item, outputURL, targetBytes, crop, onProgress, stop, details);
    }
    const std::optional<ImageType> type = utType(format);
    if (!type) {
        throw ConversionError::unsupportedFormat(format);
    }
    report(onProgress, 0.1);

    // The lossless crop keeps the stored grid and the photo's metadata, orientation tag included,
    // so it is only right for photos that are stored upright. Its metadata segments are rewritten
    // for the cut picture; a file whose segments cannot be rewritten keeps them as they were,
    // unless places must go, when the photo is encoded afresh instead.
    if (format == OutputFormat::jpeg && !targetBytes && crop != PhotoCrop::off &&
        storedOrientation(item.url) == 1) {
        // It copies the file's own header, so one that lies about its size is refused here; every
        // other route opens the photo through the codec, which refuses it there.
        if (ImageCodec::refuses(item.url)) {
            throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
        }
        std::optional<QByteArray> cropped =
            JPEGLosslessCrop::cropped(withEndMarker(readWholeFile(item.url)), crop, stop);
        if (cropped) {
            if (std::optional<QByteArray> described = JPEGMetadata::afterCut(*cropped, details)) {
                cropped = std::move(described);
            } else if (details.removeLocation) {
                cropped.reset();
            }
        }
        if (cropped) {
            makeFolder(folderOf(outputURL));
            ConversionOutcome outcome = writeOutput(*cropped, outputURL, notCreatedSentence());
            report(onProgress, 1.0);
            return outcome;
        }
    }

    if (!targetBytes || *targetBytes < 1) {
        if (std::optional<ConversionOutcome> outcome =
                convertStreaming(item, *type, outputURL, crop, onProgress, details)) {
            return std::move(*outcome);
        }
    }

    const ReadPhoto photo = croppedPicture(item.url, crop, onProgress);
    makeFolder(folderOf(outputURL));
    QByteArray bytes;
    if (!targetBytes || *targetBytes < 1) {
        bytes = encode(photo.picture, *type, kDefaultQuality,
                       metadataFor(photo.details, *type, photo.picture, details));
        report(onProgress, 0.85);
    } else {
        bytes = encodeToSize(photo.picture, *type, format, *targetBytes, onProgress, stop, photo.details,
                             details);
    }
    ConversionOutcome outcome = writeOutput(bytes, outputURL, notCreatedSentence());
    report(onProgress, 1.0);
    return outcome;
}

} // namespace

namespace {

ConversionOutcome convertPictureUntilStopped(const DecodedImage &picture, OutputFormat format,
                                             const QString &outputURL, std::optional<qint64> targetBytes,
                                             const Progress &onProgress, const std::stop_token &stop)
{
    report(onProgress, 0.1);
    if (format == OutputFormat::pdf) {
        makeFolder(folderOf(outputURL));
        const QByteArray pdf = ImagePDFBuilder::document({picture}, targetBytes, onProgress, stop);
        ConversionOutcome outcome =
            writeOutput(pdf, outputURL, QT_TRANSLATE_NOOP("ConversionError", "The PDF was not created."));
        report(onProgress, 1.0);
        return outcome;
    }
    const std::optional<ImageType> type = utType(format);
    if (!type) {
        throw ConversionError::unsupportedFormat(format);
    }
    report(onProgress, 0.35);
    const bool goal = targetBytes && *targetBytes >= 1;
    if (!goal && ImageCodec::canEncode(*type)) {
        if (std::optional<ConversionOutcome> outcome =
                encodeIntoPlace(picture, *type, outputURL, onProgress)) {
            return std::move(*outcome);
        }
    }
    makeFolder(folderOf(outputURL));
    QByteArray bytes;
    if (!goal) {
        bytes = encode(picture, *type, kDefaultQuality);
        report(onProgress, 0.85);
    } else {
        bytes = encodeToSize(picture, *type, format, *targetBytes, onProgress, stop);
    }
    ConversionOutcome outcome = writeOutput(bytes, outputURL, notCreatedSentence());
    report(onProgress, 1.0);
    return outcome;
}

} // namespace

ConversionOutcome convertPictureSync(const DecodedImage &picture, OutputFormat format,
                                     const QString &outputURL, std::optional<qint64> targetBytes,
                                     const Progress &onProgress, std::stop_token stop)
{
    throwIfStopped(stop);
    const ImageCodec::StopScope stopping(stop);
    try {
        return convertPictureUntilStopped(picture, format, outputURL, targetBytes, onProgress, stop);
    } catch (const ConversionError &) {
        throwIfStopped(stop);
        throw;
    }
}

ConversionOutcome convertSync(const MediaItem &item, OutputFormat format, const QString &outputURL,
                              std::optional<qint64> targetBytes, PhotoCrop crop, const Progress &onProgress,
                              std::stop_token stop, const CarryOptions &details)
{
    throwIfStopped(stop);
    // A stop ends even one long decode or encode of a very large photo within moments; the work
    // it cuts short fails, and that failure is the stop.
    const ImageCodec::StopScope stopping(stop);
    try {
        return convertUntilStopped(item, format, outputURL, targetBytes, crop, onProgress, stop, details);
    } catch (const ConversionError &) {
        throwIfStopped(stop);
        throw;
    }
}

QCoro::Task<ConversionOutcome> convert(MediaItem item, OutputFormat format, QString outputURL,
                                       std::optional<qint64> targetBytes, PhotoCrop crop, Progress onProgress,
                                       std::stop_token stop, CarryOptions details)
{
    return ThreadPoolWork::run(
        [=]() { return convertSync(item, format, outputURL, targetBytes, crop, onProgress, stop, details); });
}

} // namespace PhotoConverter
