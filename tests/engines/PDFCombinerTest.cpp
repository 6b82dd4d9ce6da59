/*
 * Checks how PDFCombiner joins several PDFs into one, using small documents the tests write
 * themselves. Inputs go to m_folder, made once for the whole run, while init gives m_out a fresh
 * folder before each test function and data row. A test wraps its paths in PDFMergeSource values,
 * runs the merge either awaited or through combineSync, and matches the result to its sources by
 * id. Merged files are read back with qpdf and Poppler, so page order and sizes are judged outside
 * the combiner.
 */
#include "PDFCombinerTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "PDFCombiner.h"
#include "PhotoPDFTestSupport.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace PhotoPDFTestSupport;

namespace {

// The id is new on each call, so two sources made from one path still count as different files.
// The path need not exist, which the missing-file row relies on.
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
    // Each offset is taken just before its object is appended, because the cross-reference table
    // stores byte positions. The header is 9 bytes and the catalog object 49, so the two objects
    // start at 9 and 58.
    const qsizetype first = pdf.size();
    pdf += "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const qsizetype second = pdf.size();
    pdf += "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n";
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 3\n0000000000 65535 f \n";
    // Table entries must be exactly 20 bytes long, hence the padding to ten digits and the space
    // before the newline: offset 9 becomes "0000000009 00000 n ".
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
    // The closing startxref gives offset 7, which still lies in the header line, so a reader that
    // follows it finds no table there and has to rebuild one.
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

// Combined.pdf has to be free when a test starts, since a taken name makes the combiner add a
// number.
void PDFCombinerTest::init()
{
    m_out = FixtureTree::freshFolder(QStringLiteral("merge-out"));
}

// Runs after each test function and data row, so anything leftovers() reports is charged to the
// row that has just finished.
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
    // Awaiting the merge here keeps the local progress list alive for as long as the callback can
    // write to it.
    const PDFMergeResult result = await(PDFCombiner::combine(
        {first, locked, third}, m_out, m_folder, [&progress](double value) { progress.append(value); }, {}));
    QCOMPARE(result.outputURL, QDir(m_out).filePath("Combined.pdf"));
    QCOMPARE(result.outputBytes, QFileInfo(result.outputURL).size());
    QCOMPARE(result.includedIDs, (QList<QUuid>{first.id, third.id}));
    QCOMPARE(result.failures, (QList<PDFMergeFailure>{{locked.id, "b.pdf is password protected."}}));
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(30, 40), QSize(50, 60), QSize(70, 80)}));
    // The three sources share 0.8 of the scale, the locked one included, which gives 0, 0.267 and
    // 0.533 before the closing 0.9 and 1.0.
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
    // No branch of the test creates this file, so the source points at a path that does not exist.
    QTest::addRow("missing") << "gone.pdf"
                             << "Could not read gone.pdf.";
    QTest::addRow("user password") << "locked.pdf"
                                   << "locked.pdf is password protected.";
    QTest::addRow("owner password only") << "owner.pdf"
                                         << "";
    QTest::addRow("broken cross-reference table") << "broken.pdf"
                                                  << "";
}

// Pairs the file under test with a good one, so there is something to write in each row and a bad
// file shows up in the failures list instead of ending the merge. A row with an empty message
// expects both files in the output.
void PDFCombinerTest::eachBadFileGetsItsSentence()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const QString good = writePDF(QDir(m_folder).filePath("good.pdf"), {QSize(20, 30)});
    const QString path = QDir(m_folder).filePath(name);
    if (name == u"empty-tree.pdf") {
        FixtureTree::writeFile(m_folder, name, pagelessPDF());
    } else if (name == u"notes.pdf") {
        // The text begins with the same four characters as a real PDF, so looking at those alone
        // would not reject it.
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
    // The doubtful file goes first, which shows that its failure does not keep the later one out.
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
    // With no output folder given, the third argument decides where the file goes.
    const PDFMergeResult first = PDFCombiner::combineSync({a, b}, std::nullopt, m_out, {});
    // The order is reversed so that the page sizes tell the two outputs apart and prove that the
    // first file was not overwritten.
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
    // When no source can be used the merge does not throw: it returns the fallback folder as its
    // output, with zero bytes and one failure per source.
    QCOMPARE(result.outputURL, m_folder);
    QCOMPARE(result.outputBytes, 0);
    QVERIFY(result.includedIDs.isEmpty());
    QCOMPARE(result.failures.size(), 2);
    QVERIFY(QDir(m_out).isEmpty());
}

void PDFCombinerTest::noSourcesIsRefused()
{
    // Unlike a list of unusable files, an empty list is an error. QFAIL is reached only when
    // nothing was thrown.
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
        // The opening report of 0.0 must not trigger the stop. With three sources the next value
        // is about 0.267, when the first file is done.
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
