/*
 * Checks what happens to EXIF, XMP and IPTC when a photo is re-encoded, cut or stripped of its
 * places. The helpers at the top build blocks with exiv2 and decode them again, so the tests
 * compare tag values instead of raw bytes wherever a rewrite may reorder them. A Change value
 * tells the code under test what became of the picture. placedJPEG puts all three blocks into one
 * real JPEG for the tests that work on whole files, and scanOf takes out its picture data to show
 * that it was not touched. The last tests feed in segments and resources whose lengths do not add
 * up.
 */
#include "MetadataBlocksTest.h"

#include "ImageCodec.h"
#include "JPEGMetadata.h"
#include "JPEGSegments.h"
#include "MetadataBlocks.h"
#include "PhotoshopBlock.h"

#include <QTest>
#include <exiv2/exiv2.hpp>
#include <vips/vips8>

using MetadataRules::Change;

namespace {

// The pointer belongs to the QByteArray, so it holds only while that array lives and is not
// modified.
const Exiv2::byte *bytesOf(const QByteArray &block)
{
    return reinterpret_cast<const Exiv2::byte *>(block.constData());
}

// A camera's EXIF: turned right, 640 × 480, when and where, with a thumbnail.
QByteArray cameraExif()
{
    Exiv2::ExifData data;
    // Each tag here stands for one rule: the make and the times are kept, the orientation and size
    // are rewritten, the GPS tags go only on request, and the thumbnail goes with the old picture.
    data["Exif.Image.Make"] = "Fujifilm";
    data["Exif.Image.Orientation"] = uint16_t(6);
    data["Exif.Photo.DateTimeOriginal"] = "2023:07:14 09:30:15";
    data["Exif.Photo.OffsetTimeOriginal"] = "+02:00";
    data["Exif.Photo.PixelXDimension"] = uint32_t(640);
    data["Exif.Photo.PixelYDimension"] = uint32_t(480);
    data["Exif.GPSInfo.GPSLatitudeRef"] = "N";
    data["Exif.GPSInfo.GPSLatitude"] = "48/1 51/1 2988/100";
    const QByteArray thumbnail = *ImageCodec::encode(
        DecodedImage(
            vips::VImage::black(8, 8, vips::VImage::option()->set("bands", 3)).cast(VIPS_FORMAT_UCHAR)),
        ImageType::jpeg, 0.5);
    Exiv2::ExifThumb(data).setJpegThumbnail(bytesOf(thumbnail), long(thumbnail.size()));
    Exiv2::Blob blob;
    // The output is the same for the same tags, which lets tests call cameraExif() twice and
    // compare the results byte for byte.
    Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, data);
    return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
}

Exiv2::ExifData decodedExif(const QByteArray &block)
{
    Exiv2::ExifData data;
    Exiv2::ExifParser::decode(data, bytesOf(block), uint32_t(block.size()));
    return data;
}

// A missing tag gives a null string. isEmpty() therefore holds for a tag that is gone, and a
// comparison with an expected value fails instead of reading past the end.
QString exifValue(const Exiv2::ExifData &data, const char *key)
{
    const auto found = data.findKey(Exiv2::ExifKey(key));
    return found == data.end() ? QString() : QString::fromStdString(found->toString());
}

// Builds an XMP packet from full exiv2 keys such as Xmp.dc.title. The map hands them over sorted
// by key, not in the order they were written in the test.
QByteArray packet(const std::map<std::string, std::string> &properties)
{
    Exiv2::XmpData data;
    for (const auto &[key, value] : properties) {
        data[key] = value;
    }
    std::string out;
    Exiv2::XmpParser::encode(out, data);
    return QByteArray::fromStdString(out);
}

Exiv2::XmpData decodedXmp(const QByteArray &block)
{
    Exiv2::XmpData data;
    Exiv2::XmpParser::decode(data, block.toStdString());
    return data;
}

// A language alternative such as dc:title comes out with its language in front, as in
// lang="x-default" Dawn, so the expected strings carry that prefix.
QString xmpValue(const Exiv2::XmpData &data, const char *key)
{
    const auto found = data.findKey(Exiv2::XmpKey(key));
    return found == data.end() ? QString() : QString::fromStdString(found->toString());
}

QByteArray datasets(const std::map<std::string, std::string> &values)
{
    Exiv2::IptcData data;
    for (const auto &[key, value] : values) {
        data[key] = value;
    }
    const Exiv2::DataBuf buffer = Exiv2::IptcParser::encode(data);
    // The bytes are copied here because the DataBuf frees its memory when the function returns.
    return QByteArray(reinterpret_cast<const char *>(buffer.pData_), qsizetype(buffer.size_));
}

// The change most tests use: a picture decoded, turned upright and written anew at 40 × 30, which
// differs from the 640 × 480 in cameraExif, so a size left unwritten shows.
Change reencoded(bool removeLocation)
{
    Change change;
    change.width = 40;
    change.height = 30;
    change.upright = true;
    change.reencoded = true;
    change.newPicture = true;
    change.sameGrid = false;
    change.removeLocation = removeLocation;
    return change;
}

// A JPEG of 64 × 48 with EXIF, XMP and IPTC that all name the place it was taken.
QByteArray placedJPEG()
{
    ImageMetadata blocks;
    blocks.exif = cameraExif();
    blocks.xmp = packet({{"Xmp.dc.title", "Dawn"}, {"Xmp.photoshop.City", "Paris"}});
    blocks.iptc = datasets({{"Iptc.Application2.Keywords", "tower"}, {"Iptc.Application2.City", "Paris"}});
    const vips::VImage grey =
        vips::VImage::black(64, 48, vips::VImage::option()->set("bands", 3)).cast(VIPS_FORMAT_UCHAR) + 90;
    // Adding 90 makes libvips compute in floating point, so the pixels are cast back to 8 bits
    // before they are encoded.
    return *ImageCodec::encode(DecodedImage(grey.cast(VIPS_FORMAT_UCHAR)), ImageType::jpeg, 0.9, blocks);
}

// Returns the bytes from the last start-of-scan marker to the end. It searches from the back
// because a thumbnail inside the EXIF is a JPEG with a marker of its own. Within coded picture
// data a byte FF is followed by a zero, so the pair cannot turn up there by chance. The input must
// contain the marker, since sliced() does not accept the -1 of a failed search.
QByteArray scanOf(const QByteArray &jpeg)
{
    return jpeg.sliced(jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2)));
}

} // namespace

// Rewrites the same EXIF twice, first with the places kept and then with them removed. Orientation
// goes from 6 to 1 because the pixels are now upright, and the size from 640 × 480 to 40 × 30.
void MetadataBlocksTest::exifFollowsTheRules()
{
    const Exiv2::ExifData kept = decodedExif(MetadataBlocks::exif(cameraExif(), reencoded(false), 65527));
    QCOMPARE(exifValue(kept, "Exif.Image.Make"), QStringLiteral("Fujifilm"));
    QCOMPARE(exifValue(kept, "Exif.Photo.DateTimeOriginal"), QStringLiteral("2023:07:14 09:30:15"));
    QCOMPARE(exifValue(kept, "Exif.Photo.OffsetTimeOriginal"), QStringLiteral("+02:00"));
    QCOMPARE(exifValue(kept, "Exif.Image.Orientation"), QStringLiteral("1"));
    QCOMPARE(exifValue(kept, "Exif.Photo.PixelXDimension"), QStringLiteral("40"));
    QCOMPARE(exifValue(kept, "Exif.Photo.PixelYDimension"), QStringLiteral("30"));
    QCOMPARE(exifValue(kept, "Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("N"));
    // The thumbnail shows the old picture, so it must be gone even though the other tags stay.
    QVERIFY(Exiv2::ExifThumbC(kept).copy().size_ == 0);

    const Exiv2::ExifData nowhere = decodedExif(MetadataBlocks::exif(cameraExif(), reencoded(true), 65527));
    QCOMPARE(exifValue(nowhere, "Exif.Image.Make"), QStringLiteral("Fujifilm"));
    // Looks at the group of each remaining tag, so a GPS tag that cameraExif adds later is covered
    // too.
    for (const Exiv2::Exifdatum &datum : nowhere) {
        QVERIFY2(datum.groupName() != "GPSInfo", datum.key().c_str());
    }
    // The pointer to the GPS directory sits in another group, so the loop above would not notice
    // it.
    QVERIFY(exifValue(nowhere, "Exif.Image.GPSTag").isEmpty());
}

void MetadataBlocksTest::unchangedBlocksComeBackAsTheyWere()
{
    const QByteArray xmp = packet({{"Xmp.dc.title", "Dawn"}, {"Xmp.xmp.Rating", "4"}});
    const QByteArray iptc = datasets({{"Iptc.Application2.Keywords", "tower"}});
    // None of these properties depends on size, orientation or place, so even a re-encoded picture
    // gets the identical bytes back and not merely equal values. The empty third argument means
    // there is no IPTC to merge.
    QCOMPARE(MetadataBlocks::xmp(xmp, reencoded(false), {}, 65504), xmp);
    QCOMPARE(MetadataBlocks::iptc(iptc, reencoded(false)), iptc);
    // With a default Change the EXIF is not rewritten either: its thumbnail, orientation 6 and old
    // size all survive.
    QCOMPARE(MetadataBlocks::exif(cameraExif(), Change{}, 65527), cameraExif());
}

void MetadataBlocksTest::damagedBlocksAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("block");
    QByteArray noise(4096, Qt::Uninitialized);
    for (qsizetype i = 0; i < noise.size(); ++i) {
        // The noise comes from a formula, so a failure can be repeated. It starts with 13 and 151,
        // which is no TIFF byte-order mark.
        noise[i] = char((i * 7919 + 13) % 251);
    }
    QTest::addRow("noise") << noise;
    // The header says the first directory starts at byte 8, which is exactly where the block ends.
    // The length is given because the literal contains zero bytes.
    QTest::addRow("a TIFF header alone") << QByteArray("II*\0\x08\0\0\0", 8);
    // Here the directory at byte 8 does exist, and its count FF FF announces 65,535 entries. The
    // 64 bytes appended below hold only five entries of 12 bytes each.
    QByteArray endless("II*\0\x08\0\0\0\xFF\xFF", 10);
    endless.append(QByteArray(64, '\x01'));
    QTest::addRow("a directory of 65,535 entries") << endless;
    QTest::addRow("EXIF cut short") << cameraExif().first(cameraExif().size() / 3);
}

void MetadataBlocksTest::damagedBlocksAreLeftOut()
{
    QFETCH(QByteArray, block);
    // Whatever exiv2 makes of it, a block the rules could not judge is never carried: reading it
    // must neither crash nor hang, and what comes back can be read again.
    const QByteArray exif = MetadataBlocks::exif(block, reencoded(true), 65527);
    // Both outcomes are allowed: nothing at all, or whatever could be recovered, as long as no GPS
    // tag is left in it.
    if (!exif.isEmpty()) {
        for (const Exiv2::Exifdatum &datum : decodedExif(exif)) {
            QVERIFY2(datum.groupName() != "GPSInfo", datum.key().c_str());
        }
    }
    // None of the rows is an XMP packet, so nothing may come back. For IPTC the result may also be
    // datasets, which begin with the byte 1C.
    QVERIFY(MetadataBlocks::xmp(block, reencoded(true), {}, 65504).isEmpty());
    QVERIFY(MetadataBlocks::iptc(block, reencoded(true)).isEmpty() ||
            MetadataBlocks::iptc(block, reencoded(true)).startsWith('\x1C'));
}

void MetadataBlocksTest::iptcFillsOnlyWhatXmpLacks()
{
    // The title is in both blocks with different words, while keywords and city are only in the
    // IPTC. That tells filling a gap apart from overwriting: "Dawn" must win over "Morning".
    const QByteArray xmp = packet({{"Xmp.dc.title", "Dawn"}});
    const QByteArray iptc = datasets({{"Iptc.Application2.ObjectName", "Morning"},
                                      {"Iptc.Application2.Keywords", "tower"},
                                      {"Iptc.Application2.City", "Paris"}});
    // The limit of 1 << 20 bytes is far above what these few properties need, so nothing can go
    // missing for lack of room.
    const Exiv2::XmpData kept = decodedXmp(MetadataBlocks::xmp(xmp, reencoded(false), iptc, 1 << 20));
    QCOMPARE(xmpValue(kept, "Xmp.dc.title"), QStringLiteral("lang=\"x-default\" Dawn"));
    QCOMPARE(xmpValue(kept, "Xmp.dc.subject"), QStringLiteral("tower"));
    QCOMPARE(xmpValue(kept, "Xmp.photoshop.City"), QStringLiteral("Paris"));

    // Places removed from IPTC do not come back through XMP.
    const QByteArray withoutCity = MetadataBlocks::iptc(iptc, reencoded(true));
    const Exiv2::XmpData nowhere =
        decodedXmp(MetadataBlocks::xmp(xmp, reencoded(true), withoutCity, 1 << 20));
    QCOMPARE(xmpValue(nowhere, "Xmp.dc.subject"), QStringLiteral("tower"));
    QVERIFY(xmpValue(nowhere, "Xmp.photoshop.City").isEmpty());
}

void MetadataBlocksTest::exifTooLargeForItsSegmentIsLeftOut()
{
    // Rewritten, the block is some hundred bytes: it goes whole where there is less room.
    QVERIFY(MetadataBlocks::exif(cameraExif(), reencoded(false), 64).isEmpty());
    // The same block and the same change as above, so only the room allowed makes the difference.
    QVERIFY(!MetadataBlocks::exif(cameraExif(), reencoded(false), 65527).isEmpty());
}

// Removes the places from a finished JPEG without decoding it, then reads the file again to see
// that the rest is still there.
void MetadataBlocksTest::jpegWithoutPlacesKeepsEveryOtherByte()
{
    const QByteArray jpeg = placedJPEG();
    const std::optional<QByteArray> nowhere = JPEGMetadata::withoutLocation(jpeg);
    // A failed QVERIFY leaves the test function, so the lines below may dereference the result.
    QVERIFY(nowhere);
    QCOMPARE(scanOf(*nowhere), scanOf(jpeg));
    // Searches the whole file, because the city is stored as plain text in both the XMP and the
    // IPTC. The GPS position is not text and is looked up by its tag below.
    QVERIFY(!nowhere->contains("Paris"));
    const std::optional<JPEGMetadata::Contents> contents = JPEGMetadata::read(*nowhere);
    QVERIFY(contents);
    const Exiv2::ExifData exif = decodedExif(contents->blocks.exif);
    // The pixels were not turned, so the orientation must stay 6. Setting it to 1 would show the
    // photo lying on its side.
    QCOMPARE(exifValue(exif, "Exif.Image.Orientation"), QStringLiteral("6"));
    QVERIFY(exifValue(exif, "Exif.GPSInfo.GPSLatitude").isEmpty());
    QCOMPARE(xmpValue(decodedXmp(contents->blocks.xmp), "Xmp.dc.title"),
             QStringLiteral("lang=\"x-default\" Dawn"));
    QVERIFY(contents->blocks.iptc.contains("tower"));
    // A file with nothing to take out comes back as it was.
    QCOMPARE(*JPEGMetadata::withoutLocation(*nowhere), *nowhere);
}

// cameraExif says 640 × 480 while the JPEG itself is 64 × 48, as it would be after a cut. afterCut
// has to put the JPEG's own size into the EXIF, drop the thumbnail and leave the picture data as
// it is. With default options the GPS tags stay.
void MetadataBlocksTest::jpegCutSaysItsNewSize()
{
    const std::optional<QByteArray> cut = JPEGMetadata::afterCut(placedJPEG(), CarryOptions{});
    QVERIFY(cut);
    QCOMPARE(scanOf(*cut), scanOf(placedJPEG()));
    const Exiv2::ExifData exif = decodedExif(JPEGMetadata::read(*cut)->blocks.exif);
    QCOMPARE(exifValue(exif, "Exif.Photo.PixelXDimension"), QStringLiteral("64"));
    QCOMPARE(exifValue(exif, "Exif.Photo.PixelYDimension"), QStringLiteral("48"));
    QCOMPARE(exifValue(exif, "Exif.GPSInfo.GPSLatitudeRef"), QStringLiteral("N"));
    QVERIFY(Exiv2::ExifThumbC(exif).copy().size_ == 0);
}

void MetadataBlocksTest::jpegSegmentsThatDoNotAddUpAreNotRewritten_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    const QByteArray whole = placedJPEG();
    // The pair FF DB marks a quantisation table. Everything from the first one on is cut off, so
    // the main picture's scan is missing.
    QTest::addRow("cut before its picture data") << whole.first(whole.indexOf(QByteArray("\xFF\xDB", 2)));
    QByteArray overlong = whole;
    // Bytes 0 to 3 are the start marker and the first segment's marker. Bytes 4 and 5 are that
    // segment's length, high byte first, which becomes 7F FF or 32,767.
    overlong[4] = '\x7F';
    overlong[5] = '\xFF';
    QTest::addRow("a segment longer than the file") << overlong;
    QTest::addRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n", 8);
}

void MetadataBlocksTest::jpegSegmentsThatDoNotAddUpAreNotRewritten()
{
    QFETCH(QByteArray, jpeg);
    // Neither function may return a partly rewritten file: each gives no value at all.
    QVERIFY(!JPEGMetadata::withoutLocation(jpeg));
    QVERIFY(!JPEGMetadata::afterCut(jpeg, CarryOptions{true}));
}

void MetadataBlocksTest::photoshopBlockKeepsItsOtherResources()
{
    // A resolution resource, a thumbnail and the IPTC, as Photoshop writes them.
    const QByteArray resolution =
        QByteArray("8BIM\x03\xED\0\0\0\0\0\x04", 12) + QByteArray("\0\x48\0\x01", 4);
    // A resource is "8BIM", a two-byte number, an empty name padded to two bytes and a four-byte
    // size, 12 bytes in all before the data. Both data parts have an even length, so no padding
    // byte follows them.
    const QByteArray thumbnail = QByteArray("8BIM\x04\x0C\0\0\0\0\0\x02", 12) + QByteArray("tn", 2);
    const QByteArray iptc = datasets({{"Iptc.Application2.Keywords", "tower"}});
    const QByteArray block = JPEGSegments::kPhotoshopName.toByteArray() + resolution + thumbnail +
                             JPEGSegments::photoshopIPTC(iptc);
    // The datasets are found behind two other resources. Datasets without any Photoshop wrapping
    // are accepted as well and come back unchanged, as the next line shows.
    QCOMPARE(PhotoshopBlock::iptcDatasets(block), iptc);
    QCOMPARE(PhotoshopBlock::iptcDatasets(iptc), iptc);

    const QByteArray other = datasets({{"Iptc.Application2.Keywords", "river"}});
    // The third argument decides about the thumbnail: with true it is left out, while the
    // resolution stays in its place before the new IPTC.
    const std::optional<QByteArray> rewritten = PhotoshopBlock::withIPTC(block, other, true);
    QVERIFY(rewritten);
    QCOMPARE(*rewritten,
             JPEGSegments::kPhotoshopName.toByteArray() + resolution + JPEGSegments::photoshopIPTC(other));
    // Without new datasets the IPTC resource disappears entirely instead of staying as an empty
    // one, and with false the thumbnail is kept.
    QCOMPARE(*PhotoshopBlock::withIPTC(block, {}, false),
             JPEGSegments::kPhotoshopName.toByteArray() + resolution + thumbnail);

    // A resource that claims more bytes than the block has: nothing is read from it.
    QByteArray overrun = block;
    // Byte 11 of the first resource is the low byte of its size, so the 4 becomes 127 and the
    // resource runs past the end of the block.
    overrun[JPEGSegments::kPhotoshopName.size() + 11] = '\x7F';
    QVERIFY(PhotoshopBlock::iptcDatasets(overrun).isEmpty());
    QVERIFY(!PhotoshopBlock::withIPTC(overrun, other, true));
}
