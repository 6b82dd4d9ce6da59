/*
 * Merges an EXIF block and IPTC datasets into a TIFF held in memory and passes the result to a
 * callback. Both blocks are decoded before the TIFF is opened, so a bad one ends the call early.
 * The file's own tags must be read before merging, since they decide which carried tags are added.
 */
#include "TIFFMetadata.h"

#include "Exiv2Library.h"

#include <QLoggingCategory>
#include <exception>
#include <exiv2/exiv2.hpp>
#include <utility>

Q_DECLARE_LOGGING_CATEGORY(lcImageCodec)

namespace TIFFMetadata {

bool write(QByteArrayView tiff, const QByteArray &exif, const QByteArray &iptc,
           const std::function<bool(QByteArrayView)> &sink)
{
    Exiv2Library::initialise();
    bool handedOver = false;
    try {
        Exiv2::ExifData carried;
        if (!exif.isEmpty()) {
            Exiv2::ExifParser::decode(carried, reinterpret_cast<const Exiv2::byte *>(exif.constData()),
                                      uint32_t(exif.size()));
        }
        Exiv2::IptcData datasets;
        // The IPTC decoder reports bad data through its return code, not an exception, so it needs
        // this check.
        if (!iptc.isEmpty() &&
            Exiv2::IptcParser::decode(datasets, reinterpret_cast<const Exiv2::byte *>(iptc.constData()),
                                      uint32_t(iptc.size())) != 0) {
            return false;
        }
        // exiv2 reads the bytes where they lie and writes the new file into a buffer of its own.
        Exiv2::Image::AutoPtr image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(tiff.data()), long(tiff.size()));
        if (!image.get() || image->imageType() != Exiv2::ImageType::tiff) {
            return false;
        }
        image->readMetadata();
        Exiv2::ExifData &own = image->exifData();
        for (const Exiv2::Exifdatum &datum : carried) {
            // Looked up afresh for each tag, so if the block repeats a key, only its first entry
            // is added.
            if (own.findKey(Exiv2::ExifKey(datum.key())) == own.end()) {
                own.add(datum);
            }
        }
        // Replaces the image's IPTC instead of merging, even when no datasets were given.
        image->setIptcData(datasets);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0) {
            return false;
        }
        const long size = io.size();
        const Exiv2::byte *bytes = size > 0 ? io.mmap() : nullptr;
        handedOver = bytes != nullptr;
        const bool written =
            handedOver && sink(QByteArrayView(reinterpret_cast<const char *>(bytes), qsizetype(size)));
        // The mapped bytes end here, so the sink must not keep the view.
        io.munmap();
        io.close();
        return written;
    } catch (const std::exception &error) {
        qCWarning(lcImageCodec, "EXIF and IPTC left out of a TIFF: %s", error.what());
        return false;
    }
}

} // namespace TIFFMetadata
