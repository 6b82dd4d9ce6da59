#include "PhotoDetails.h"

#include "Exiv2Library.h"
#include "JPEGSegments.h"
#include "MetadataBlocks.h"
#include "PhotoshopBlock.h"

#include <QFile>
#include <QLoggingCategory>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <limits>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcMetadata)

namespace {

// The largest blocks read from a photo. A camera's EXIF fits in one JPEG segment (64 KiB) and
// other containers' are of the same order; XMP with a long editing history can reach a few
// megabytes. Anything larger is no photo's description and is not read.
constexpr qsizetype kMaxExif = 4 * 1024 * 1024;
constexpr qsizetype kMaxXMP = 8 * 1024 * 1024;
constexpr qsizetype kMaxIPTC = 1024 * 1024;

// What each block may take in a file of the type: a JPEG holds each in one segment.
constexpr qsizetype kUnbounded = std::numeric_limits<qint32>::max();

QByteArray bounded(QByteArray block, qsizetype most, const char *what)
{
    if (block.size() > most) {
        qCWarning(lcMetadata, "%s of %lld bytes left out", what, qlonglong(block.size()));
        return {};
    }
    return block;
}

// A TIFF file's own EXIF: the tags of its first directory and the directories they point to, as
// one EXIF block. The image library does not read them, so exiv2 reads the file's directories.
QByteArray tiffExif(const QString &path)
{
    Exiv2Library::initialise();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
        if (!image.get() || image->imageType() != Exiv2::ImageType::tiff) {
            return {};
        }
        image->readMetadata();
        Exiv2::ExifData described;
        // The file's layout and the blocks it keeps as tags are its own, not the photo's.
        MetadataRules::Change layout;
        layout.reencoded = true;
        for (const Exiv2::Exifdatum &datum : image->exifData()) {
            if (MetadataRules::exifAction(datum.groupName(), datum.tagName(),
                                          Exiv2::ExifTags::isMakerGroup(datum.groupName()),
                                          layout) != MetadataRules::Action::drop) {
                described.add(datum);
            }
        }
        if (described.empty()) {
            return {};
        }
        Exiv2::Blob blob;
        Exiv2::ExifParser::encode(blob, image->byteOrder(), described);
        return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
    } catch (const std::exception &error) {
        qCWarning(lcMetadata, "EXIF of %s not read: %s", qUtf8Printable(path), error.what());
        return {};
    }
}

} // namespace

PhotoDetails::PhotoDetails(ImageMetadata blocks, qint64 storedWidth, qint64 storedHeight, int orientation)
    : m_blocks(std::move(blocks))
    , m_storedWidth(storedWidth)
    , m_storedHeight(storedHeight)
    , m_orientation(orientation)
{}

PhotoDetails PhotoDetails::read(const ImageSource &source)
{
    ImageMetadata blocks = source.metadata();
    if (source.intake().container == PhotoIntake::Container::tiff) {
        blocks.exif = tiffExif(source.path());
    }
    blocks.exif = bounded(std::move(blocks.exif), kMaxExif, "EXIF");
    blocks.xmp = bounded(std::move(blocks.xmp), kMaxXMP, "XMP");
    blocks.iptc = PhotoshopBlock::iptcDatasets(bounded(std::move(blocks.iptc), kMaxIPTC, "IPTC"));
    const std::optional<ImageProperties> properties = source.properties();
    return properties ? PhotoDetails(std::move(blocks), properties->width, properties->height,
                                     properties->orientation)
                      : PhotoDetails(std::move(blocks), 0, 0, 1);
}

ImageMetadata PhotoDetails::forOutput(ImageType type, qint64 width, qint64 height,
                                      const CarryOptions &options) const
{
    if (type == ImageType::gif || type == ImageType::bmp) {
        return {};
    }
    MetadataRules::Change change;
    change.width = width;
    change.height = height;
    change.upright = true;
    change.reencoded = true;
    change.newPicture = true;
    change.sameGrid = m_orientation == 1 && width == m_storedWidth && height == m_storedHeight;
    change.removeLocation = options.removeLocation;

    const bool jpeg = type == ImageType::jpeg;
    const bool holdsIPTC = jpeg || type == ImageType::tiff;
    ImageMetadata out;
    out.exif =
        MetadataBlocks::exif(m_blocks.exif, change,
                             jpeg ? JPEGSegments::kMaxPayload - JPEGSegments::kExifName.size() : kUnbounded);
    const QByteArray iptc = MetadataBlocks::iptc(m_blocks.iptc, change);
    out.xmp =
        MetadataBlocks::xmp(m_blocks.xmp, change, holdsIPTC ? QByteArrayView() : QByteArrayView(iptc),
                            jpeg ? JPEGSegments::kMaxPayload - JPEGSegments::kXMPName.size() : kUnbounded);
    if (holdsIPTC) {
        // A JPEG's IPTC sits inside a Photoshop resource of one segment.
        constexpr qsizetype kJPEGRoom = JPEGSegments::kMaxPayload - JPEGSegments::kPhotoshopName.size() - 13;
        out.iptc = jpeg && iptc.size() > kJPEGRoom ? QByteArray() : iptc;
    }
    return out;
}
