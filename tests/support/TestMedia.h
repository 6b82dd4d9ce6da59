#pragma once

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

} // namespace TestMedia
