#include "PDFCombinerTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "ImagePDFBuilder.h"
#include "OutputIO.h"
#include "PDFCombiner.h"
#include "PDFSourceFile.h"
#include "PhotoPDFTestSupport.h"
#include "RegularFile.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <vips/vips8>

using namespace PhotoPDFTestSupport;

namespace {

PDFMergeSource sourceFor(const QString &path)
{
    return PDFMergeSource{QUuid::createUuid(), path, QFileInfo(path).fileName()};
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A well-formed document whose page tree holds no page.
QByteArray pagelessPDF()
{
    QByteArray pdf = "%PDF-1.4\n";
    const qsizetype first = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype second = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    pdf += QByteArray::number(first).rightJustified(10, '0') + " 00000 n \n";
    pdf += QByteArray::number(second).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A document whose cross-reference table points at the wrong bytes.
QByteArray brokenXrefPDF(const QByteArray &good)
{
    QByteArray broken = good;
    const qsizetype xref = broken.lastIndexOf("xref\n");
    broken.replace(xref, broken.size() - xref,
                   "xref\n0 3\n0000000000 65535 f \n0000000001 00000 n \n0000000002 00000 n \n"
                   "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n7\n%%EOF\n");
    return broken;
}

} // namespace

void PDFCombinerTest::initTestCase()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("merge-in"));
}

void PDFCombinerTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("merge-out"));
}

void PDFCombinerTest::cleanup()
{
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
}

void PDFCombinerTest::mergesInOrderAndSkipsLockedFile()
{
    const QString open = writePDF(QDir(m_folder).filePath("plain.pdf"), {QSize(100, 200)});
    const PDFMergeSource first =
        sourceFor(writePDF(QDir(m_folder).filePath("a.pdf"), {QSize(30, 40), QSize(50, 60)}));
    const PDFMergeSource locked = sourceFor(writeLockedPDF(open, QDir(m_folder).filePath("b.pdf")));
    const PDFMergeSource third = sourceFor(writePDF(QDir(m_folder).filePath("c.pdf"), {QSize(70, 80)}));
    QList<double> progress;
    const PDFMergeResult result = await(PDFCombiner::combine(
        {first, locked, third}, m_out, m_folder, [&progress](double value) { progress.append(value); }, {}));
    QCOMPARE(result.outputURL, QDir(m_out).filePath("Combined.pdf"));
    QCOMPARE(result.outputBytes, QFileInfo(result.outputURL).size());
    QCOMPARE(result.includedIDs, (QList<QUuid>{first.id, third.id}));
    QCOMPARE(result.failures, (QList<PDFMergeFailure>{{locked.id, "b.pdf is password protected."}}));
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(30, 40), QSize(50, 60), QSize(70, 80)}));
    QCOMPARE(progress, (QList<double>{0.0, 0.8 / 3.0, 1.6 / 3.0, 0.9, 1.0}));
}

void PDFCombinerTest::eachBadFileGetsItsSentence_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addRow("no pages") << "empty-tree.pdf"
                              << "Could not read empty-tree.pdf.";
    QTest::addRow("text named .pdf") << "notes.pdf"
                                     << "Could not read notes.pdf.";
    QTest::addRow("zero bytes") << "zero.pdf"
                                << "Could not read zero.pdf.";
    QTest::addRow("missing") << "gone.pdf"
                             << "Could not read gone.pdf.";
    QTest::addRow("user password") << "locked.pdf"
                                   << "locked.pdf is password protected.";
    QTest::addRow("owner password only") << "owner.pdf"
                                         << "";
    QTest::addRow("broken cross-reference table") << "broken.pdf"
                                                  << "";
}

void PDFCombinerTest::eachBadFileGetsItsSentence()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString good = writePDF(QDir(m_folder).filePath("good.pdf"), {QSize(20, 30)});
    const QString path = QDir(m_folder).filePath(name);
    if (name == u"empty-tree.pdf") {
        FixtureTree::writeFile(m_folder, name, pagelessPDF());
    } else if (name == u"notes.pdf") {
        FixtureTree::writeFile(m_folder, name, "%PDF? no, just notes\n");
    } else if (name == u"zero.pdf") {
        FixtureTree::writeFile(m_folder, name, QByteArray());
    } else if (name == u"locked.pdf") {
        writeLockedPDF(good, path);
    } else if (name == u"owner.pdf") {
        QCOMPARE(qpdf({"--encrypt", "", "owner", "256", "--", good, path}), 0);
    } else if (name == u"broken.pdf") {
        FixtureTree::writeFile(m_folder, name, brokenXrefPDF(readAll(good)));
    }
    const PDFMergeSource bad = sourceFor(path);
    const PDFMergeSource fine = sourceFor(good);
    const PDFMergeResult result = PDFCombiner::combineSync({bad, fine}, m_out, m_folder, {});
    if (message.isEmpty()) {
        QCOMPARE(result.includedIDs, (QList<QUuid>{bad.id, fine.id}));
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(20, 30), QSize(20, 30)}));
    } else {
        QCOMPARE(result.includedIDs, (QList<QUuid>{fine.id}));
        QCOMPARE(result.failures, (QList<PDFMergeFailure>{{bad.id, message}}));
        QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(20, 30)}));
    }
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
}

void PDFCombinerTest::secondCombineGetsNewName()
{
    const PDFMergeSource a = sourceFor(writePDF(QDir(m_folder).filePath("x.pdf"), {QSize(10, 10)}));
    const PDFMergeSource b = sourceFor(writePDF(QDir(m_folder).filePath("y.pdf"), {QSize(12, 12)}));
    const PDFMergeResult first = PDFCombiner::combineSync({a, b}, std::nullopt, m_out, {});
    const PDFMergeResult second = PDFCombiner::combineSync({b, a}, std::nullopt, m_out, {});
    QCOMPARE(first.outputURL, QDir(m_out).filePath("Combined.pdf"));
    QCOMPARE(second.outputURL, QDir(m_out).filePath("Combined-1.pdf"));
    QCOMPARE(popplerPageSizes(first.outputURL), (QList<QSize>{QSize(10, 10), QSize(12, 12)}));
    QCOMPARE(popplerPageSizes(second.outputURL), (QList<QSize>{QSize(12, 12), QSize(10, 10)}));
}

void PDFCombinerTest::nothingUsableWritesNothing()
{
    const PDFMergeSource a = sourceFor(FixtureTree::writeFile(m_folder, "one.pdf", "junk"));
    const PDFMergeSource b = sourceFor(FixtureTree::writeFile(m_folder, "two.pdf", pagelessPDF()));
    const PDFMergeResult result = PDFCombiner::combineSync({a, b}, m_out, m_folder, {});
    QCOMPARE(result.outputURL, m_folder);
    QCOMPARE(result.outputBytes, 0);
    QVERIFY(result.includedIDs.isEmpty());
    QCOMPARE(result.failures.size(), 2);
    QVERIFY(QDir(m_out).isEmpty());
}

void PDFCombinerTest::noSourcesIsRefused()
{
    try {
        PDFCombiner::combineSync({}, m_out, m_folder, {});
        QFAIL("an empty list was combined");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorDescription(), QStringLiteral("Add a PDF first."));
    }
}

void PDFCombinerTest::stopBetweenFilesWritesNothing()
{
    const PDFMergeSource a = sourceFor(writePDF(QDir(m_folder).filePath("p.pdf"), {QSize(10, 10)}));
    const PDFMergeSource b = sourceFor(writePDF(QDir(m_folder).filePath("q.pdf"), {QSize(10, 10)}));
    std::stop_source source;
    const PDFCombiner::Progress stopAfterFirst = [&source](double value) {
        if (value > 0.0) {
            source.request_stop();
        }
    };
    // The stop lands while the second file is being merged and is noticed before the write.
    const PDFMergeSource c = sourceFor(writePDF(QDir(m_folder).filePath("r.pdf"), {QSize(10, 10)}));
    QVERIFY_THROWS_EXCEPTION(Cancelled, await(PDFCombiner::combine({a, b, c}, m_out, m_folder, stopAfterFirst,
                                                                   source.get_token())));
    QVERIFY(QDir(m_out).isEmpty());
}

void PDFCombinerTest::largeResultLandsWhole()
{
    // Pages of grain compress badly, so four copies make a result of several write-behind
    // stretches.
    const vips::VImage grain =
        vips::VImage::gaussnoise(1500, 1500, vips::VImage::option()->set("sigma", 60.0))
            .bandjoin({vips::VImage::gaussnoise(1500, 1500), vips::VImage::gaussnoise(1500, 1500)})
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    const ImagePDFPage page{ImagePDFBuilder::jpegData(DecodedImage(grain), 0.98), 1500, 1500};
    const QString path =
        FixtureTree::writeFile(m_folder, "grain.pdf", ImagePDFBuilder::pdfDocument({page, page, page}));
    QList<PDFMergeSource> sources;
    for (int i = 0; i < 4; ++i) {
        sources.append(sourceFor(path));
    }
    const PDFMergeResult result = PDFCombiner::combineSync(sources, m_out, m_folder, {});
    QVERIFY2(result.outputBytes > 2 * OutputIO::OutputStream::kWriteBehindBytes,
             qPrintable(QString::number(result.outputBytes)));
    QCOMPARE(result.outputBytes, QFileInfo(result.outputURL).size());
    QString output;
    QVERIFY2(passesQpdfCheck(result.outputURL, &output), qPrintable(output));
    QCOMPARE(popplerPageSizes(result.outputURL).size(), 12);
}

void PDFCombinerTest::combineIntoAFullFolderFailsWhole()
{
    const QString small = qEnvironmentVariable("KESTRAVA_TEST_SMALL_FOLDER");
    if (small.isEmpty()) {
        QSKIP("needs a small file system of its own: run by the engines_full_folder_combine test");
    }
    // Two megabytes of grain: more than the folder holds.
    const vips::VImage grain =
        vips::VImage::gaussnoise(1200, 1200, vips::VImage::option()->set("sigma", 60.0))
            .cast(VIPS_FORMAT_UCHAR)
            .copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_B_W));
    const ImagePDFPage page{ImagePDFBuilder::jpegData(DecodedImage(grain), 0.98), 1200, 1200};
    const QString path = FixtureTree::writeFile(m_folder, "large.pdf", ImagePDFBuilder::pdfDocument({page}));
    QVERIFY(QFileInfo(path).size() > 600 * 1024);
    try {
        PDFCombiner::combineSync({sourceFor(path), sourceFor(path)}, small, m_folder, {});
        QFAIL("a combined PDF larger than its folder was written");
    } catch (const ConversionError &error) {
        QCOMPARE(error, ConversionError::outputNotWritable());
    }
    QCOMPARE(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void PDFCombinerTest::sourceFileReadsAsABuffer_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<quint32>("seed");

    const qsizetype window = qsizetype(PDFSourceFile::kWindowBytes);
    // Lines ending in runs of \r and \n, one run straddling the end of the first window.
    QByteArray lines;
    for (int i = 0; lines.size() < 3 * window; ++i) {
        lines += QByteArray(i % 97, 'a' + char(i % 26)) + (i % 3 ? "\r\n" : "\n\r\n");
    }
    lines.replace(window - 2, 4, "\r\n\r\n");
    QTest::addRow("line breaks across windows") << lines << 1u;
    QTest::addRow("line breaks, other steps") << lines << 2u;
    QTest::addRow("one long line") << QByteArray(2 * window + 17, 'x') << 3u;
    QTest::addRow("shorter than a window")
        << QByteArray("%PDF-1.4\r\n1 0 obj\n<< >>\nendobj\r\r\n%%EOF") << 4u;
}

// qpdf's own reader of bytes in memory is the reference for how a source must behave: every
// position, count, byte and end-of-line offset of a long walk of seeks and reads must match it.
void PDFCombinerTest::sourceFileReadsAsABuffer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(quint32, seed);
    const QString path = FixtureTree::writeFile(m_folder, "bytes.bin", bytes);
    PDFSourceFile file(RegularFile::openForReading(path), "bytes.bin");
    auto *held = new Buffer(reinterpret_cast<unsigned char *>(bytes.data()), size_t(bytes.size()));
    BufferInputSource memory("bytes.bin", held, true);

    QRandomGenerator random(seed);
    const qint64 size = bytes.size();
    std::vector<char> ours(PDFSourceFile::kWindowBytes * 2);
    std::vector<char> theirs(ours.size());
    for (int step = 0; step < 4000; ++step) {
        const QString at = QStringLiteral("step %1").arg(step);
        switch (random.bounded(7)) {
        case 0: {
            const qint64 offset = random.bounded(size + 10);
            file.seek(offset, SEEK_SET);
            memory.seek(offset, SEEK_SET);
            break;
        }
        case 1: {
            const qint64 back = -qint64(random.bounded(qint64(std::min<qint64>(size, 5000))));
            file.seek(back, SEEK_END);
            memory.seek(back, SEEK_END);
            break;
        }
        case 2: {
            const qint64 forward = random.bounded(300);
            file.seek(forward, SEEK_CUR);
            memory.seek(forward, SEEK_CUR);
            break;
        }
        case 3:
        case 4: {
            // Mostly small reads, now and then one larger than a window.
            const size_t length =
                random.bounded(10) ? random.bounded(200) + 1 : ours.size() - random.bounded(1000);
            const size_t got = file.read(ours.data(), length);
            QCOMPARE_EQ(got, memory.read(theirs.data(), length));
            QVERIFY2(std::equal(ours.begin(), ours.begin() + qsizetype(got), theirs.begin()), qPrintable(at));
            QCOMPARE_EQ(file.getLastOffset(), memory.getLastOffset());
            break;
        }
        case 5:
            QCOMPARE_EQ(file.findAndSkipNextEOL(), memory.findAndSkipNextEOL());
            break;
        case 6:
            file.unreadCh('x');
            memory.unreadCh('x');
            break;
        }
        QVERIFY2(file.tell() == memory.tell(), qPrintable(at));
    }
}
