/*
 * Turns photos into one PDF with a page for each picture that can be read. buildSync picks the
 * route: without a size goal, pages go one by one through PDFFileWriter into a temporary file;
 * with one, pages are assembled in memory and fitting renders the document again until it is small
 * enough. Both routes number and lay out objects through PDFAssembler, which counts offsets from
 * the start of the pages and makes them absolute in finish, when the opening's length is known.
 * Pages must therefore all be added before finish, and the opening with the page tree is composed
 * last.
 */
#include "ImagePDFBuilder.h"

#include "ConversionError.h"
#include "JPEGMetadata.h"
#include "JPEGPassThrough.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "RegularFile.h"
#include "ThreadPoolWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>
#include <utility>

namespace ImagePDFBuilder {

namespace {

using ThreadPoolWork::report;
using ThreadPoolWork::throwIfStopped;

// Quality of the first rendering, and the highest one tried at full size.
constexpr double kFirstQuality = 0.86;
// Picture scales tried in turn when a size goal is not met at full size.
constexpr std::array<double, 7> kScales{1.0, 0.8, 0.62, 0.46, 0.32, 0.22, 0.14};
// Renderings per scale in the quality search.
constexpr int kQualitySteps = 6;

// One rendering of the whole document at a quality and a scale.
using Renderer = std::function<PDFBytes(double quality, double scale)>;

// Draws the picture first and encodes it second, so one decoded photo can serve any quality and
// scale. A failed drawing throws and ends the build, unlike an unreadable file, which the builders
// list as a failure.
ImagePDFPage page(const DecodedImage &image, const PhotoDetails &photo, const CarryOptions &details,
                  double quality, double scale)
{
    const std::optional<DecodedImage> raster = rasterized(image, scale);
    if (!raster) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not prepare a PDF page."));
    }
    // The size comes from the drawn raster, not from the source picture, so that the metadata
    // agrees with the pixels being encoded after scaling.
    const ImageMetadata metadata =
        photo.forOutput(ImageType::jpeg, raster->width(), raster->height(), details);
    return ImagePDFPage{jpegData(*raster, quality, metadata), raster->width(), raster->height()};
}

PDFBytes render(const QList<DecodedImage> &images, const QList<PhotoDetails> &photos,
                const CarryOptions &details, double quality, double scale)
{
    PDFAssembler assembler;
    for (qsizetype i = 0; i < images.size(); ++i) {
        // value() gives default details when the photo list is shorter than the image list, so
        // callers may leave it empty.
        assembler.add(page(images[i], photos.value(i), details, quality, scale));
    }
    return assembler.finish();
}

// The size search shared by pictures held in memory and pictures read again from their files.
PDFBytes fitting(PDFBytes first, const Renderer &renderAt, std::optional<qint64> targetBytes,
                 const Progress &onProgress, const std::stop_token &stop)
{
    // A missing, zero or negative goal means no goal, and a first rendering that already fits is
    // returned without another one.
    if (!targetBytes || *targetBytes <= 0 || first.size() <= *targetBytes) {
        return first;
    }
    const qint64 target = *targetBytes;
    // This is the fallback when no rendering meets the goal, so it has to start as a complete
    // document.
    PDFBytes smallest = std::move(first);
    for (size_t step = 0; step < kScales.size(); ++step) {
        throwIfStopped(stop);
        // The search moves progress from 0.2 at the first scale to about 0.76 at the seventh (6/7
        // of 0.65, plus 0.2).
        report(onProgress, double(step) / double(kScales.size()) * 0.65 + 0.2);
        const double scale = kScales[step];
        double low = 0.12;
        // The first rendering at full size was already too large at 0.86, so nothing above that is
        // tried there. Smaller pictures have room for a higher quality and may go up towards 0.9.
        double high = scale == 1.0 ? kFirstQuality : 0.9;
        std::optional<PDFBytes> candidate;
        // Bisects the quality. At full size the first try is 0.49, the middle of 0.12 and 0.86; if
        // it fits the next is 0.675, otherwise 0.305. Six halvings leave a gap of about 0.012, and
        // the bounds themselves are not rendered.
        for (int attempt = 0; attempt < kQualitySteps; ++attempt) {
            const double quality = (low + high) / 2.0;
            PDFBytes bytes = renderAt(quality, scale);
            // Has to come before the move into candidate below, which empties bytes.
            if (bytes.size() < smallest.size()) {
                smallest = bytes;
            }
            if (bytes.size() <= target) {
                // low only rises after a fit, so a later fit has a higher quality than the one it
                // replaces.
                candidate = std::move(bytes);
                low = quality;
            } else {
                high = quality;
            }
        }
        // Scales run from large to small, so the first one with a fit keeps the most pixels and
        // ends the search.
        if (candidate) {
            return *candidate;
        }
    }
    // No scale met the goal: the smallest document found is returned although it is larger than
    // asked, and no error is raised.
    return smallest;
}

// A photo read for a page: its picture and what its file says about it.
struct PagePhoto
{
    DecodedImage picture;
    PhotoDetails details;
};

// Image 0 of a file, decoded at once and upright, or read shrunk to the largest page side when it
// is too large to hold whole, with its details; none when it cannot be read.
std::optional<PagePhoto> readPicture(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        return std::nullopt;
    }
    std::optional<DecodedImage> picture = source->decodeUprightFitting(kMaxPageSide);
    if (!picture) {
        return std::nullopt;
    }
    return PagePhoto{std::move(*picture), PhotoDetails::read(*source)};
}

void appendNumber(QByteArray &out, qint64 number)
{
    out += QByteArray::number(number);
}

// The size of object `number` with `body` as it is written.
qsizetype objectSize(qint64 number, const QByteArray &body)
{
    // Must match appendObject byte for byte, because finish computes its padding from it; sizeof
    // counts the closing NUL, hence the minus 1. The catalog as object 1 takes 1 + 7 + 33 + 8 = 49
    // bytes.
    return QByteArray::number(number).size() + qsizetype(sizeof " 0 obj\n" - 1) + body.size() +
           qsizetype(sizeof "\nendobj\n" - 1);
}

// The page tree's body for pages with these object numbers.
QByteArray pageTree(const QList<qint64> &pageNumbers, qsizetype count)
{
    // Pages 3 and 6 give the entries "3 0 R 6 0 R", in the order in which the pages are shown.
    QByteArray kids;
    for (const qint64 number : pageNumbers) {
        if (!kids.isEmpty()) {
            kids += ' ';
        }
        appendNumber(kids, number);
        kids += " 0 R";
    }
    return "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
}

QByteArray deviceColourSpace(int components)
{
    // Any count other than 1 or 4 is treated as RGB.
    return components == 1 ? "/DeviceGray" : components == 4 ? "/DeviceCMYK" : "/DeviceRGB";
}

// The page turn that shows a photo upright for an EXIF orientation that only turns it; none for
// the mirrored ones.
std::optional<int> rotationFor(int orientation)
{
    switch (orientation) {
    case 1:
        return 0;
    case 3:
        return 180;
    case 6:
        return 90;
    case 8:
        return 270;
    // Orientations 2, 4, 5 and 7 mirror the picture, which a page's /Rotate cannot express.
    // passThroughPage then gives up and the photo is drawn upright instead.
    default:
        return std::nullopt;
    }
}

// Files larger than this are never read whole to be placed as they are.
constexpr qint64 kLargestPassThroughFile = 256LL * 1024 * 1024;

// Writes object `number` with `body` at the end of `out`, recording where it starts.
void appendObject(QByteArray &out, QList<qsizetype> &offsets, qint64 number, const QByteArray &body)
{
    // Taken before anything is appended, since the cross-reference table must point at the first
    // digit of the object number.
    offsets.append(out.size());
    appendNumber(out, number);
    out += " 0 obj\n";
    out += body;
    out += "\nendobj\n";
}

} // namespace

// Scales by the longest side, after capping it at kMaxPageSide, so a scale of at most 1 does not
// enlarge a picture. At 0.46 a 400 by 300 picture becomes 184 by 138, provided the cap is not
// below 400.
std::optional<DecodedImage> rasterized(const DecodedImage &image, double scale)
{
    const qint64 longest = std::max<qint64>({image.width(), image.height(), 1});
    const qint64 targetLongest =
        std::max<qint64>(1, std::llround(scale * double(std::min(longest, kMaxPageSide))));
    const double factor = double(targetLongest) / double(longest);
    // A thin picture could round to nothing: a side of 1 pixel at a factor of 0.14 gives 0, which
    // is raised to 1.
    const qint64 width = std::max<qint64>(1, std::llround(double(image.width()) * factor));
    const qint64 height = std::max<qint64>(1, std::llround(double(image.height()) * factor));
    return image.draw(width, height, BitmapColorSpace::sRGB, true);
}

QByteArray jpegData(const DecodedImage &image, double quality, const ImageMetadata &metadata)
{
    std::optional<QByteArray> bytes = ImageCodec::encode(image, ImageType::jpeg, quality, metadata);
    if (!bytes) {
        throw ConversionError::encodeFailed(
            QT_TRANSLATE_NOOP("ConversionError", "Could not encode a PDF page."));
    }
    return std::move(*bytes);
}

// Returning none is not an error here: it tells firstRenderingPage to decode and draw the photo
// instead. Each check that cannot be met therefore simply leaves.
std::optional<ImagePDFPage> passThroughPage(const QString &path, const CarryOptions &details)
{
    // Opening a FIFO would wait for a writer; the picture path below refuses it as unreadable.
    if (!RegularFile::isRegular(path)) {
        return std::nullopt;
    }
    QFile file(path);
    // The size is checked before the file is read into memory. peek leaves the read position
    // alone, so readAll below still starts with the JPEG marker.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestPassThroughFile ||
        file.peek(3) != QByteArray("\xFF\xD8\xFF", 3)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after a failure, so only the error state reveals a partial
    // read.
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    const std::optional<JPEGPicture> picture = JPEGPassThrough::inspect(bytes);
    // A picture above the quality or side limit is drawn again rather than placed, which keeps
    // pages within the same limits on both paths.
    if (!picture || picture->quality > kPassThroughQuality ||
        std::max(picture->width, picture->height) > kMaxPageSide) {
        return std::nullopt;
    }
    // The orientation is read by the same library that turns drawn photos, so both paths agree.
    const std::optional<ImageSource> source = ImageCodec::open(path);
    const std::optional<ImageProperties> properties = source ? source->properties() : std::nullopt;
    const std::optional<int> rotation = properties ? rotationFor(properties->orientation) : std::nullopt;
    if (!rotation) {
        return std::nullopt;
    }
    // Drops what follows the picture in the file, so trailing data does not end up in the PDF. It
    // relies on the length that inspect measured on these same bytes, so it must come before the
    // location is removed.
    bytes.truncate(qsizetype(picture->length));
    if (details.removeLocation) {
        std::optional<QByteArray> withoutPlaces = JPEGMetadata::withoutLocation(bytes);
        // If the location cannot be taken out, the original bytes must not be used; the drawn path
        // writes its metadata anew from the carry options.
        if (!withoutPlaces) {
            return std::nullopt;
        }
        bytes = std::move(*withoutPlaces);
    }
    ImagePDFPage placed(std::move(bytes), picture->width, picture->height);
    // The JPEG pixels stay as stored, so the page itself has to carry the turn.
    placed.rotation = *rotation;
    placed.components = picture->components;
    placed.invertedCMYK = picture->invertedCMYK;
    placed.iccProfile = picture->iccProfile;
    return placed;
}

// buildStreamed takes its pages from here. buildSearched does not: it draws even its first pages,
// so that path re-encodes photos that could have been placed unchanged.
std::optional<ImagePDFPage> firstRenderingPage(const QString &path, const CarryOptions &details)
{
    if (std::optional<ImagePDFPage> passed = passThroughPage(path, details)) {
        return passed;
    }
    const std::optional<PagePhoto> photo = readPicture(path);
    if (!photo) {
        return std::nullopt;
    }
    return page(photo->picture, photo->details, details, kFirstQuality, 1.0);
}

qint64 PDFBytes::size() const
{
    return opening.size() + rest.size();
}

QByteArray PDFBytes::joined() const
{
    return opening + rest;
}

void PDFAssembler::add(const ImagePDFPage &page)
{
    // Objects 1 and 2 are kept for the catalog and the page tree, and each recorded offset stands
    // for one object. A first page without a colour profile takes 3, 4 and 5, so the next is 6;
    // with a profile it takes 6 too, and the next is 7.
    const qint64 number = 3 + qint64(m_offsets.size());
    m_pageNumbers.append(number);
    const QByteArray w = QByteArray::number(page.width);
    const QByteArray h = QByteArray::number(page.height);
    const QByteArray rotation = page.rotation != 0 ? " /Rotate " + QByteArray::number(page.rotation) : "";
    // Refers ahead to the contents and the image by number. Numbers are not checked against the
    // offset list, so the objects below must be written in exactly this order. One pixel becomes
    // one PDF unit, and the box is given before rotation.
    object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "]" + rotation +
                       " /Contents " + QByteArray::number(number + 1) +
                       " 0 R /Resources << /XObject << /Im0 " + QByteArray::number(number + 2) +
                       " 0 R >> >> >>");
    // A PDF image fills a square of one unit by one, so the matrix stretches it to the page's
    // width and height.
    const QByteArray contents = "q\n" + w + " 0 0 " + h + " 0 0 cm\n/Im0 Do\nQ\n";
    stream(number + 1, "<< /Length " + QByteArray::number(contents.size()) + " >>", contents);
    const QByteArray device = deviceColourSpace(page.components);
    const QByteArray colourSpace =
        page.iccProfile.isEmpty() ? device : "[/ICCBased " + QByteArray::number(number + 3) + " 0 R]";
    // Reverses the range of each of the four channels, so that a stored 0 is read as full ink.
    const QByteArray decode = page.invertedCMYK ? " /Decode [1 0 1 0 1 0 1 0]" : "";
    stream(number + 2,
           "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h + " /ColorSpace " + colourSpace +
               " /BitsPerComponent 8" + decode + " /Filter /DCTDecode /Length " +
               QByteArray::number(page.jpeg.size()) + " >>",
           page.jpeg);
    // The profile comes last in the page's group, so leaving it out makes no gap in the numbering.
    if (!page.iccProfile.isEmpty()) {
        stream(number + 3,
               "<< /N " + QByteArray::number(page.components) + " /Alternate " + device + " /Length " +
                   QByteArray::number(page.iccProfile.size()) + " >>",
               page.iccProfile);
    }
}

// Only the pieces are handed over. The running size and the offsets stay, so pages added later are
// still counted from the right place.
QList<QByteArray> PDFAssembler::take()
{
    return std::exchange(m_pieces, {});
}

// With openingSize the opening comes out at exactly that length, to fit room reserved earlier in a
// file; without it, it is as short as it can be. The assembler is empty afterwards and can start a
// new document.
PDFBytes PDFAssembler::finish(std::optional<qsizetype> openingSize)
{
    PDFBytes bytes;
    QByteArray &opening = bytes.opening;
    opening += "%PDF-1.4\n";
    QList<qsizetype> offsets;
    appendObject(opening, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray tree = pageTree(m_pageNumbers, m_pageNumbers.size());
    if (openingSize) {
        const qsizetype unpadded = opening.size() + objectSize(2, tree);
        // Happens when more pages were added than the room was computed for. Writing on would
        // overwrite the start of the first page.
        if (unpadded > *openingSize) {
            throw std::logic_error("the page tree outgrew the room reserved for it");
        }
        // Spaces after the dictionary mean nothing in PDF, so they can fill the remaining room
        // inside object 2.
        tree += QByteArray(*openingSize - unpadded, ' ');
    }
    appendObject(opening, offsets, 2, tree);
    // The pages follow the opening: their offsets were counted from their own start.
    for (const qsizetype offset : std::as_const(m_offsets)) {
        // With an opening of 500 bytes, a page object counted at 0 really starts at byte 500.
        offsets.append(opening.size() + offset);
    }

    QByteArray &rest = bytes.rest;
    for (const QByteArray &piece : std::as_const(m_pieces)) {
        rest += piece;
    }
    // Uses m_size rather than the length of rest, because pieces already taken out are in the file
    // but no longer here.
    const qsizetype xref = opening.size() + m_size;
    // One more than the objects written, for the free entry 0 that heads the table.
    const QByteArray size = QByteArray::number(offsets.size() + 1);
    rest += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets)) {
        // An entry must be exactly 20 bytes, as readers find them by position. The 21st byte holds
        // the NUL from snprintf and is not appended.
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        rest.append(line, 20);
    }
    rest +=
        "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    m_pieces.clear();
    m_size = 0;
    m_offsets.clear();
    m_pageNumbers.clear();
    return bytes;
}

// An upper bound found by giving each page the highest possible number. For 40 pages that is 3 + 4
// * 39 = 159, so each entry is charged three digits even where the real number has one. Zero pages
// use 3.
qsizetype PDFAssembler::largestOpening(qsizetype pages)
{
    // Every page takes at most four objects, so no page number exceeds the last one's here.
    const qint64 largestNumber = 3 + 4 * qint64(std::max<qsizetype>(pages - 1, 0));
    const QByteArray opening = "%PDF-1.4\n";
    return opening.size() + objectSize(1, "<< /Type /Catalog /Pages 2 0 R >>") +
           objectSize(2, pageTree(QList<qint64>(pages, largestNumber), pages));
}

void PDFAssembler::append(const QByteArray &bytes)
{
    // Short pieces of text are gathered into one, pictures stay pieces of their own.
    constexpr qsizetype kShared = 64 * 1024;
    // Both sides must be under 64 KiB, so a gathered piece stays below 128 KiB. A small picture is
    // gathered too; a larger one is kept apart without being copied into a longer buffer.
    if (bytes.size() < kShared && !m_pieces.isEmpty() && m_pieces.constLast().size() < kShared) {
        m_pieces.last() += bytes;
    } else {
        m_pieces.append(bytes);
    }
    m_size += bytes.size();
}

void PDFAssembler::object(qint64 number, const QByteArray &body)
{
    // Recorded before append moves m_size on.
    m_offsets.append(m_size);
    append(QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n");
}

// The dictionary's /Length must be the size of bytes alone; the line break before endstream is not
// part of it.
void PDFAssembler::stream(qint64 number, const QByteArray &dictionary, const QByteArray &bytes)
{
    m_offsets.append(m_size);
    append(QByteArray::number(number) + " 0 obj\n" + dictionary + "\nstream\n");
    append(bytes);
    append("\nendstream\nendobj\n");
}

// m_temporary is made from the member, as the parameter has been moved from by then. Members are
// initialised in the order the class declares them, so m_destination has to stay ahead of
// m_temporary there.
PDFFileWriter::PDFFileWriter(QString destination, qsizetype maxPages)
    : m_destination(std::move(destination))
    , m_temporary(OutputIO::createBeside(m_destination))
    , m_openingSize(PDFAssembler::largestOpening(maxPages))
{
    // Without O_CREAT the file must already exist, which createBeside has to have seen to.
    m_descriptor = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (m_descriptor < 0) {
        // The destructor does not run for a constructor that throws, so the temporary file is
        // given up here.
        OutputIO::discard(std::exchange(m_temporary, {}));
        throw ConversionError::outputNotWritable();
    }
    // The opening is written last, over this room, once the pages are known.
    write(QByteArray(m_openingSize, ' '));
}

// Cleans up when a build throws or is stopped before finish completes. Once finish has handed the
// file on, the descriptor is -1 and the name is empty.
PDFFileWriter::~PDFFileWriter()
{
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
    OutputIO::discard(m_temporary);
}

void PDFFileWriter::add(const ImagePDFPage &page)
{
    m_assembler.add(page);
    // Emptying the assembler after each page is what keeps the document from piling up in memory.
    for (const QByteArray &piece : m_assembler.take()) {
        write(piece);
    }
}

// Call once, after the last page. The pages are already in the file, so rest holds only the
// cross-reference table and trailer and goes at the current end; the opening then fills the blank
// room at the front.
QString PDFFileWriter::finish(std::stop_token stop)
{
    const PDFBytes bytes = m_assembler.finish(m_openingSize);
    write(bytes.rest);
    // pwrite writes at position 0, and a short write counts as a failure. The descriptor is set to
    // -1 before the result of close is known, so the destructor cannot close it a second time.
    if (::pwrite(m_descriptor, bytes.opening.constData(), size_t(bytes.opening.size()), 0) !=
            ssize_t(bytes.opening.size()) ||
        ::close(std::exchange(m_descriptor, -1)) != 0) {
        throw ConversionError::outputNotWritable();
    }
    // From here on the file belongs to the promotion, which removes it itself on a failure.
    return OutputIO::promoteBlocking(std::exchange(m_temporary, {}), m_destination, stop);
}

void PDFFileWriter::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    // write may accept only part of the data, so the loop goes on from where it stopped. An
    // interrupted call is repeated, and a result of 0 is a failure, since retrying it could loop
    // forever.
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, data, size_t(left));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw ConversionError::outputNotWritable();
        }
        data += written;
        left -= written;
    }
}

QByteArray pdfDocument(const QList<ImagePDFPage> &pages)
{
    PDFAssembler assembler;
    for (const ImagePDFPage &page : pages) {
        assembler.add(page);
    }
    return assembler.finish().joined();
}

QByteArray document(const QList<DecodedImage> &images, std::optional<qint64> targetBytes,
                    const Progress &onProgress, std::stop_token stop, const QList<PhotoDetails> &photos,
                    const CarryOptions &details)
{
    // Captures by reference, which holds because fitting is done with the renderer before this
    // function returns.
    const Renderer renderAt = [&](double quality, double scale) {
        return render(images, photos, details, quality, scale);
    };
    return fitting(renderAt(kFirstQuality, 1.0), renderAt, targetBytes, onProgress, stop).joined();
}

namespace {

// The document without a size goal: each photo becomes its page (its own JPEG data where that
// needs no new pixels, else drawn and encoded) and goes straight into the file, so memory holds
// one page at a time. The file is only created once a page exists.
ImagePDFBuildResult buildStreamed(const QList<ImagePDFSource> &sources, const QString &folder,
                                  const QString &fallbackDirectory, const Progress &onProgress,
                                  const std::stop_token &stop, const CarryOptions &details)
{
    ImagePDFBuildResult result;
    std::optional<PDFFileWriter> writer;
    report(onProgress, 0.15);
    for (qsizetype i = 0; i < sources.size(); ++i) {
        throwIfStopped(stop);
        const ImagePDFSource &source = sources[i];
        // An unreadable photo is noted and skipped, while an exception from drawing or encoding
        // ends the whole build.
        if (const std::optional<ImagePDFPage> made = firstRenderingPage(source.url, details)) {
            // If the first three of ten photos cannot be read, i is 3 here and room for seven is
            // reserved. Photos that fail later only leave more padding.
            if (!writer) {
                if (!QDir().mkpath(folder)) {
                    throw ConversionError::outputNotWritable();
                }
                // Room for the page tree of every photo still to come.
                writer.emplace(
                    OutputNaming::uniqueURL(folder, QString::fromLatin1(ImagePDFBuilder::kDocumentName), {}),
                    sources.size() - i);
            }
            writer->add(*made);
            result.includedIDs.append(source.id);
        } else {
            result.failures.append(
                {source.id, ConversionError::unreadableFile(source.fileName).description()});
        }
        // Runs from 0.15 to 0.92; after two of four photos it stands at 0.535.
        report(onProgress, 0.15 + 0.77 * double(i + 1) / double(sources.size()));
    }
    // No photo could be read, so no file was created. The result names the fallback folder, and
    // buildSync recognises this case by the empty includedIDs.
    if (!writer) {
        result.outputURL = fallbackDirectory;
        return result;
    }
    report(onProgress, 0.92);
    result.outputURL = writer->finish(stop);
    return result;
}

// The document with a size goal: each readable photo is decoded once and drawn as its
// first-rendering page at once, and only that page is kept: forty decoded photos would not fit in
// memory side by side. A size search reads the files again, one picture at a time.
ImagePDFBuildResult buildSearched(const QList<ImagePDFSource> &sources, const QString &folder,
                                  const QString &fallbackDirectory, qint64 targetBytes,
                                  const Progress &onProgress, const std::stop_token &stop,
                                  const CarryOptions &details)
{
    ImagePDFBuildResult result;
    PDFAssembler firstPages;
    QStringList readable;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        throwIfStopped(stop);
        const ImagePDFSource &source = sources[i];
        const std::optional<PagePhoto> photo = readPicture(source.url);
        if (photo) {
            firstPages.add(page(photo->picture, photo->details, details, kFirstQuality, 1.0));
            result.includedIDs.append(source.id);
            // Keeps the paths in page order, so later renderings have the same pages as the first.
            readable.append(source.url);
        } else {
            result.failures.append(
                {source.id, ConversionError::unreadableFile(source.fileName).description()});
        }
        report(onProgress, 0.15 * double(i + 1) / double(sources.size()));
    }
    if (result.includedIDs.isEmpty()) {
        result.outputURL = fallbackDirectory;
        return result;
    }

    report(onProgress, 0.15);
    PDFBytes first = firstPages.finish();
    const Renderer fromFiles = [&](double quality, double scale) {
        PDFAssembler pages;
        for (const QString &path : readable) {
            throwIfStopped(stop);
            const std::optional<PagePhoto> photo = readPicture(path);
            // The file could be read a moment ago. Skipping it now would drop a page that
            // includedIDs already lists, so the build fails instead.
            if (!photo) {
                throw ConversionError::encodeFailed(
                    QT_TRANSLATE_NOOP("ConversionError", "Could not prepare a PDF page."));
            }
            pages.add(page(photo->picture, photo->details, details, quality, scale));
        }
        return pages.finish();
    };
    // The result may still exceed the goal; callers can tell from outputBytes.
    const PDFBytes bytes = fitting(std::move(first), fromFiles, targetBytes, onProgress, stop);
    report(onProgress, 0.92);

    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
    const QString url =
        OutputNaming::uniqueURL(folder, QString::fromLatin1(ImagePDFBuilder::kDocumentName), {});
    // Passing the two parts separately avoids joining them into a second copy of the document.
    result.outputURL = OutputIO::write(QList<QByteArray>{bytes.opening, bytes.rest}, url);
    return result;
}

} // namespace

ImagePDFBuildResult buildSync(const QList<ImagePDFSource> &sources,
                              const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                              std::optional<qint64> targetBytes, const Progress &onProgress,
                              std::stop_token stop, const CarryOptions &details)
{
    throwIfStopped(stop);
    if (sources.isEmpty()) {
        throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "Add an image first."));
    }
    const QString folder = outputDirectory.value_or(fallbackDirectory);
    // A goal of zero or less takes the streamed route, the same as no goal.
    ImagePDFBuildResult result =
        targetBytes && *targetBytes > 0
            ? buildSearched(sources, folder, fallbackDirectory, *targetBytes, onProgress, stop, details)
            : buildStreamed(sources, folder, fallbackDirectory, onProgress, stop, details);
    // Must come before the file check: outputURL is then a folder, not a PDF. The failures are
    // returned to the caller without an exception, and progress does not reach 1.0.
    if (result.includedIDs.isEmpty()) {
        return result;
    }
    const QFileInfo written(result.outputURL);
    if (!written.exists() || written.size() <= 0) {
        throw ConversionError::encodeFailed(QT_TRANSLATE_NOOP("ConversionError", "The PDF was not created."));
    }
    result.outputBytes = written.size();
    report(onProgress, 1.0);
    return result;
}

QCoro::Task<ImagePDFBuildResult> build(QList<ImagePDFSource> sources, std::optional<QString> outputDirectory,
                                       QString fallbackDirectory, std::optional<qint64> targetBytes,
                                       Progress onProgress, std::stop_token stop, CarryOptions details)
{
    // Copies every argument into the work, because this function returns before the pool has
    // finished and its parameters are gone by then.
    return ThreadPoolWork::run([=]() {
        return buildSync(sources, outputDirectory, fallbackDirectory, targetBytes, onProgress, stop, details);
    });
}

} // namespace ImagePDFBuilder
