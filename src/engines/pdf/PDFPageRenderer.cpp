/*
 * Opens a PDF through Poppler and draws single pages into RGB pictures. The constructor either
 * leaves a loaded, unlocked document with at least one page or throws, so the other methods use
 * m_document without testing it. render() takes the picture's size from pixelSize() and its
 * resolution from scale(); both rest on the same factor, so the page fills the picture. writePNG()
 * needs no open document and stores such a picture in a temporary file.
 */
#include "PDFPageRenderer.h"

#include "ConversionError.h"
#include "OutputIO.h"
#include "PopplerDrawing.h"

#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <poppler-qt6.h>

namespace {

constexpr double kPixelsPerPoint = 2.0;
constexpr double kMaxSide = 4096.0;

ConversionError drawFailed()
{
    return ConversionError::encodeFailed(
        QT_TRANSLATE_NOOP("ConversionError", "Could not draw the PDF page."));
}

} // namespace

PDFPageRenderer::PDFPageRenderer(const QString &path)
    : m_fileName(QFileInfo(path).fileName())
{
    // Poppler reports every oddity of a damaged file on the debug channel; the sentences the user
    // sees come from our own failures instead.
    static const bool quiet = [] {
        Poppler::setDebugErrorFunction([](const QString &, const QVariant &) {}, QVariant());
        return true;
    }();
    Q_UNUSED(quiet);
    m_document = Poppler::Document::load(path);
    if (!m_document) {
        throw ConversionError::unreadableFile(m_fileName);
    }
    if (m_document->isLocked()) {
        throw ConversionError::passwordProtected(m_fileName);
    }
    if (m_document->numPages() <= 0) {
        throw ConversionError::unreadableFile(m_fileName);
    }
    m_document->setRenderHint(Poppler::Document::Antialiasing);
    m_document->setRenderHint(Poppler::Document::TextAntialiasing);
    m_document->setPaperColor(Qt::white);
}

PDFPageRenderer::~PDFPageRenderer() = default;

int PDFPageRenderer::pageCount() const
{
    return m_document->numPages();
}

double PDFPageRenderer::scale(QSizeF points)
{
    const double longest = std::max(points.width(), points.height());
    // Pages up to 2048 points on the longer side get the full 2 pixels per point. A page of 4096
    // by 2048 points would need 8192 pixels, so its factor drops to 4096 / 4096 = 1.
    return kPixelsPerPoint * longest > kMaxSide ? kMaxSide / longest : kPixelsPerPoint;
}

std::optional<QSize> PDFPageRenderer::pixelSize(QSizeF points)
{
    // Negated comparisons also turn away NaN, which a plain "<= 1.0" would let through.
    if (!(points.width() > 1.0) || !(points.height() > 1.0)) {
        return std::nullopt;
    }
    const double factor = scale(points);
    // Rounding down keeps a side within the limit, and the minimum of 1 saves very thin pages: 2
    // by 10000 points has the factor 0.4096, and 0.8192 would otherwise become 0 pixels.
    const auto side = [factor](double length) { return std::max(1, int(std::floor(length * factor))); };
    return QSize(side(points.width()), side(points.height()));
}

DecodedImage PDFPageRenderer::render(int index) const
{
    const std::unique_ptr<Poppler::Page> page = m_document->page(index);
    if (!page) {
        throw ConversionError::unreadableFile(m_fileName);
    }
    const QSizeF points = page->pageSizeF();
    const std::optional<QSize> pixels = pixelSize(points);
    if (!pixels) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "This PDF page has no size."));
    }
    // A point is 1/72 inch, so 2 pixels per point means 144 dpi.
    const double dpi = 72.0 * scale(points);
    QImage drawn = PopplerDrawing::draw(*page, dpi, pixels->width(), pixels->height());
    if (drawn.isNull()) {
        throw drawFailed();
    }
    // The paper is opaque white, so the alpha channel carries nothing worth keeping.
    drawn = std::move(drawn).convertToFormat(QImage::Format_RGB888);
    // QImage pads each row to a multiple of 4 bytes, so the row length is passed along: 5 pixels
    // take 15 bytes but occupy 16.
    const std::optional<DecodedImage> picture =
        DecodedImage::fromPixels(drawn.constBits(), drawn.width(), drawn.height(), 3, drawn.bytesPerLine());
    if (!picture) {
        throw drawFailed();
    }
    return *picture;
}

QString PDFPageRenderer::writePNG(const DecodedImage &picture)
{
    const std::optional<QByteArray> bytes = ImageCodec::encodeScratchPNG(picture);
    if (!bytes) {
        throw drawFailed();
    }
    const QString path = OutputIO::temporaryFile(QStringLiteral("png"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit()) {
        throw SystemError(file.errorString());
    }
    return path;
}
