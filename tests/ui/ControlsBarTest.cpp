/*
 * Checks the ControlsBar and SelectField QML items against the session behind them. The usual path
 * is that a test adds generated file names to the harness, builds a bar, changes the session or
 * emits a control's signal, then reads properties of child items found by object name. The harness
 * is one shared instance, so init() resets it before each test function and data row, while the
 * QML items belong to the test that made them. Popups, focus and key or mouse events need a
 * window, so tests that use them show their item in one first.
 */
#include "ControlsBarTest.h"
#include "ConversionRun.h"
#include "TaskOptions.h"
#include "TaskRules.h"

#include "ControlsBarText.h"
#include "QmlHarness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// namesOf("photo", 2) gives photo-1.jpg and photo-2.jpg. The extension is what tells the kinds
// apart. A kind other than photo or video gets PDF names, so a misspelt kind in a data row yields
// documents, not an error.
QStringList namesOf(const QString &kind, int count)
{
    const QString pattern = kind == QLatin1String("photo")   ? QStringLiteral("photo-%1.jpg")
                            : kind == QLatin1String("video") ? QStringLiteral("video-%1.mp4")
                                                             : QStringLiteral("doc-%1.pdf");
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        names.append(pattern.arg(n));
    }
    return names;
}

// The caller owns the bar and it dies at the end of the test, while the session it follows lives
// on in the harness. Tests may therefore change the session before or after this call.
std::unique_ptr<QObject> makeBar()
{
    return QmlHarness::instance().create("ControlsBar { width: 1000 }");
}

// The labels of the visible task buttons, in order.
QStringList taskLabels(QObject *bar, bool *allEnabled = nullptr)
{
    QStringList labels;
    // Starts true and turns false at the first disabled button, so it also stays true when no
    // button is found. Compare the labels as well before relying on it.
    bool enabled = true;
    // Order and candidates come from the rules' taskChoices, not from the item tree. A listed task
    // without a button is skipped and shows up as a label missing from the result.
    for (const QString &task : QmlHarness::instance().session().rules().property("taskChoices").toStringList()) {
        QObject *button = findNamed(bar, QStringLiteral("task-") + task);
        if (button) {
            labels.append(button->property("text").toString());
            enabled = enabled && button->property("enabled").toBool();
        }
    }
    if (allEnabled) {
        *allEnabled = enabled;
    }
    return labels;
}

// Keeps the order of the menu. An option without a title adds an empty string instead of being
// dropped, so the list still has one entry for each option.
QStringList optionTitles(QObject *selectField)
{
    QStringList titles;
    for (const QVariant &option : selectField->property("options").toList()) {
        titles.append(option.toMap().value(QStringLiteral("title")).toString());
    }
    return titles;
}

// Reads the effective visibility: an item inside a hidden parent counts as hidden. Null counts as
// hidden too, so tests that expect a hidden item first make sure that the lookup found it.
bool shown(QObject *object)
{
    return object && object->property("visible").toBool();
}

} // namespace

void ControlsBarTest::cleanupTestCase()
{
    // Qt Test runs this once after the last test, when nothing here will ask for the shared
    // harness again.
    QmlHarness::release();
}

void ControlsBarTest::init()
{
    // Runs before each test function and each data row, so that files, options or an open task
    // left by one row don't decide the result of the next.
    QmlHarness::instance().reset();
}

// Whole lists are compared, so adding, renaming or reordering a task for one kind means changing
// its row here.
void ControlsBarTest::taskButtonsFollowTheKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("labels");
    QTest::addRow("photos") << "photo"
                            << QStringList{"Convert", "Reduce file size", "Crop", "Rename",
                                           "Find duplicates", "Find similar photos"};
    QTest::addRow("videos") << "video" << QStringList{"Convert",          "Extract music", "Add subtitle",
                                                      "Reduce file size", "Rename",        "Find duplicates"};
    QTest::addRow("PDFs") << "pdf" << QStringList{"Convert", "Combine PDFs", "Find duplicates"};
}

void ControlsBarTest::taskButtonsFollowTheKind()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, labels);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(kind, 2));
    auto bar = makeBar();
    QVERIFY(bar);
    // Starts at the opposite of the expected value, so the check below passes only if taskLabels()
    // wrote to it. The test of a running conversion starts at true for the same reason.
    bool enabled = false;
    QCOMPARE(taskLabels(bar.get(), &enabled), labels);
    QVERIFY(enabled);
    QVERIFY(findNamed(bar.get(), QStringLiteral("task-convert"))->property("prominent").toBool());
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::taskButtonsAreDisabledDuringARun()
{
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(QStringLiteral("photo"), 2));
    auto bar = makeBar();
    // The bar already exists when the run starts, so this tests that its bindings follow the
    // change, not just that it is built in the right state.
    harness.session().run().setConverting(true);
    bool enabled = true;
    // The six photo tasks stay listed during a run; they are disabled, not removed.
    QCOMPARE(taskLabels(bar.get(), &enabled).size(), 6);
    QVERIFY(!enabled);
    // A run started elsewhere shows its Stop button above the task choices.
    QObject *primary = findNamed(bar.get(), QStringLiteral("primaryButton"));
    QVERIFY(shown(primary));
    QCOMPARE(primary->property("text").toString(), QStringLiteral("Stop"));
    // Stop must stay usable while the task buttons are off, or the bar would offer no way to end
    // the run.
    QVERIFY(primary->property("enabled").toBool());
    QVERIFY_NO_QML_WARNINGS();
}

// PDF is a target for photos but not for files that are PDFs already. The order of the titles
// counts, as the lists are compared whole.
void ControlsBarTest::formatMenuOffersTheKindsFormats_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("titles");
    QTest::addRow("photos") << "photo" << QStringList{"JPEG", "PNG", "HEIC", "WebP", "GIF", "PDF"};
    QTest::addRow("PDFs") << "pdf" << QStringList{"JPEG", "PNG", "HEIC", "WebP", "GIF"};
    QTest::addRow("videos") << "video"
                            << QStringList{"MP4", "MOV", "MKV", "WebM", "AVI", "M4V", "MPEG", "WMV"};
}

void ControlsBarTest::formatMenuOffersTheKindsFormats()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, titles);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(kind, 1));
    auto bar = makeBar();
    harness.session().openTask(QStringLiteral("convert"));
    QObject *menu = findNamed(bar.get(), QStringLiteral("formatMenu"));
    QVERIFY(shown(menu));
    QCOMPARE(optionTitles(menu), titles);
    QCOMPARE(menu->property("placeholder").toString(), QStringLiteral("Format"));

    // Choosing a format in the menu stores it as the session's format.
    const QString last = TaskControls::formatOptions(kind).constLast().toMap().value("value").toString();
    // Emitting picked by hand needs neither popup nor window. The checks that follow cover both
    // ends of the route: the session stores the value, and the menu shows it as its selection.
    QMetaObject::invokeMethod(menu, "picked", Q_ARG(QString, last));
    QCOMPARE(harness.session().options().property("selectedFormat").toString(), last);
    QCOMPARE(menu->property("selection").toString(), last);
    QVERIFY_NO_QML_WARNINGS();
}

// Reducing a file leaves out KB, while converting offers it for single images and for one PDF
// alike. The format column also decides in the test body whether photos are combined.
void ControlsBarTest::unitMenuFollowsTheTask_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QStringList>("units");
    QTest::addRow("convert") << "convert"
                             << "png" << QStringList{"KB", "MB", "GB"};
    QTest::addRow("photos into one PDF") << "convert"
                                         << "pdf" << QStringList{"KB", "MB", "GB"};
    QTest::addRow("reduce size") << "reduceSize"
                                 << "png" << QStringList{"MB", "GB"};
}

void ControlsBarTest::unitMenuFollowsTheTask()
{
    QFETCH(QString, task);
    QFETCH(QString, format);
    QFETCH(QStringList, units);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(QStringLiteral("photo"), 2));
    auto bar = makeBar();
    harness.session().options().setProperty("selectedFormat", format);
    // True for the pdf row alone, which turns its two photos into one document.
    harness.session().options().setCombineIntoOneFile(format == QLatin1String("pdf"));
    // Converting shows the size editor only with this switch on, and reducing shows it either way,
    // so one setting brings up the unit menu in all the rows.
    harness.session().options().setSizeEnabled(true);
    harness.session().openTask(task);
    QObject *menu = findNamed(bar.get(), QStringLiteral("unitMenu"));
    QVERIFY(menu);
    QVERIFY(shown(findNamed(bar.get(), QStringLiteral("sizeEditor"))));
    QCOMPARE(optionTitles(menu), units);
    QCOMPARE(menu->property("placeholder").toString(), QStringLiteral("Unit"));
    // The optional target size hides its editor while the switch is off; a required one never does.
    harness.session().options().setSizeEnabled(false);
    // Expects true for reduceSize and false for both convert rows, after the same change to the
    // switch.
    QCOMPARE(shown(findNamed(bar.get(), QStringLiteral("sizeEditor"))), task == QLatin1String("reduceSize"));
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::combineSwitchAppearsForPhotosToPDF()
{
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(QStringLiteral("photo"), 2));
    auto bar = makeBar();
    harness.session().openTask(QStringLiteral("convert"));
    QObject *combine = findNamed(bar.get(), QStringLiteral("combineSwitch"));
    QVERIFY(combine);
    QObject *menu = findNamed(bar.get(), QStringLiteral("formatMenu"));

    // Choosing through the menu's signal, not through the options object, includes the bar's own
    // handler in the test.
    QMetaObject::invokeMethod(menu, "picked", Q_ARG(QString, QStringLiteral("pdf")));
    QVERIFY(shown(combine));
    QCOMPARE(combine->property("text").toString(), QStringLiteral("Combine into one file"));
    // Going from pdf to jpeg shows that the switch disappears again when the format changes, not
    // merely that it starts out hidden.
    QMetaObject::invokeMethod(menu, "picked", Q_ARG(QString, QStringLiteral("jpeg")));
    QVERIFY(!shown(combine));

    // A PDF session converting to images has no such switch.
    harness.reset();
    // The reset leaves the bar alive, since the test owns it. The combine pointer stays valid, and
    // the same item is seen following a session with another kind of file.
    harness.addFiles(namesOf(QStringLiteral("pdf"), 2));
    harness.session().openTask(QStringLiteral("convert"));
    QVERIFY(!shown(combine));
    QVERIFY_NO_QML_WARNINGS();
}

// The task alone doesn't decide: convert offers the switch for photos and videos but not for PDFs.
// That is why each row names both the kind and the task.
void ControlsBarTest::locationSwitchFollowsTheTask_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("visible");
    QTest::addRow("converting photos") << "photo"
                                       << "convert" << true;
    QTest::addRow("reducing photos") << "photo"
                                     << "reduceSize" << true;
    QTest::addRow("cropping photos") << "photo"
                                     << "crop" << true;
    QTest::addRow("converting videos") << "video"
                                       << "convert" << true;
    QTest::addRow("reducing videos") << "video"
                                     << "reduceSize" << true;
    QTest::addRow("renaming photos") << "photo"
                                     << "rename" << false;
    QTest::addRow("extracting music") << "video"
                                      << "extractMusic" << false;
    QTest::addRow("converting PDFs") << "pdf"
                                     << "convert" << false;
    QTest::addRow("combining PDFs") << "pdf"
                                    << "combinePDFs" << false;
}

void ControlsBarTest::locationSwitchFollowsTheTask()
{
    QFETCH(QString, kind);
    QFETCH(QString, task);
    QFETCH(bool, visible);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(kind, 2));
    auto bar = makeBar();
    harness.session().openTask(task);
    QObject *location = findNamed(bar.get(), QStringLiteral("locationSwitch"));
    // Four rows expect a hidden switch, and shown() reports null as hidden. Without this check a
    // renamed switch would let those rows pass.
    QVERIFY(location);
    QCOMPARE(shown(location), visible);
    QVERIFY_NO_QML_WARNINGS();
}

// The switch shows the remembered choice, writes it, and is off limits while a run goes on, like
// the combine switch beside it.
void ControlsBarTest::locationSwitchSetsTheChoice()
{
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(QStringLiteral("video"), 1));
    auto bar = makeBar();
    harness.session().openTask(QStringLiteral("convert"));
    QObject *location = findNamed(bar.get(), QStringLiteral("locationSwitch"));
    QVERIFY(location);
    QCOMPARE(location->property("text").toString(), QStringLiteral("Remove location"));
    // Relies on the reset in init(): the choice has to be off before the test turns it on.
    QCOMPARE(location->property("checked").toBool(), false);

    // First direction, from session to switch. The lines after it test the other one, from switch
    // to session.
    harness.session().options().setRemoveLocation(true);
    QCOMPARE(location->property("checked").toBool(), true);
    // In Qt Quick Controls toggle() flips the checked state but doesn't emit toggled, which is
    // kept for action by the user. The test therefore sends the signal itself to reach the handler
    // that writes the option. The state goes from on to off, so removeLocation() must read false.
    QMetaObject::invokeMethod(location, "toggle");
    QMetaObject::invokeMethod(location, "toggled");
    QCOMPARE(harness.session().options().removeLocation(), false);

    harness.session().run().setConverting(true);
    QCOMPARE(location->property("enabled").toBool(), false);
    // Ending the run has to bring the switch back; a control that is disabled once and stays so
    // would fail here.
    harness.session().run().setConverting(false);
    QCOMPARE(location->property("enabled").toBool(), true);
    QVERIFY_NO_QML_WARNINGS();
}

// The note column serves two checks: whether it is empty decides if the item should be visible,
// and its text is compared as it stands. GIF for photos is the row with a sentence to show.
void ControlsBarTest::formatNoteSaysWhatATypeCannotKeep_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("note");
    QTest::addRow("photos to GIF") << "photo" << "gif" << "GIF keeps no date, camera or keywords.";
    QTest::addRow("photos to JPEG") << "photo" << "jpeg" << "";
    QTest::addRow("photos to WebP") << "photo" << "webp" << "";
    QTest::addRow("photos to PDF") << "photo" << "pdf" << "";
    QTest::addRow("videos to MP4") << "video" << "mp4" << "";
    QTest::addRow("PDFs to PNG") << "pdf" << "png" << "";
}

void ControlsBarTest::formatNoteSaysWhatATypeCannotKeep()
{
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, note);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(kind, 2));
    auto bar = makeBar();
    harness.session().openTask(QStringLiteral("convert"));
    QObject *menu = findNamed(bar.get(), QStringLiteral("formatMenu"));
    QVERIFY(menu);
    // The format arrives after the bar is built and the task is open, so the note has to follow a
    // choice made in the menu.
    QMetaObject::invokeMethod(menu, "picked", Q_ARG(QString, format));
    QObject *shownNote = findNamed(bar.get(), QStringLiteral("formatNote"));
    QVERIFY(shownNote);
    QCOMPARE(shown(shownNote), !note.isEmpty());
    QCOMPARE(shownNote->property("text").toString(), note);
    QVERIFY_NO_QML_WARNINGS();
}

// The first four columns set up the state, the other five say what the bar should show for it.
// Help is the title followed by the shortcut, or the title alone when finished; the duplicates row
// has a sentence of its own.
void ControlsBarTest::primaryButtonInEveryState_data()
{
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("converting");
    QTest::addColumn<bool>("finished");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("help");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("doneMark");

    QTest::addRow("convert ready") << "convert"
                                   << "png" << false << false << "Convert"
                                   << "Ctrl+S"
                                   << "Convert Ctrl+S" << true << false;
    QTest::addRow("crop ready") << "crop"
                                << "png" << false << false << "Crop"
                                << "Ctrl+S"
                                << "Crop Ctrl+S" << true << false;
    // The test body clears the base name, so renaming isn't ready. The button stays visible with
    // its title and shortcut and is merely disabled.
    QTest::addRow("rename without a name") << "rename"
                                           << "png" << false << false << "Rename"
                                           << "Ctrl+S"
                                           << "Rename Ctrl+S" << false << false;
    // The title is Convert, not the name of the task. The body sets a target size text of 1 for
    // this task.
    QTest::addRow("reduce size ready") << "reduceSize"
                                       << "png" << false << false << "Convert"
                                       << "Ctrl+S"
                                       << "Convert Ctrl+S" << true << false;
    QTest::addRow("photos into one PDF ready") << "convert"
                                               << "pdf" << false << false << "Convert"
                                               << "Ctrl+S"
                                               << "Convert Ctrl+S" << true << false;
    // No check for duplicates has run, so there are no copies to move and the button is disabled.
    QTest::addRow("duplicates before a check") << "removeDuplicates"
                                               << "png" << false << false << "Remove copies"
                                               << "Ctrl+S"
                                               << "Move the copies to the Trash Ctrl+S" << false << false;
    QTest::addRow("converting") << "convert"
                                << "png" << true << false << "Stop"
                                << "Ctrl+."
                                << "Stop Ctrl+." << true << false;
    // Both flags are set. The run under way wins over the earlier finished one, so the button says
    // Stop and the done mark stays hidden.
    QTest::addRow("converting after a finished run") << "convert"
                                                     << "png" << true << true << "Stop"
                                                     << "Ctrl+."
                                                     << "Stop Ctrl+." << true << false;
    QTest::addRow("finished") << "convert"
                              << "png" << false << true << "Done"
                              << ""
                              << "Done" << true << true;
}

void ControlsBarTest::primaryButtonInEveryState()
{
    QFETCH(QString, task);
    QFETCH(QString, format);
    QFETCH(bool, converting);
    QFETCH(bool, finished);
    QFETCH(QString, title);
    QFETCH(QString, shortcut);
    QFETCH(QString, help);
    QFETCH(bool, enabled);
    QFETCH(bool, doneMark);

    QmlHarness &harness = QmlHarness::instance();
    AppState &session = harness.session();
    harness.addFiles(namesOf(QStringLiteral("photo"), 2), 5'000'000);
    // These options are set for all the rows although few depend on them: the size text is there
    // for reducing, the combine flag is on just for the pdf row, and the empty base name is what
    // the rename row tests.
    session.options().setTargetSizeText(QStringLiteral("1"));
    session.options().setSelectedFormat(OutputFormat::fromRawValue(format).value());
    session.options().setCombineIntoOneFile(format == QLatin1String("pdf"));
    session.options().setRenameBaseName(QString());
    auto bar = makeBar();
    session.openTask(task);
    // The finished task is recorded before the run flag is set. The row with both flags thus gets
    // the order of real use: one run has ended and the next begins.
    if (finished) {
        session.run().setLastFinishedTask(WorkTask::fromRawValue(task));
    }
    session.run().setConverting(converting);

    QObject *button = findNamed(bar.get(), QStringLiteral("primaryButton"));
    QObject *mark = findNamed(bar.get(), QStringLiteral("doneMark"));
    QVERIFY(button);
    QVERIFY(mark);
    // Mark and button exclude each other. The checks below still read the hidden button, so in the
    // finished row it must say Done and be enabled while out of sight.
    QCOMPARE(shown(mark), doneMark);
    QCOMPARE(shown(button), !doneMark);
    QCOMPARE(button->property("text").toString(), title);
    QCOMPARE(button->property("shortcutText").toString(), shortcut);
    QCOMPARE(button->property("helpText").toString(), help);
    QCOMPARE(button->property("enabled").toBool(), enabled);
    // Ends the run, so that a passing row leaves no conversion going on in the shared session.
    session.run().setConverting(false);
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::tasksWithoutOptionsExplainThemselves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("explanation");
    QTest::addRow("combine PDFs") << "pdf"
                                  << "combinePDFs"
                                  << "Merges every PDF into one file, in the order shown.";
    QTest::addRow("add subtitle") << "video"
                                  << "addSubtitle"
                                  << "Drop a subtitle on +, or click + to browse.";
    // The apostrophe is the typographic one. The comparison is exact, so a plain one in either
    // place makes this row fail.
    QTest::addRow("extract music") << "video"
                                   << "extractMusic"
                                   << "Saves each video’s audio as an MP3.";
    QTest::addRow("convert has options") << "photo"
                                         << "convert"
                                         << "";
    QTest::addRow("duplicates show their check") << "video"
                                                 << "removeDuplicates"
                                                 << "";
}

void ControlsBarTest::tasksWithoutOptionsExplainThemselves()
{
    QFETCH(QString, kind);
    QFETCH(QString, task);
    QFETCH(QString, explanation);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(kind, 2));
    auto bar = makeBar();
    // Looked up before a task is open: the item exists all along and is just shown or hidden, so
    // one pointer serves both states.
    QObject *text = findNamed(bar.get(), QStringLiteral("taskExplanation"));
    QVERIFY(text);
    harness.session().openTask(task);
    QCOMPARE(shown(text), !explanation.isEmpty());
    QCOMPARE(text->property("text").toString(), explanation);
    // Leaving the task must hide the text again, in the rows that showed it as well as in those
    // that didn't.
    harness.session().leaveTaskMenu();
    QVERIFY(!shown(text));
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::progressLabelTexts_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("combining");
    QTest::addColumn<QString>("label");
    // Reading files comes before all else: with scanning on, neither the task nor the progress of
    // 0.5 appears in the label.
    QTest::addRow("reading files") << true << 0.5 << "convert" << false << "Reading files…";
    // This row and the next enclose the point where the wording changes. At 0.98 the label still
    // says 98%, while 0.985, which would round to 99, already says Finishing and drops the task's
    // own wording.
    QTest::addRow("nearly done") << false << 0.985 << "rename" << false << "Finishing…";
    QTest::addRow("98 per cent is not finishing") << false << 0.98 << "convert" << false << "Converting… 98%";
    // 0.425 is 42.5 per cent and must read 43%: the number is rounded, not cut off.
    QTest::addRow("renaming") << false << 0.425 << "rename" << false << "Renaming… 43%";
    QTest::addRow("images to PDF") << false << 0.1 << "imagesToPDF" << false << "Building PDF… 10%";
    // The combining flag changes the wording of convert from Converting to Building PDF. Merging
    // PDFs, in the next row, has a wording of its own and needs no flag.
    QTest::addRow("photos into one PDF") << false << 0.2 << "convert" << true << "Building PDF… 20%";
    QTest::addRow("combining PDFs") << false << 0.3 << "combinePDFs" << false << "Combining PDFs… 30%";
    QTest::addRow("moving copies") << false << 0.4 << "removeDuplicates" << false
                                   << "Moving copies to the Trash… 40%";
    QTest::addRow("converting") << false << 0.0 << "convert" << false << "Converting… 0%";
    QTest::addRow("no task") << false << 0.5 << "" << false << "Converting… 50%";
}

void ControlsBarTest::progressLabelTexts()
{
    QFETCH(bool, scanning);
    QFETCH(double, progress);
    QFETCH(QString, task);
    QFETCH(bool, combining);
    QFETCH(QString, label);
    // The function takes plain values, so these rows need no bar, session or window.
    QCOMPARE(TaskControls::progressLabel(scanning, progress, task, combining), label);
}

void ControlsBarTest::targetSizeFieldKeepsOnlyANumber()
{
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles(namesOf(QStringLiteral("photo"), 1));
    // An empty start makes the typed characters the whole text, which the check of the cursor
    // position below counts on.
    harness.session().options().setTargetSizeText(QString());
    auto bar = makeBar();
    auto *item = qobject_cast<QQuickItem *>(bar.get());
    QQuickWindow *window = harness.show(item);
    // Key events go to the window, which passes them to the item with active focus. The window
    // therefore has to be on screen before the field is focused and typed into.
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Reducing shows the size editor whatever the size switch says, so the field is there to take
    // the focus without touching another option.
    harness.session().openTask(QStringLiteral("reduceSize"));

    QObject *field = findNamed(bar.get(), QStringLiteral("sizeField"));
    QVERIFY(field);
    auto *fieldItem = qobject_cast<QQuickItem *>(field);
    fieldItem->forceActiveFocus();
    // The text grows as 1, 1, 15, 15. and 15. again: the letters are dropped and the comma becomes
    // a decimal point.
    for (const QChar c : QStringLiteral("1a5,b")) {
        QTest::keyClick(window, c.toLatin1());
    }
    QCOMPARE(field->property("text").toString(), QStringLiteral("15."));
    // The cursor must stand behind the point. Cleaning the text rewrites it, which could otherwise
    // leave the cursor in the wrong place for the next key.
    QCOMPARE(field->property("cursorPosition").toInt(), 3);
    // The session holds the cleaned text, including a trailing point, so that the decimals can
    // still be typed.
    QCOMPARE(harness.session().options().targetSizeText(), QStringLiteral("15."));

    // Return ends editing; focusing again selects the whole text so typing replaces it.
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(!fieldItem->hasActiveFocus());
    // Written from the session's side after the user has typed. The field must still follow, so
    // typing may not cut its link to the option.
    harness.session().options().setTargetSizeText(QStringLiteral("25"));
    QCOMPARE(field->property("text").toString(), QStringLiteral("25"));
    fieldItem->forceActiveFocus();
    QCOMPARE(field->property("selectedText").toString(), QStringLiteral("25"));
    // With 25 selected the key replaces it and gives 3; without the selection the digit would be
    // added to the old number.
    QTest::keyClick(window, '3');
    QCOMPARE(harness.session().options().targetSizeText(), QStringLiteral("3"));

    // A run takes the focus away.
    harness.session().run().setConverting(true);
    QVERIFY(!fieldItem->hasActiveFocus());
    harness.session().run().setConverting(false);
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::selectFieldClosesWithoutChangingWhenDisabled()
{
    QmlHarness &harness = QmlHarness::instance();
    // The field is made on its own, without a bar or a session, so nothing else can alter its
    // selection.
    auto field = harness.create(R"(SelectField {
        options: [{ value: "a", title: "A" }, { value: "b", title: "B" }]
        selection: "a"
    })");
    QVERIFY(field);
    // The menu opens as a popup, which needs the window the field lies in.
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(field.get()), 300, 200);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QMetaObject::invokeMethod(field.get(), "open");
    // Opening and closing may take a few turns of the event loop, so both are waited for.
    QTRY_VERIFY(field->property("isOpen").toBool());
    // Disabling the field while its menu is open must close the menu by itself.
    field->setProperty("isDisabled", true);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    // A disabled field has to ignore open() as well. The selection is compared last, to show that
    // closing the menu this way chose nothing.
    QMetaObject::invokeMethod(field.get(), "open");
    QVERIFY(!field->property("isOpen").toBool());
    QCOMPARE(field->property("selection").toString(), QStringLiteral("a"));
    QVERIFY_NO_QML_WARNINGS();
}

namespace {

// A field with `count` options ("Option 1", …) at a place in a window of its own; picking an
// option selects it, as the bar does through the session.
std::unique_ptr<QObject> makeField(int count, qreal x, qreal y)
{
    // The third title starts with Png while its value stays o3. The keyboard test needs one title
    // that differs from the others in its first letters.
    QByteArray qml = R"(Item {
        property alias field: field
        SelectField {
            id: field
            objectName: "field"
            x: %1
            y: %2
            placeholder: "Format"
            options: {
                const list = [];
                for (let i = 1; i <= %3; ++i)
                    list.push({ value: "o" + i, title: (i === 3 ? "Png " : "Option ") + i });
                return list;
            }
            onPicked: value => selection = value
        }
    })";
    // The numbers are put in as text before the QML is parsed: makeField(3, 20, 260) gives x: 20,
    // y: 260 and a loop up to 3.
    qml.replace("%1", QByteArray::number(x))
        .replace("%2", QByteArray::number(y))
        .replace("%3", QByteArray::number(count));
    // The caller gets the outer Item, not the field, and finds the field by its object name.
    return QmlHarness::instance().create(qml);
}

// The open panel of a field: the list of its rows, and the panel around it, in window points.
QQuickItem *menuList(QQuickWindow *window)
{
    // An open popup lies in the window's overlay and not below its field, so the search starts at
    // the window's content item. The first visible list is taken; null means that no panel is
    // open.
    for (QObject *object : findAllNamed(window->contentItem(), QStringLiteral("selectMenuList"))) {
        auto *list = qobject_cast<QQuickItem *>(object);
        if (list && list->isVisible()) {
            return list;
        }
    }
    return nullptr;
}

// Field, panel and window can be compared only in one coordinate system, so the item's own
// rectangle is mapped to the scene.
QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

} // namespace

// The positions are reckoned for the 500 by 300 window of the test. At y 260 just 40 points
// remain, field included, so the panel opens upward. At x 380 it has 120 points to the right edge
// and must still lie inside.
void ControlsBarTest::selectMenuLiesInsideTheWindow_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<bool>("upward");
    QTest::addColumn<bool>("scrolls");

    QTest::addRow("room below") << 3 << QPointF(20, 20) << false << false;
    QTest::addRow("near the bottom") << 3 << QPointF(20, 260) << true << false;
    QTest::addRow("at the right edge") << 3 << QPointF(380, 260) << true << false;
    // Forty rows fit on neither side, so the panel takes the larger one and scrolls. At y 100 that
    // is below the field; at y 200, in the next row, there are 200 points above and fewer than 100
    // below, so it opens upward.
    QTest::addRow("longer than the window") << 40 << QPointF(20, 100) << false << true;
    QTest::addRow("long, low in the window") << 40 << QPointF(20, 200) << true << true;
}

void ControlsBarTest::selectMenuLiesInsideTheWindow()
{
    QFETCH(int, count);
    QFETCH(QPointF, at);
    QFETCH(bool, upward);
    QFETCH(bool, scrolls);

    auto holder = makeField(count, at.x(), at.y());
    QVERIFY(holder);
    // Changing this size also changes which rows have room below, so the data has to change with
    // it.
    QQuickWindow *window = QmlHarness::instance().show(qobject_cast<QQuickItem *>(holder.get()), 500, 300);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *field = qobject_cast<QQuickItem *>(findNamed(holder.get(), QStringLiteral("field")));
    QVERIFY(field);
    // Mouse events take window coordinates, and the field lies at an offset inside its holder,
    // hence the mapping to the scene.
    const QPoint centre = field->mapToScene({field->width() / 2, field->height() / 2}).toPoint();

    // A click opens the panel, whole inside the window and on the side with room.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    QTRY_VERIFY(field->property("isOpen").toBool());
    QQuickItem *list = menuList(window);
    QVERIFY(list);
    // The list's parent is the panel with its frame; that is what must fit, not just the rows
    // within.
    const QRectF panel = sceneRect(list->parentItem());
    const QRectF inside(0, 0, window->width(), window->height());
    // A shared edge still counts as inside, so a panel flush with the window's border passes. The
    // message gives its position and size when the check fails.
    QVERIFY2(inside.contains(panel), qPrintable(QStringLiteral("panel at %1,%2 %3x%4")
                                                    .arg(panel.x())
                                                    .arg(panel.y())
                                                    .arg(panel.width())
                                                    .arg(panel.height())));
    QCOMPARE(field->property("opensUpward").toBool(), upward);
    // Rectangles that merely touch don't intersect, so the panel may lie right against the field
    // but not cover it.
    QVERIFY(!panel.intersects(sceneRect(field)));
    // One point of tolerance absorbs rounding: a content height of 90.5 in a list of 90 doesn't
    // count as scrolling, 92 does.
    QCOMPARE(list->property("contentHeight").toReal() > list->height() + 1, scrolls);

    // A row picked with the mouse is chosen and closes the panel.
    QQuickItem *firstRow = nullptr;
    // The order of the child items isn't promised to be that of the rows, so the first row is
    // sought by its index.
    for (QQuickItem *child : list->property("contentItem").value<QQuickItem *>()->childItems()) {
        if (child->property("index").toInt() == 0 && child->isVisible()) {
            firstRow = child;
        }
    }
    // In a long list the first row needn't be in view. Those data rows close the panel with Escape
    // and say nothing about the selection.
    if (!scrolls) {
        QVERIFY(firstRow);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          firstRow->mapToScene({10, firstRow->height() / 2}).toPoint());
        QTRY_VERIFY(!field->property("isOpen").toBool());
        QCOMPARE(field->property("selection").toString(), QStringLiteral("o1"));
    } else {
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!field->property("isOpen").toBool());
    }

    // A second click on the field closes the panel it opened, instead of opening it again.
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    QTRY_VERIFY(field->property("isOpen").toBool());
    QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    // The check above passes at the first moment the panel is closed. The pause leaves time for an
    // unwanted second opening to show itself before the last check.
    QTest::qWait(50);
    QVERIFY(!field->property("isOpen").toBool());
    QVERIFY_NO_QML_WARNINGS();
}

void ControlsBarTest::selectFieldWorksFromTheKeyboard()
{
    auto holder = makeField(5, 20, 20);
    QVERIFY(holder);
    QQuickWindow *window = QmlHarness::instance().show(qobject_cast<QQuickItem *>(holder.get()), 400, 300);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Being exposed doesn't make a window active, and the focus checks below count on an active
    // one.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    auto *field = qobject_cast<QQuickItem *>(findNamed(holder.get(), QStringLiteral("field")));
    QVERIFY(field->activeFocusOnTab());
    // Gives the focus with the reason that arriving by Tab would have, after checking that Tab can
    // reach the field at all.
    field->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(field->hasActiveFocus());

    // Space opens; the arrows move; Return chooses and closes, leaving the focus on the field.
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY(field->property("isOpen").toBool());
    // With nothing chosen yet the panel starts at the first row, so the keys lead from o1 to o2,
    // o3 and back to o2.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    QCOMPARE(field->property("selection").toString(), QStringLiteral("o2"));
    // The focus may return a little after the panel has closed, so it is waited for.
    QTRY_VERIFY(field->hasActiveFocus());

    // Escape closes without a change; Alt+Down opens too.
    QTest::keyClick(window, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(field->property("isOpen").toBool());
    // End moves to the last row, o5. Escape must drop that move, so the choice is still o2
    // afterwards.
    QTest::keyClick(window, Qt::Key_End);
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    QCOMPARE(field->property("selection").toString(), QStringLiteral("o2"));

    // Typing a title's first letters moves to it, open or closed.
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_VERIFY(field->property("isOpen").toBool());
    // The two letters, typed quickly, form the prefix pn, which fits Png 3 whatever the case.
    // Taken alone, n would match no title.
    QTest::keyClick(window, 'p');
    QTest::keyClick(window, 'n');
    QTest::keyClick(window, Qt::Key_Enter);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    QCOMPARE(field->property("selection").toString(), QStringLiteral("o3"));
    // Outlasts the time in which letters are joined into one prefix; without it the next key would
    // make pno, which fits nothing. On the closed field, o then searches onward from o3 and
    // selects o4, not the first Option in the list.
    QTest::qWait(1100);
    QTest::keyClick(window, 'o');
    QCOMPARE(field->property("selection").toString(), QStringLiteral("o4"));
    // Down and Up on the closed field step the choice.
    QTest::keyClick(window, Qt::Key_Up);
    QCOMPARE(field->property("selection").toString(), QStringLiteral("o3"));
    QVERIFY_NO_QML_WARNINGS();
}
