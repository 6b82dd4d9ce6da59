#pragma once

#include "ImageCodec.h"
#include "PhotoDetails.h"
#include "Phrase.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <stop_token>
#include <utility>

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
    Phrase message;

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

// One page: a JPEG picture drawn at one point per pixel. A drawn page holds an sRGB picture we
// encoded; a photo placed as it is keeps its own colours, profile and stored orientation.
struct ImagePDFPage
{
    ImagePDFPage() = default;
    // A drawn page: an sRGB picture, upright.
    ImagePDFPage(QByteArray picture, qint64 pictureWidth, qint64 pictureHeight)
        : jpeg(std::move(picture))
        , width(pictureWidth)
        , height(pictureHeight)
    {}

    QByteArray jpeg;
    // The picture as stored; the page box has this size before any turn.
    qint64 width = 0;
    qint64 height = 0;
    // How far a viewer turns the page clockwise: 0, 90, 180 or 270 degrees.
    int rotation = 0;
    // 1 (grey), 3 (RGB) or 4 (CMYK).
    int components = 3;
    bool invertedCMYK = false;
    // An ICC profile describing the picture's colours; empty for the device colour space.
    QByteArray iccProfile;
};

// Turns pictures into a PDF that we write ourselves, one JPEG-compressed picture per page, and
// when a size goal is given lowers the JPEG quality and then the picture size until it fits.
// Progress callbacks are called on the worker thread; stops are noticed between steps.
//
// A photo's details stay with it inside the document: a JPEG placed as it is keeps its own
// segments, and a page encoded anew carries the photo's EXIF and XMP for its picture. When
// `details.removeLocation` asks for it, no page holds a place: a placed JPEG gets its metadata
// segments rewritten, never its picture data.
namespace ImagePDFBuilder {

// Longest page side in pixels (and points).
inline constexpr qint64 kMaxPageSide = 8192;

// The document's name before it is made unique.
inline constexpr char kDocumentName[] = "Images.pdf";

using Progress = std::function<void(double)>;

// buildSync on the thread pool; the stop token reaches the worker, which stops at its next check.
QCoro::Task<ImagePDFBuildResult> build(QList<ImagePDFSource> sources, std::optional<QString> outputDirectory,
                                       QString fallbackDirectory, std::optional<qint64> targetBytes,
                                       Progress onProgress, std::stop_token stop, CarryOptions details = {});

// Reads every source, writes "Images.pdf" (made unique) into the output folder, or the fallback
// folder when there is none, and reports which photos became pages and which could not be read.
// Throws ConversionError, SystemError or Cancelled.
ImagePDFBuildResult buildSync(const QList<ImagePDFSource> &sources,
                              const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                              std::optional<qint64> targetBytes, const Progress &onProgress,
                              std::stop_token stop, const CarryOptions &details = {});

// The PDF bytes for pictures already in memory, searched down to the size goal when one is given;
// the smallest rendering when no step reaches it. `photos` holds each picture's details, in the
// same order; a picture without an entry has none.
QByteArray document(const QList<DecodedImage> &images, std::optional<qint64> targetBytes,
                    const Progress &onProgress, std::stop_token stop = {},
                    const QList<PhotoDetails> &photos = {}, const CarryOptions &details = {});

// The picture scaled so its longer side is `scale` times itself (never above 8192 pixels),
// drawn opaque in sRGB over white; none when it cannot be drawn.
std::optional<DecodedImage> rasterized(const DecodedImage &image, double scale);

// The JPEG bytes of a rasterised picture, with the metadata blocks given. Throws ConversionError
// when encoding fails.
QByteArray jpegData(const DecodedImage &image, double quality, const ImageMetadata &metadata = {});

// The quality of the first rendering: a photo whose own JPEG data is no finer than this becomes
// its page unchanged, because encoding it again would lose detail without saving space.
inline constexpr int kPassThroughQuality = 86;

// The page for a photo whose JPEG data needs no new pixels (see JPEGPassThrough::inspect; at
// most 8192 pixels on its longer side, no finer than kPassThroughQuality, upright or turned by a
// multiple of 90 degrees without mirroring), holding its bytes through the end marker. None for
// every other file, which is drawn instead, and for a photo whose places must go but whose
// segments cannot be rewritten.
std::optional<ImagePDFPage> passThroughPage(const QString &path, const CarryOptions &details = {});

// The page for a photo, placed as it is when it can be and otherwise decoded, drawn and encoded
// at the first rendering's quality; none when the file cannot be read as a picture.
std::optional<ImagePDFPage> firstRenderingPage(const QString &path, const CarryOptions &details = {});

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
// picture is shared, not copied, and the page itself can go. A page whose picture has an ICC
// profile takes a fourth object, the profile, right after its picture.
class PDFAssembler
{
public:
    void add(const ImagePDFPage &page);
    // The bytes laid out since the last call, in pieces that share the pictures' bytes, so that a
    // writer can pass them on and hold no more than one page.
    QList<QByteArray> take();
    // The finished document (what has not been taken yet and the cross-reference table); the
    // assembler starts empty again. With `openingSize`, the page tree is padded with spaces so
    // the opening is exactly that long: a writer reserves room for it before the pages.
    PDFBytes finish(std::optional<qsizetype> openingSize = std::nullopt);

    // The length of the longest opening a document of at most `pages` pages can have.
    static qsizetype largestOpening(qsizetype pages);

private:
    void append(const QByteArray &bytes);
    void object(qint64 number, const QByteArray &body);
    void stream(qint64 number, const QByteArray &dictionary, const QByteArray &bytes);

    QList<QByteArray> m_pieces;
    // How many bytes were laid out since the start, taken ones included.
    qsizetype m_size = 0;
    // Each object's offset from the start of the rest, in number order.
    QList<qsizetype> m_offsets;
    QList<qint64> m_pageNumbers;
};

// Writes a document page by page into a hidden file beside its destination and moves it into
// place when finished, so that only one page is held in memory at a time. The hidden file is
// removed when the writer goes without having finished.
class PDFFileWriter
{
public:
    // Room is reserved for the page tree of up to `maxPages` pages. Throws
    // ConversionError::outputNotWritable when the file cannot be created.
    PDFFileWriter(QString destination, qsizetype maxPages);
    ~PDFFileWriter();
    PDFFileWriter(const PDFFileWriter &) = delete;
    PDFFileWriter &operator=(const PDFFileWriter &) = delete;

    // Throws ConversionError::outputNotWritable when writing fails.
    void add(const ImagePDFPage &page);
    // Completes the document and moves it into place; returns the final path (another when the
    // destination's name was taken meanwhile). Throws Cancelled on a stop.
    QString finish(std::stop_token stop);

private:
    void write(const QByteArray &bytes);

    QString m_destination;
    QString m_temporary;
    int m_descriptor = -1;
    qsizetype m_openingSize = 0;
    PDFAssembler m_assembler;
};

// The document bytes for finished pages, in the one fixed layout this writer uses.
QByteArray pdfDocument(const QList<ImagePDFPage> &pages);

} // namespace ImagePDFBuilder
