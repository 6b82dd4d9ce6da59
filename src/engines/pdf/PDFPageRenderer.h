#pragma once

#include "ImageCodec.h"

#include <QSize>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>

namespace Poppler {
class Document;
}

// One PDF opened for drawing its pages as pictures: two pixels per point, never more than 4096
// pixels on a side, on white paper. Use it from one thread at a time.
class PDFPageRenderer
{
public:
    // Opens the file. Throws ConversionError: unreadableFile when it is no PDF or has no pages,
    // encodeFailed with "<name> is password protected." when it needs a password.
    explicit PDFPageRenderer(const QString &path);
    ~PDFPageRenderer();
    PDFPageRenderer(const PDFPageRenderer &) = delete;
    PDFPageRenderer &operator=(const PDFPageRenderer &) = delete;

    int pageCount() const;

    // Page `index` (from 0) drawn opaque in sRGB. Throws ConversionError: unreadableFile when the
    // page cannot be fetched, encodeFailed when it has no size or cannot be drawn.
    DecodedImage render(int index) const;

    // The pixels per point for a page of this size in points.
    static double scale(QSizeF points);
    // The picture size for a page of this size in points; none when a side is not above 1 point.
    static std::optional<QSize> pixelSize(QSizeF points);

    // Writes the picture as a PNG under a new temporary name and returns its path. Throws
    // ConversionError when it cannot be encoded, SystemError when it cannot be written.
    static QString writePNG(const DecodedImage &picture);

private:
    QString m_fileName;
    std::unique_ptr<Poppler::Document> m_document;
};
