/*
 * Runs PDFImageConverter on small PDFs made on the spot and checks the pictures it leaves: names,
 * page order, pixel sizes, byte totals, and an empty folder after a failure or a stop. The source
 * PDFs share one folder for the whole class, while the output folder is set up again before each
 * test and row. Conversions go through run(), which waits for the task, so a failure reaches the
 * test as a thrown exception. Several tests repeat with one, two and four pages at once, because
 * side by side the pages may finish in another order.
 */
#include "PDFImageConverterTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "ImageCodec.h"
#include "PDFImageConverter.h"
#include "PDFPageRenderer.h"
#include "PhotoPDFTestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <mutex>

using namespace PhotoPDFTestSupport;

namespace {

MediaItem pdfItem(const QString &path)
{
    return itemFor(path, MediaKind::pdf);
}

// Waits for the task and returns its outcome or throws its failure. The FFmpeg lookup stands last
// but one here, yet before the progress callback in convert(), so the {} placeholders in the calls
// below must be counted by this list and not by that of convert().
ConversionOutcome run(const MediaItem &item, OutputFormat format, const QString &root,
                      std::optional<qint64> target = std::nullopt, PDFImageConverter::Progress progress = {},
                      std::stop_token stop = {}, PDFImageConverter::FFmpegLookup ffmpeg = {},
                      int pagesAtOnce = 1)
{
    return await(PDFImageConverter::convert(item, format, root, target, ffmpeg, progress, stop, pagesAtOnce));
}

// One page at a time, and more pages side by side than some of the documents have.
void addPagesAtOnceRows()
{
    QTest::addColumn<int>("pagesAtOnce");
    QTest::addRow("one page at a time") << 1;
    QTest::addRow("two pages at once") << 2;
    QTest::addRow("four pages at once") << 4;
}

// A stop shows up in two ways: as Cancelled, or as a ConversionError equal to cancelled() when it
// ends a page midway. The stored exception can be examined only by throwing it again, and that is
// undefined for a null pointer, so callers check that there is a failure first.
bool isStop(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled &) {
        return true;
    } catch (const ConversionError &error) {
        return error == ConversionError::cancelled();
    } catch (...) {
        return false;
    }
}

// Gives the default QSize, which is -1 x -1, when the file cannot be opened or has no properties,
// so a missing picture fails the comparison with a real size.
QSize pixelSizeOf(const QString &path)
{
    const std::optional<ImageSource> source = ImageCodec::open(path);
    const std::optional<ImageProperties> header = source ? source->properties() : std::nullopt;
    return header ? QSize(int(header->width), int(header->height)) : QSize();
}

} // namespace

// Runs once, so PDFs written by earlier tests are still in the folder. Tests therefore use file
// names of their own, and absent.pdf must not be written by any of them.
void PDFImageConverterTest::initTestCase()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("pages-in"));
}

void PDFImageConverterTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("pages-out"));
}

// Runs after each test and each row, and a failing check here fails that row even if its body
// passed. The joined list becomes the message, so the log names what was left behind.
void PDFImageConverterTest::cleanup()
{
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
}

void PDFImageConverterTest::pageSizeGivesPixelSize_data()
{
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSize>("pixels");
    // Two pixels for each point: 612 x 792 gives 1224 x 1584.
    QTest::addRow("Letter") << QSizeF(612, 792) << QSize(1224, 1584);
    // Doubling would make the long side 6740 pixels, so it is held to 4096 and the width follows
    // in proportion: 2384 * 4096 / 3370 is 2897.6, and the fraction is dropped.
    QTest::addRow("A0 held to 4096") << QSizeF(2384, 3370) << QSize(2897, 4096);
    // The scale here is 4096 / 5000, so the height comes to 2 * 0.8192 = 1.6 and is cut to 1; a
    // side must not drop to zero.
    QTest::addRow("wide strip") << QSizeF(5000, 2) << QSize(4096, 1);
    // Doubled, this page would be 2 x 1000 pixels, yet it is refused. The bad page in
    // aFailingPageRemovesEveryPage relies on this.
    QTest::addRow("one point wide") << QSizeF(1, 500) << QSize();
    QTest::addRow("no height") << QSizeF(300, 0) << QSize();
}

void PDFImageConverterTest::pageSizeGivesPixelSize()
{
    QFETCH(QSizeF, points);
    QFETCH(QSize, pixels);
    // A refused page has no value, and value_or() turns that into the invalid QSize() the last two
    // rows expect. A result of 0 x 0 would not compare equal to it.
    QCOMPARE(PDFPageRenderer::pixelSize(points).value_or(QSize()), pixels);
}

void PDFImageConverterTest::onlyPageFormatsAreAccepted_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addRow("tiff") << OutputFormat(OutputFormat::tiff);
    QTest::addRow("bmp") << OutputFormat(OutputFormat::bmp);
    QTest::addRow("avif") << OutputFormat(OutputFormat::avif);
    QTest::addRow("pdf") << OutputFormat(OutputFormat::pdf);
    QTest::addRow("mp4") << OutputFormat(OutputFormat::mp4);
}

void PDFImageConverterTest::onlyPageFormatsAreAccepted()
{
    QFETCH(OutputFormat, format);
    // The file does not even exist: the format is refused before anything is opened.
    try {
        run(pdfItem(QDir(m_folder).filePath("absent.pdf")), format, m_out);
        QFAIL("a page was written in a refused format");
    } catch (const ConversionError &error) {
        QCOMPARE(error, ConversionError::unsupportedFormat(format));
    }
}

void PDFImageConverterTest::threePagesBecomeThreeFiles_data()
{
    addPagesAtOnceRows();
}

void PDFImageConverterTest::threePagesBecomeThreeFiles()
{
    QFETCH(int, pagesAtOnce);
    const QString path =
        writePDF(QDir(m_folder).filePath("Scan.pdf"), {QSize(40, 30), QSize(30, 40), QSize(20, 20)});
    QList<double> progress;
    // With several pages under way the callback may run on several threads, and appending to a
    // QList from two of them at once would corrupt it.
    std::mutex progressLock;
    const ConversionOutcome outcome = run(
        pdfItem(path), OutputFormat::png, m_out, std::nullopt,
        [&](double value) {
            const std::lock_guard lock(progressLock);
            progress.append(value);
        },
        {}, {}, pagesAtOnce);
    const QStringList expected{QDir(m_out).filePath("Scan-1.png"), QDir(m_out).filePath("Scan-2.png"),
                               QDir(m_out).filePath("Scan-3.png")};
    // The list must follow the page numbers, whichever page is finished first, and the single
    // outputURL below is its first entry.
    QCOMPARE(outcome.outputURLs, expected);
    QCOMPARE(outcome.outputURL, expected.first());
    qint64 total = 0;
    for (const QString &file : expected) {
        total += QFileInfo(file).size();
    }
    QCOMPARE(outcome.outputBytes, total);
    QCOMPARE(pixelSizeOf(expected[0]), QSize(80, 60));
    QCOMPARE(pixelSizeOf(expected[1]), QSize(60, 80));
    QCOMPARE(pixelSizeOf(expected[2]), QSize(40, 40));
    // Exact thirds are certain only when each page ends before the next begins. Side by side, a
    // report can mix parts of several pages, so just the rising order and the final 1.0 are
    // required.
    if (pagesAtOnce == 1) {
        QVERIFY(progress.contains(1.0 / 3.0));
        QVERIFY(progress.contains(2.0 / 3.0));
    }
    QCOMPARE(progress.last(), 1.0);
    QVERIFY(std::is_sorted(progress.begin(), progress.end()));
}

void PDFImageConverterTest::pagesSideBySideMatchOneAtATime()
{
    QList<QSize> sizes;
    // The nine pages run from 20 x 40 to 76 x 16 points and all differ, so a page saved under
    // another page's number shows up as different bytes. Nine pages for four places also means
    // that places have to be used again.
    for (int i = 0; i < 9; ++i) {
        sizes.append(QSize(20 + 7 * i, 40 - 3 * i));
    }
    const QString path = writePDF(QDir(m_folder).filePath("Many.pdf"), sizes);
    // Both runs give their files the same names, so each needs a folder of its own; that is also
    // why the names are compared without their paths.
    const QString one = QDir(m_out).filePath("one");
    const QString many = QDir(m_out).filePath("many");
    const ConversionOutcome alone = run(pdfItem(path), OutputFormat::png, one);
    const ConversionOutcome together =
        run(pdfItem(path), OutputFormat::png, many, std::nullopt, {}, {}, {}, 4);
    QCOMPARE(together.outputURLs.size(), 9);
    QCOMPARE(together.outputBytes, alone.outputBytes);
    for (qsizetype i = 0; i < together.outputURLs.size(); ++i) {
        QCOMPARE(QFileInfo(together.outputURLs[i]).fileName(), QFileInfo(alone.outputURLs[i]).fileName());
        QFile a(alone.outputURLs[i]);
        QFile b(together.outputURLs[i]);
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QCOMPARE(b.readAll(), a.readAll());
    }
    QDir(one).removeRecursively();
    QDir(many).removeRecursively();
}

void PDFImageConverterTest::aFailingPageRemovesEveryPage_data()
{
    addPagesAtOnceRows();
}

void PDFImageConverterTest::aFailingPageRemovesEveryPage()
{
    QFETCH(int, pagesAtOnce);
    // The fifth page is one point wide: it has no size to draw, while the pages around it do.
    const QString path = writePDF(QDir(m_folder).filePath("Gap.pdf"),
                                  {QSize(30, 30), QSize(30, 30), QSize(30, 30), QSize(30, 30), QSize(1, 30),
                                   QSize(30, 30), QSize(30, 30), QSize(30, 30)});
    try {
        run(pdfItem(path), OutputFormat::png, m_out, std::nullopt, {}, {}, {}, pagesAtOnce);
        QFAIL("a page without a size was converted");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorDescription(), QStringLiteral("This PDF page has no size."));
    }
    // One page at a time, four good pages come before the bad one, so an empty folder shows that
    // their pictures do not outlive the failure. The message lists hidden files too.
    QVERIFY2(QDir(m_out).isEmpty(), qPrintable(QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(u' ')));
}

void PDFImageConverterTest::onePageHasNoNumber()
{
    const QString path = writePDF(QDir(m_folder).filePath("Single.pdf"), {QSize(50, 50)});
    const ConversionOutcome outcome = run(pdfItem(path), OutputFormat::jpeg, m_out);
    // A single page takes the plain name of the PDF, where several would get -1, -2 and so on.
    QCOMPARE(outcome.outputURLs, QStringList{QDir(m_out).filePath("Single.jpg")});
    QCOMPARE(pixelSizeOf(outcome.outputURL), QSize(100, 100));
}

void PDFImageConverterTest::unusablePDFsGetTheirSentence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addRow("password protected") << "locked.pdf"
                                        << "locked.pdf is password protected.";
    // A PDF that has no pages gets the same sentence as a file that is no PDF at all; only the
    // locked one is told apart.
    QTest::addRow("no pages") << "hollow.pdf"
                              << "Could not read hollow.pdf.";
    QTest::addRow("text named .pdf") << "words.pdf"
                                     << "Could not read words.pdf.";
}

void PDFImageConverterTest::unusablePDFsGetTheirSentence()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString path = QDir(m_folder).filePath(name);
    if (name == u"locked.pdf") {
        writeLockedPDF(writePDF(QDir(m_folder).filePath("open.pdf"), {QSize(10, 10)}), path);
    } else if (name == u"hollow.pdf") {
        // A catalog and a page tree with Count 0, without a cross-reference table, so a reader has
        // to find the objects by scanning the file.
        FixtureTree::writeFile(
            m_folder, name,
            "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n"
            "<< /Type /Pages /Kids [] /Count 0 >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n%%EOF\n");
    } else {
        FixtureTree::writeFile(m_folder, name, "hello");
    }
    try {
        run(pdfItem(path), OutputFormat::png, m_out);
        QFAIL("an unusable PDF was converted");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorDescription(), message);
    }
    QVERIFY(QDir(m_out).isEmpty());
}

void PDFImageConverterTest::brokenCrossReferenceStillConverts()
{
    const QString good = writePDF(QDir(m_folder).filePath("fine.pdf"), {QSize(30, 20)});
    QFile file(good);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    // Readers start from the last startxref, so that one is cut off and replaced by an offset of
    // 12, where no cross-reference table begins. The page objects before it stay as they were, and
    // the converter has to find them without the table.
    const qsizetype xref = bytes.lastIndexOf("startxref\n");
    bytes.truncate(xref);
    bytes += "startxref\n12\n%%EOF\n";
    const QString broken = FixtureTree::writeFile(m_folder, "broken.pdf", bytes);
    const ConversionOutcome outcome = run(pdfItem(broken), OutputFormat::png, m_out);
    QCOMPARE(pixelSizeOf(outcome.outputURL), QSize(60, 40));
}

void PDFImageConverterTest::targetSizeAppliesToEachPage()
{
    const QString path = writePDF(QDir(m_folder).filePath("Goal.pdf"), {QSize(200, 200), QSize(200, 200)});
    const qint64 target = 3000;
    const ConversionOutcome outcome = run(pdfItem(path), OutputFormat::jpeg, m_out, target);
    QCOMPARE(outcome.outputURLs.size(), 2);
    for (const QString &page : outcome.outputURLs) {
        QVERIFY(QFileInfo(page).size() <= target);
    }
    // The limit holds for each page, so two pages may take up to 6000 bytes together. The lower
    // bound of 1500 for both catches pages squeezed far below what was asked.
    QVERIFY(outcome.outputBytes > target / 2);
}

void PDFImageConverterTest::stopDuringAPageRemovesEveryPage_data()
{
    addPagesAtOnceRows();
}

void PDFImageConverterTest::stopDuringAPageRemovesEveryPage()
{
    QFETCH(int, pagesAtOnce);
    const QString path =
        writePDF(QDir(m_folder).filePath("Stop.pdf"), {QSize(60, 60), QSize(60, 60), QSize(60, 60)});
    std::stop_source source;
    // An unreachable goal keeps every page in its size search, where the stop is noticed.
    const PDFImageConverter::Progress stopInSecondPage = [&source](double value) {
        // One page at a time, the second page covers progress from 1/3 to 2/3. Adding 0.2 gives
        // about 0.53, some 60 per cent of the way through that page, so the first page is already
        // finished when the stop comes.
        if (value > 1.0 / 3.0 + 0.2) {
            source.request_stop();
        }
    };
    // Kept as a pointer because the type of the exception depends on where the stop is noticed,
    // and both types are accepted side by side.
    std::exception_ptr failure;
    try {
        run(pdfItem(path), OutputFormat::jpeg, m_out, 1, stopInSecondPage, source.get_token(), {},
            pagesAtOnce);
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY2(failure, "the stop was not noticed");
    QVERIFY(isStop(failure));
    if (pagesAtOnce == 1) {
        // The second page is in its size search: the stop ends it there, as a cancelled page.
        QVERIFY_THROWS_EXCEPTION(ConversionError, std::rethrow_exception(failure));
    }
    // Side by side, the pages under way may finish first, and the stop is then noticed before
    // the next page begins.
    QVERIFY2(QDir(m_out).isEmpty(), qPrintable(QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(u' ')));
}

void PDFImageConverterTest::stopBetweenPagesOfALongPDF()
{
    const QString one = writePDF(QDir(m_folder).filePath("one.pdf"), {QSize(8, 8)});
    const QString path = QDir(m_folder).filePath("Long.pdf");
    // qpdf reads the page list between --pages and --, with --empty in place of an input file.
    // Naming the same one-page file 500 times gives 500 pages without drawing each of them.
    QStringList arguments{"--empty", "--pages"};
    for (int i = 0; i < 500; ++i) {
        arguments << one;
    }
    arguments << "--" << path;
    QString output;
    QVERIFY2(qpdf(arguments, &output) == 0, qPrintable(output));
    QCOMPARE(popplerPageSizes(path).size(), 500);

    std::stop_source source;
    QList<double> progress;
    // Stop as soon as the third page is finished: the next page must not begin.
    const PDFImageConverter::Progress stopAfterThird = [&](double value) {
        progress.append(value);
        if (value >= 3.0 / 500.0) {
            source.request_stop();
        }
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled, run(pdfItem(path), OutputFormat::png, m_out, std::nullopt,
                                            stopAfterThird, source.get_token()));
    // More than three reports for three pages show that a page also reports while it is being
    // worked on. The last one being exactly 3/500 shows that the fourth page reported nothing.
    QVERIFY(progress.size() > 3);
    QCOMPARE(progress.last(), 3.0 / 500.0);
    QVERIFY(QDir(m_out).isEmpty());

    // Side by side, the pages already under way end too, and no page begins after the stop.
    std::stop_source again;
    std::mutex progressLock;
    progress.clear();
    const PDFImageConverter::Progress stopAtThird = [&](double value) {
        const std::lock_guard lock(progressLock);
        progress.append(value);
        if (value >= 3.0 / 500.0) {
            again.request_stop();
        }
    };
    std::exception_ptr failure;
    try {
        run(pdfItem(path), OutputFormat::png, m_out, std::nullopt, stopAtThird, again.get_token(), {}, 4);
    } catch (...) {
        failure = std::current_exception();
    }
    QVERIFY(failure && isStop(failure));
    // Four pages at once can carry a few beyond the third to their end, so the exact value is
    // open. The bound of 20/500 leaves room for them and still shows that the long rest of the
    // document was not converted.
    QVERIFY(progress.last() < 20.0 / 500.0);
    QVERIFY2(QDir(m_out).isEmpty(), qPrintable(QDir(m_out).entryList(QDir::Files | QDir::Hidden).join(u' ')));
}

void PDFImageConverterTest::ffmpegIsOnlyLookedForWhenNeeded()
{
    const QString path = writePDF(QDir(m_folder).filePath("Look.pdf"), {QSize(10, 10)});
    int lookups = 0;
    const PDFImageConverter::FFmpegLookup lookup =
        [&lookups]() -> std::optional<PDFImageConverter::FFmpegPageConverter> {
        // The count is what this test checks: writing WebP from a page must get by without asking
        // for FFmpeg at all, whatever the answer would be.
        ++lookups;
        return std::nullopt;
    };
    run(pdfItem(path), OutputFormat::webp, m_out, std::nullopt, {}, {}, lookup);
    QCOMPARE(lookups, 0);
}
