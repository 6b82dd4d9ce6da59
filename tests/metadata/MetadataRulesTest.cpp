/*
 * Tables of single tags and what becomes of them: kept, dropped, or set to the new width, height
 * or upright orientation. Each _data function fills the rows, and the function of the same name
 * without the suffix passes one row at a time to the rule for EXIF, XMP or IPTC. The rows draw on
 * three kinds of change, reencoded, cut and placed, and withoutPlaces adds the removal of
 * locations to any of them. Many rows come in pairs that differ only in the change, so they show
 * which condition decides.
 */
#include "MetadataRulesTest.h"

#include "MetadataRules.h"

#include <QTest>

using MetadataRules::Action;
using MetadataRules::Change;

// QtTest keeps table values as meta types, so both types must be declared before addColumn and
// QFETCH use them.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(Change)

namespace {

// A photo decoded, turned upright and written anew at 40 × 30.
Change reencoded()
{
    Change change;
    change.width = 40;
    change.height = 30;
    change.upright = true;
    change.reencoded = true;
    change.newPicture = true;
    // Positions measured in the old pixels no longer fit once the picture is turned or resized.
    change.sameGrid = false;
    return change;
}

// Works on its own copy, so it can wrap any of the changes in this file and leaves their other
// fields as they were.
Change withoutPlaces(Change change)
{
    change.removeLocation = true;
    return change;
}

// A JPEG placed as it is, its picture untouched.
Change placed()
{
    // Relies on the defaults of Change meaning that nothing happened to the picture. The rows with
    // placed() fail if a default is altered.
    return Change{};
}

// A JPEG cut without decoding it.
Change cut()
{
    // upright and reencoded keep their defaults here. That is the difference to reencoded() that
    // the orientation and chroma siting rows look at.
    Change change;
    change.width = 32;
    change.height = 32;
    change.newPicture = true;
    change.sameGrid = false;
    return change;
}

} // namespace

void MetadataRulesTest::exifTags_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("tag");
    // True when the tag comes from inside a camera maker's notes, whose group names differ from
    // maker to maker.
    QTest::addColumn<bool>("makerNote");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Action>("action");

    QTest::addRow("capture time") << "Photo"
                                  << "DateTimeOriginal" << false << reencoded() << Action::keep;
    // A time zone hints at a region, yet it belongs to the capture time and stays even when places
    // are removed.
    QTest::addRow("its time zone") << "Photo"
                                   << "OffsetTimeOriginal" << false << withoutPlaces(reencoded())
                                   << Action::keep;
    QTest::addRow("its sub-seconds") << "Photo"
                                     << "SubSecTimeOriginal" << false << reencoded() << Action::keep;
    QTest::addRow("camera") << "Image"
                            << "Model" << false << reencoded() << Action::keep;
    QTest::addRow("lens") << "Photo"
                          << "LensModel" << false << reencoded() << Action::keep;
    QTest::addRow("artist") << "Image"
                            << "Artist" << false << withoutPlaces(reencoded()) << Action::keep;
    QTest::addRow("turned upright") << "Image"
                                    << "Orientation" << false << reencoded() << Action::setUpright;
    // A cut leaves the pixels lying as they were, so the old orientation is still needed to show
    // them upright. Only reencoded() asks for it to be reset.
    QTest::addRow("not turned: orientation stays") << "Image"
                                                   << "Orientation" << false << cut() << Action::keep;
    QTest::addRow("new width") << "Photo"
                               << "PixelXDimension" << false << reencoded() << Action::setWidth;
    QTest::addRow("new height") << "Photo"
                                << "PixelYDimension" << false << cut() << Action::setHeight;
    // ImageWidth is set in the main directory but dropped in SubImage1 further down, so the group
    // counts as much as the tag name.
    QTest::addRow("an IFD0 width too") << "Image"
                                       << "ImageWidth" << false << reencoded() << Action::setWidth;
    QTest::addRow("size unchanged") << "Photo"
                                    << "PixelXDimension" << false << placed() << Action::keep;
    // A thumbnail is kept or dropped by whether the picture changed: cut() makes it outdated,
    // placed() in the next row does not.
    QTest::addRow("thumbnail of the old picture")
        << "Thumbnail"
        << "JPEGInterchangeFormat" << false << cut() << Action::drop;
    QTest::addRow("thumbnail of the same picture")
        << "Thumbnail"
        << "JPEGInterchangeFormat" << false << placed() << Action::keep;
    // The new file does not contain the second picture, so a corrected width would describe
    // something that is not there.
    QTest::addRow("a TIFF's second picture") << "SubImage1"
                                             << "ImageWidth" << false << reencoded() << Action::drop;
    // Strip offsets are positions in the old file and would point at unrelated bytes in the new
    // one.
    QTest::addRow("old file's strips") << "Image"
                                       << "StripOffsets" << false << reencoded() << Action::drop;
    // Chroma siting describes how the old encoder sampled colour. A new encoding makes it void,
    // while a cut in place keeps the coded data and therefore the tag, as the next row expects.
    QTest::addRow("old file's chroma siting") << "Image"
                                              << "YCbCrPositioning" << false << reencoded() << Action::drop;
    QTest::addRow("chroma siting of a JPEG cut in place")
        << "Image"
        << "YCbCrPositioning" << false << cut() << Action::keep;
    // Dropped even for a JPEG placed as it is, so this rule does not depend on any change to the
    // picture.
    QTest::addRow("a profile is never EXIF") << "Image"
                                             << "InterColorProfile" << false << placed() << Action::drop;
    // The subject area is given in pixel coordinates, which mean nothing once the grid has
    // changed.
    QTest::addRow("subject in a changed grid") << "Photo"
                                               << "SubjectArea" << false << reencoded() << Action::drop;
    QTest::addRow("subject in the same grid") << "Photo"
                                              << "SubjectArea" << false << placed() << Action::keep;
    QTest::addRow("GPS") << "GPSInfo"
                         << "GPSLatitude" << false << reencoded() << Action::keep;
    QTest::addRow("GPS, places removed")
        << "GPSInfo"
        << "GPSLatitude" << false << withoutPlaces(reencoded()) << Action::drop;
    // The pointer lies in the Image group and not in GPSInfo, so a rule that looked at the group
    // alone would leave it behind.
    QTest::addRow("GPS pointer, places removed")
        << "Image"
        << "GPSTag" << false << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("camera's notes") << "Canon"
                                    << "ModelID" << true << reencoded() << Action::keep;
    // When places are removed, a tag from the maker's notes goes even if its name says nothing
    // about a location. ModelID stands for such a tag.
    QTest::addRow("camera's notes, places removed")
        << "Canon"
        << "ModelID" << true << withoutPlaces(placed()) << Action::drop;
    // The notes as one raw block arrive with makerNote false, so the rule has to know them by
    // group and tag name.
    QTest::addRow("raw notes, places removed")
        << "Photo"
        << "MakerNote" << false << withoutPlaces(placed()) << Action::drop;
}

void MetadataRulesTest::exifTags()
{
    QFETCH(QString, group);
    QFETCH(QString, tag);
    QFETCH(bool, makerNote);
    QFETCH(Change, change);
    QFETCH(Action, action);
    // The rule takes standard strings, so the table's QStrings are converted here.
    QCOMPARE(MetadataRules::exifAction(group.toStdString(), tag.toStdString(), makerNote, change), action);
}

// An XMP property is named by its full exiv2 key, including array indexes and the path into a
// structure, so one text column is enough.
void MetadataRulesTest::xmpProperties_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Action>("action");

    QTest::addRow("keywords") << "Xmp.dc.subject" << withoutPlaces(reencoded()) << Action::keep;
    QTest::addRow("rating") << "Xmp.xmp.Rating" << reencoded() << Action::keep;
    QTest::addRow("title") << "Xmp.dc.title" << withoutPlaces(reencoded()) << Action::keep;
    QTest::addRow("turned upright") << "Xmp.tiff.Orientation" << reencoded() << Action::setUpright;
    QTest::addRow("new width") << "Xmp.exif.PixelXDimension" << reencoded() << Action::setWidth;
    // XMP calls the height ImageLength here, as TIFF does, so it must be set to the height and not
    // mistaken for another measure.
    QTest::addRow("new height") << "Xmp.tiff.ImageLength" << cut() << Action::setHeight;
    QTest::addRow("old file's compression") << "Xmp.tiff.Compression" << reencoded() << Action::drop;
    // The key reaches into an array item and one of its fields. The rule must recognise the
    // thumbnail from the start of the path.
    QTest::addRow("thumbnail of the old picture")
        << "Xmp.xmp.Thumbnails[1]/xmpGImg:image" << cut() << Action::drop;
    QTest::addRow("thumbnail of the same picture")
        << "Xmp.xmp.Thumbnails[1]/xmpGImg:image" << placed() << Action::keep;
    // This property refers to further segments that hold the rest of the packet. A re-encoded file
    // does not have them, so the reference goes, while a cut in place leaves them in the file.
    QTest::addRow("rest of a long packet, re-encoded")
        << "Xmp.xmpNote.HasExtendedXMP" << reencoded() << Action::drop;
    QTest::addRow("rest of a long packet, cut in place")
        << "Xmp.xmpNote.HasExtendedXMP" << cut() << Action::keep;
    QTest::addRow("GPS") << "Xmp.exif.GPSLatitude" << reencoded() << Action::keep;
    QTest::addRow("GPS, places removed")
        << "Xmp.exif.GPSLatitude" << withoutPlaces(reencoded()) << Action::drop;
    QTest::addRow("city") << "Xmp.photoshop.City" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("country") << "Xmp.photoshop.Country" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("sublocation") << "Xmp.iptc.Location" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("country code") << "Xmp.iptc.CountryCode" << withoutPlaces(placed()) << Action::drop;
    // The property is a city deep inside a structure, so it must be recognised by its path and not
    // only as a top-level key.
    QTest::addRow("a place inside a structure")
        << "Xmp.iptcExt.LocationShown[1]/Iptc4xmpExt:City" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("a place in an array") << "Xmp.dc.coverage[1]" << withoutPlaces(placed()) << Action::drop;
    // The counterpart to the city row above: without a request to remove places, the city stays
    // even in a re-encoded photo.
    QTest::addRow("city kept") << "Xmp.photoshop.City" << reencoded() << Action::keep;
}

void MetadataRulesTest::xmpProperties()
{
    QFETCH(QString, key);
    QFETCH(Change, change);
    QFETCH(Action, action);
    QCOMPARE(MetadataRules::xmpAction(key.toStdString(), change), action);
}

// IPTC names come in two parts, record and dataset, so each row gives both.
void MetadataRulesTest::iptcDatasets_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<Change>("change");
    QTest::addColumn<Action>("action");

    QTest::addRow("keywords") << "Application2"
                              << "Keywords" << withoutPlaces(reencoded()) << Action::keep;
    QTest::addRow("caption") << "Application2"
                             << "Caption" << withoutPlaces(reencoded()) << Action::keep;
    QTest::addRow("by-line") << "Application2"
                             << "Byline" << withoutPlaces(reencoded()) << Action::keep;
    // The character set says how the text in the other datasets is coded. Without it, kept
    // captions with accents could be misread.
    QTest::addRow("character set") << "Envelope"
                                   << "CharacterSet" << withoutPlaces(reencoded()) << Action::keep;
    // This row and the next use the same dataset with places kept and removed, so the drop is tied
    // to the request.
    QTest::addRow("city") << "Application2"
                          << "City" << reencoded() << Action::keep;
    QTest::addRow("city, places removed") << "Application2"
                                          << "City" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("sublocation") << "Application2"
                                 << "SubLocation" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("province") << "Application2"
                              << "ProvinceState" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("country") << "Application2"
                             << "CountryName" << withoutPlaces(placed()) << Action::drop;
    QTest::addRow("location name") << "Application2"
                                   << "LocationName" << withoutPlaces(placed()) << Action::drop;
    // A preview is a small copy of the old picture and falls under the same rule as the EXIF and
    // XMP thumbnails.
    QTest::addRow("preview of the old picture") << "Application2"
                                                << "Preview" << reencoded() << Action::drop;
}

void MetadataRulesTest::iptcDatasets()
{
    QFETCH(QString, record);
    QFETCH(QString, dataset);
    QFETCH(Change, change);
    QFETCH(Action, action);
    QCOMPARE(MetadataRules::iptcAction(record.toStdString(), dataset.toStdString(), change), action);
}
