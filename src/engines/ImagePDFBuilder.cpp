/*
 * Draws pictures as JPEG pages, strings them into a PDF and, when a size goal is not met, renders
 * the whole document again at other qualities and smaller scales. buildSync() reads the files and
 * writes the result, while document() does the same work for pictures already in memory and
 * returns the bytes. Both hand a first rendering and a way to repeat it to fitting(), which runs
 * the search. PDFAssembler takes the pages in order and must see them all before finish(), because
 * the page tree at the front of the file lists them.
 */
#include "ImagePDFBuilder.h"

#include "ConversionError.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "PhotoConverterBackground.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <utility>

namespace ImagePDFBuilder {

namespace {

using PhotoConverterBackground::report;
using PhotoConverterBackground::throwIfStopped;

// Longest page side in pixels (and points).
constexpr qint64 kMaxPageSide = 8192;
// Quality of the first rendering, and the highest one tried at full size.
constexpr double kFirstQuality = 0.86;
// Picture scales tried in turn when a size goal is not met at full size.
constexpr std::array<double, 7> kScales{1.0, 0.8, 0.62, 0.46, 0.32, 0.22, 0.14};
// Renderings per scale in the quality search.
constexpr int kQualitySteps = 6;

// One rendering of the whole document at a quality and a scale.
using Renderer = std::function<PDFBytes(double quality, double scale)>;

// The page takes its size from the scaled raster, so a smaller scale shrinks the page itself as
// well as the picture on it.
ImagePDFPage page(const DecodedImage &image, double quality, double scale)
{
    const std::optional<DecodedImage> raster = rasterized(image, scale);
    if (!raster) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not prepare a PDF page."));
    }
    return ImagePDFPage{jpegData(*raster, quality), raster->width(), raster->height()};
}

// Only one raster exists at a time here; what piles up in the assembler is the compressed JPEG
// data.
PDFBytes render(const QList<DecodedImage> &images, double quality, double scale)
{
    PDFAssembler assembler;
    for (const DecodedImage &image : images) {
        assembler.add(page(image, quality, scale));
    }
    return assembler.finish();
}

// The size search shared by pictures held in memory and pictures read again from their files.
PDFBytes fitting(PDFBytes first, const Renderer &renderAt, std::optional<qint64> targetBytes,
                 const Progress &onProgress, const std::stop_token &stop)
{
    // Without a positive goal, or when the first rendering already fits, nothing is rendered
    // again.
    if (!targetBytes || *targetBytes <= 0 || first.size() <= *targetBytes) {
        return first;
    }
    const qint64 target = *targetBytes;
    // Tracks the smallest document seen so far. It is the answer when no scale reaches the goal,
    // so the result can still be larger than the goal.
    PDFBytes smallest = std::move(first);
    for (size_t step = 0; step < kScales.size(); ++step) {
        throwIfStopped(stop);
        report(onProgress, double(step) / double(kScales.size()) * 0.65 + 0.2);
        const double scale = kScales[step];
        double low = 0.12;
        // At full size the first quality is already known to be too large, so it bounds the search
        // from above; smaller scales have not been tried and may go a little higher.
        double high = scale == 1.0 ? kFirstQuality : 0.9;
        std::optional<PDFBytes> candidate;
        for (int attempt = 0; attempt < kQualitySteps; ++attempt) {
            // Bisection: at full size the first try is (0.12 + 0.86) / 2 = 0.49, then 0.675 if
            // that fits or 0.305 if it does not. Six tries narrow the range from 0.74 to about
            // 0.012.
            const double quality = (low + high) / 2.0;
            PDFBytes bytes = renderAt(quality, scale);
            // This has to come before the move below, which leaves `bytes` empty for a rendering
            // that fits.
            if (bytes.size() < smallest.size()) {
                smallest = bytes;
            }
            if (bytes.size() <= target) {
                candidate = std::move(bytes);
                low = quality;
            } else {
                high = quality;
            }
        }
        // The first scale with a fitting rendering wins, so a larger picture at low quality is
        // preferred to a smaller one at high quality. At worst all 7 scales take 6 renderings
        // each, 42 in all.
        if (candidate) {
            return *candidate;
        }
    }
    return smallest;
}

// Image 0 of a file, decoded at once and upright; none when it cannot be read.
std::optional<DecodedImage> readPicture(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    if (!source) {
        return std::nullopt;
    }
    return source->decodeUpright();
}

void appendNumber(QByteArray &out, qint64 number)
{
    out += QByteArray::number(number);
}

// Writes object `number` with `body` at the end of `out`, recording where it starts.
void appendObject(QByteArray &out, QList<qsizetype> &offsets, qint64 number, const QByteArray &body)
{
    // The offset must be taken before anything is written, since the cross-reference table points
    // at the first digit of the object number. Entries carry no number of their own: position 0
    // stands for the list's lowest object, so objects have to be added in ascending order without
    // gaps.
    offsets.append(out.size());
    appendNumber(out, number);
    out += " 0 obj\n";
    out += body;
    out += "\nendobj\n";
}

} // namespace

// Caps the longest side first and applies the scale to the capped length, keeping the proportions.
// A 10000×5000 picture becomes 8192×4096 at scale 1.0 and 4096×2048 at 0.5; a small picture is not
// enlarged by a scale up to 1.
std::optional<DecodedImage> rasterized(const DecodedImage &image, double scale)
{
    // The 1 in the list keeps the division below from dividing by zero for an empty picture.
    const qint64 longest = std::max<qint64>({image.width(), image.height(), 1});
    const qint64 targetLongest =
        std::max<qint64>(1, std::llround(scale * double(std::min(longest, kMaxPageSide))));
    const double factor = double(targetLongest) / double(longest);
    // A very thin picture can round to 0 on its short side, so each side is held to at least one
    // pixel.
    const qint64 width = std::max<qint64>(1, std::llround(double(image.width()) * factor));
    const qint64 height = std::max<qint64>(1, std::llround(double(image.height()) * factor));
    return image.draw(width, height, BitmapColorSpace::sRGB, true);
}

QByteArray jpegData(const DecodedImage &image, double quality)
{
    std::optional<QByteArray> bytes = ImageCodec::encode(image, ImageType::jpeg, quality);
    if (!bytes) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not encode a PDF page."));
    }
    return std::move(*bytes);
}

// Adds up the two parts without joining them, so the size search can compare documents without
// building each one as a single array.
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
    // Objects 1 and 2 are kept for the catalog and the page tree that finish() writes. Each page
    // adds three offsets, so the first page gets objects 3, 4 and 5 and the second 6, 7 and 8:
    // page, contents, picture.
    const qint64 number = 3 + 3 * qint64(m_offsets.size() / 3);
    const QByteArray w = QByteArray::number(page.width);
    const QByteArray h = QByteArray::number(page.height);
    object(number, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents " +
                       QByteArray::number(number + 1) + " 0 R /Resources << /XObject << /Im0 " +
                       QByteArray::number(number + 2) + " 0 R >> >> >>");
    // PDF draws an image into a unit square; the matrix stretches it to the full page, so one
    // pixel covers one point.
    const QByteArray contents = "q\n" + w + " 0 0 " + h + " 0 0 cm\n/Im0 Do\nQ\n";
    stream(number + 1, "<< /Length " + QByteArray::number(contents.size()) + " >>", contents);
    // The JPEG bytes go in unchanged, as DCTDecode is the JPEG filter. The dictionary promises
    // three 8-bit channels, so a grey or CMYK JPEG in `page.jpeg` would not match it.
    stream(number + 2,
           "<< /Type /XObject /Subtype /Image /Width " + w + " /Height " + h +
               " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /DCTDecode /Length " +
               QByteArray::number(page.jpeg.size()) + " >>",
           page.jpeg);
}

// Writes the front of the file last, once the page count is known, then completes the pages with
// the cross-reference table and trailer. The assembler is empty afterwards.
PDFBytes PDFAssembler::finish()
{
    const qsizetype pages = m_offsets.size() / 3;
    PDFBytes bytes;
    QByteArray &opening = bytes.opening;
    opening += "%PDF-1.4\n";
    QList<qsizetype> offsets;
    appendObject(opening, offsets, 1, "<< /Type /Catalog /Pages 2 0 R >>");
    QByteArray kids;
    for (qsizetype i = 0; i < pages; ++i) {
        if (i > 0) {
            kids += ' ';
        }
        // Repeats the numbering of add(): two pages give "3 0 R 6 0 R". The two formulas must
        // change together.
        appendNumber(kids, 3 + 3 * i);
        kids += " 0 R";
    }
    appendObject(opening, offsets, 2,
                 "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    // The pages follow the opening: their offsets were counted from their own start.
    for (const qsizetype offset : std::as_const(m_offsets)) {
        offsets.append(opening.size() + offset);
    }

    // Taken before the table is appended to `m_rest`, because startxref must give the table's own
    // position in the joined file.
    const qsizetype xref = opening.size() + m_rest.size();
    // Counts the free object 0 as well: two pages make 8 objects and a size of 9.
    const QByteArray size = QByteArray::number(offsets.size() + 1);
    m_rest += "xref\n0 " + size + "\n0000000000 65535 f \n";
    for (const qsizetype offset : std::as_const(offsets)) {
        // The format demands entries of exactly 20 bytes: 10 digits, a space, 5 digits, a space,
        // the letter, a space and a newline. The 21st byte holds the terminator of snprintf and is
        // not appended.
        char line[21];
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offset));
        m_rest.append(line, 20);
    }
    m_rest +=
        "trailer\n<< /Size " + size + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    bytes.rest = std::exchange(m_rest, {});
    m_offsets.clear();
    return bytes;
}

void PDFAssembler::object(qint64 number, const QByteArray &body)
{
    appendObject(m_rest, m_offsets, number, body);
}

// Writes the same frame as appendObject(), but puts the data straight into `m_rest` instead of
// first building a body that holds another copy of the JPEG. The newline before "endstream" is not
// part of the data, so /Length must not count it.
void PDFAssembler::stream(qint64 number, const QByteArray &dictionary, const QByteArray &bytes)
{
    m_offsets.append(m_rest.size());
    appendNumber(m_rest, number);
    m_rest += " 0 obj\n";
    m_rest += dictionary;
    m_rest += "\nstream\n";
    m_rest += bytes;
    m_rest += "\nendstream\nendobj\n";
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
                    const Progress &onProgress, std::stop_token stop)
{
    const Renderer renderAt = [&](double quality, double scale) { return render(images, quality, scale); };
    return fitting(renderAt(kFirstQuality, 1.0), renderAt, targetBytes, onProgress, stop).joined();
}

// An unreadable source is recorded as a failure and left out, while an empty list, a stop or a
// failed write throws.
ImagePDFBuildResult buildSync(const QList<ImagePDFSource> &sources,
                              const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                              std::optional<qint64> targetBytes, const Progress &onProgress,
                              std::stop_token stop)
{
    throwIfStopped(stop);
    if (sources.isEmpty()) {
        throw ConversionError::encodeFailed(QStringLiteral("Add an image first."));
    }

    // Each readable photo is decoded once and drawn as its first-rendering page at once, and only
    // that page is kept: forty decoded photos would not fit in memory side by side. A size search
    // reads the files again, one picture at a time.
    ImagePDFBuildResult result;
    PDFAssembler firstPages;
    QStringList readable;
    for (qsizetype i = 0; i < sources.size(); ++i) {
        throwIfStopped(stop);
        const ImagePDFSource &source = sources[i];
        const std::optional<DecodedImage> picture = readPicture(source.url);
        if (picture) {
            firstPages.add(page(*picture, kFirstQuality, 1.0));
            // Grows in step with `readable`, so both follow the page order and a later rendering
            // yields the same pages.
            result.includedIDs.append(source.id);
            readable.append(source.url);
        } else {
            result.failures.append({source.id, QStringLiteral("Could not read %1.").arg(source.fileName)});
        }
        report(onProgress, 0.15 * double(i + 1) / double(sources.size()));
    }
    // With no readable picture no file is written: the result carries only the failures and the
    // fallback folder, and the caller gets no exception.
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
            const std::optional<DecodedImage> picture = readPicture(path);
            if (!picture) {
                // A file that was readable in the first pass has gone bad since. Its ID is already
                // listed as included, so the build fails rather than dropping the page silently.
                throw ConversionError::encodeFailed(QStringLiteral("Could not prepare a PDF page."));
            }
            pages.add(page(*picture, quality, scale));
        }
        return pages.finish();
    };
    // The search reports from 0.2 up to about 0.76; without one, progress goes from 0.15 straight
    // to 0.92.
    const PDFBytes bytes = fitting(std::move(first), fromFiles, targetBytes, onProgress, stop);
    report(onProgress, 0.92);

    const QString folder = outputDirectory.value_or(fallbackDirectory);
    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
    const QString url = OutputNaming::uniqueURL(folder, QStringLiteral("Images.pdf"), {});
    // The two parts are handed over separately, which avoids joining the document in memory. The
    // path that comes back, not the one asked for, is checked and reported from here on.
    const QString placed = OutputIO::write(QList<QByteArray>{bytes.opening, bytes.rest}, url);
    const QFileInfo written(placed);
    if (!written.exists() || written.size() <= 0) {
        throw ConversionError::encodeFailed(QStringLiteral("The PDF was not created."));
    }
    result.outputURL = placed;
    result.outputBytes = written.size();
    report(onProgress, 1.0);
    return result;
}

// The lambda copies its captures, since the work may still run after this function's own
// parameters are gone.
QCoro::Task<ImagePDFBuildResult> build(QList<ImagePDFSource> sources, std::optional<QString> outputDirectory,
                                       QString fallbackDirectory, std::optional<qint64> targetBytes,
                                       Progress onProgress, std::stop_token stop)
{
    return PhotoConverterBackground::run([=]() {
        return buildSync(sources, outputDirectory, fallbackDirectory, targetBytes, onProgress, stop);
    });
}

} // namespace ImagePDFBuilder
