#pragma once

#include <QtGlobal>
#include <optional>
#include <string_view>

// Which of a photo's tags go into a file made from it, and which change on the way. A converted
// photo is still the same photo: when it was taken, with what, by whom, and what it shows stay;
// what described the old file's own layout goes, and so does whatever no longer matches the new
// picture (its size, its turn, a thumbnail of the old one). Tags are named as exiv2 names them:
// "Exif.<group>.<tag>", "Xmp.<prefix>.<path>", "Iptc.<record>.<dataset>".
namespace MetadataRules {

// What becomes of the picture on the way into the new file.
struct Change
{
    // The new picture's size, upright; none when the picture keeps the size it had.
    std::optional<qint64> width;
    std::optional<qint64> height;
    // The pixels now stand upright, so no reader may turn them again.
    bool upright = false;
    // The picture was encoded anew into another file, so tags about the old file's own layout
    // (compression, strips, chroma siting, …) no longer describe anything.
    bool reencoded = false;
    // The picture was made anew or cut: a thumbnail of the old one no longer shows it.
    bool newPicture = false;
    // The new picture's pixel grid is the stored one (not turned, cut or scaled), so positions in
    // it still mean what they meant.
    bool sameGrid = true;
    // The person asked for no place to be left in the file.
    bool removeLocation = false;
};

// What happens to one tag.
enum class Action
{
    keep,
    drop,
    // The value becomes 1, "upright".
    setUpright,
    setWidth,
    setHeight,
};

// An EXIF tag, by its group and name. `makerNote` tells whether the group is one of exiv2's
// groups for a camera maker's private notes.
Action exifAction(std::string_view group, std::string_view tag, bool makerNote, const Change &change);

// An XMP property, by its whole key (a property inside a structure or array keeps its path).
Action xmpAction(std::string_view key, const Change &change);

// An IPTC dataset, by its record and name: kept or dropped.
Action iptcAction(std::string_view record, std::string_view dataset, const Change &change);

// Whether a name says it is about a place: it holds "GPS", "Location" or "ISO6709", in any case.
bool namesPlace(std::string_view name);

} // namespace MetadataRules
