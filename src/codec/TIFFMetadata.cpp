#include "TIFFMetadata.h"

#include "Exiv2Library.h"

#include <QLoggingCategory>
#include <exception>
#include <exiv2/exiv2.hpp>

Q_DECLARE_LOGGING_CATEGORY(lcImageCodec)

namespace TIFFMetadata {

std::optional<QByteArray> withBlocks(const QByteArray &tiff, const QByteArray &exif, const QByteArray &iptc)
{
    Exiv2Library::initialise();
    try {
        Exiv2::ExifData carried;
        if (!exif.isEmpty()) {
            Exiv2::ExifParser::decode(carried, reinterpret_cast<const Exiv2::byte *>(exif.constData()),
                                      uint32_t(exif.size()));
        }
        Exiv2::IptcData datasets;
        if (!iptc.isEmpty() &&
            Exiv2::IptcParser::decode(datasets, reinterpret_cast<const Exiv2::byte *>(iptc.constData()),
                                      uint32_t(iptc.size())) != 0) {
            return std::nullopt;
        }
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(tiff.constData()), long(tiff.size()));
        if (!image.get() || image->imageType() != Exiv2::ImageType::tiff) {
            return std::nullopt;
        }
        image->readMetadata();
        Exiv2::ExifData &own = image->exifData();
        for (const Exiv2::Exifdatum &datum : carried) {
            if (own.findKey(Exiv2::ExifKey(datum.key())) == own.end()) {
                own.add(datum);
            }
        }
        image->setIptcData(datasets);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0) {
            return std::nullopt;
        }
        const long size = io.size();
        QByteArray bytes(qsizetype(size), Qt::Uninitialized);
        const long read = io.read(reinterpret_cast<Exiv2::byte *>(bytes.data()), size);
        io.close();
        if (read != size || size <= 0) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::exception &error) {
        qCWarning(lcImageCodec, "EXIF and IPTC left out of a TIFF: %s", error.what());
        return std::nullopt;
    }
}

} // namespace TIFFMetadata
