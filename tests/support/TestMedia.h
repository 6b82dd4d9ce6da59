#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// Tiny media files made at test time.
namespace TestMedia {

struct ImageOptions
{
    // EXIF orientation written into the file (JPEG only); 1 writes none.
    int orientation = 1;
    bool alpha = false;
    bool grey = false;
    bool sixteenBit = false;
    // Varies the picture, so files made with different seeds differ.
    int seed = 0;
    // Lossy quality 1…100 where the type has one.
    int quality = 90;
};

// Writes a smooth test picture of the given size; the type follows the file's extension.
// Returns the path.
QString writeImage(const QString &path, int width, int height, const ImageOptions &options = {});

// The colour spaces of the profiled photos below.
enum class Profile
{
    displayP3,
    adobeRGB,
    cmyk,
    grey,
    // 16 bits per component, Display P3.
    displayP3SixteenBit,
};

// The colours of the four quarters of every profiled photo, as sRGB: top left, top right, bottom
// left, bottom right. All lie inside sRGB and the printing gamut, so converting loses none.
inline constexpr int kQuarterColours[4][3] = {{42, 180, 60}, {200, 60, 90}, {40, 80, 200}, {230, 210, 120}};

// Writes a photo of four flat quarters in kQuarterColours, stored in `profile`'s space with that
// profile embedded; the type follows the file's extension. Returns the path.
QString writeProfiledImage(const QString &path, int width, int height, Profile profile);

// The colour a colour-managed viewer shows at (x, y), given as fractions of the width and height:
// the embedded profile applied, or sRGB assumed when there is none. Empty when the file does not
// decode.
QList<int> seenColour(const QString &path, double x, double y);

// Empty when the two files look alike to a colour-managed viewer near the middle of each quarter
// (within `tolerance` per component); else a description of the first difference.
QString colourDifference(const QString &expected, const QString &actual, int tolerance);

} // namespace TestMedia

Q_DECLARE_METATYPE(TestMedia::Profile)
