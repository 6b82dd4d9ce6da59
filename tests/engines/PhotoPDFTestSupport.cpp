/*
 * Makes PDF fixtures and reads PDF files back through independent programs and libraries, so the
 * engines are not judged by their own code. Fixtures are drawn with libvips, encoded and wrapped
 * by ImagePDFBuilder, and can then be encrypted by qpdf. Checks go through qpdf's exit code or
 * Poppler's page sizes and rendering. Readers report failure with an empty value or -1, while a
 * fixture that cannot be made ends the test program.
 */
#include "PhotoPDFTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <poppler-qt6.h>
#include <vips/vips8>

namespace PhotoPDFTestSupport {

MediaItem itemFor(const QString &path, MediaKind kind)
{
    MediaItem item;
    item.url = path;
    item.displayPath = QFileInfo(path).fileName();
    item.kind = kind;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

QStringList leftovers()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("brevlin-*")}, QDir::Files | QDir::Hidden);
}

int qpdf(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), arguments);
    // False covers a qpdf that could not be started as well as one still running after 60 seconds,
    // so both come back as -1 with output left untouched.
    if (!process.waitForFinished(60000)) {
        return -1;
    }
    if (output) {
        *output = QString::fromLocal8Bit(process.readAll());
    }
    // exitCode() means nothing after a crash, so a crash is also reported as -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool passesQpdfCheck(const QString &path, QString *output)
{
    // qpdf exits with a code other than zero for warnings too, so a file it can merely recover
    // does not pass.
    return qpdf({QStringLiteral("--check"), path}, output) == 0;
}

QList<QSize> popplerPageSizes(const QString &path)
{
    QList<QSize> sizes;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        return sizes;
    }
    for (int i = 0; i < document->numPages(); ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        // A page that cannot be loaded still adds an invalid QSize, which keeps list positions
        // equal to page numbers and the count equal to numPages().
        sizes.append(page ? page->pageSizeF().toSize() : QSize());
    }
    return sizes;
}

namespace {

QImage popplerPage(const QString &path, int index)
{
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || document->isLocked()) {
        return {};
    }
    const std::unique_ptr<Poppler::Page> page = document->page(index);
    // At 72 dpi one point becomes one pixel, so a page of 200 × 100 points gives an image of 200 ×
    // 100 pixels.
    return page ? page->renderToImage(72.0, 72.0) : QImage();
}

} // namespace

int popplerCentreColour(const QString &path, int index)
{
    const QImage image = popplerPage(path, index);
    if (image.isNull()) {
        return -1;
    }
    // The mask drops the alpha byte. White is then 0xFFFFFF rather than the -1 that an opaque
    // white pixel would give as an int, so it cannot be mistaken for failure.
    return int(image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF);
}

QString popplerPagePNG(const QString &path, int index, const QString &png)
{
    const QImage image = popplerPage(path, index);
    return !image.isNull() && image.save(png, "PNG") ? png : QString();
}

QString writePDF(const QString &path, const QList<QSize> &pageSizes)
{
    QList<ImagePDFPage> pages;
    for (const QSize &size : pageSizes) {
        // Adding 128 to a black image makes libvips produce floating-point samples, hence the cast
        // back to 8 bits. The three bands are then tagged as sRGB.
        const vips::VImage grey =
            (vips::VImage::black(size.width(), size.height(), vips::VImage::option()->set("bands", 3)) + 128)
                .cast(VIPS_FORMAT_UCHAR)
                .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        pages.append({ImagePDFBuilder::jpegData(DecodedImage(grey), 0.5), size.width(), size.height()});
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(ImagePDFBuilder::pdfDocument(pages)) < 0) {
        qFatal("could not write %s", qPrintable(path));
    }
    return path;
}

QString writeLockedPDF(const QString &source, const QString &path)
{
    QString output;
    // The order is fixed by qpdf: user password, owner password, key length in bits, then "--" to
    // end the encryption options before the two file names.
    const int code = qpdf({QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                           QStringLiteral("256"), QStringLiteral("--"), source, path},
                          &output);
    if (code != 0) {
        qFatal("qpdf could not encrypt: %s", qPrintable(output));
    }
    return path;
}

} // namespace PhotoPDFTestSupport
