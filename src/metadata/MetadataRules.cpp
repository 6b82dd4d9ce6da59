#include "MetadataRules.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace MetadataRules {

namespace {

bool contains(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           }) != text.end();
}

template<size_t N>
bool oneOf(std::string_view name, const std::array<std::string_view, N> &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The tags of a TIFF directory that say how its file stores the picture rather than what the
// picture is: they meant something only in the old file.
constexpr std::array<std::string_view, 44> kLayoutTags{"NewSubfileType",
                                                       "SubfileType",
                                                       "BitsPerSample",
                                                       "Compression",
                                                       "PhotometricInterpretation",
                                                       "Thresholding",
                                                       "CellWidth",
                                                       "CellLength",
                                                       "FillOrder",
                                                       "StripOffsets",
                                                       "SamplesPerPixel",
                                                       "RowsPerStrip",
                                                       "StripByteCounts",
                                                       "MinSampleValue",
                                                       "MaxSampleValue",
                                                       "PlanarConfiguration",
                                                       "GrayResponseUnit",
                                                       "GrayResponseCurve",
                                                       "T4Options",
                                                       "T6Options",
                                                       "Predictor",
                                                       "ColorMap",
                                                       "TileWidth",
                                                       "TileLength",
                                                       "TileOffsets",
                                                       "TileByteCounts",
                                                       "SubIFDs",
                                                       "ExtraSamples",
                                                       "SampleFormat",
                                                       "JPEGTables",
                                                       "JPEGProc",
                                                       "JPEGInterchangeFormat",
                                                       "JPEGInterchangeFormatLength",
                                                       "JPEGRestartInterval",
                                                       "JPEGLosslessPredictors",
                                                       "JPEGPointTransforms",
                                                       "JPEGQTables",
                                                       "JPEGDCTables",
                                                       "JPEGACTables",
                                                       "YCbCrCoefficients",
                                                       "YCbCrSubSampling",
                                                       "YCbCrPositioning",
                                                       "HalftoneHints",
                                                       "Indexed"};

// Blocks of their own that a TIFF keeps as tags of its first directory; each travels as its own
// block (the profile with the pixels), never inside EXIF.
constexpr std::array<std::string_view, 4> kEmbeddedBlockTags{"XMLPacket", "IPTCNAA", "ImageResources",
                                                             "InterColorProfile"};

// The groups of exiv2's EXIF that describe the photo itself; the thumbnail (IFD1) and the other
// pictures a TIFF file may hold are not among them.
constexpr std::array<std::string_view, 5> kPhotoGroups{"Image", "Photo", "GPSInfo", "Iop", "MakerNote"};

// Positions in the stored pixel grid: they point elsewhere once the picture is turned, cut or scaled.
constexpr std::array<std::string_view, 2> kGridPositionTags{"SubjectArea", "SubjectLocation"};

// XMP properties that name a place without saying so in their names.
constexpr std::array<std::string_view, 5> kXMPPlaces{"Xmp.photoshop.City", "Xmp.photoshop.State",
                                                     "Xmp.photoshop.Country", "Xmp.iptc.CountryCode",
                                                     "Xmp.dc.coverage"};

// IPTC datasets that name a place without saying so in their names.
constexpr std::array<std::string_view, 5> kIPTCPlaces{"City", "SubLocation", "ProvinceState", "CountryCode",
                                                      "CountryName"};

constexpr std::array<std::string_view, 3> kIPTCPreviews{"Preview", "PreviewFormat", "PreviewVersion"};

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

Action sized(Action action, const std::optional<qint64> &size)
{
    return size ? action : Action::keep;
}

} // namespace

bool namesPlace(std::string_view name)
{
    return contains(name, "gps") || contains(name, "location") || contains(name, "iso6709");
}

Action exifAction(std::string_view group, std::string_view tag, bool makerNote, const Change &change)
{
    // The thumbnail (IFD1) shows the stored picture: it stays only with that picture.
    if (group == "Thumbnail") {
        return change.newPicture ? Action::drop : Action::keep;
    }
    if (!makerNote && !oneOf(group, kPhotoGroups)) {
        return Action::drop;
    }
    // A camera's private notes can hold places in forms no reader knows, so they go whole.
    if (change.removeLocation && (makerNote || group == "MakerNote" || group == "GPSInfo" ||
                                  namesPlace(tag) || (group == "Photo" && tag == "MakerNote"))) {
        return Action::drop;
    }
    if (makerNote) {
        return Action::keep;
    }
    if (group == "Image") {
        if (tag == "Orientation") {
            return change.upright ? Action::setUpright : Action::keep;
        }
        if (tag == "ImageWidth") {
            return sized(Action::setWidth, change.width);
        }
        if (tag == "ImageLength") {
            return sized(Action::setHeight, change.height);
        }
        if (oneOf(tag, kEmbeddedBlockTags) || (change.reencoded && oneOf(tag, kLayoutTags))) {
            return Action::drop;
        }
    }
    if (group == "Photo") {
        if (tag == "PixelXDimension") {
            return sized(Action::setWidth, change.width);
        }
        if (tag == "PixelYDimension") {
            return sized(Action::setHeight, change.height);
        }
        if (!change.sameGrid && oneOf(tag, kGridPositionTags)) {
            return Action::drop;
        }
    }
    return Action::keep;
}

Action xmpAction(std::string_view key, const Change &change)
{
    if (change.removeLocation &&
        (namesPlace(key) || oneOf(key, kXMPPlaces) ||
         std::any_of(kXMPPlaces.begin(), kXMPPlaces.end(), [&](std::string_view place) {
             return startsWith(key, std::string(place) + "[") || startsWith(key, std::string(place) + "/");
         }))) {
        return Action::drop;
    }
    if (change.newPicture && startsWith(key, "Xmp.xmp.Thumbnails")) {
        return Action::drop;
    }
    // The rest of a packet too large for one JPEG segment is carried only by a JPEG whose
    // segments are kept; elsewhere the pointer to it would point to nothing.
    if ((change.reencoded || change.removeLocation) && key == "Xmp.xmpNote.HasExtendedXMP") {
        return Action::drop;
    }
    if (key == "Xmp.tiff.Orientation") {
        return change.upright ? Action::setUpright : Action::keep;
    }
    if (key == "Xmp.tiff.ImageWidth" || key == "Xmp.exif.PixelXDimension") {
        return sized(Action::setWidth, change.width);
    }
    if (key == "Xmp.tiff.ImageLength" || key == "Xmp.exif.PixelYDimension") {
        return sized(Action::setHeight, change.height);
    }
    if (startsWith(key, "Xmp.tiff.") && change.reencoded && oneOf(key.substr(9), kLayoutTags)) {
        return Action::drop;
    }
    if (startsWith(key, "Xmp.exif.") && !change.sameGrid &&
        std::any_of(kGridPositionTags.begin(), kGridPositionTags.end(),
                    [&](std::string_view tag) { return startsWith(key.substr(9), tag); })) {
        return Action::drop;
    }
    return Action::keep;
}

Action iptcAction(std::string_view record, std::string_view dataset, const Change &change)
{
    if (change.removeLocation && record == "Application2" &&
        (namesPlace(dataset) || oneOf(dataset, kIPTCPlaces))) {
        return Action::drop;
    }
    if (change.newPicture && record == "Application2" && oneOf(dataset, kIPTCPreviews)) {
        return Action::drop;
    }
    return Action::keep;
}

} // namespace MetadataRules
