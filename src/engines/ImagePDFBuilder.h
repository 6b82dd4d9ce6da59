#pragma once

#include "ImageCodec.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <stop_token>

// One queued photo that should become a page.
struct ImagePDFSource
{
    QUuid id;
    QString url;
    // The name used in messages about this photo.
    QString fileName;
};

// A queued photo that could not be read, with the sentence its row shows.
struct ImagePDFPageFailure
{
    QUuid id;
    QString message;

    friend bool operator==(const ImagePDFPageFailure &, const ImagePDFPageFailure &) = default;
};

struct ImagePDFBuildResult
{
    // The written PDF; the fallback folder when nothing was written.
    QString outputURL;
    qint64 outputBytes = 0;
    // The photos that became pages, in page order.
    QList<QUuid> includedIDs;
    QList<ImagePDFPageFailure> failures;
};

// One page: a JPEG picture drawn at one point per pixel.
struct ImagePDFPage
{
    QByteArray jpeg;
    qint64 width = 0;
    qint64 height = 0;
};

// Turns pictures into a PDF that we write ourselves, one JPEG-compressed picture per page, and
// when a size goal is given lowers the JPEG quality and then the picture size until it fits.
// Progress callbacks are called on the worker thread; stops are noticed between steps.
namespace ImagePDFBuilder {

using Progress = std::function<void(double)>;

// buildSync on the thread pool; the stop token reaches the worker, which stops at its next check.
QCoro::Task<ImagePDFBuildResult> build(QList<ImagePDFSource> sources, std::optional<QString> outputDirectory,
                                       QString fallbackDirectory, std::optional<qint64> targetBytes,
                                       Progress onProgress, std::stop_token stop);

// Reads every source, writes "Images.pdf" (made unique) into the output folder, or the fallback
// folder when there is none, and reports which photos became pages and which could not be read.
// Throws ConversionError, SystemError or Cancelled.
ImagePDFBuildResult buildSync(const QList<ImagePDFSource> &sources,
                              const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                              std::optional<qint64> targetBytes, const Progress &onProgress,
                              std::stop_token stop);

// The PDF bytes for pictures already in memory, searched down to the size goal when one is given;
// the smallest rendering when no step reaches it.
QByteArray document(const QList<DecodedImage> &images, std::optional<qint64> targetBytes,
                    const Progress &onProgress, std::stop_token stop = {});

// The picture scaled so its longer side is `scale` times itself (never above 8192 pixels),
// drawn opaque in sRGB over white; none when it cannot be drawn.
std::optional<DecodedImage> rasterized(const DecodedImage &image, double scale);

// The JPEG bytes of a rasterised picture. Throws ConversionError when encoding fails.
QByteArray jpegData(const DecodedImage &image, double quality);

// A document's bytes in two parts, the short opening (header, catalog and page tree) and the
// rest, so that pages can be added as they are made, before their count is known, without the
// document ever being copied whole. Written one part after the other.
struct PDFBytes
{
    QByteArray opening;
    QByteArray rest;

    qint64 size() const;
    QByteArray joined() const;
};

// Lays pages out in the one fixed layout this writer uses, one page at a time: each page's
// picture is copied in once and the page itself can go.
class PDFAssembler
{
public:
    void add(const ImagePDFPage &page);
    // The finished document; the assembler starts empty again.
    PDFBytes finish();

private:
    void object(qint64 number, const QByteArray &body);
    void stream(qint64 number, const QByteArray &dictionary, const QByteArray &bytes);

    QByteArray m_rest;
    // Each page object's offset from the start of the rest.
    QList<qsizetype> m_offsets;
};

// The document bytes for finished pages, in the one fixed layout this writer uses.
QByteArray pdfDocument(const QList<ImagePDFPage> &pages);

} // namespace ImagePDFBuilder
