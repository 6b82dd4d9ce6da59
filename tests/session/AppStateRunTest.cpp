/*
 * Drives whole conversion runs over small generated media and checks what they leave behind: item
 * statuses, output files, the notice, the finished mark and what the file viewer was asked to
 * show. A test adds media, opens a task, sets options and calls run, which returns false for a
 * refused run and otherwise returns when the run has ended, so assertions can follow directly.
 * Tests that interfere with a run register their action with onceWhen beforehand, and it fires
 * from the list's change signal. Others restart the session or build another one over the same
 * folder to see what carries over.
 */
#include "AppStateRunTest.h"

#include "AppState.h"
#include "ConversionEngine.h"
#include "ConversionRun.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "HostilePhotos.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "OutputIO.h"
#include "PreferencesFile.h"
#include "RunFixture.h"
#include "SessionFixture.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"
#include "TaskRules.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace RunFixture;

namespace {

// The end of a notice when no output folder is set. The leading space and the full stop are part
// of it, so it can be appended straight to a phrase such as "Saved 3 files".
const QString kNextToOriginals = QStringLiteral(" next to the originals.");

// Flattens the outputs of the items into one list, in list order.
QStringList outputsOf(const QList<MediaItem> &items)
{
    QStringList outputs;
    for (const MediaItem &item : items) {
        // The list of outputs is preferred, and the single path is used only when that list is
        // empty. A PDF of two pages adds two entries, while an item without output adds none.
        outputs.append(item.outputURLs.isEmpty() && item.outputURL ? QStringList{*item.outputURL}
                                                                   : item.outputURLs);
    }
    return outputs;
}

// Sorted by name so it can be compared with a literal list. Hidden files are not included.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Calls `act` once, the first time the list satisfies `when` during a run.
template<typename When, typename Act>
void onceWhen(AppState &state, When when, Act act)
{
    // The flag is shared because the lambda lives on in the connection after this function has
    // returned.
    auto fired = std::make_shared<bool>(false);
    QObject::connect(&state.queue(), &ItemQueue::itemsChanged, &state, [&state, fired, when, act] {
        if (!*fired && when(state.queue().items())) {
            *fired = true;
            // The flag is already set at this point. The action may change the list and so raise
            // the same signal again, which would otherwise call it a second time from within
            // itself.
            act();
        }
    });
}

// A file with a photo's name that no decoder reads.
QString unreadablePhoto(const QString &folder, const QString &name)
{
    // Intake accepts such a file as a photo, so the failure shows only when a run tries to read
    // it.
    return FixtureTree::writeFile(folder, name, QByteArray(2048, 'z'));
}

} // namespace

void AppStateRunTest::initTestCase()
{
    // Skipping here skips every test of the class, since most of the media are made with these two
    // programs.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        QSKIP("ffmpeg and qpdf are needed to make the test media");
    }
}

// Each row leaves out one thing that its task needs before it can start, and gives the sentence
// the user should then see.
void AppStateRunTest::startRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("sizeEnabled");
    QTest::addColumn<QString>("targetText");
    QTest::addColumn<QString>("renameBase");
    QTest::addColumn<QString>("notice");

    QTest::addRow("no task open") << "photo"
                                  << ""
                                  << "png" << false << ""
                                  << ""
                                  << "";
    QTest::addRow("no output type") << "photo"
                                    << "convert"
                                    << "" << false << ""
                                    << ""
                                    << "Choose an output file type first.";
    QTest::addRow("target size on without a number")
        << "photo"
        << "convert"
        << "png" << true << ""
        << ""
        << "Set a number for the target size, or turn Target Size off.";
    QTest::addRow("reducing without a target") << "video"
                                               << "reduceSize"
                                               << "" << true << "abc"
                                               << ""
                                               << "Set a number for the target size.";
    // The base name consists of spaces and dots only, which counts as having no name at all.
    QTest::addRow("renaming without a base name") << "photo"
                                                  << "rename"
                                                  << "" << false << ""
                                                  << "  ..  "
                                                  << "Enter a base name.";
    QTest::addRow("subtitles without a subtitle") << "video"
                                                  << "addSubtitle"
                                                  << "" << false << ""
                                                  << ""
                                                  << "Add a subtitle to a video first.";
}

// Sets up a session as the row describes and expects the start to be refused, with a notice but
// with no change to the list.
void AppStateRunTest::startRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, task);
    QFETCH(QString, format);
    QFETCH(bool, sizeEnabled);
    QFETCH(QString, targetText);
    QFETCH(QString, renameBase);
    QFETCH(QString, notice);

    Session session;
    AppState &state = *session.state;
    SessionFixture::addFiles(state, SessionFixture::namesOf(*MediaKind::fromRawValue(kind), 2));
    // A raw value that names no format leaves the choice unmade. The task below works the same
    // way, which is how a row describes a session with no task open.
    if (const std::optional<OutputFormat> chosen = OutputFormat::fromRawValue(format)) {
        state.options().setSelectedFormat(*chosen);
    }
    if (const std::optional<WorkTask> open = WorkTask::fromRawValue(task)) {
        state.openTask(*open);
    }
    state.options().setSizeEnabled(sizeEnabled);
    state.options().setTargetSizeText(targetText);
    state.options().setRenameBaseName(renameBase);

    QVERIFY(!run(state));
    QCOMPARE(state.notices().notice().value_or(QString()), notice);
    QVERIFY(!state.run().isConverting());
    // A refusal has to come before any row is touched, so both are still waiting and can be run
    // once the option is set.
    QCOMPARE(statusNames(state.queue().items()), QStringList({"queued", "queued"}));
}

void AppStateRunTest::completionNotice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("task");
    // Counts items, while the next column counts files. The two differ for PDFs turned into
    // images, where two documents can give eight files.
    QTest::addColumn<int>("converted");
    QTest::addColumn<int>("saved");
    QTest::addColumn<int>("skipped");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<bool>("combine");
    QTest::addColumn<bool>("outputFolder");
    // "%1" stands for the output folder's path.
    QTest::addColumn<QString>("expected");

    QTest::addRow("three photos") << "photo"
                                  << "convert" << 3 << 3 << 0 << false << false << false
                                  << "Saved 3 files next to the originals.";
    QTest::addRow("three photos into a folder")
        << "photo"
        << "convert" << 3 << 3 << 0 << false << false << true << "Saved 3 files to %1.";
    QTest::addRow("one file") << "photo"
                              << "crop" << 1 << 1 << 0 << false << false << false
                              << "Saved 1 file next to the originals.";
    // The notice counts the 8 files, not the 2 documents, and calls them images because the items
    // are PDFs being converted.
    QTest::addRow("pages of two PDFs")
        << "pdf"
        << "convert" << 2 << 8 << 0 << false << false << false << "Saved 8 images next to the originals.";
    QTest::addRow("one page") << "pdf"
                              << "convert" << 1 << 1 << 0 << false << false << true << "Saved 1 image to %1.";
    QTest::addRow("reduced with one already small")
        << "video"
        << "reduceSize" << 1 << 1 << 1 << false << false << false
        << "Saved 1 file next to the originals. 1 file skipped \u2014 already smaller than the target.";
    QTest::addRow("subtitles with one missing")
        << "video"
        << "addSubtitle" << 1 << 1 << 1 << false << false << false
        << "Saved 1 file next to the originals. 1 file skipped \u2014 no subtitle added.";
    QTest::addRow("only skips") << "photo"
                                << "reduceSize" << 0 << 0 << 2 << false << false << false
                                << "2 files skipped \u2014 already smaller than the target.";
    // Nothing is passed as saved here, so the number in the sentence comes from the converted
    // count. The rows that write a single PDF work the same way.
    QTest::addRow("one MP3") << "video"
                             << "extractMusic" << 1 << 0 << 0 << false << false << false
                             << "Saved 1 MP3 next to the originals.";
    QTest::addRow("two MP3s") << "video"
                              << "extractMusic" << 2 << 0 << 0 << false << false << true
                              << "Saved 2 MP3s to %1.";
    QTest::addRow("PDFs combined") << "pdf"
                                   << "combinePDFs" << 1 << 0 << 0 << false << false << false
                                   << "Saved 1 PDF next to the originals.";
    QTest::addRow("PDFs combined into a folder")
        << "pdf"
        << "combinePDFs" << 1 << 0 << 0 << false << false << true << "Saved 1 PDF to %1.";
    QTest::addRow("photos into one PDF")
        << "photo"
        << "convert" << 1 << 0 << 0 << false << true << false << "Saved 1 PDF next to the originals.";
    // A stopped run names what was saved but leaves out where, unlike the row above it with the
    // same counts.
    QTest::addRow("photos into one PDF, stopped")
        << "photo"
        << "convert" << 1 << 0 << 0 << true << true << false << "Stopped. Saved 1 PDF.";
    QTest::addRow("stopped after two")
        << "photo"
        << "convert" << 2 << 2 << 0 << true << false << true << "Stopped. Saved 2 files.";
    QTest::addRow("stopped after one page set")
        << "pdf"
        << "convert" << 1 << 3 << 0 << true << false << false << "Stopped. Saved 3 images.";
    QTest::addRow("stopped before the first")
        << "photo"
        << "convert" << 0 << 0 << 0 << true << false << false << "Conversion stopped.";
    // The sentence about skipped items follows the one about the stop, so neither hides the other.
    QTest::addRow("stopped with a skip") << "video"
                                         << "addSubtitle" << 0 << 0 << 1 << true << false << false
                                         << "Conversion stopped. 1 file skipped \u2014 no subtitle added.";
    // With nothing converted, skipped or stopped there is nothing to sum up, and the rows
    // themselves show their errors.
    QTest::addRow("every item failed") << "photo"
                                       << "convert" << 0 << 0 << 0 << false << false << false << "";
}

void AppStateRunTest::completionNotice()
{
    QFETCH(QString, kind);
    QFETCH(QString, task);
    QFETCH(int, converted);
    QFETCH(int, saved);
    QFETCH(int, skipped);
    QFETCH(bool, stopped);
    QFETCH(bool, combine);
    QFETCH(bool, outputFolder);
    QFETCH(QString, expected);

    Session session;
    AppState &state = *session.state;
    // One item is enough. It only gives the session its kind, while the numbers in the notice come
    // from the arguments.
    SessionFixture::addFiles(state, SessionFixture::namesOf(*MediaKind::fromRawValue(kind), 1));
    if (outputFolder) {
        const QString folder = FixtureTree::freshFolder(QStringLiteral("Out"));
        state.settings().saveOutputFolder(folder);
        // The folder's path is known only once the test runs, so the table has a placeholder that
        // is filled in here.
        expected.replace(QStringLiteral("%1"), folder);
    }

    // The task is dereferenced unchecked, so each row of the table has to spell a valid raw value.
    const std::optional<Phrase> notice = state.run().completionNotice(converted, saved, skipped, stopped,
                                                                      *WorkTask::fromRawValue(task), combine);
    // Checked separately because the next line turns a missing notice into an empty phrase and
    // could not tell the two apart.
    QCOMPARE(notice.has_value(), !expected.isEmpty());
    QCOMPARE(notice.value_or(Phrase()).english(), expected);
}

// Sets the statuses by hand, with no engine running, and reports progress for a finished row, a
// converting row and two waiting ones. Only the converting row may react.
void AppStateRunTest::lateProgressChangesNothing()
{
    Session session;
    AppState &state = *session.state;
    const QList<QUuid> ids = SessionFixture::addFiles(state, SessionFixture::namesOf(MediaKind::photo, 4));
    state.queue().setItemStatus(ids[0], ItemStatus::succeeded());
    state.queue().setItemStatus(ids[1], ItemStatus::converting(0.0));

    // The value is beyond the end of the range and has to be limited to 1.0, both in the row and
    // in the overall progress. The other three ids are in the batch too, but their rows keep their
    // status.
    state.run().updateBatchProgress(ids, 1.7);
    QCOMPARE(state.queue().items()[0].status, ItemStatus::succeeded());
    QCOMPARE(state.queue().items()[1].status, ItemStatus::converting(1.0));
    QCOMPARE(state.queue().items()[2].status, ItemStatus::queued());
    QCOMPARE(state.run().overallProgress(), 1.0);

    // Puts back only the row that was converting. The finished one keeps its result, so a later
    // run does not repeat it.
    state.run().resetConvertingToQueued(state.queue().items());
    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "queued", "queued", "queued"}));
}

void AppStateRunTest::photosToPNG_data()
{
    QTest::addColumn<bool>("intoFolder");
    QTest::addRow("next to the originals") << false;
    QTest::addRow("into an output folder") << true;
}

void AppStateRunTest::photosToPNG()
{
    QFETCH(bool, intoFolder);

    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QStringList originals = {photo(folder, QStringLiteral("a.jpg"), 64, 48, 1),
                                   photo(folder, QStringLiteral("b.jpg"), 48, 64, 2),
                                   photo(folder, QStringLiteral("c.webp"), 30, 30, 3)};
    // The start of an original is kept so that the end of the test can show the run did not write
    // over it.
    const QByteArray before = head(originals[0], 4096);
    add(state, originals);
    QString where = kNextToOriginals;
    QString outputFolder = folder;
    if (intoFolder) {
        outputFolder = FixtureTree::freshFolder(QStringLiteral("Out"));
        state.settings().saveOutputFolder(outputFolder);
        where = QStringLiteral(" to ") + outputFolder + u'.';
    }
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    // Has to exist before the run in order to catch both signals, one when converting begins and
    // one when it ends.
    QSignalSpy converting(&state.run(), &ConversionRun::isConvertingChanged);

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "succeeded", "succeeded"}));
    for (const MediaItem &item : state.queue().items()) {
        QVERIFY(item.outputURL);
        // An item with a single output lists it in both places, so readers of either field see the
        // same file.
        QCOMPARE(item.outputURLs, QStringList{*item.outputURL});
        QCOMPARE(QFileInfo(*item.outputURL).absolutePath(), outputFolder);
        // The first four bytes of the PNG signature, which show that the content was converted and
        // not just the file name. The escape ends by itself because P is no hexadecimal digit.
        QCOMPARE(head(*item.outputURL, 4), QByteArray("\x89PNG"));
        QCOMPARE(item.outputBytes, QFileInfo(*item.outputURL).size());
        QVERIFY(!item.errorMessage);
    }
    // The second photo is 48 wide and 64 high, so a picture turned on its side would be noticed.
    QCOMPARE(imageSize(*state.queue().items()[1].outputURL), QSize(48, 64));
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 3 files") + where);
    QCOMPARE(converting.count(), 2);
    QVERIFY(!state.run().isConverting());
    QCOMPARE(state.run().overallProgress(), 1.0);
    QVERIFY(state.rules().showsFinishedMark());
    // With each row finished there is nothing left to convert, so the button is off. The refused
    // second run at the end confirms it.
    QVERIFY(!state.rules().canPressConvert());
    // The viewer is called once for the whole run with the outputs in list order, not once per
    // file.
    QCOMPARE(session.viewer->shown, QList<QStringList>{outputsOf(state.queue().items())});
    QCOMPARE(head(originals[0], 4096), before);
    QCOMPARE(temporaryLeftovers(), QStringList());
    // A second press finds everything done.
    QVERIFY(!run(state));
}

void AppStateRunTest::photosIntoOnePDF()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    // The unreadable photo sits between two good ones, so the test shows that a failure does not
    // end the document or shift what follows.
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 80, 60, 1),
                unreadablePhoto(folder, QStringLiteral("photo-2.jpg")),
                photo(folder, QStringLiteral("photo-3.png"), 30, 40, 3)});
    state.options().setSelectedFormat(OutputFormat::pdf);
    state.options().setCombineIntoOneFile(true);
    state.openTask(WorkTask::convert);
    QVERIFY(state.rules().combinesPhotosIntoOnePDF());

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(statusNames(items), QStringList({"succeeded", "failed", "succeeded"}));
    const QString document = folder + QStringLiteral("/Images.pdf");
    // Both good photos point to the same document, since each of them went into it.
    QCOMPARE(items[0].outputURL, document);
    QCOMPARE(items[2].outputURL, document);
    // Only the first item carries the document's size. The other item that shares it has none, so
    // adding up the sizes counts the file once.
    QCOMPARE(items[0].outputBytes, QFileInfo(document).size());
    QVERIFY(!items[2].outputBytes);
    QCOMPARE(items[1].status.message(), QStringLiteral("Could not read photo-2.jpg."));
    QCOMPARE(items[1].errorMessage.value_or(Phrase()).english(), items[1].status.message());
    // Two pages for three photos: the one that failed leaves no blank page behind.
    QCOMPARE(pdfPageCount(document), 2);
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 PDF") + kNextToOriginals);
    // One failed row is enough to withhold the finished mark, even though a document was saved.
    QVERIFY(!state.rules().showsFinishedMark());
    // The document is shown once although two items name it as their output.
    QCOMPARE(session.viewer->shown, QList<QStringList>{{document}});
}

void AppStateRunTest::hostilePhotosFailWithTheSentence_data()
{
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("oneFile");
    QTest::addRow("each to PNG") << OutputFormat(OutputFormat::png) << false;
    QTest::addRow("all into one PDF") << OutputFormat(OutputFormat::pdf) << true;
}

// Photos whose headers lie about their size fail quickly, each with the product's sentence and
// never the decoder's or ffmpeg's own words, and the good photo beside them is converted.
void AppStateRunTest::hostilePhotosFailWithTheSentence()
{
    QFETCH(OutputFormat, format);
    QFETCH(bool, oneFile);
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("hostile"));
    // One good photo is added with three hostile ones, so the test also shows that their failures
    // do not stop the rest.
    add(state, {photo(folder, QStringLiteral("photo-1.jpg")), HostilePhotos::lyingJPEG(folder),
                HostilePhotos::lyingPNG(folder), HostilePhotos::oversizedGridHEIC(folder)});
    state.options().setSelectedFormat(format);
    state.options().setCombineIntoOneFile(oneFile);
    state.openTask(WorkTask::convert);
    QElapsedTimer timer;
    // Started after the photos are made, so the limit below applies to the run and not to the
    // tools that prepare it.
    timer.start();

    QVERIFY(run(state));

    // Well under this; the margin only guards against a hang.
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    for (const MediaItem &item : state.queue().items()) {
        // Items are told apart by file name, so the test does not depend on where the list places
        // them.
        const QString name = QFileInfo(item.url).fileName();
        if (name == QStringLiteral("photo-1.jpg")) {
            QCOMPARE(item.status.state(), ItemStatus::Case::succeeded);
        } else {
            QCOMPARE(item.status.state(), ItemStatus::Case::failed);
            QCOMPARE(item.errorMessage.value_or(Phrase()).english(),
                     QStringLiteral("Could not read %1.").arg(name));
            // The assistant's status report gives the status's message as the item's detail.
            QCOMPARE(item.status.message(), item.errorMessage->english());
        }
    }
}

void AppStateRunTest::pdfPagesToImages()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("pdfs"));
    add(state, {pdf(folder, QStringLiteral("doc-1.pdf"), 2), pdf(folder, QStringLiteral("doc-2.pdf"), 3)});
    state.options().setSelectedFormat(OutputFormat::jpeg);
    state.openTask(WorkTask::convert);

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(statusNames(items), QStringList({"succeeded", "succeeded"}));
    // Pages are numbered from 1 behind the document's own name. The first document is already
    // called "doc-1", so its pages become "doc-1-1" and "doc-1-2".
    QCOMPARE(fileNames(items[0].outputURLs), QStringList({"doc-1-1.jpg", "doc-1-2.jpg"}));
    QCOMPARE(items[1].outputURLs.size(), 3);
    for (const QString &page : outputsOf(items)) {
        // The two bytes with which every JPEG file starts.
        QCOMPARE(head(page, 2), QByteArray("\xff\xd8"));
    }
    // The pages of both documents are added together, 2 + 3.
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 5 images") + kNextToOriginals);
}

void AppStateRunTest::pdfsCombined()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("pdfs"));
    // The unlocked source is made in a folder of its own, so only its locked copy lies among the
    // documents being combined.
    const QString plain =
        pdf(FixtureTree::freshFolder(QStringLiteral("plain")), QStringLiteral("plain.pdf"), 1);
    add(state,
        {pdf(folder, QStringLiteral("doc-1.pdf"), 2), lockedPDF(plain, folder + QStringLiteral("/doc-2.pdf")),
         pdf(folder, QStringLiteral("doc-3.pdf"), 1)});
    state.openTask(WorkTask::combinePDFs);

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(statusNames(items), QStringList({"succeeded", "failed", "succeeded"}));
    const QString combined = folder + QStringLiteral("/Combined.pdf");
    QCOMPARE(items[0].outputURL, combined);
    // The two documents that could be read share one output. The size is again recorded on the
    // first of them alone.
    QCOMPARE(items[2].outputURL, combined);
    QCOMPARE(items[0].outputBytes, QFileInfo(combined).size());
    QVERIFY(!items[2].outputBytes);
    // The message names the reason, a password, and not just a file that could not be read.
    QCOMPARE(items[1].errorMessage.value_or(Phrase()).english(),
             QStringLiteral("doc-2.pdf is password protected."));
    // Two pages from the first document and one from the third. The locked one adds nothing and
    // does not stop the others.
    QCOMPARE(pdfPageCount(combined), 3);
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 PDF") + kNextToOriginals);
}

// Pairs a photo well above the target with one far below it, to cover both the reduction and the
// skip in one run.
void AppStateRunTest::photosReducedToSize()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QString large = photo(folder, QStringLiteral("large.jpg"), 1600, 1200, 7);
    const QString small = photo(folder, QStringLiteral("small.jpg"), 16, 12, 8);
    add(state, {large, small});
    state.openTask(WorkTask::reduceSize);
    state.options().setTargetSizeUnit(SizeUnit::kilobytes);
    const qint64 target = QFileInfo(large).size() / 3;
    // The field takes kilobytes of 1000 bytes, so a target of 200,000 bytes is entered as "200".
    // The conversion keeps six significant digits, so 1,234,567 bytes would become "1234.57". That
    // is why the checks below ask the rules for the target and do not use the local value.
    state.options().setTargetSizeText(QString::number(double(target) / 1000.0));
    // Confirms what the test assumes: the small photo is under the target before the run begins.
    QVERIFY(QFileInfo(small).size() < *state.rules().outputTargetBytes());

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(fileNames({items[0].url, items[1].url}), QStringList({"large.jpg", "small.jpg"}));
    QCOMPARE(statusNames(items), QStringList({"succeeded", "skipped"}));
    // The target is an upper limit for photos, so the result may be smaller but not larger.
    QVERIFY(*items[0].outputBytes <= *state.rules().outputTargetBytes());
    QCOMPARE(head(*items[0].outputURL, 2), QByteArray("\xff\xd8"));
    QCOMPARE(items[1].status.message(), QStringLiteral("Already smaller than the target."));
    // A skipped item gets no output, not even a copy of the original.
    QVERIFY(!items[1].outputURL);
    QCOMPARE(state.notices().notice(),
             QStringLiteral("Saved 1 file") + kNextToOriginals +
                 QStringLiteral(" 1 file skipped \u2014 already smaller than the target."));
    // A skip counts as settled, so the mark appears although only one of the two photos was
    // written.
    QVERIFY(state.rules().showsFinishedMark());
}

void AppStateRunTest::videoReducedToSize()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("videos"));
    const QString original = video(folder, QStringLiteral("clip.mp4"), 2.0, QSize(320, 240), true);
    // An empty path means that the clip could not be made. Stopping here keeps that from looking
    // like a failure of the conversion.
    QVERIFY(!original.isEmpty());
    add(state, {original});
    state.openTask(WorkTask::reduceSize);
    state.options().setTargetSizeUnit(SizeUnit::kilobytes);
    // Dividing by 2000 gives half the size in kilobytes of 1000 bytes: a clip of 400,000 bytes is
    // given a target of "200".
    state.options().setTargetSizeText(QString::number(double(QFileInfo(original).size()) / 2000.0));

    QVERIFY(run(state));

    const MediaItem &item = state.queue().items().first();
    QCOMPARE(statusNames(state.queue().items()), QStringList{"succeeded"});
    QCOMPARE(QFileInfo(*item.outputURL).suffix(), QStringLiteral("mp4"));
    // ffmpeg's bitrate aims at the target; a two-second clip of noise lands near it, not under it.
    QVERIFY(*item.outputBytes < QFileInfo(original).size());
    QVERIFY(streamTypes(*item.outputURL).contains(QStringLiteral("video")));
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 file") + kNextToOriginals);
}

void AppStateRunTest::videoPlaceFollowsTheChoice_data()
{
    QTest::addColumn<bool>("removeLocation");
    QTest::addColumn<QString>("task");
    QTest::addRow("kept when converting") << false << "convert";
    QTest::addRow("removed when converting") << true << "convert";
    QTest::addRow("removed when reducing") << true << "reduceSize";
}

// The choice reaches ffmpeg from the session, whichever task writes the video.
void AppStateRunTest::videoPlaceFollowsTheChoice()
{
    QFETCH(bool, removeLocation);
    QFETCH(QString, task);
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("placed"));
    const QString plain = video(folder, QStringLiteral("plain.mp4"));
    const QString placed = folder + QStringLiteral("/placed.mov");
    // Copies the streams unchanged into a new container and adds a place and a creation time. Both
    // tags are needed: one is the subject of the test and the other must survive it.
    QVERIFY(QProcess::execute(QStringLiteral("ffmpeg"),
                              {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                               QStringLiteral("-i"), plain, QStringLiteral("-c"), QStringLiteral("copy"),
                               QStringLiteral("-metadata"), QStringLiteral("location=+48.8577+002.2950/"),
                               QStringLiteral("-metadata"),
                               QStringLiteral("creation_time=2021-06-05T14:03:07Z"), placed}) == 0);
    add(state, {placed});
    state.options().setRemoveLocation(removeLocation);
    state.openTask(task);
    // Each task needs its own option before it can start: a target of half the size for reducing,
    // an output type for converting.
    if (task == u"reduceSize") {
        state.options().setTargetSizeUnit(SizeUnit::kilobytes);
        state.options().setTargetSizeText(QString::number(double(QFileInfo(placed).size()) / 2000.0));
    } else {
        state.options().setSelectedFormat(OutputFormat::mp4);
    }
    // Checked before the run, so a failure here points at the rules, while a failure further down
    // points at the engine or its arguments.
    QCOMPARE(state.rules().outputRemovesLocation(), removeLocation);

    QVERIFY(run(state));

    const MediaItem &item = state.queue().items().first();
    QCOMPARE(statusNames(state.queue().items()), QStringList{"succeeded"});
    QProcess probe;
    // Prints the tags of the container as plain lines without section markers, so a simple text
    // search is enough.
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format_tags"), QStringLiteral("-of"), QStringLiteral("default=nw=1"),
                 *item.outputURL});
    QVERIFY(probe.waitForFinished(60'000));
    const QString tags = QString::fromUtf8(probe.readAllStandardOutput());
    // The latitude stands for the whole place. It has to be there when the place is kept and gone
    // when it is removed.
    QCOMPARE(tags.contains(QStringLiteral("48.8577")), !removeLocation);
    // Holds for every row: removing the place must not throw away the other metadata with it.
    QVERIFY2(tags.contains(QStringLiteral("creation_time=2021-06-05T14:03:07")), qPrintable(tags));
}

void AppStateRunTest::photoPlaceFollowsTheChoice_data()
{
    QTest::addColumn<bool>("removeLocation");
    QTest::addColumn<QString>("task");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<bool>("combine");
    QTest::addRow("kept when converting") << false << "convert" << OutputFormat(OutputFormat::png) << false;
    QTest::addRow("removed when converting") << true << "convert" << OutputFormat(OutputFormat::png) << false;
    QTest::addRow("removed by the lossless crop")
        << true << "crop" << OutputFormat(OutputFormat::jpeg) << false;
    QTest::addRow("kept in one PDF") << false << "convert" << OutputFormat(OutputFormat::pdf) << true;
    QTest::addRow("removed in one PDF") << true << "convert" << OutputFormat(OutputFormat::pdf) << true;
}

// The choice reaches the photo engines from the session: the converter, the lossless crop and the
// PDF writer, which places a JPEG as it is.
void AppStateRunTest::photoPlaceFollowsTheChoice()
{
    QFETCH(bool, removeLocation);
    QFETCH(QString, task);
    QFETCH(OutputFormat, format);
    QFETCH(bool, combine);
    // Only these rows need this program, so its absence is checked here and does not skip the rest
    // of the class.
    if (QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty()) {
        QSKIP("exiftool is not installed");
    }
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("placed-photo"));
    const QString placed = photo(folder, QStringLiteral("placed.jpg"), 320, 240);
    // Writes the place and the time the photo was taken into the file itself. The option to
    // overwrite keeps a backup copy from appearing in the folder beside it.
    QVERIFY(QProcess::execute(QStringLiteral("exiftool"),
                              {QStringLiteral("-q"), QStringLiteral("-overwrite_original"),
                               QStringLiteral("-GPSLatitude=48.8577"), QStringLiteral("-GPSLatitudeRef=N"),
                               QStringLiteral("-GPSLongitude=2.2950"), QStringLiteral("-GPSLongitudeRef=E"),
                               QStringLiteral("-DateTimeOriginal=2021:06:05 14:03:07"), placed}) == 0);
    add(state, {placed});
    state.options().setRemoveLocation(removeLocation);
    state.openTask(task);
    // The crop task is given a ratio and no format. The other rows convert, and the same branch
    // decides whether the photo goes into a PDF.
    if (task == u"crop") {
        state.options().setPhotoCrop(PhotoCrop::oneToOne);
    } else {
        state.options().setSelectedFormat(format);
        state.options().setCombineIntoOneFile(combine);
    }

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList{"succeeded"});
    QString written = *state.queue().items().first().outputURL;
    if (written.endsWith(u".pdf")) {
        // The PDF writer places the JPEG as it is; its own segments say where it was taken.
        const QString prefix = folder + QStringLiteral("/page");
        // Takes the embedded JPEG out of the document without encoding it again, so the metadata
        // it carries can be read. The tool numbers its files from 000 behind the prefix.
        QVERIFY(QProcess::execute(QStringLiteral("pdfimages"), {QStringLiteral("-j"), written, prefix}) == 0);
        written = prefix + QStringLiteral("-000.jpg");
    }
    QProcess exiftool;
    // The numeric option matters: without it the latitude would be printed in degrees, minutes and
    // seconds, and the search for 48.8577 would find nothing even where the place was kept.
    exiftool.start(QStringLiteral("exiftool"),
                   {QStringLiteral("-a"), QStringLiteral("-n"), QStringLiteral("-s3"),
                    QStringLiteral("-GPSLatitude"), QStringLiteral("-DateTimeOriginal"), written});
    QVERIFY(exiftool.waitForFinished(60'000));
    const QString tags = QString::fromUtf8(exiftool.readAllStandardOutput());
    QCOMPARE(tags.contains(QStringLiteral("48.8577")), !removeLocation);
    // The time the photo was taken has to remain in each case, which shows that only the place was
    // removed.
    QVERIFY2(tags.contains(QStringLiteral("2021:06:05 14:03:07")), qPrintable(tags));
}

void AppStateRunTest::videoProbedWhileTheTaskIsSet()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("looked-ahead"));
    // An ffprobe that notes each run once it is done.
    const QString runs = folder + QStringLiteral("/ffprobe-runs");
    const QString ffprobe = folder + QStringLiteral("/ffprobe");
    // Passes its arguments on to the real program, adds a line to the log once that has ended, and
    // returns the program's own exit status, so the engine sees no difference.
    FixtureTree::writeFile(folder, QStringLiteral("ffprobe"),
                           "#!/bin/sh\n/usr/bin/ffprobe \"$@\"\nstatus=$?\necho ran >> '" + runs.toUtf8() +
                               "'\nexit $status\n");
    QVERIFY(QFile::setPermissions(ffprobe, QFile::ReadOwner | QFile::ExeOwner));
    const auto runCount = [&] {
        QFile file(runs);
        // The log does not exist until the first run has ended, and that counts as zero.
        return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
    };
    // The session gets an engine that finds the logging script in place of the usual ffprobe. The
    // path is captured by value because the engine keeps the function after this statement.
    state.run().setEngine(std::make_shared<ConversionEngine>([ffprobe] {
        return std::optional<FFmpegTools>(FFmpegTools{QStringLiteral("/usr/bin/ffmpeg"), ffprobe, {}});
    }));
    add(state, {video(folder, QStringLiteral("clip.mp4"))});

    state.openTask(WorkTask::convert);
    state.options().setSelectedFormat(OutputFormat::mkv);
    // Nobody has started a run yet. Setting the task and format is enough to have the video probed
    // in the background, so the test polls until the log shows it.
    QTRY_COMPARE(runCount(), 1);
    // Queued behind the first look on the look-ahead thread, it finds that look's answer kept and
    // reads nothing. Polled rather than waited for: a wait would run it at once on this thread.
    const QFuture<void> again = state.run().lookAhead(WorkTask::convert);
    QTRY_VERIFY(again.isFinished());
    // The run uses the answer found earlier. A second probe would raise the count checked at the
    // end to 2.
    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList{"succeeded"});
    QCOMPARE(runCount(), 1);
}

void AppStateRunTest::photosCropped()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("wide.jpg"), 96, 64, 1),
                photo(folder, QStringLiteral("tall.png"), 40, 60, 2)});
    state.openTask(WorkTask::crop);
    // The same ratio is applied to a wide JPEG and a tall PNG, so one is cut at the sides and the
    // other at the top and bottom.
    state.options().setPhotoCrop(PhotoCrop::oneToOne);

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(statusNames(items), QStringList({"succeeded", "succeeded"}));
    // The PNG is first in the list although it was added second, so the items are not in the order
    // in which they were passed.
    QCOMPARE(QFileInfo(*items[0].outputURL).suffix(), QStringLiteral("png"));
    // A photo of 40 × 60 cropped to a square keeps its shorter side, 40.
    QCOMPARE(imageSize(*items[0].outputURL), QSize(40, 40));
    QCOMPARE(head(*items[1].outputURL, 2), QByteArray("\xff\xd8"));
    const QSize cropped = imageSize(*items[1].outputURL);
    // The JPEG only has to come out square. No exact side length is demanded of it.
    QCOMPARE(cropped.width(), cropped.height());
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 2 files") + kNextToOriginals);
}

void AppStateRunTest::photosCroppedWhileConverting()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("wide.jpg"), 96, 64, 1)});
    state.openTask(WorkTask::convert);
    state.options().setSelectedFormat(OutputFormat::png);
    // Photos can also be cropped while converting, but that is off until it is chosen.
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::off);
    state.options().setConvertCrop(PhotoCrop::oneToOne);
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::oneToOne);
    // The converting crop is no crop of the crop task, whose ratio is the remembered one.
    state.openTask(WorkTask::crop);
    QCOMPARE(state.rules().outputCrop(), state.settings().photoCrop());
    // Going back to converting has to bring back its own crop. Nothing sets it again, so the run
    // depends on the choice having survived the visit to the crop task.
    state.openTask(WorkTask::convert);

    QVERIFY(run(state));

    const MediaItem &item = state.queue().items().first();
    QCOMPARE(statusNames(state.queue().items()), QStringList{QStringLiteral("succeeded")});
    QCOMPARE(head(*item.outputURL, 4), QByteArray("\x89PNG"));
    // The crop and the change of type happen in one pass: 96 × 64 becomes a PNG of 64 × 64.
    QCOMPARE(imageSize(*item.outputURL), QSize(64, 64));
}

void AppStateRunTest::repeatedRunPassesOverFinishedItems_data()
{
    // These are names for the test's own cases and not all of them are tasks. "imagesToPDF" and
    // "pages" both open the convert task and differ in the format chosen and the media used.
    QTest::addColumn<QString>("task");
    QTest::addRow("converted photos") << QStringLiteral("convert");
    QTest::addRow("the same type beside the originals") << QStringLiteral("crop");
    QTest::addRow("renamed copies") << QStringLiteral("rename");
    QTest::addRow("photos into one PDF") << QStringLiteral("imagesToPDF");
    QTest::addRow("PDF pages") << QStringLiteral("pages");
    QTest::addRow("combined PDFs") << QStringLiteral("combinePDFs");
}

// A run told to pass over finished items, repeated after a first run (as after a crash), writes
// nothing new and says so; an item whose output was taken away is done again.
void AppStateRunTest::repeatedRunPassesOverFinishedItems()
{
    QFETCH(QString, task);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("media"));
    QStringList originals;
    if (task == QLatin1String("pages") || task == QLatin1String("combinePDFs")) {
        originals = {pdf(folder, QStringLiteral("one.pdf"), 1), pdf(folder, QStringLiteral("two.pdf"), 2)};
    } else {
        originals = {photo(folder, QStringLiteral("a.jpg"), 40, 30, 1),
                     photo(folder, QStringLiteral("b.jpg"), 30, 40, 2)};
    }
    // In these two cases all items share one document, so the items can only be skipped together
    // or done again together.
    const bool oneFile = task == QLatin1String("imagesToPDF") || task == QLatin1String("combinePDFs");
    // The three sessions are set up identically, so the later ones work out the same output names
    // as the first and can recognise what is already there.
    const auto prepare = [&](AppState &state) {
        add(state, originals);
        if (task == QLatin1String("crop")) {
            state.openTask(WorkTask::crop);
            state.options().setPhotoCrop(PhotoCrop::oneToOne);
        } else if (task == QLatin1String("rename")) {
            state.openTask(WorkTask::rename);
            state.options().setRenameBaseName(QStringLiteral("Trip"));
        } else if (task == QLatin1String("combinePDFs")) {
            state.openTask(WorkTask::combinePDFs);
        } else {
            state.openTask(WorkTask::convert);
            state.options().setSelectedFormat(task == QLatin1String("imagesToPDF") ? OutputFormat::pdf
                                                                                   : OutputFormat::png);
            state.options().setCombineIntoOneFile(task == QLatin1String("imagesToPDF"));
        }
    };

    Session first;
    prepare(*first.state);
    QVERIFY(run(*first.state));
    // Holds the originals and the first run's outputs together, so any extra or missing file shows
    // in the later comparisons.
    const QStringList written = filesIn(folder);
    const QStringList outputs = outputsOf(first.state->queue().items());
    QVERIFY(!outputs.isEmpty());

    // A new session knows nothing of the first run. It can tell that the work is done only from
    // the files on disk.
    Session again;
    AppState &state = *again.state;
    prepare(state);
    state.options().setSkipsExistingOutputs(true);
    QSignalSpy settled(&state.run(), &ConversionRun::itemSettled);
    QVERIFY(run(state));
    QCOMPARE(filesIn(folder), written);
    QCOMPARE(statusNames(state.queue().items()), QStringList({"skipped", "skipped"}));
    for (const MediaItem &item : state.queue().items()) {
        QCOMPARE(item.status.message(), QStringLiteral("Its output is already there."));
    }
    // A skipped item is reported as settled too, so whoever counts these signals still reaches the
    // number of items.
    QCOMPARE(settled.count(), 2);
    QCOMPARE(state.notices().notice(),
             QStringLiteral("2 files skipped \u2014 their outputs are already there."));

    // Without the document, or without the first item's output, the work is there to do again.
    QFile::remove(outputs.first());
    Session third;
    prepare(*third.state);
    third.state->options().setSkipsExistingOutputs(true);
    QVERIFY(run(*third.state));
    // The output that was removed comes back under its old name. A name with a new number behind
    // it would make this list differ.
    QCOMPARE(filesIn(folder), written);
    if (oneFile) {
        // Both items belong to the missing document, so both are needed to write it again.
        QCOMPARE(statusNames(third.state->queue().items()), QStringList({"succeeded", "succeeded"}));
        QCOMPARE(third.state->notices().notice(), QStringLiteral("Saved 1 PDF") + kNextToOriginals);
    } else {
        // Only the first item lost its output. The second is still passed over, and the notice
        // mentions both.
        QCOMPARE(statusNames(third.state->queue().items()), QStringList({"succeeded", "skipped"}));
        const QString saved =
            task == QLatin1String("pages") ? QStringLiteral("Saved 1 image") : QStringLiteral("Saved 1 file");
        QCOMPARE(third.state->notices().notice(),
                 saved + kNextToOriginals +
                     QStringLiteral(" 1 file skipped \u2014 its output is already there."));
    }
}

// Renaming here means making copies: the test checks both the new names in the output folder and
// that the original files are still where they were.
void AppStateRunTest::copiesRenamed()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QStringList originals = {photo(folder, QStringLiteral("x.jpg"), 20, 20, 1),
                                   photo(folder, QStringLiteral("y.png"), 20, 20, 2)};
    add(state, originals);
    const QString output = FixtureTree::freshFolder(QStringLiteral("Renamed"));
    state.settings().saveOutputFolder(output);
    state.openTask(WorkTask::rename);
    state.options().setRenameBaseName(QStringLiteral("Trip"));

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "succeeded"}));
    // Numbers start at 1 and follow the list, and each copy keeps the extension of its own source.
    QCOMPARE(filesIn(output), QStringList({"Trip_1.jpg", "Trip_2.png"}));
    // Reads up to 1,048,576 bytes, far more than a photo of 20 × 20 needs, so this compares the
    // entire files.
    QCOMPARE(head(output + QStringLiteral("/Trip_1.jpg"), 1 << 20), head(originals[0], 1 << 20));
    QCOMPARE(filesIn(folder), QStringList({"x.jpg", "y.png"}));
    QCOMPARE(state.queue().items()[1].outputURL, output + QStringLiteral("/Trip_2.png"));
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 2 files to ") + output + u'.');
}

void AppStateRunTest::subtitleAdded()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("videos"));
    add(state, {video(folder, QStringLiteral("a.mp4")), video(folder, QStringLiteral("b.mkv"))});
    state.openTask(WorkTask::addSubtitle);
    // Only the first video gets a subtitle. The other is left without one so that the same run
    // also shows a skip.
    state.queue().attachSubtitle(subtitle(folder, QStringLiteral("a.srt")), state.queue().items()[0].id);

    QVERIFY(run(state));

    const QList<MediaItem> &items = state.queue().items();
    QCOMPARE(statusNames(items), QStringList({"succeeded", "skipped"}));
    QCOMPARE(QFileInfo(*items[0].outputURL).suffix(), QStringLiteral("mp4"));
    // The subtitle has to be a stream inside the new video, not a file placed beside it.
    QVERIFY(streamTypes(*items[0].outputURL).contains(QStringLiteral("subtitle")));
    QCOMPARE(items[1].status.message(), QStringLiteral("No subtitle added."));
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 file") + kNextToOriginals +
                                           QStringLiteral(" 1 file skipped \u2014 no subtitle added."));
}

void AppStateRunTest::musicExtracted()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("videos"));
    add(state, {video(folder, QStringLiteral("song.mp4"))});
    state.openTask(WorkTask::extractMusic);

    QVERIFY(run(state));

    // A copy, because its id is compared after the task has been left, when a reference into the
    // list might no longer be valid.
    const MediaItem item = state.queue().items().first();
    QCOMPARE(statusNames(state.queue().items()), QStringList{"succeeded"});
    QCOMPARE(QFileInfo(*item.outputURL).fileName(), QStringLiteral("song.mp3"));
    // The only stream is audio, so the picture was really dropped and not carried along.
    QCOMPARE(streamTypes(*item.outputURL), QStringList{"audio"});
    QCOMPARE(item.outputBytes, QFileInfo(*item.outputURL).size());
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 MP3") + kNextToOriginals);

    // MP3 files have no kind, so nothing is carried into the next task.
    state.leaveTaskMenu();
    QCOMPARE(state.queue().items().size(), 1);
    QCOMPARE(state.queue().items().first().id, item.id);
}

void AppStateRunTest::stopBeforeTheFirstFileFinished()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("videos"));
    // Twenty seconds of video at 640 × 480 give the stop time to arrive while the first item is
    // still being encoded.
    add(state, {video(folder, QStringLiteral("long-1.mp4"), 20.0, QSize(640, 480)),
                video(folder, QStringLiteral("long-2.mp4"), 1.0)});
    state.options().setSelectedFormat(OutputFormat::webm);
    state.openTask(WorkTask::convert);
    // Stops once ffmpeg has reported progress, so its process is running and must be ended.
    onceWhen(
        state,
        [](const QList<MediaItem> &items) {
            return items.first().status.isBusy() && items.first().status.progress() > 0.0;
        },
        [&state] { state.cancelConversion(); });

    // The run was started, so this is true even though it was stopped. Only a refused start gives
    // false.
    QVERIFY(run(state));

    // The interrupted video goes back to waiting like the one that was never begun, so pressing
    // the button again covers both.
    QCOMPARE(statusNames(state.queue().items()), QStringList({"queued", "queued"}));
    QCOMPARE(state.notices().notice(), QStringLiteral("Conversion stopped."));
    // Only the two originals are in the folder: the unfinished output was cleared away.
    QCOMPARE(filesIn(folder), QStringList({"long-1.mp4", "long-2.mp4"}));
    QVERIFY(session.viewer->shown.isEmpty());
    // A run stopped with nothing saved does not count as having finished a task.
    QVERIFY(!state.run().lastFinishedTask());
    QVERIFY(state.rules().canPressConvert());
}

void AppStateRunTest::stopAfterTheFirstFile()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    QStringList photos;
    for (int n = 1; n <= 4; ++n) {
        photos.append(photo(folder, QStringLiteral("photo-%1.jpg").arg(n), 32, 32, n));
    }
    add(state, photos);
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    // One item at a time, so nothing else is in flight when the first one finishes; a stop among
    // items side by side is AppStatePoolTest's.
    state.run().setPoolLimits(PoolLimits{1, PhotoPool::kBudgetFloor});
    // The stop is given from within the signal that reports the first success, before a second
    // photo can be finished.
    onceWhen(
        state, [](const QList<MediaItem> &items) { return items.first().status == ItemStatus::succeeded(); },
        [&state] { state.cancelConversion(); });

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "queued", "queued", "queued"}));
    QCOMPARE(state.notices().notice(), QStringLiteral("Stopped. Saved 1 file."));
    // A stopped run does not open the outputs, not even for the file it did save.
    QVERIFY(session.viewer->shown.isEmpty());
    QVERIFY(!state.rules().showsFinishedMark());
    QVERIFY(state.rules().canPressConvert());
    // One saved file is enough for the run to be counted as successful, although it was stopped.
    QCOMPARE(state.run().reviews().decision().successfulRuns, 1);
}

void AppStateRunTest::itemsRemovedDuringRun()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 24, 24, 1),
                photo(folder, QStringLiteral("photo-2.jpg"), 24, 24, 2),
                photo(folder, QStringLiteral("photo-3.jpg"), 24, 24, 3)});
    // The ids are taken before the run because positions in the list change once a row has been
    // removed.
    const QUuid second = state.queue().items()[1].id;
    const QUuid third = state.queue().items()[2].id;
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    // Fires at the first change that shows the second row busy, while the third is still waiting.
    // The size is checked first so that the index is valid.
    onceWhen(
        state, [](const QList<MediaItem> &items) { return items.size() == 3 && items[1].status.isBusy(); },
        [&state, second, third] {
            // The row being converted stays; a waiting one may go.
            state.removeItem(second);
            state.removeItem(third);
        });

    QVERIFY(run(state));

    // The request to remove the busy row had no effect, while the waiting row is gone from the
    // list.
    QCOMPARE(fileNames({state.queue().items()[0].url, state.queue().items()[1].url}),
             QStringList({"photo-1.jpg", "photo-2.jpg"}));
    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "succeeded"}));
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 2 files") + kNextToOriginals);
    QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/photo-3.png")));
    // The removed photo no longer counts, so the two that remain are enough for the mark.
    QVERIFY(state.rules().showsFinishedMark());
}

void AppStateRunTest::failedItemRetriedByNextRun()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QString broken = unreadablePhoto(folder, QStringLiteral("photo-2.jpg"));
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 24, 24, 1), broken,
                photo(folder, QStringLiteral("photo-3.jpg"), 24, 24, 3)});
    // A copy of the list from before the first run, used later to show that the retry works on the
    // same item and not on a new one.
    const QList<MediaItem> listed = state.queue().items();
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);

    QVERIFY(run(state));
    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "failed", "succeeded"}));
    QVERIFY(!state.queue().items()[1].errorMessage.value_or(Phrase()).isEmpty());
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 2 files") + kNextToOriginals);
    QVERIFY(!state.rules().showsFinishedMark());
    // The failed row keeps the button available. The next run picks up that row and leaves the
    // finished ones as they are.
    QVERIFY(state.rules().canPressConvert());
    const QString firstOutput = *state.queue().items()[0].outputURL;

    // The broken file is replaced by a good one at the same path, so the item already in the list
    // becomes readable without being added again.
    QVERIFY(QFile::remove(broken));
    photo(folder, QStringLiteral("photo-2.jpg"), 24, 24, 2);
    QVERIFY(run(state));

    QCOMPARE(state.queue().items().size(), 3);
    QCOMPARE(state.queue().items()[1].id, listed[1].id);
    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "succeeded", "succeeded"}));
    // The first photo was not converted again. A repeat could have given it a different output
    // name.
    QCOMPARE(state.queue().items()[0].outputURL, firstOutput);
    // The notice speaks of this run alone, which wrote one file, and not of the three there are in
    // total.
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 file") + kNextToOriginals);
    QCOMPARE(filesIn(folder).filter(QStringLiteral(".png")),
             QStringList({"photo-1.png", "photo-2.png", "photo-3.png"}));
    QVERIFY(state.rules().showsFinishedMark());
}

void AppStateRunTest::outputsCarriedIntoNextTask()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 24, 24, 1),
                photo(folder, QStringLiteral("photo-2.jpg"), 24, 24, 2)});
    // The photos are not combined, so each becomes a PDF of its own and the next task has two
    // documents to work on.
    state.options().setSelectedFormat(OutputFormat::pdf);
    state.openTask(WorkTask::convert);
    QVERIFY(run(state));
    QVERIFY(state.rules().showsFinishedMark());

    // Leaving the task makes the PDFs the list; they have been through no task yet.
    state.leaveTaskMenu();
    QCOMPARE(state.queue().sessionKind(), MediaKind::pdf);
    QCOMPARE(fileNames({state.queue().items()[0].url, state.queue().items()[1].url}),
             QStringList({"photo-1.pdf", "photo-2.pdf"}));
    QCOMPARE(statusNames(state.queue().items()), QStringList({"queued", "queued"}));
    QVERIFY(!state.run().lastFinishedTask());
    // Opens the same task that has just been finished. The mark belonged to the photos and must
    // not reappear for the list that replaced them.
    state.openTask(WorkTask::convert);
    QVERIFY(!state.rules().showsFinishedMark());

    state.openTask(WorkTask::combinePDFs);
    QVERIFY(run(state));
    const QString combined = folder + QStringLiteral("/Combined.pdf");
    QCOMPARE(state.queue().items()[0].outputURL, combined);
    // One page from each of the documents made by the first run.
    QCOMPARE(pdfPageCount(combined), 2);
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 1 PDF") + kNextToOriginals);
}

// Starts from a stored count of 28 and makes three runs, the 29th to the 31st. Only the middle one
// may ask for a review, and the result has to survive a restart.
void AppStateRunTest::thirtiethRunAsksForReviewOnce()
{
    Session session;
    {
        // The settings object lives in its own block, so it is written out and gone before the
        // session is restarted and reads the count.
        std::unique_ptr<QSettings> preferences = PreferencesFile::open();
        preferences->setValue(QStringLiteral("successfulConversionRuns"), 28);
        PreferencesFile::sync(*preferences);
    }
    session.restart();
    AppState &state = *session.state;
    QCOMPARE(state.run().reviews().decision(), (ReviewPromptDecision{28, false}));
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("photo.jpg"), 24, 24, 1)});
    QSignalSpy asked(&state.run(), &ConversionRun::pendingReviewRequestChanged);

    // One photo serves all three runs. After a different task has been opened, a run accepts it
    // again although it was finished before.
    state.openTask(WorkTask::rename);
    state.options().setRenameBaseName(QStringLiteral("First"));
    QVERIFY(run(state));
    QVERIFY(!state.run().pendingReviewRequest());
    // The 29th run ends in the normal way, by showing its output.
    QCOMPARE(session.viewer->shown.size(), 1);

    state.openTask(WorkTask::crop);
    state.options().setPhotoCrop(PhotoCrop::oneToOne);
    QVERIFY(run(state));
    QVERIFY(state.run().pendingReviewRequest());
    // The signal came once, when the request was raised. Completing the request sends the second,
    // and the 31st run must not add a third.
    QCOMPARE(asked.count(), 1);
    // The window asks for the rating instead of showing the outputs.
    QCOMPARE(session.viewer->shown.size(), 1);

    state.run().completeReviewRequest();
    QVERIFY(!state.run().pendingReviewRequest());
    state.openTask(WorkTask::rename);
    state.options().setRenameBaseName(QStringLiteral("Third"));
    QVERIFY(run(state));
    QVERIFY(!state.run().pendingReviewRequest());
    QCOMPARE(asked.count(), 2);

    session.restart();
    // Read from a fresh session: both the count of 31 and the fact that the request was made have
    // been stored.
    QCOMPARE(session.state->run().reviews().decision(), (ReviewPromptDecision{31, true}));
}

// The command line's session starts from the defaults and leaves the window's preferences exactly
// as they were, however many choices it makes and runs it counts.
void AppStateRunTest::memoryOnlySessionLeavesThePreferencesAlone()
{
    Session session;
    AppState &window = *session.state;
    const QString granted = FixtureTree::freshFolder(QStringLiteral("granted"));
    QVERIFY(window.sources().grant(granted));
    window.settings().saveOutputFolder(FixtureTree::freshFolder(QStringLiteral("window-out")));
    // The window's values are chosen to differ from the defaults, so the checks on the second
    // session can tell whether any of them leaked in.
    window.settings().setLastPhotoFormat(OutputFormat::png);
    window.settings().setPhotoCrop(PhotoCrop::ratio900);
    window.settings().setOpenOutputFolderAfterConvert(false);
    // Ends the window's session before its file is read, so that it cannot write anything after
    // the copy is taken.
    session.state.reset();
    QFile file(PreferencesFile::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    AppState command(std::make_shared<FakePanelPresenter>(), Persistence::memoryOnly);
    // Gives the command's session the viewer of the test, so finishing a run is recorded and opens
    // nothing.
    command.run().setFileViewer(session.viewer);
    QCOMPARE(command.sources().folderPaths(), QStringList());
    QCOMPARE(command.settings().outputDisplayPath(), std::nullopt);
    QCOMPARE(command.settings().lastPhotoFormat(), std::nullopt);
    QCOMPARE(command.settings().photoCrop(), PhotoCrop::off);
    QCOMPARE(command.settings().openOutputFolderAfterConvert(), true);
    QCOMPARE(command.run().reviews().decision(), (ReviewPromptDecision{0, false}));

    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QString out = FixtureTree::freshFolder(QStringLiteral("command-out"));
    add(command, {photo(folder, QStringLiteral("a.jpg"), 24, 24, 1)});
    // From here on the session makes the same sorts of choices as the window did, such as a
    // format, an output folder and a granted folder, to give it something it might store.
    command.openTask(WorkTask::convert);
    command.options().setSelectedFormat(OutputFormat::webp);
    command.options().setSizeEnabled(true);
    command.options().setTargetSizeText(QStringLiteral("50"));
    command.options().setTargetSizeUnit(SizeUnit::kilobytes);
    command.settings().saveOutputFolder(out);
    QVERIFY(command.sources().grant(folder));
    QVERIFY(run(command));
    QCOMPARE(statusNames(command.queue().items()), QStringList{QStringLiteral("succeeded")});
    QCOMPARE(QFileInfo(*command.queue().items().first().outputURL).absolutePath(), out);
    QCOMPARE(command.notices().notice(), QStringLiteral("Saved 1 file to ") + out + u'.');
    // The granted folder is known within this session, so keeping things in memory does not turn
    // the setters off.
    QCOMPARE(command.sources().folderPaths(), QStringList{folder});
    QCOMPARE(command.run().reviews().decision(), (ReviewPromptDecision{1, false}));

    // Opened again by path, so it reads whatever file is there now. The bytes have to be
    // identical, which also rules out a rewrite with changed content.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void AppStateRunTest::fileDeletedBeforeItsTurn()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    const QString doomed = photo(folder, QStringLiteral("photo-3.jpg"), 24, 24, 3);
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 24, 24, 1),
                photo(folder, QStringLiteral("photo-2.jpg"), 24, 24, 2), doomed});
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    // One item at a time, so the last photo has not been opened yet when the first one finishes
    // and is removed; side by side it may already be in flight.
    state.run().setPoolLimits(PoolLimits{1, PhotoPool::kBudgetFloor});
    // The photo is in the list and was there when the run began, so the failure has to be noticed
    // when its turn comes.
    onceWhen(
        state, [](const QList<MediaItem> &items) { return items.first().status == ItemStatus::succeeded(); },
        [doomed] { QFile::remove(doomed); });

    QVERIFY(run(state));

    // A missing source fails its own row only and leaves the two finished photos as they are.
    QCOMPARE(statusNames(state.queue().items()), QStringList({"succeeded", "succeeded", "failed"}));
    QCOMPARE(state.queue().items()[2].errorMessage.value_or(Phrase()).english(),
             QStringLiteral("Could not read photo-3.jpg."));
    QCOMPARE(state.queue().items()[2].status.message(), state.queue().items()[2].errorMessage->english());
    QCOMPARE(state.notices().notice(), QStringLiteral("Saved 2 files") + kNextToOriginals);
    QVERIFY(!state.rules().showsFinishedMark());
    // The failed row still has work to do, so the run can be started again once the file is back.
    QVERIFY(state.rules().canPressConvert());
}

void AppStateRunTest::outputFolderUnusable_data()
{
    QTest::addColumn<bool>("replacedByFile");
    QTest::addRow("read-only") << false;
    QTest::addRow("replaced by a file") << true;
}

// The folder becomes unusable only after it was saved as the choice, so the start is accepted and
// the trouble has to surface on the items.
void AppStateRunTest::outputFolderUnusable()
{
    QFETCH(bool, replacedByFile);

    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("photos"));
    add(state, {photo(folder, QStringLiteral("photo-1.jpg"), 24, 24, 1),
                photo(folder, QStringLiteral("photo-2.jpg"), 24, 24, 2)});
    const QString output = FixtureTree::freshFolder(QStringLiteral("Out"));
    state.settings().saveOutputFolder(output);
    if (replacedByFile) {
        // Puts a plain file where the folder was. The path still exists, but nothing can be
        // created below it.
        QVERIFY(QDir(output).removeRecursively());
        FixtureTree::writeFile(QFileInfo(output).absolutePath(), QFileInfo(output).fileName());
    } else {
        QFile::setPermissions(output, QFile::ReadOwner | QFile::ExeOwner);
        // Some users, such as root, may write regardless of permissions, which would make the case
        // meaningless. The permissions are put back before skipping so the folder can be removed
        // later.
        if (OutputIO::canWrite(output)) {
            QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("this user may write into read-only folders");
        }
    }
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList({"failed", "failed"}));
    for (const MediaItem &item : state.queue().items()) {
        QVERIFY(!item.status.message().isEmpty());
        // The row's message and the item's error have to say the same thing, whichever of them is
        // shown.
        QCOMPARE(item.errorMessage.value_or(Phrase()).english(), item.status.message());
    }
    // Nothing was saved, so there is no summary to give, and the viewer is not called either.
    QVERIFY(!state.notices().notice());
    QVERIFY(!state.rules().showsFinishedMark());
    QVERIFY(session.viewer->shown.isEmpty());
    // A run in which each item failed does not add to the count that leads to the review request.
    QCOMPARE(state.run().reviews().decision().successfulRuns, 0);
    // The outputs are not quietly written beside the originals when the chosen folder cannot be
    // used.
    QCOMPARE(filesIn(folder), QStringList({"photo-1.jpg", "photo-2.jpg"}));
    QCOMPARE(temporaryLeftovers(), QStringList());
    // Makes the folder writable again so it can be cleaned up. In the other case a plain file is
    // in its place and its permissions were never changed.
    if (!replacedByFile) {
        QFile::setPermissions(output, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}
