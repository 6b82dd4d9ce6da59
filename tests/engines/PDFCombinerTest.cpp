/*
 * Merges small generated PDFs through PDFCombiner and judges the written file with outside tools
 * (qpdf's check, poppler's page sizes, exiftool's tags) as well as the returned PDFMergeResult.
 * The test functions share one input folder made in initTestCase, so input names must not clash in
 * meaning, while init gives each run an empty output folder on which the expected name
 * Combined.pdf depends. Cases paired with a _data function read their rows through QFETCH, where
 * an empty expected value stands for the opposite outcome. The last cases leave merging aside and
 * compare XMPLocation with exact bytes and PDFSourceFile with qpdf's in-memory reader.
 */
#include "PDFCombinerTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "ImagePDFBuilder.h"
#include "OutputIO.h"
#include "PDFCombiner.h"
#include "PDFSourceFile.h"
#include "PhotoPDFTestSupport.h"
#include "XMPLocation.h"
#include "RegularFile.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QRandomGenerator>
#include <QTest>
#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <vips/vips8>

using namespace PhotoPDFTestSupport;

namespace {

// Each call draws a fresh id, so the same path listed several times still gives sources that can
// be told apart in includedIDs and failures. The file name is the one that appears in the failure
// sentences.
PDFMergeSource sourceFor(const QString &path)
{
    return PDFMergeSource{QUuid::createUuid(), path, QFileInfo(path).fileName()};
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers notice
// it only through their later comparison of the content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A well-formed document whose page tree holds no page.
QByteArray pagelessPDF()
{
    // Each object's offset is the size of the text just before the object is appended, so these
    // steps must stay in order. The header takes 9 bytes and object 1 takes 49, which gives
    // offsets 9 and 58, written as 0000000009 and 0000000058. Every table entry must be exactly 20
    // bytes long, which is why a space stands before its line feed.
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
    // The closing startxref gives offset 7, which falls inside the %PDF header line, so a reader
    // that follows it finds no table and has to rebuild one by scanning for objects. The objects
    // ahead of the replaced tail stay untouched, which makes that recovery possible. The input
    // must contain "xref\n".
    QByteArray broken = good;
    const qsizetype xref = broken.lastIndexOf("xref\n");
    broken.replace(xref, broken.size() - xref,
                   "xref\n0 3\n0000000000 65535 f \n0000000001 00000 n \n0000000002 00000 n \n"
                   "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n7\n%%EOF\n");
    return broken;
}

// Empty when the program is not on the PATH, which the test that needs it turns into a skip.
QString exiftool()
{
    return QStandardPaths::findExecutable(QStringLiteral("exiftool"));
}

// Runs exiftool; its JSON for the file when `arguments` end with one.
QJsonObject runExiftool(const QStringList &arguments)
{
    // With -j exiftool prints an array holding one object per file, and the first is taken. A run
    // that only writes tags prints no JSON, so it yields an empty object that its caller ignores.
    // A failed start or a timeout looks the same and shows up later as missing tags.
    QProcess process;
    process.start(exiftool(), arguments);
    process.waitForFinished(60'000);
    const QJsonArray files = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    return files.isEmpty() ? QJsonObject() : files.first().toObject();
}

// A document whose information and XMP were added by exiftool, which writes them as an
// incremental update: a second cross-reference section and a second end-of-file marker.
QString describedPDF(const QString &path, const QString &title, const QSize &page)
{
    // The title goes into both the information dictionary and the XMP packet so that the two can
    // be checked separately after a merge. The coordinates, city and place name exist for the row
    // that removes the location; the other tags must survive it.
    writePDF(path, {page});
    runExiftool(
        {QStringLiteral("-overwrite_original"), QStringLiteral("-PDF:Title=") + title,
         QStringLiteral("-PDF:Author=Ada"), QStringLiteral("-PDF:Subject=Towers"),
         QStringLiteral("-PDF:Keywords=iron, river"),
         QStringLiteral("-PDF:CreateDate=2021:06:05 14:03:07+02:00"),
         QStringLiteral("-PDF:ModifyDate=2022:01:02 03:04:05+01:00"),
         QStringLiteral("-XMP-dc:Title=") + title, QStringLiteral("-XMP-dc:Creator=Ada"),
         QStringLiteral("-XMP-exif:GPSLatitude=48.8577"), QStringLiteral("-XMP-exif:GPSLatitudeRef=N"),
         QStringLiteral("-XMP-exif:GPSLongitude=2.2950"), QStringLiteral("-XMP-exif:GPSLongitudeRef=E"),
         QStringLiteral("-XMP-photoshop:City=Montmartre"),
         QStringLiteral("-XMP-iptcCore:Location=Champ de Mars"), path});
    return path;
}

} // namespace

void PDFCombinerTest::initTestCase()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("merge-in"));
}

void PDFCombinerTest::init()
{
    // Runs before every test function and every data row, so a Combined.pdf from an earlier row
    // cannot push the next result to a numbered name.
    m_out = FixtureTree::freshFolder(QStringLiteral("merge-out"));
}

void PDFCombinerTest::cleanup()
{
    // Runs after every test function and data row, so whatever leftovers() lists is reported
    // against the very case that left it, including the cases that end in an exception.
    QVERIFY2(leftovers().isEmpty(), qPrintable(leftovers().join(u' ')));
}

void PDFCombinerTest::mergesInOrderAndSkipsLockedFile()
{
    // The unlocked file is only the raw material for the locked one and is not merged itself. The
    // locked file stands in the middle so that the test shows both that merging goes on after a
    // failure and that the order of the others holds.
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
    QCOMPARE(result.failures,
             (QList<PDFMergeFailure>{
                 {locked.id, Phrase::verbatim(QStringLiteral("b.pdf is password protected."))}}));
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(30, 40), QSize(50, 60), QSize(70, 80)}));
    // Merging takes the first 0.8 of the scale, split evenly over the sources: with three, the
    // values are 0, about 0.267 and about 0.533. The locked file counts as a step although it adds
    // no page, and the last two values, 0.9 and 1.0, follow the merging.
    QCOMPARE(progress, (QList<double>{0.0, 0.8 / 3.0, 1.6 / 3.0, 0.9, 1.0}));
}

// An empty message means that the file must be merged without any failure being reported. That
// holds for a file with only an owner password, which opens with the empty user password, and for
// a broken table, which can be rebuilt from the objects.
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
    // The name selects how the file is made. The name gone.pdf matches no branch and is therefore
    // never written, so no other test may create it in the shared input folder.
    if (name == u"empty-tree.pdf") {
        FixtureTree::writeFile(m_folder, name, pagelessPDF());
    } else if (name == u"notes.pdf") {
        FixtureTree::writeFile(m_folder, name, "%PDF? no, just notes\n");
    } else if (name == u"zero.pdf") {
        FixtureTree::writeFile(m_folder, name, QByteArray());
    } else if (name == u"locked.pdf") {
        writeLockedPDF(good, path);
    } else if (name == u"owner.pdf") {
        // The arguments are the user password, which is empty, the owner password and the key
        // length in bits.
        QCOMPARE(qpdf({"--encrypt", "", "owner", "256", "--", good, path}), 0);
    } else if (name == u"broken.pdf") {
        FixtureTree::writeFile(m_folder, name, brokenXrefPDF(readAll(good)));
    }
    const PDFMergeSource bad = sourceFor(path);
    const PDFMergeSource fine = sourceFor(good);
    // The bad file comes first, so the good one is reached only if a failure does not end the run.
    // Both have the same page size, and the number of pages tells whether the bad one was merged.
    const PDFMergeResult result = PDFCombiner::combineSync({bad, fine}, m_out, m_folder, {});
    if (message.isEmpty()) {
        QCOMPARE(result.includedIDs, (QList<QUuid>{bad.id, fine.id}));
        QVERIFY(result.failures.isEmpty());
        QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(20, 30), QSize(20, 30)}));
    } else {
        QCOMPARE(result.includedIDs, (QList<QUuid>{fine.id}));
        QCOMPARE(result.failures, (QList<PDFMergeFailure>{{bad.id, Phrase::verbatim(message)}}));
        QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(20, 30)}));
    }
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
}

void PDFCombinerTest::secondCombineGetsNewName()
{
    const PDFMergeSource a = sourceFor(writePDF(QDir(m_folder).filePath("x.pdf"), {QSize(10, 10)}));
    const PDFMergeSource b = sourceFor(writePDF(QDir(m_folder).filePath("y.pdf"), {QSize(12, 12)}));
    // Without a destination folder the result goes to the fallback folder, the third argument. The
    // second run swaps the sources, so the page sizes show that it made a file of its own and left
    // the first one as it was.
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
    // Having sources but none that can be used is not an exception: the result comes back with one
    // failure per source, zero bytes and the fallback folder in place of a file path. Compare
    // noSourcesIsRefused, where an empty list throws.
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
        // QFAIL records the failure and returns from the function rather than throwing, so the
        // catch below does not swallow it.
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
    // The report of 0.0 comes before any file is merged and is let through. The next one, 0.8 / 3
    // with three sources, requests the stop, so at least one file has been merged by then and
    // there is partial work to throw away.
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

void PDFCombinerTest::keepsTheFirstDocumentsDetails_data()
{
    QTest::addColumn<bool>("removeLocation");
    QTest::addColumn<bool>("firstIsLocked");
    QTest::addRow("kept whole") << false << false;
    QTest::addRow("without the place") << true << false;
    QTest::addRow("the first merged, after a locked file") << false << true;
}

void PDFCombinerTest::keepsTheFirstDocumentsDetails()
{
    QFETCH(bool, removeLocation);
    QFETCH(bool, firstIsLocked);
    if (exiftool().isEmpty()) {
        QSKIP("exiftool writes and reads the document information");
    }
    const QString first = describedPDF(QDir(m_folder).filePath("holiday.pdf"), "Holiday", QSize(30, 40));
    const QString second = describedPDF(QDir(m_folder).filePath("other.pdf"), "Other", QSize(50, 60));
    // Checks the premise of the test: the source really carries an incremental update. Without it,
    // the later check for a single end-of-file marker in the result would prove nothing.
    QCOMPARE(readAll(first).count("%%EOF"), 2);
    QList<PDFMergeSource> sources{sourceFor(first), sourceFor(second)};
    if (firstIsLocked) {
        // The locked file is made from the document titled "Other". If the details came from the
        // first file listed instead of the first one merged, the title would not be "Holiday".
        sources.prepend(sourceFor(writeLockedPDF(second, QDir(m_folder).filePath("locked.pdf"))));
    }

    const PDFMergeResult result = PDFCombiner::combineSync(sources, m_out, m_folder, {}, {}, removeLocation);
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
    QCOMPARE(popplerPageSizes(result.outputURL), (QList<QSize>{QSize(30, 40), QSize(50, 60)}));
    // Written whole: one cross-reference section, one end; and as new a version as its sources,
    // since it holds their pages and metadata stream.
    const QByteArray bytes = readAll(result.outputURL);
    QVERIFY2(bytes.startsWith("%PDF-1.4\n"), bytes.left(9).constData());
    QCOMPARE(bytes.count("%%EOF"), 1);
    QCOMPARE(bytes.count("startxref"), 1);

    // -G1 puts the specific group into each key, such as XMP-dc:Title, which keeps the XMP title
    // apart from PDF:Title. -a keeps repeated tags, and -n gives plain numbers, so the latitude
    // reads as 48.8577 and not as degrees and minutes.
    const QJsonObject tags = runExiftool({QStringLiteral("-j"), QStringLiteral("-G1"), QStringLiteral("-a"),
                                          QStringLiteral("-n"), result.outputURL});
    QCOMPARE(tags.value("PDF:Title").toString(), QStringLiteral("Holiday"));
    QCOMPARE(tags.value("PDF:Author").toString(), QStringLiteral("Ada"));
    QCOMPARE(tags.value("PDF:Subject").toString(), QStringLiteral("Towers"));
    // exiftool reads the keywords back as a list.
    QCOMPARE(tags.value("PDF:Keywords").toVariant().toStringList(), (QStringList{"iron", "river"}));
    QCOMPARE(tags.value("PDF:CreateDate").toString(), QStringLiteral("2021:06:05 14:03:07+02:00"));
    QCOMPARE(tags.value("PDF:ModifyDate").toString(), QStringLiteral("2022:01:02 03:04:05+01:00"));
    QCOMPARE(tags.value("XMP-dc:Title").toString(), QStringLiteral("Holiday"));
    QCOMPARE(tags.value("XMP-dc:Creator").toString(), QStringLiteral("Ada"));
    if (removeLocation) {
        // Asks by wildcard instead of by the names written earlier, so a place kept under another
        // tag or group is found as well. exiftool adds SourceFile to each object whatever is asked
        // for, so it has to go before the keys are compared with an empty list.
        QJsonObject places = runExiftool({QStringLiteral("-j"), QStringLiteral("-a"), QStringLiteral("-ee"),
                                          QStringLiteral("-*GPS*"), QStringLiteral("-*Location*"),
                                          QStringLiteral("-*City*"), result.outputURL});
        places.remove(QStringLiteral("SourceFile"));
        QCOMPARE(places.keys(), QStringList());
        // Searches the raw bytes too, because place names left in the file as plain text would not
        // be listed by exiftool once no metadata refers to them.
        QVERIFY(!bytes.contains("Montmartre") && !bytes.contains("Champ de Mars"));
    } else {
        QCOMPARE(tags.value("XMP-exif:GPSLatitude").toDouble(), 48.8577);
        QCOMPARE(tags.value("XMP-photoshop:City").toString(), QStringLiteral("Montmartre"));
    }
}

// Combining a PDF 1.4 and a PDF 1.7 file must not make a PDF 1.3 of their pages.
void PDFCombinerTest::declaresTheNewestSourceVersion()
{
    // The file with the higher version is second in the list, so a result that took its version
    // from the first source alone would fail here.
    const QString older = writePDF(QDir(m_folder).filePath("older.pdf"), {QSize(10, 10)});
    const QString newer = QDir(m_folder).filePath("newer.pdf");
    QCOMPARE(qpdf({"--force-version=1.7", older, newer}), 0);
    const PDFMergeResult result =
        PDFCombiner::combineSync({sourceFor(older), sourceFor(newer)}, m_out, m_folder, {});
    QCOMPARE(readAll(result.outputURL).left(9), QByteArray("%PDF-1.7\n"));
    QString report;
    QVERIFY2(passesQpdfCheck(result.outputURL, &report), qPrintable(report));
}

// Expected packets are compared byte for byte, so the wrapper, the trailing padding and the
// namespace declarations must come through unchanged even when nothing uses a declaration any
// more. An empty expected value means that no packet may be returned at all.
void PDFCombinerTest::xmpWithoutLocation_data()
{
    QTest::addColumn<QByteArray>("packet");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray head = "<?xpacket begin='\xef\xbb\xbf' id='W5M0MpCehiHzreSzNTczkc9d'?>\n"
                            "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
                            "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>";
    const QByteArray tail = "</rdf:RDF></x:xmpmeta>\n   \n<?xpacket end='w'?>";
    const QByteArray ns =
        " xmlns:dc='http://purl.org/dc/elements/1.1/' xmlns:exif='http://ns.adobe.com/exif/1.0/'"
        " xmlns:photoshop='http://ns.adobe.com/photoshop/1.0/'"
        " xmlns:Iptc4xmpExt='http://iptc.org/std/Iptc4xmpExt/2008-02-29/'";
    QTest::addRow("elements")
        << head + "<rdf:Description rdf:about=''" + ns +
               "><dc:format>application/pdf</dc:format><exif:GPSLatitude>48,51.46N"
               "</exif:GPSLatitude><photoshop:City>Paris</photoshop:City></rdf:Description>" +
               tail
        << head + "<rdf:Description rdf:about=''" + ns +
               "><dc:format>application/pdf</dc:format></rdf:Description>" + tail;
    // A removed attribute takes the space before it along: only the single space ahead of
    // dc:format remains.
    QTest::addRow("attributes")
        << head + "<rdf:Description rdf:about=''" + ns +
               " exif:GPSLongitude=\"2,17.7E\" dc:format='a/b' photoshop:Country='FR'/>" + tail
        << head + "<rdf:Description rdf:about=''" + ns + " dc:format='a/b'/>" + tail;
    // The city sits inside a bag within LocationShown, and the whole structure goes with it rather
    // than leaving an empty shell. The surrounding Description stays, although it ends up without
    // content.
    QTest::addRow("a structure") << head + "<rdf:Description" + ns +
                                        "><Iptc4xmpExt:LocationShown><rdf:Bag><rdf:li><Iptc4xmpExt:City>Paris"
                                        "</Iptc4xmpExt:City></rdf:li></rdf:Bag></Iptc4xmpExt:LocationShown>"
                                        "</rdf:Description>" +
                                        tail
                                 << head + "<rdf:Description" + ns + "></rdf:Description>" + tail;
    // A prefix of its own does not hide the namespace, and a camera's own GPS names go too.
    QTest::addRow("other prefixes")
        << head +
               "<rdf:Description xmlns:e='http://ns.adobe.com/exif/1.0/'"
               " xmlns:drone='http://www.dji.com/drone-dji/1.0/'><e:GPSAltitude>35"
               "</e:GPSAltitude><drone:GpsLatitude>48.8</drone:GpsLatitude>"
               "<e:ExposureTime>1/50</e:ExposureTime></rdf:Description>" +
               tail
        << head +
               "<rdf:Description xmlns:e='http://ns.adobe.com/exif/1.0/'"
               " xmlns:drone='http://www.dji.com/drone-dji/1.0/'>"
               "<e:ExposureTime>1/50</e:ExposureTime></rdf:Description>" +
               tail;
    // A packet without any place must come back identical, not as the empty result that stands for
    // an unreadable one.
    QTest::addRow("nothing to remove")
        << head + "<rdf:Description" + ns + "><dc:format>x</dc:format></rdf:Description>" + tail
        << head + "<rdf:Description" + ns + "><dc:format>x</dc:format></rdf:Description>" + tail;
    // The first packet never closes its elements and the second holds bytes that are not valid
    // UTF-8. Neither can be searched reliably for places, so neither may be passed on.
    QTest::addRow("not XML") << QByteArray("<x:xmpmeta><rdf:RDF>") << QByteArray();
    QTest::addRow("not text") << QByteArray("<a>\xff\xfe\xfd</a>") << QByteArray();
}

void PDFCombinerTest::xmpWithoutLocation()
{
    QFETCH(QByteArray, packet);
    QFETCH(QByteArray, expected);
    const std::optional<QByteArray> kept = XMPLocation::withoutLocation(packet);
    if (expected.isEmpty()) {
        QCOMPARE(kept, std::nullopt);
    } else {
        // Must come before the dereference, since QVERIFY returns from the function when the
        // optional is empty.
        QVERIFY(kept);
        QCOMPARE(*kept, expected);
    }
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
    // The path repeats but each source gets its own id. Four sources of three pages each give the
    // 12 pages expected at the end.
    for (int i = 0; i < 4; ++i) {
        sources.append(sourceFor(path));
    }
    const PDFMergeResult result = PDFCombiner::combineSync(sources, m_out, m_folder, {});
    // Guards the premise: a result no larger than two stretches would pass the other checks
    // without exercising the repeated write-behind.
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
    // Makes sure the noise did not compress to something small, since a combined file that fits
    // into the folder would make the test pass through QFAIL instead of the error under test.
    QVERIFY(QFileInfo(path).size() > 600 * 1024);
    try {
        PDFCombiner::combineSync({sourceFor(path), sourceFor(path)}, small, m_folder, {});
        QFAIL("a combined PDF larger than its folder was written");
    } catch (const ConversionError &error) {
        QCOMPARE(error, ConversionError::outputNotWritable());
    }
    // Hidden entries are listed as well, so a partly written temporary file with a leading dot
    // counts as a leftover just like a visible one.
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
    // Overwrites four bytes with four, so the length stays the same. Two of them are the last
    // bytes of the first window and two the first bytes of the second, so skipping this line end
    // has to continue after the window changes.
    lines.replace(window - 2, 4, "\r\n\r\n");
    QTest::addRow("line breaks across windows") << lines << 1u;
    QTest::addRow("line breaks, other steps") << lines << 2u;
    // Without any line break the search for one has to run through more than two windows and stop
    // at the end of the file.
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
    // The Buffer only points at the bytes of the array, while the input source owns the Buffer
    // object and deletes it. The array must therefore outlive the source and not be modified
    // during the walk.
    auto *held = new Buffer(reinterpret_cast<unsigned char *>(bytes.data()), size_t(bytes.size()));
    BufferInputSource memory("bytes.bin", held, true);

    // A fixed seed per row repeats the same walk on every run, so a reported step number can be
    // reached again.
    QRandomGenerator random(seed);
    const qint64 size = bytes.size();
    std::vector<char> ours(PDFSourceFile::kWindowBytes * 2);
    std::vector<char> theirs(ours.size());
    for (int step = 0; step < 4000; ++step) {
        const QString at = QStringLiteral("step %1").arg(step);
        switch (random.bounded(7)) {
        case 0: {
            // Offsets run up to 9 past the end, because seeking there is allowed and both readers
            // must then agree on the position and on what a read returns.
            const qint64 offset = random.bounded(size + 10);
            file.seek(offset, SEEK_SET);
            memory.seek(offset, SEEK_SET);
            break;
        }
        case 1: {
            // Goes back by at most one byte less than the file size, so the target never lies
            // before the start of the file. The cap of 5000 keeps many of these seeks near the
            // end, where reads come up short.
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
            // Only the bytes reported as read are compared; the rest of both buffers still holds
            // data from earlier steps.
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
        // Checked after every kind of step, so a drift in position is caught at the step that
        // caused it and not at some later read.
        QVERIFY2(file.tell() == memory.tell(), qPrintable(at));
    }
}
