/*
 * Checks the rules that decide which task is open, what the list heading says, when the convert
 * button can be pressed and what survives a change to the list. Each test builds a fresh AppState,
 * adds fixture files to give the session its kind, opens a task, and then sets item statuses and
 * the last finished task by hand in place of a real run. The answers are read from the rules,
 * options, settings and notices that the state holds together. Order matters in these set-ups: a
 * task opens only when the listed files allow it, and a subtitle needs its task open first.
 */
#include "AppStateTaskRulesTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SecurityScope.h"
#include "SessionFixture.h"
#include "SettingsStore.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QSignalSpy>
#include <QTest>

using SessionFixture::addFiles;
using SessionFixture::namesOf;

namespace {

// The tests here script no panel answer, but the state still takes a presenter, so each gets a new
// one of its own.
std::shared_ptr<FakePanelPresenter> noPanel()
{
    return std::make_shared<FakePanelPresenter>();
}

// The tables write tasks, formats and kinds as raw names, and an empty name stands for none. These
// three helpers hand back an optional, so a caller that dereferences the result needs a valid name
// in its row.
std::optional<WorkTask> taskNamed(const QString &name)
{
    return WorkTask::fromRawValue(name);
}

std::optional<OutputFormat> formatNamed(const QString &name)
{
    return OutputFormat::fromRawValue(name);
}

std::optional<MediaKind> kindNamed(const QString &name)
{
    return MediaKind::fromRawValue(name);
}

} // namespace

// Options such as the formats and the crop ratio are kept in the settings store, so values saved
// by one test would otherwise be the starting point of the next.
void AppStateTaskRulesTest::init()
{
    SessionFixture::forgetPreferences();
}

void AppStateTaskRulesTest::listHeader_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("destination");

    const QString none;
    // One entry holds the titles for all three kinds, while the destination is shared by them. A
    // null destination means that the heading has no second part.
    const struct
    {
        const char *task;
        const char *photo;
        const char *video;
        const char *pdf;
        const char *destination;
    } rows[] = {
        {"convert", "Convert photos", "Convert videos", "Convert PDFs", nullptr},
        {"imagesToPDF", "Photos", "Videos", "PDFs", "pdf"},
        {"combinePDFs", "PDFs", "PDFs", "PDFs", "one file"},
        {"reduceSize", "Reduce photo size", "Reduce video size", "PDFs", nullptr},
        {"crop", "Crop photos", "Crop photos", "Crop photos", nullptr},
        {"rename", "Rename photos", "Rename videos", "PDFs", nullptr},
        {"extractMusic", "Extract music", "Extract music", "Extract music", nullptr},
        {"removeDuplicates", "Find duplicated photos", "Find duplicated videos", "Find duplicated PDFs",
         nullptr},
        {"addSubtitle", "Photos", "Videos", "PDFs", nullptr},
        {"", "Photos", "Videos", "PDFs", nullptr},
    };
    // Each of the ten entries becomes three data rows, one per kind, which gives thirty headings
    // to check. Some pairs, such as crop with a PDF, are not meant to be opened by a user but
    // still need a defined title.
    for (const auto &row : rows) {
        const QString destination = row.destination ? QString::fromUtf8(row.destination) : none;
        const QString task = QString::fromUtf8(row.task);
        // The empty task name would leave a gap in the row name, so the label replaces it there
        // while the data keeps the empty string.
        const QString label = task.isEmpty() ? QStringLiteral("no task") : task;
        QTest::addRow("%s photo", qPrintable(label)) << "photo" << task << row.photo << destination;
        QTest::addRow("%s video", qPrintable(label)) << "video" << task << row.video << destination;
        QTest::addRow("%s pdf", qPrintable(label)) << "pdf" << task << row.pdf << destination;
    }
}

void AppStateTaskRulesTest::listHeader()
{
    QFETCH(QString, kind);
    QFETCH(QString, task);
    QFETCH(QString, title);
    QFETCH(QString, destination);

    // The heading is built straight from kind and task without a session, which is how pairs that
    // openTask would refuse can be covered too.
    const ListHeader header = ListHeader::make(*kindNamed(kind), taskNamed(task));
    QCOMPARE(header.title.english(), title);
    QCOMPARE(header.destination.value_or(Phrase()).english(), destination);
    // The comparison above treats a missing destination and an empty phrase alike. This one tells
    // them apart, so an empty phrase cannot pass for no destination.
    QCOMPARE(header.destination.has_value(), !destination.isEmpty());
}

// Without files there is no kind and so no heading. Once a video is listed and a task is open, the
// heading comes from both.
void AppStateTaskRulesTest::noHeadingWithoutKind()
{
    AppState state(noPanel());
    QVERIFY(!state.rules().listHeader());
    addFiles(state, namesOf(MediaKind::video, 1));
    state.openTask(WorkTask::reduceSize);
    QCOMPARE(state.rules().listHeader()->title.english(), QStringLiteral("Reduce video size"));
}

// The kind decides which tasks are offered, so an empty list offers none, and openTask then leaves
// the session without a task.
void AppStateTaskRulesTest::emptyListOffersNoTask()
{
    AppState state(noPanel());
    QVERIFY(state.rules().taskChoices().isEmpty());
    state.openTask(WorkTask::convert);
    QVERIFY(!state.rules().activeTask());
    QVERIFY(!state.rules().resolvedTask());
}

// Crop is not among the choices for videos. The request is dropped silently, in contrast to
// combining too few files, which is an offered task and gets an explanation.
void AppStateTaskRulesTest::openingATaskTheKindDoesNotOffer()
{
    AppState state(noPanel());
    addFiles(state, namesOf(MediaKind::video, 2));
    QCOMPARE(state.rules().taskChoices(), WorkTask::choices(MediaKind::video));
    state.openTask(WorkTask::crop);
    QVERIFY(!state.rules().activeTask());
    QVERIFY(!state.notices().notice());
}

void AppStateTaskRulesTest::combiningNeedsTwoFiles()
{
    AppState state(noPanel());
    addFiles(state, namesOf(MediaKind::pdf, 1));
    state.openTask(WorkTask::combinePDFs);
    QVERIFY(!state.rules().activeTask());
    // The same text has to reach both the lasting notice and the toast, with the toast marked as
    // an error.
    QCOMPARE(state.notices().notice(), QStringLiteral("You need at least two files to combine."));
    QVERIFY(state.notices().toast());
    QCOMPARE(state.notices().toast()->text, QStringLiteral("You need at least two files to combine."));
    QVERIFY(state.notices().toast()->isError);

    // With a second PDF the same call succeeds, and opening the task also takes down the notice
    // from the refused attempt.
    addFiles(state, {QStringLiteral("second.pdf")});
    state.openTask(WorkTask::combinePDFs);
    QCOMPARE(state.rules().activeTask(), WorkTask::combinePDFs);
    QVERIFY(!state.notices().notice());
    QVERIFY(state.rules().canPressConvert());

    // Removing one of the two leaves the task open but nothing to combine.
    state.removeItem(state.queue().items().first().id);
    QCOMPARE(state.rules().resolvedTask(), WorkTask::combinePDFs);
    QVERIFY(!state.rules().canPressConvert());
}

// The stored crop is off while the last ratio is remembered separately. Opening the task must
// bring that ratio back, both as the option and as the crop the output will use.
void AppStateTaskRulesTest::openingCropRestoresLastRatio()
{
    AppState state(noPanel());
    state.settings().setLastCropRatio(PhotoCrop::ratio900);
    state.settings().setPhotoCrop(PhotoCrop::off);
    addFiles(state, namesOf(MediaKind::photo, 1));
    state.openTask(WorkTask::crop);
    QCOMPARE(state.options().photoCrop(), PhotoCrop::ratio900);
    QCOMPARE(state.rules().outputCrop(), PhotoCrop::ratio900);
}

// Each row describes a whole session. An empty lastFinished, format or baseName means not set, and
// subtitleRow is the position of the video that gets a subtitle, with -1 for none. The finished
// mark and the button are expected separately, because a missing mark does not by itself make the
// button usable.
void AppStateTaskRulesTest::canPressConvert_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("lastFinished");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<int>("subtitleRow");
    QTest::addColumn<bool>("finishedMark");
    QTest::addColumn<bool>("expected");

    const QStringList one{"queued"};
    const QStringList two{"queued", "queued"};
    const QStringList done{"succeeded", "succeeded"};
    QTest::addRow("no task") << "photo" << one << ""
                             << ""
                             << "png"
                             << "" << -1 << false << false;
    QTest::addRow("convert without a format") << "photo" << one << "convert"
                                              << ""
                                              << ""
                                              << "" << -1 << false << false;
    QTest::addRow("convert to PNG") << "photo" << one << "convert"
                                    << ""
                                    << "png"
                                    << "" << -1 << false << true;
    // Both files succeeded and the last finished task is the open one, so the mark shows and the
    // button is off. In the next row only the last finished task differs: the mark goes and the
    // same files can be converted again.
    QTest::addRow("after a clean convert run") << "photo" << done << "convert"
                                               << "convert"
                                               << "png"
                                               << "" << -1 << true << false;
    QTest::addRow("finished files, another task finished last") << "photo" << done << "convert"
                                                                << "reduceSize"
                                                                << "png"
                                                                << "" << -1 << false << true;
    // One failed file is enough to keep the button usable beside two that succeeded, and the
    // finished mark stays away.
    QTest::addRow("two succeeded and one failed")
        << "photo" << QStringList{"succeeded", "succeeded", "failed"} << "convert"
        << ""
        << "png"
        << "" << -1 << false << true;
    QTest::addRow("failed files only are neutral, yet waiting")
        << "photo" << QStringList{"failed"} << "convert"
        << ""
        << "png"
        << "" << -1 << false << true;
    // Only the item's status says converting here, as the run flag is left off. The button is
    // therefore off because no file is waiting, not because a run is going on.
    QTest::addRow("the only file is being converted") << "photo" << QStringList{"converting"} << "convert"
                                                      << ""
                                                      << "png"
                                                      << "" << -1 << false << false;
    QTest::addRow("skipped counts as finished") << "video" << QStringList{"skipped"} << "extractMusic"
                                                << ""
                                                << ""
                                                << "" << -1 << false << true;
    QTest::addRow("rename without a base") << "photo" << one << "rename"
                                           << ""
                                           << ""
                                           << "" << -1 << false << false;
    // A base name made up of spaces and dots counts as no name at all, so the button stays off
    // just as it does for an empty one.
    QTest::addRow("rename with spaces and dots only") << "photo" << one << "rename"
                                                      << ""
                                                      << ""
                                                      << " .. " << -1 << false << false;
    QTest::addRow("rename with a base") << "photo" << one << "rename"
                                        << ""
                                        << ""
                                        << "Trip" << -1 << false << true;
    QTest::addRow("subtitle on no video") << "video" << two << "addSubtitle"
                                          << ""
                                          << ""
                                          << "" << -1 << false << false;
    QTest::addRow("subtitle on a waiting video") << "video" << two << "addSubtitle"
                                                 << ""
                                                 << ""
                                                 << "" << 1 << false << true;
    // The waiting video in row 1 has no subtitle, and the one on the finished video in row 0 does
    // not count while another video waits. In the row that follows nothing waits, so the finished
    // videos are considered again and the subtitle on row 0 is enough.
    QTest::addRow("subtitle only on a finished video while another waits")
        << "video" << QStringList{"succeeded", "queued"} << "addSubtitle"
        << ""
        << ""
        << "" << 0 << false << false;
    QTest::addRow("subtitle on a finished video when none waits") << "video" << done << "addSubtitle"
                                                                  << ""
                                                                  << ""
                                                                  << "" << 0 << false << true;
    QTest::addRow("reduce size") << "photo" << one << "reduceSize"
                                 << ""
                                 << ""
                                 << "" << -1 << false << true;
    QTest::addRow("crop") << "photo" << one << "crop"
                          << ""
                          << ""
                          << "" << -1 << false << true;
    QTest::addRow("video convert to MKV") << "video" << one << "convert"
                                          << ""
                                          << "mkv"
                                          << "" << -1 << false << true;
    // Two waiting photos are not enough for this task: before a check has run there is nothing to
    // act on, so the button is off without a finished mark.
    QTest::addRow("duplicates before any check") << "photo" << two << "removeDuplicates"
                                                 << ""
                                                 << ""
                                                 << "" << -1 << false << false;
    // The files are still queued, yet the mark shows. For this task the mark rests on the last
    // finished task and does not need succeeded items.
    QTest::addRow("duplicates after their removal") << "photo" << two << "removeDuplicates"
                                                    << "removeDuplicates"
                                                    << ""
                                                    << "" << -1 << true << false;
}

void AppStateTaskRulesTest::canPressConvert()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, statuses);
    QFETCH(QString, task);
    QFETCH(QString, lastFinished);
    QFETCH(QString, format);
    QFETCH(QString, baseName);
    QFETCH(int, subtitleRow);
    QFETCH(bool, finishedMark);
    QFETCH(bool, expected);

    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(*kindNamed(kind), int(statuses.size())));
    // The format is chosen after the files are added, because the session's kind decides which
    // stored format it goes into.
    if (const std::optional<OutputFormat> chosen = formatNamed(format)) {
        state.options().setSelectedFormat(*chosen);
    }
    if (const std::optional<WorkTask> opened = taskNamed(task)) {
        state.openTask(*opened);
        // Confirms that the task really opened. Without this, a row that expects false could pass
        // merely because the session had no task.
        QCOMPARE(state.rules().activeTask(), opened);
    }
    state.options().setRenameBaseName(baseName);
    if (subtitleRow >= 0) {
        const QString subtitle = FixtureTree::writeFile(FixtureTree::freshFolder(), QStringLiteral("a.srt"));
        // Attaching works only with the subtitle task open, so it follows openTask. The check
        // after it makes sure the row tests the button rule and not a refused attach.
        state.queue().attachSubtitle(subtitle, ids.at(subtitleRow));
        QCOMPARE(state.queue().items().at(subtitleRow).subtitleURL, subtitle);
    }
    for (qsizetype row = 0; row < ids.size(); ++row) {
        state.queue().setItemStatus(ids.at(row), SessionFixture::statusNamed(statuses.at(row)));
    }
    // Ingesting a new file clears this value, so it is set once the list is complete.
    state.run().setLastFinishedTask(taskNamed(lastFinished));

    QCOMPARE(state.rules().showsFinishedMark(), finishedMark);
    QCOMPARE(state.rules().canPressConvert(), expected);
}

// All three stored formats are filled with different values where possible, so a row shows which
// one the session's kind reads.
void AppStateTaskRulesTest::selectedFormatRead_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("photoFormat");
    QTest::addColumn<QString>("videoFormat");
    QTest::addColumn<QString>("pdfFormat");
    QTest::addColumn<QString>("expected");

    QTest::addRow("photo session") << "photo"
                                   << "webp"
                                   << "mov"
                                   << "gif"
                                   << "webp";
    QTest::addRow("video session") << "video"
                                   << "webp"
                                   << "mov"
                                   << "gif"
                                   << "mov";
    QTest::addRow("PDF session") << "pdf"
                                 << "webp"
                                 << "mov"
                                 << "gif"
                                 << "gif";
    // A PDF session without a format of its own borrows the photo format, here png. If the
    // borrowed value is pdf, the next row expects jpeg in its place. The video format is not
    // borrowed, so with only mp4 stored the result is empty.
    QTest::addRow("PDF session falls back to the photo format") << "pdf"
                                                                << "png"
                                                                << ""
                                                                << ""
                                                                << "png";
    QTest::addRow("PDF session, photo format PDF gives JPEG") << "pdf"
                                                              << "pdf"
                                                              << ""
                                                              << ""
                                                              << "jpeg";
    QTest::addRow("PDF session, nothing chosen") << "pdf"
                                                 << ""
                                                 << "mp4"
                                                 << ""
                                                 << "";
    // Borrowing goes one way only: a photo session does not take the stored PDF format, even with
    // png in it.
    QTest::addRow("photo session, nothing chosen") << "photo"
                                                   << ""
                                                   << "mp4"
                                                   << "png"
                                                   << "";
    QTest::addRow("no kind") << ""
                             << "png"
                             << "mp4"
                             << "gif"
                             << "";
}

void AppStateTaskRulesTest::selectedFormatRead()
{
    QFETCH(QString, kind);
    QFETCH(QString, photoFormat);
    QFETCH(QString, videoFormat);
    QFETCH(QString, pdfFormat);
    QFETCH(QString, expected);

    AppState state(noPanel());
    // The settings are written directly, not through the options, since the options would choose
    // the slot themselves and hide what is being tested.
    state.settings().setLastPhotoFormat(formatNamed(photoFormat));
    state.settings().setLastVideoFormat(formatNamed(videoFormat));
    state.settings().setLastPDFFormat(formatNamed(pdfFormat));
    if (const std::optional<MediaKind> sessionKind = kindNamed(kind)) {
        addFiles(state, namesOf(*sessionKind, 1));
    }
    QCOMPARE(state.options().selectedFormat(), formatNamed(expected));
    // Read as a Qt property the format is a string, and nothing chosen becomes an empty string.
    QCOMPARE(state.options().property("selectedFormat").toString(), expected);
}

// A write must land in exactly one stored format. With files listed the kind picks it, so gif in a
// PDF session goes to the PDF format. Without a kind the format itself decides: mp4 goes to the
// video format, while pdf goes to the photo format and not to the PDF one.
void AppStateTaskRulesTest::selectedFormatWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("photoFormat");
    QTest::addColumn<QString>("videoFormat");
    QTest::addColumn<QString>("pdfFormat");

    QTest::addRow("photo session") << "photo"
                                   << "png"
                                   << "png"
                                   << ""
                                   << "";
    QTest::addRow("video session") << "video"
                                   << "mkv"
                                   << ""
                                   << "mkv"
                                   << "";
    QTest::addRow("PDF session") << "pdf"
                                 << "gif"
                                 << ""
                                 << ""
                                 << "gif";
    QTest::addRow("no kind, photo format") << ""
                                           << "heic"
                                           << "heic"
                                           << ""
                                           << "";
    QTest::addRow("no kind, PDF is still a photo format") << ""
                                                          << "pdf"
                                                          << "pdf"
                                                          << ""
                                                          << "";
    QTest::addRow("no kind, video format") << ""
                                           << "mp4"
                                           << ""
                                           << "mp4"
                                           << "";
}

void AppStateTaskRulesTest::selectedFormatWrite()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, photoFormat);
    QFETCH(QString, videoFormat);
    QFETCH(QString, pdfFormat);

    AppState state(noPanel());
    if (const std::optional<MediaKind> sessionKind = kindNamed(kind)) {
        addFiles(state, namesOf(*sessionKind, 1));
    }
    // Dereferenced without a check, so each row must name a known format here, although the
    // expected columns may be empty.
    state.options().setSelectedFormat(*formatNamed(format));
    QCOMPARE(state.settings().lastPhotoFormat(), formatNamed(photoFormat));
    QCOMPARE(state.settings().lastVideoFormat(), formatNamed(videoFormat));
    QCOMPARE(state.settings().lastPDFFormat(), formatNamed(pdfFormat));
}

// With convert open, both the PDF format and the combine switch are needed. The test turns them on
// one after the other, then changes only the format to show that the switch alone is not enough.
void AppStateTaskRulesTest::combinesPhotosIntoOnePDF()
{
    AppState state(noPanel());
    addFiles(state, namesOf(MediaKind::photo, 2));
    state.openTask(WorkTask::convert);
    state.options().setSelectedFormat(OutputFormat::pdf);
    QVERIFY(!state.rules().combinesPhotosIntoOnePDF());
    state.options().setCombineIntoOneFile(true);
    QVERIFY(state.rules().combinesPhotosIntoOnePDF());
    state.options().setSelectedFormat(OutputFormat::png);
    QVERIFY(!state.rules().combinesPhotosIntoOnePDF());
}

void AppStateTaskRulesTest::finishedMarkAfterConvert()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::photo, 2));
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    for (const QUuid &id : ids) {
        state.queue().setItemStatus(id, ItemStatus::succeeded());
    }
    state.run().setLastFinishedTask(WorkTask::convert);
    QVERIFY(state.rules().showsFinishedMark());

    // Another output type does not make the finished run worth repeating.
    state.options().setSelectedFormat(OutputFormat::webp);
    QVERIFY(state.rules().showsFinishedMark());
    QVERIFY(!state.rules().canPressConvert());

    // A run in progress hides the mark even though the items and the last finished task still
    // describe a finished one.
    state.run().setConverting(true);
    QVERIFY(!state.rules().showsFinishedMark());
}

// Each row starts from a finished reduce run with one target and changes it. An empty unit means
// that the unit is left as it is. The mark must go when the wanted size differs and stay when it
// is the same.
void AppStateTaskRulesTest::newTargetBringsReduceBack_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("finishedMark");

    QTest::addRow("a new number") << "2"
                                  << "3"
                                  << "" << false;
    // Targets are compared by size and not by their text: 2 and 2.0 megabytes are equal, so the
    // mark stays. In the row with GB the number is unchanged but the size is not, so the mark
    // goes.
    QTest::addRow("the same size written differently") << "2"
                                                       << "2.0"
                                                       << "" << true;
    QTest::addRow("the target removed") << "2"
                                        << ""
                                        << "" << false;
    QTest::addRow("a target where there was none") << ""
                                                   << "5"
                                                   << "" << false;
    QTest::addRow("another unit") << "2"
                                  << "2"
                                  << "GB" << false;
    QTest::addRow("the same unit") << "2"
                                   << "2"
                                   << "MB" << true;
}

void AppStateTaskRulesTest::newTargetBringsReduceBack()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, unit);
    QFETCH(bool, finishedMark);

    AppState state(noPanel());
    // The file is 5,000,000 bytes, which makes megabytes the unit when the task opens. The rows
    // that name MB or GB depend on that starting point.
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::photo, 1), 5'000'000);
    state.openTask(WorkTask::reduceSize);
    QCOMPARE(state.options().targetSizeUnit(), SizeUnit::megabytes);
    state.options().setTargetSizeText(before);
    state.queue().setItemStatus(ids.first(), ItemStatus::succeeded());
    state.run().setLastFinishedTask(WorkTask::reduceSize);
    // The mark has to be up before the target changes, otherwise a row expecting false would prove
    // nothing.
    QVERIFY(state.rules().showsFinishedMark());

    state.options().setTargetSizeText(after);
    if (!unit.isEmpty()) {
        state.options().setTargetSizeUnit(*SizeUnit::fromRawValue(unit));
    }
    QCOMPARE(state.rules().showsFinishedMark(), finishedMark);
}

// The decimal comma becomes a point, and the space and letters are dropped, so 1,5 MB turns into
// 1.5. The cleaned text is also what gets stored, not the text as typed.
void AppStateTaskRulesTest::targetSizeTextIsSanitised()
{
    AppState state(noPanel());
    state.options().setTargetSizeText(QStringLiteral("1,5 MB"));
    QCOMPARE(state.options().targetSizeText(), QStringLiteral("1.5"));
    QCOMPARE(state.settings().targetSizeText(), QStringLiteral("1.5"));
}

// The warning is recognised by its wording, which exists in two forms, one of them used when
// converting with Target Size on. Only a usable target or switching the size off takes it down.
void AppStateTaskRulesTest::targetSizeWarningClears()
{
    const QString warning = QStringLiteral("Set a number for the target size.");
    AppState state(noPanel());
    state.notices().setNotice(Phrase::verbatim(warning));
    QVERIFY(state.rules().showsTargetSizeWarning());
    // Neither abc nor 0 gives a size to aim for, so the warning has to stay. The text 0,5 is read
    // as 0.5, which is above zero, and clears it.
    state.options().setTargetSizeText(QStringLiteral("abc"));
    QCOMPARE(state.notices().notice(), warning);
    state.options().setTargetSizeText(QStringLiteral("0"));
    QCOMPARE(state.notices().notice(), warning);
    state.options().setTargetSizeText(QStringLiteral("0,5"));
    QVERIFY(!state.notices().notice());

    state.options().setSizeEnabled(true);
    state.notices().setNotice(
        Phrase::verbatim(QStringLiteral("Set a number for the target size, or turn Target Size off.")));
    QVERIFY(state.rules().showsTargetSizeWarning());
    state.options().setSizeEnabled(false);
    QVERIFY(!state.notices().notice());

    // Turning the size off leaves other notices alone.
    state.options().setSizeEnabled(true);
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Enter a base name.")));
    state.options().setSizeEnabled(false);
    QCOMPARE(state.notices().notice(), QStringLiteral("Enter a base name."));
}

// The unit follows the largest file as it would be displayed. 999,999,999 bytes is below a
// gigabyte but rounds to 1 GB, so the unit is GB, while 900,000,000 bytes stays with MB. Very
// small files still get MB and not KB.
void AppStateTaskRulesTest::reduceUnitFollowsLargestFile_data()
{
    QTest::addColumn<qint64>("largest");
    QTest::addColumn<QString>("unit");

    QTest::addRow("a few kilobytes") << qint64(3'000) << "MB";
    QTest::addRow("900 megabytes") << qint64(900'000'000) << "MB";
    QTest::addRow("just below a gigabyte, shown as 1 GB") << qint64(999'999'999) << "GB";
    QTest::addRow("1.5 gigabytes") << qint64(1'500'000'000) << "GB";
}

void AppStateTaskRulesTest::reduceUnitFollowsLargestFile()
{
    QFETCH(qint64, largest);
    QFETCH(QString, unit);

    AppState state(noPanel());
    // Kilobytes is none of the expected results, so the later checks can tell a derived unit from
    // one that was left alone.
    state.options().setTargetSizeUnit(SizeUnit::kilobytes);
    addFiles(state, {QStringLiteral("small.jpg")}, 10);
    addFiles(state, {QStringLiteral("large.jpg")}, largest);
    // Opening another task leaves the unit alone.
    state.openTask(WorkTask::convert);
    QCOMPARE(state.options().targetSizeUnit(), SizeUnit::kilobytes);
    state.openTask(WorkTask::reduceSize);
    QCOMPARE(state.options().targetSizeUnit().rawValue(), unit);

    // Removing the large file re-derives the unit from what is left.
    state.removeItem(state.queue().items().first().id);
    QCOMPARE(state.options().targetSizeUnit(), SizeUnit::megabytes);
}

// The finished task is forgotten only when the list really grows. Real files go through ingest
// here, so that the same path can be offered twice and be recognised as already listed.
void AppStateTaskRulesTest::addingFilesForgetsFinishedTask()
{
    AppState state(noPanel());
    const QString folder = FixtureTree::freshFolder();
    const QString first = FixtureTree::writeFile(folder, QStringLiteral("a.jpg"));
    QCoro::waitFor(state.ingest({first}));
    state.openTask(WorkTask::crop);
    state.run().setLastFinishedTask(WorkTask::crop);

    // The same file again adds nothing, so the finished mark stays.
    QCoro::waitFor(state.ingest({first}));
    QCOMPARE(state.run().lastFinishedTask(), WorkTask::crop);

    QCoro::waitFor(state.ingest({FixtureTree::writeFile(folder, QStringLiteral("b.jpg"))}));
    QVERIFY(!state.run().lastFinishedTask());
}

// During a run the file being converted cannot be removed, but one that is still waiting can. The
// list therefore goes from three items to three, then to two, and an unknown id leaves it at two.
// The open task is not affected.
void AppStateTaskRulesTest::removeItemDuringRun()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::photo, 3));
    state.openTask(WorkTask::convert);
    state.run().setConverting(true);
    state.queue().setItemStatus(ids.at(0), ItemStatus::converting(0.4));

    state.removeItem(ids.at(0));
    QCOMPARE(state.queue().items().size(), 3);

    // The hover mark points at the item about to go. Removing the item must clear it too, or the
    // window would refer to an id that is no longer listed.
    state.windowState().setSubtitleHoverItemID(ids.at(2));
    state.removeItem(ids.at(2));
    QCOMPARE(state.queue().items().size(), 2);
    QVERIFY(!state.windowState().subtitleHoverItemID());
    QCOMPARE(state.rules().activeTask(), WorkTask::convert);

    state.removeItem(QUuid::createUuid());
    QCOMPARE(state.queue().items().size(), 2);
}

// Taking out the last file has to end the session as clearing does: kind, task, notice and
// progress are all reset, and access to the file is released.
void AppStateTaskRulesTest::removingLastItemClearsSession()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::photo, 1));
    state.openTask(WorkTask::rename);
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Enter a base name.")));
    state.run().setOverallProgress(1.0);
    // Copied before the removal, since the item that holds the path is gone by the time the access
    // count is checked again.
    const QString path = state.queue().items().first().url;
    QCOMPARE(SecurityScope::activeCount(path), 1);

    state.removeItem(ids.first());
    QVERIFY(state.queue().items().isEmpty());
    QVERIFY(!state.queue().sessionKind());
    QVERIFY(!state.rules().activeTask());
    QVERIFY(!state.notices().notice());
    QCOMPARE(state.run().overallProgress(), 0.0);
    QVERIFY(state.queue().accessingURLs().isEmpty());
    QCOMPARE(SecurityScope::activeCount(path), 0);
}

// The session is first given something to lose in each part, namely a task, a finished task, a
// hovered item, progress and a notice, so that the checks after the clear mean something.
void AppStateTaskRulesTest::clearQueue()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::video, 2));
    state.openTask(WorkTask::extractMusic);
    state.run().setLastFinishedTask(WorkTask::extractMusic);
    state.windowState().setSubtitleHoverItemID(ids.first());
    state.run().setOverallProgress(0.5);
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Done.")));

    // The list may announce the change only once for the whole clear, although two items go. The
    // spy is created after the files are added so that their signals are not counted.
    QSignalSpy itemsChanged(&state.queue(), &ItemQueue::itemsChanged);
    state.clearQueue();
    QCOMPARE(itemsChanged.count(), 1);
    QVERIFY(state.queue().items().isEmpty());
    QVERIFY(!state.queue().sessionKind());
    QVERIFY(!state.rules().activeTask());
    QVERIFY(!state.run().lastFinishedTask());
    QVERIFY(!state.windowState().subtitleHoverItemID());
    QVERIFY(!state.notices().notice());
    QCOMPARE(state.run().overallProgress(), 0.0);
    QVERIFY(state.queue().accessingURLs().isEmpty());
    QVERIFY(state.rules().taskChoices().isEmpty());

    // A cleared session takes any kind again.
    addFiles(state, namesOf(MediaKind::pdf, 1));
    QCOMPARE(state.queue().sessionKind(), MediaKind::pdf);
}

// Clearing, leaving the menu and opening another task are all refused while converting. Crop is a
// task that photos do offer, so only the run can be what keeps convert open.
void AppStateTaskRulesTest::clearQueueDuringRunDoesNothing()
{
    AppState state(noPanel());
    addFiles(state, namesOf(MediaKind::photo, 2));
    state.openTask(WorkTask::convert);
    state.run().setConverting(true);
    state.clearQueue();
    state.leaveTaskMenu();
    state.openTask(WorkTask::crop);
    QCOMPARE(state.queue().items().size(), 2);
    QCOMPARE(state.rules().activeTask(), WorkTask::convert);
}

// Leaving drops the open task and the hovered item that belongs to it, but the files stay listed,
// so another task can be opened on them.
void AppStateTaskRulesTest::leaveTaskMenu()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, namesOf(MediaKind::video, 1));
    state.openTask(WorkTask::addSubtitle);
    state.windowState().setSubtitleHoverItemID(ids.first());
    state.leaveTaskMenu();
    QVERIFY(!state.rules().activeTask());
    QVERIFY(!state.windowState().subtitleHoverItemID());
    QCOMPARE(state.queue().items().size(), 1);
}

// Numbers follow the list order from 1 and each file keeps its extension, so a.jpg becomes
// Trip_1.jpg and b.png becomes Trip_2.png. There is no preview before the rename task is open, nor
// with a base name of spaces only.
void AppStateTaskRulesTest::renamePreviewNames()
{
    AppState state(noPanel());
    const QList<QUuid> ids = addFiles(state, {QStringLiteral("a.jpg"), QStringLiteral("b.png")});
    state.options().setRenameBaseName(QStringLiteral("Trip"));
    QVERIFY(state.rules().renamePreviewNames().isEmpty());
    state.openTask(WorkTask::rename);
    const QHash<QUuid, QString> names = state.rules().renamePreviewNames();
    QCOMPARE(names.value(ids.at(0)), QStringLiteral("Trip_1.jpg"));
    QCOMPARE(names.value(ids.at(1)), QStringLiteral("Trip_2.png"));
    state.options().setRenameBaseName(QStringLiteral("   "));
    QVERIFY(state.rules().renamePreviewNames().isEmpty());
}

void AppStateTaskRulesTest::likelySizes()
{
    AppState state(noPanel());
    addFiles(state, {QStringLiteral("big.jpg")}, 2'500'000);
    addFiles(state, {QStringLiteral("small.jpg")}, 400'000);
    addFiles(state, {QStringLiteral("empty.jpg")}, 0);
    // The files were added as big, small, empty but are listed as big, empty, small, so the ids
    // are picked by those positions. The check on the first item's name guards against a different
    // order.
    const QUuid big = state.queue().items().at(0).id;
    const QUuid empty = state.queue().items().at(1).id;
    const QUuid small = state.queue().items().at(2).id;
    QCOMPARE(state.queue().items().at(0).displayPath, QStringLiteral("big.jpg"));

    state.options().setTargetSizeText(QStringLiteral("1.50"));
    state.openTask(WorkTask::convert);
    // Converting has a size goal only while Target Size is on.
    QVERIFY(state.rules().likelySizes().isEmpty());
    state.options().setSizeEnabled(true);
    QHash<QUuid, FileSizeOutlook> sizes = state.rules().likelySizes();
    QCOMPARE(sizes.size(), 2);
    // The target 1.50 in megabytes is 1,500,000 bytes and is shown as 1.5 MB. The 2,500,000-byte
    // file is expected to shrink to it, while the 400,000-byte file is already below the goal and
    // keeps its size. The empty file gets no entry at all.
    QCOMPARE(sizes.value(big), (FileSizeOutlook{1'500'000, QStringLiteral("1.5 MB")}));
    QCOMPARE(sizes.value(small), (FileSizeOutlook{400'000, QStringLiteral("400 KB")}));
    QVERIFY(!sizes.contains(empty));

    // Reducing size always has its goal.
    state.options().setSizeEnabled(false);
    state.openTask(WorkTask::reduceSize);
    QCOMPARE(state.rules().likelySizes().size(), 2);

    // Crop has no size goal, so the estimates go away even though the target text is still set.
    state.openTask(WorkTask::crop);
    QVERIFY(state.rules().likelySizes().isEmpty());
}

// Setting a value that is already there must not send a signal. The spies are attached after the
// state is built, so they count only what the calls below cause.
void AppStateTaskRulesTest::changesAreAnnouncedOnce()
{
    AppState state(noPanel());
    QSignalSpy baseName(&state.options(), &TaskOptions::renameBaseNameChanged);
    QSignalSpy combine(&state.options(), &TaskOptions::combineIntoOneFileChanged);
    QSignalSpy page(&state.windowState(), &WindowState::settingsPageChanged);
    QSignalSpy label(&state.run(), &ConversionRun::engineLabelChanged);
    QSignalSpy hover(&state.windowState(), &WindowState::subtitleHoverItemIDChanged);
    QSignalSpy rules(&state.rules(), &TaskRules::taskRulesChanged);

    QCOMPARE(state.run().engineLabel(), QStringLiteral("Engine"));
    QCOMPARE(state.windowState().settingsPage(), SettingsPage::general);
    state.options().setRenameBaseName(QStringLiteral("Trip"));
    state.options().setRenameBaseName(QStringLiteral("Trip"));
    // Combining is already off and the label further down is already Engine, so neither of these
    // two calls may be announced.
    state.options().setCombineIntoOneFile(false);
    state.windowState().setSettingsPage(SettingsPage::connection);
    state.windowState().setSettingsPage(SettingsPage::connection);
    state.run().setEngineLabel(QStringLiteral("Engine"));
    const QUuid id = QUuid::createUuid();
    state.windowState().setSubtitleHoverItemID(id);
    state.windowState().setSubtitleHoverItemID(id);

    QCOMPARE(baseName.count(), 1);
    QCOMPARE(combine.count(), 0);
    QCOMPARE(page.count(), 1);
    QCOMPARE(state.windowState().property("settingsPage").toString(), QStringLiteral("connection"));
    QCOMPARE(label.count(), 0);
    QCOMPARE(hover.count(), 1);
    // Eight setter calls lead to a single change of the rules. A repeated signal here would make
    // whatever listens to the rules work again for nothing.
    QCOMPARE(rules.count(), 1);
}
