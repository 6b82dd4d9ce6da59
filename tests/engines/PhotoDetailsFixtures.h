#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Photos that say a lot about themselves, made at test time with exiftool, and the readings that
// judge what a converted copy kept: exiftool for the tags, strict readers for the picture.
namespace PhotoDetailsFixtures {

// The place every fixture was taken at, as its tags spell it in text; a file without its places
// holds none of these bytes.
inline const QStringList kPlaceTexts{QStringLiteral("48.8583"), QStringLiteral("48,51"),
                                     QStringLiteral("Champ de Mars"), QStringLiteral("Paris"),
                                     QStringLiteral("France")};

// A camera JPEG of 64 × 48 stored pixels with the given EXIF orientation: capture time with its
// offset and sub-seconds, camera, lens, exposure, GPS, artist, copyright, description and a
// thumbnail in EXIF; keywords, rating, title, description, creator and places in XMP; keywords,
// caption, by-line and places in IPTC.
QString cameraJPEG(const QString &folder, int orientation);

// A phone HEIC: its pixels stored on their side with a turn for readers to apply, and EXIF that
// says orientation 6 as phones write it; the same EXIF and XMP as the camera JPEG.
QString phoneHEIC(const QString &folder);

// A PNG with the EXIF in an eXIf chunk and XMP, a WebP with EXIF and XMP chunks, and a TIFF with
// the EXIF in its own directories, XMP and IPTC: 64 × 48, upright.
QString taggedPNG(const QString &folder);
QString taggedWebP(const QString &folder);
QString taggedTIFF(const QString &folder);

// exiftool's reading of every tag (-j -G1 -a -n), keyed "Group:Tag"; empty when it fails.
QJsonObject tags(const QString &path);

// The share, from 0 to 1, of the source's comparable tags that the output holds with the same
// value. Comparable are the tags that describe the photo: EXIF's IFD0, ExifIFD, GPS and
// InteropIFD, every XMP group and IPTC; left out are those rewritten on purpose (orientation,
// pixel size, the thumbnail), those about the file's own layout and print resolution, and the
// writer's name. In a type without IPTC, a dataset counts as kept when its XMP counterpart holds
// the same value. With `withoutPlaces` the places are left out of the count: they must be gone.
// `missing` receives the tags that were not kept.
double keptShare(const QJsonObject &source, const QJsonObject &output, bool withoutPlaces,
                 QStringList *missing = nullptr);

// What exiftool finds about places in the file, embedded documents included:
// -a -ee '-*GPS*' '-*Location*' '-*ISO6709*'.
QStringList placeTags(const QString &path);

// The picture as a strict reader shows it, turned as the file says: ImageMagick with
// -auto-orient for JPEG, PNG, WebP and TIFF, heif-convert for HEIC and AVIF, MuPDF for a PDF's
// first page. Null when the reader fails.
QImage displayed(const QString &path);

// How far two pictures are apart: the mean difference per component, 0 to 255, once the second is
// scaled to the first's size; 255 when their shapes differ.
double pictureDistance(const QImage &expected, const QImage &actual);

} // namespace PhotoDetailsFixtures
