#pragma once

#include <QImage>

namespace Poppler {
class Page;
}

namespace PopplerDrawing {

// `page` drawn at `dotsPerInch` into a picture of `width` × `height` pixels; a null picture
// when Poppler cannot draw it. Safe from any thread for pages of different documents: Poppler
// builds its process-wide colour-management state (its sRGB profile and transforms) unguarded
// the first time a page is drawn, so until one drawing has succeeded, drawings take turns.
QImage draw(const Poppler::Page &page, double dotsPerInch, int width, int height);

} // namespace PopplerDrawing
