/*
 * Drives one live main window through its session and its QML objects, then reads back what the
 * window shows. A single WindowHarness is built before the first test and shared by all of them,
 * with a reset before and after each, so a test sets up only the state it needs. Tests change the
 * session directly or send mouse and key events, and look up QML objects by name. Warnings
 * collected during a test fail it in cleanup(), even where no check reads the part that printed
 * them. Where the window reacts over several turns of the event loop, checks poll or wait for a
 * frame.
 */
#include "MainWindowTest.h"

#include "ConversionRun.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowHarness.h"
#include "WindowState.h"

#include <QCoro/QCoroTask>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <optional>

namespace {

// Goes through the property system, so it serves QML actions and visual items alike. A property
// the object lacks also reads as false.
bool enabled(QObject *object)
{
    return object->property("enabled").toBool();
}

// An object without a text property gives an empty string, just like one whose text is empty.
QString textOf(QObject *object)
{
    return object->property("text").toString();
}

// Files written into a fresh folder; returns their paths in order.
QStringList writeFiles(const QStringList &names)
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("window"));
    QStringList paths;
    for (const QString &name : names) {
        paths.append(FixtureTree::writeFile(folder, name));
    }
    return paths;
}

// Runs an event loop until the ingest task has finished, so callers can inspect the queue on their
// next line.
void addAndWait(AppState &session, const QStringList &paths)
{
    QCoro::waitFor(session.ingest(paths));
}

// Calls a QML function by name and returns its result. Such functions take and return QVariant, so
// each argument is wrapped as one; at most four are passed on, and slots left unfilled count as
// absent.
QVariant call(QObject *object, const char *method, const QVariantList &arguments = {})
{
    QVariant result;
    QGenericArgument args[4];
    for (int i = 0; i < arguments.size() && i < 4; ++i) {
        // The slot keeps a pointer to the list's element rather than a copy, so the list has to
        // live until the call returns.
        args[i] = Q_ARG(QVariant, arguments.at(i));
    }
    const bool invoked = QMetaObject::invokeMethod(object, method, Q_RETURN_ARG(QVariant, result), args[0],
                                                   args[1], args[2], args[3]);
    if (!invoked) {
        // Ends the whole test program, so no caller goes on to compare an empty result from a call
        // that never happened.
        qFatal("could not call %s", method);
    }
    return result;
}

// Gives the point in scene coordinates, which is where mouseClick expects it. The size is read at
// once, so the item must be laid out already: one of 80 by 24 is clicked 40 right of and 12 below
// its corner.
QPoint centreOf(QQuickItem *item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

QColor colourOf(QObject *object, const char *name)
{
    return object->property(name).value<QColor>();
}

// The colours the menus are drawn with: the menu bar's and the row menu's backgrounds, the
// menu's edge and an entry's text, as the style's delegates bind them. The row menu is open
// while they are read, as entries take on the window's palette when their menu is shown.
struct MenuColours
{
    QColor bar;
    QColor menu;
    QColor edge;
    QColor entry;

    // Compares all four colours, so two readings match only if none of them changed.
    bool operator==(const MenuColours &) const = default;
};

// Opens the row menu, reads the colours and closes the menu again, so the next reading starts from
// a closed menu. The result is empty if the menu did not open or close within qWaitFor's time
// limit.
std::optional<MenuColours> menuColours(WindowHarness &harness)
{
    auto *bar = harness.window()->property("menuBar").value<QObject *>();
    QObject *menu = harness.find(QStringLiteral("rowMenu"));
    QObject *entry = harness.find(QStringLiteral("revealOriginalItem"));
    QMetaObject::invokeMethod(menu, "open");
    if (!QTest::qWaitFor([menu] { return menu->property("opened").toBool(); })) {
        return std::nullopt;
    }
    auto *menuBackground = menu->property("background").value<QObject *>();
    // The border is a grouped property: its colour is reached through the object that the property
    // returns, not through the background itself.
    const MenuColours colours{
        colourOf(bar->property("background").value<QObject *>(), "color"), colourOf(menuBackground, "color"),
        menuBackground->property("border").value<QObject *>()->property("color").value<QColor>(),
        colourOf(entry->property("contentItem").value<QObject *>(), "color")};
    QMetaObject::invokeMethod(menu, "close");
    // Waits for the menu to disappear altogether, not just to begin closing, before the caller may
    // change the palette or open it again.
    if (!QTest::qWaitFor([menu] { return !menu->property("visible").toBool(); })) {
        return std::nullopt;
    }
    return colours;
}

// A dark desktop palette as GNOME's dark theme hands it over.
QPalette darkPalette()
{
    // This constructor works out the remaining colour roles from the one colour given; the roles
    // set below are then fixed to exact values that tests can compare against.
    QPalette palette(QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
    palette.setColor(QPalette::Text, QColor(0xee, 0xee, 0xec));
    palette.setColor(QPalette::Highlight, QColor(0x35, 0x84, 0xe4));
    return palette;
}

} // namespace

MainWindowTest::MainWindowTest() = default;
// Destroying the harness through its smart pointer needs the complete WindowHarness type, which is
// included above.
MainWindowTest::~MainWindowTest() = default;

// Warnings printed while the window loads are checked here, because init() throws away whatever
// has gathered before the first test.
void MainWindowTest::initTestCase()
{
    m_harness = std::make_unique<WindowHarness>();
    QVERIFY(m_harness->window() != nullptr);
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

// The second call drops warnings that the reset itself caused, so that a test answers only for
// what happens after this point.
void MainWindowTest::init()
{
    m_harness->reset();
    m_harness->takeWarnings();
}

// The reset comes before the warnings are taken, so a warning printed while the window returns to
// its empty state still fails the test that led there.
void MainWindowTest::cleanup()
{
    m_harness->reset();
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void MainWindowTest::cleanupTestCase()
{
    // Destroys the window while the test run is still going on, rather than later together with
    // the test object.
    m_harness.reset();
}

// Makes no checks of its own: it walks the window through its states, and cleanup() fails it if a
// step printed a warning.
void MainWindowTest::loadsEveryStateWithoutWarnings()
{
    AppState &session = m_harness->session();
    // Each state binds other parts of the window; none may print a warning.
    addAndWait(session, writeFiles({QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
    session.openTask(WorkTask::convert);
    session.notices().setNotice(Phrase::verbatim(QStringLiteral("Choose an output file type first.")));
    session.run().setConverting(true);
    session.run().setOverallProgress(0.4);
    session.windowState().setShowSettings(true);
    session.windowState().setSettingsPage(SettingsPage::connection);
    session.windowState().setSettingsPage(SettingsPage::general);
    // Keeps the event loop running so that animations and late updates set off by the changes
    // above can print their warnings before the state moves on.
    QTest::qWait(450);
    session.windowState().setShowSettings(false);
    session.run().setConverting(false);
    session.clearQueue();
    QTest::qWait(450);
}

void MainWindowTest::newSessionShowsOnlyTheDropZone()
{
    QVERIFY(!m_harness->find(QStringLiteral("header"))->property("visible").toBool());
    QVERIFY(!m_harness->find(QStringLiteral("progressStrip"))->property("visible").toBool());
    QObject *title = m_harness->find(QStringLiteral("dropZoneTitle"));
    QVERIFY(title->property("visible").toBool());
    QCOMPARE(textOf(title), QStringLiteral("Drop photos, videos, PDFs, or a folder"));

    m_harness->session().windowState().setDropTargeted(true);
    QCOMPARE(textOf(title), QStringLiteral("Release to add"));
}

void MainWindowTest::menuCommandsFollowTheSession_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("addFiles");
    QTest::addColumn<bool>("convert");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<bool>("clearList");

    QTest::addRow("empty list") << "empty" << true << false << false << false;
    QTest::addRow("photos, no task") << "listed" << true << false << false << true;
    QTest::addRow("photos, convert open") << "ready" << true << true << false << true;
    QTest::addRow("run in progress") << "converting" << false << false << true << false;
    // An open panel blocks adding but leaves Clear List usable, whereas a run blocks both and
    // leaves Stop as the one command of these four.
    QTest::addRow("open panel showing") << "picking" << false << false << false << true;
}

void MainWindowTest::menuCommandsFollowTheSession()
{
    QFETCH(QString, state);
    QFETCH(bool, addFiles);
    QFETCH(bool, convert);
    QFETCH(bool, stop);
    QFETCH(bool, clearList);

    AppState &session = m_harness->session();
    if (state != QLatin1String("empty")) {
        // Two photos are listed in every state but the empty one. The later states build on this:
        // "converting" first passes through the setup of "ready".
        addAndWait(session, writeFiles({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    }
    if (state == QLatin1String("ready") || state == QLatin1String("converting")) {
        session.openTask(WorkTask::convert);
        session.options().setSelectedFormat(OutputFormat::png);
    }
    if (state == QLatin1String("converting")) {
        // The flag is raised by hand instead of starting a run, so the state holds still while the
        // commands are checked.
        session.run().setConverting(true);
    }
    if (state == QLatin1String("picking")) {
        // The panel stays open until released() is emitted, which keeps the session in its picking
        // state during the checks.
        m_harness->panel().holdUntilReleased = true;
        session.addFiles();
        QVERIFY(session.queue().isPickingFiles());
    }

    QCOMPARE(enabled(m_harness->action("addFilesAction")), addFiles);
    QCOMPARE(enabled(m_harness->action("addFolderAction")), addFiles);
    QCOMPARE(enabled(m_harness->action("convertAction")), convert);
    QCOMPARE(enabled(m_harness->action("stopAction")), stop);
    QCOMPARE(enabled(m_harness->action("clearListAction")), clearList);
    QVERIFY(enabled(m_harness->action("closeAction")));
    QVERIFY(enabled(m_harness->action("settingsAction")));
    QVERIFY(enabled(m_harness->action("showMainWindowAction")));
    // The header's buttons follow the same rules as the menu.
    if (state != QLatin1String("empty")) {
        QCOMPARE(enabled(m_harness->find(QStringLiteral("addButton"))), addFiles);
        // For the states that reach this line, this gives the same answer as the clearList column:
        // disabled during the run, enabled otherwise.
        QCOMPARE(enabled(m_harness->find(QStringLiteral("clearButton"))), !session.run().isConverting());
    }

    if (state == QLatin1String("picking")) {
        // Lets the pending pick finish inside the test, so cleanup() does not reset a session that
        // still waits for the panel.
        Q_EMIT m_harness->panel().released();
        QTRY_VERIFY(!session.queue().isPickingFiles());
    }
}

void MainWindowTest::menuShowsShortcutsAsCtrl_data()
{
    QTest::addColumn<QByteArray>("action");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shortcut");

    // The explicit QByteArray is needed: a bare literal would be stored as a QString and not match
    // the column's type. The other two columns are QString and can take literals.
    QTest::addRow("add files") << QByteArray("addFilesAction") << "Add Files…"
                               << "Ctrl+O";
    QTest::addRow("add folder") << QByteArray("addFolderAction") << "Add Folder…"
                                << "Ctrl+Shift+O";
    QTest::addRow("convert") << QByteArray("convertAction") << "Convert"
                             << "Ctrl+S";
    QTest::addRow("stop") << QByteArray("stopAction") << "Stop"
                          << "Ctrl+.";
    QTest::addRow("clear list") << QByteArray("clearListAction") << "Clear List"
                                << "";
    QTest::addRow("close") << QByteArray("closeAction") << "Close"
                           << "Ctrl+W";
    QTest::addRow("settings") << QByteArray("settingsAction") << "Settings…"
                              << "Ctrl+,";
    QTest::addRow("show main window") << QByteArray("showMainWindowAction") << "Show Main Window"
                                      << "";
}

void MainWindowTest::menuShowsShortcutsAsCtrl()
{
    QFETCH(QByteArray, action);
    QFETCH(QString, title);
    QFETCH(QString, shortcut);

    QObject *command = m_harness->action(action.constData());
    QCOMPARE(textOf(command), title);
    // A command whose keys the controls bar owns names them without binding them.
    const QVariant shown = command->property("shortcutText");
    // An object without shortcutText returns an invalid QVariant, which sends the lookup to its
    // real shortcut. A shortcutText that exists but is empty is still valid and is used as it is.
    QCOMPARE(shown.isValid() ? shown.toString() : command->property("shortcut").toString(), shortcut);
}

void MainWindowTest::ctrlSPressesThePrimaryButtonEveryTime()
{
    AppState &session = m_harness->session();
    addAndWait(session, writeFiles({QStringLiteral("a.jpg")}));
    session.openTask(WorkTask::convert);
    session.options().setProperty("selectedFormat", QStringLiteral("png"));
    QVERIFY(session.rules().canPressConvert());
    QQuickWindow *window = m_harness->window();
    // Shortcuts are matched for the active window, so the key press has to wait until activation
    // has gone through.
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QVERIFY(m_harness->waitForFrame());

    // Two bindings of one sequence would make Qt swallow the press as ambiguous; the first press
    // must start the run.
    QSignalSpy runs(&session.run(), &ConversionRun::isConvertingChanged);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    // Counts changes instead of asking whether a run is in progress, so a short run that starts
    // and ends between two polls is still noticed.
    QTRY_VERIFY(runs.count() >= 1);
    QTRY_VERIFY(!session.run().isConverting());
    // Any state other than queued will do: the press has to get the file processed, but the
    // conversion need not succeed.
    QVERIFY(session.queue().items().first().status.state() != ItemStatus::Case::queued);

    // With a run in progress the same keys stop it.
    session.notices().setNotice(std::nullopt);
    // Raising the flag by hand gives the second press a run that cannot finish before the key
    // arrives. The notice was cleared first, so the text checked below comes from this press.
    session.run().setConverting(true);
    QVERIFY(m_harness->waitForFrame());
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(session.notices().notice().value_or(QString()), QStringLiteral("Conversion stopped."));
    session.run().setConverting(false);
}

void MainWindowTest::progressLabel_data()
{
    QTest::addColumn<bool>("scanning");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("task");
    QTest::addColumn<bool>("combiningPhotos");
    QTest::addColumn<QString>("label");

    QTest::addRow("reading wins over everything") << true << 0.995 << "rename" << false << "Reading files…";
    QTest::addRow("above 98 percent finishes") << false << 0.985 << "convert" << false << "Finishing…";
    // With the row above this pins the limit as exclusive: exactly 0.98 still shows a percentage,
    // while 0.985 no longer does.
    QTest::addRow("98 percent still counts") << false << 0.98 << "convert" << false << "Converting… 98%";
    QTest::addRow("renaming") << false << 0.5 << "rename" << false << "Renaming… 50%";
    QTest::addRow("photos into a PDF") << false << 0.25 << "imagesToPDF" << false << "Building PDF… 25%";
    // The task is still "convert"; the combiningPhotos flag alone switches the label to the PDF
    // wording.
    QTest::addRow("converting into one PDF") << false << 0.254 << "convert" << true << "Building PDF… 25%";
    QTest::addRow("combining PDFs") << false << 0.1 << "combinePDFs" << false << "Combining PDFs… 10%";
    QTest::addRow("removing copies") << false << 0.0 << "removeDuplicates" << false
                                     << "Moving copies to the Trash… 0%";
    // 42.6 becomes 43 here and 25.4 became 25 above, so the percentage is rounded to the nearest
    // whole number rather than cut off.
    QTest::addRow("any other task") << false << 0.426 << "reduceSize" << false << "Converting… 43%";
}

void MainWindowTest::progressLabel()
{
    QFETCH(bool, scanning);
    QFETCH(double, progress);
    QFETCH(QString, task);
    QFETCH(bool, combiningPhotos);
    QFETCH(QString, label);

    QObject *content = m_harness->find(QStringLiteral("header"))->parent();
    // Climbs from the header to the nearest ancestor with a progressText property and calls
    // progressLabel on that. isValid() tells a missing property from an empty text; a null result
    // means that the top was reached without a match.
    while (content != nullptr && !content->property("progressText").isValid()) {
        content = content->parent();
    }
    QVERIFY(content != nullptr);
    QCOMPARE(call(content, "progressLabel", {scanning, progress, task, combiningPhotos}).toString(), label);
}

void MainWindowTest::menusLieInsideTheWindowAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QString>("menu");

    // Three sizes times three menus make nine rows, named like "720x480 format".
    for (const QSize size : {QSize(720, 480), QSize(920, 640), QSize(1600, 1000)}) {
        const QString at = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
        // addRow takes a printf format, so the finished name is passed through "%s" instead of
        // being used as the format itself.
        QTest::addRow("%s", qPrintable(at + "format")) << size << "convert"
                                                       << "formatMenu";
        QTest::addRow("%s", qPrintable(at + "unit")) << size << "reduceSize"
                                                     << "unitMenu";
        QTest::addRow("%s", qPrintable(at + "crop")) << size << "crop"
                                                     << "cropMenu";
    }
}

void MainWindowTest::menusLieInsideTheWindowAtEverySize()
{
    QFETCH(QSize, size);
    QFETCH(QString, task);
    QFETCH(QString, menu);

    AppState &session = m_harness->session();
    addAndWait(session, writeFiles({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    session.openTask(task);
    QQuickWindow *window = m_harness->window();
    window->resize(size);
    // The resized layout settles with the next frame, and the click below aims at the centre
    // computed from it.
    QVERIFY(m_harness->waitForFrame());
    auto *field = qobject_cast<QQuickItem *>(m_harness->find(menu));
    QVERIFY(field && field->isVisible());
    QVERIFY(m_harness->waitForFrame());

    QTest::mouseClick(window, Qt::LeftButton, {}, centreOf(field));
    QTRY_VERIFY(field->property("isOpen").toBool());
    QVERIFY(m_harness->waitForFrame());
    QQuickItem *list = nullptr;
    // The panel is drawn in the window's popup layer but belongs to its field.
    for (QQuickItem *candidate : field->findChildren<QQuickItem *>(QStringLiteral("selectMenuList"))) {
        // The field can own more than one list of this name, so visibility picks the one that has
        // just opened.
        if (candidate->isVisible()) {
            list = candidate;
        }
    }
    QVERIFY(list);
    const QQuickItem *panel = list->parentItem();
    const QRectF shown = panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
    // The whole panel has to fit: in the 720x480 window, one starting at y = -10 fails even if the
    // rest of it is visible. The message gives its position and size.
    QVERIFY2(QRectF(0, 0, window->width(), window->height()).contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(shown.x())
                            .arg(shown.y())
                            .arg(shown.width())
                            .arg(shown.height())));
    // The bar lies at the bottom: the panel opens upward, over the list.
    QVERIFY(field->property("opensUpward").toBool());
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY(!field->property("isOpen").toBool());
    // The window is shared between tests, so it goes back to the middle size of the table.
    window->resize(920, 640);
}

void MainWindowTest::toastIsDrawnOnceOverTheSettings()
{
    AppState &session = m_harness->session();
    session.notices().showToast(Phrase::verbatim(QStringLiteral("Could not start the assistant connection.")),
                                true);
    // The toast is already up when the sheet opens, so a sheet stacked merely by order of opening
    // would cover it.
    session.windowState().setShowSettings(true);
    QObject *sheet = m_harness->find(QStringLiteral("settingsSheet"));
    QTRY_VERIFY(sheet->property("opened").toBool());
    QVERIFY(m_harness->waitForFrame());

    // The search covers hidden cards too, so a second card fails the count even when it is not
    // drawn.
    const QList<QQuickItem *> cards =
        m_harness->window()->findChildren<QQuickItem *>(QStringLiteral("toastCard"));
    QCOMPARE(cards.size(), 1);
    QQuickItem *card = cards.first();
    QTRY_VERIFY(card->isVisible());
    // The card's banner and the sheet share the window's popup layer, the banner stacked above.
    auto *sheetItem = qvariant_cast<QQuickItem *>(sheet->property("background"))->parentItem();
    QQuickItem *banner = card;
    // z only orders items with the same parent. The walk therefore climbs from the card to the
    // ancestor that shares the sheet's parent, and the two z values can then be compared.
    while (banner != nullptr && banner->parentItem() != sheetItem->parentItem()) {
        banner = banner->parentItem();
    }
    QVERIFY(banner != nullptr);
    QVERIFY(banner->z() > sheetItem->z());
    session.windowState().setShowSettings(false);
}

void MainWindowTest::toastStaysTwoSecondsThenLeavesAtAClickOrKey()
{
    AppState &session = m_harness->session();
    QQuickWindow *window = m_harness->window();
    QObject *card = m_harness->find(QStringLiteral("toastCard"));

    session.notices().showToast(Phrase::verbatim(QStringLiteral("First notice.")), false);
    // Moves the harness's clock forward by hand, so the two-second rule is tested without real
    // waiting.
    m_harness->advanceClock(500);
    session.notices().showToast(Phrase::verbatim(QStringLiteral("Added 2 files.")), false);
    QTRY_VERIFY(card->property("visible").toBool());
    QCOMPARE(textOf(m_harness->find(QStringLiteral("toastText"))), QStringLiteral("Added 2 files."));

    // A click within two seconds of the second notice leaves it up.
    m_harness->advanceClock(1500);
    // The clock has moved 2000 ms since the first notice but only 1500 since the second. If the
    // second notice did not start the count anew, this click would remove it.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(5, window->height() - 5));
    QVERIFY(session.notices().toast().has_value());
    QCOMPARE(session.notices().toast()->text, QStringLiteral("Added 2 files."));

    // Once two seconds have passed, a right click takes it away.
    session.notices().showToast(Phrase::verbatim(QStringLiteral("Added 1 file.")), false);
    // Exactly 2000 ms is enough: the limit itself already allows dismissal.
    m_harness->advanceClock(2000);
    QTest::mouseClick(window, Qt::RightButton, {}, QPoint(5, window->height() - 5));
    QVERIFY(!session.notices().toast().has_value());
    QTRY_VERIFY(!card->property("visible").toBool());

    // With the keyboard alone a key press counts as the click: one too early leaves the notice
    // up, one after two seconds takes it away.
    session.notices().showToast(Phrase::verbatim(QStringLiteral("Saved 1 file next to the originals.")),
                                false);
    m_harness->advanceClock(1000);
    QTest::keyClick(window, Qt::Key_Shift);
    QVERIFY(session.notices().toast().has_value());
    // 1000 and 1000 ms add up to exactly the limit, so the early key press must not have started
    // the count again.
    m_harness->advanceClock(1000);
    QTest::keyClick(window, Qt::Key_Tab);
    QVERIFY(!session.notices().toast().has_value());
}

void MainWindowTest::clickOnAButtonActsAndDismisses()
{
    AppState &session = m_harness->session();
    addAndWait(session, writeFiles({QStringLiteral("a.jpg")}));
    session.notices().showToast(Phrase::verbatim(QStringLiteral("Added 1 file.")), false);
    // Well past two seconds, so the notice may leave with the click that follows.
    m_harness->advanceClock(2500);

    auto *clear = qobject_cast<QQuickItem *>(m_harness->find(QStringLiteral("clearButton")));
    QVERIFY(clear != nullptr);
    QTRY_VERIFY(clear->isVisible() && clear->width() > 0);
    // Until the next frame the list, not yet laid out, still lies over the header.
    QVERIFY(m_harness->waitForFrame());
    QTest::mouseClick(m_harness->window(), Qt::LeftButton, {}, centreOf(clear));
    // An empty queue proves that the click reached the button and was not used up by dismissing
    // the notice.
    QCOMPARE(session.queue().itemCount(), 0);
    QVERIFY(!session.notices().toast().has_value());
}

void MainWindowTest::drop_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("task");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("notice");

    QTest::addRow("photos") << QStringList{"a.jpg", "b.heic"} << "" << QStringList{"a.jpg", "b.heic"} << "";
    QTest::addRow("a video and its subtitle")
        << QStringList{"clip.mp4", "clip.srt"} << "" << QStringList{"clip.mp4"} << "";
    // talk.mp4 is expected because the test lists it beforehand for rows with a task; the subtitle
    // itself adds nothing. The capital extension checks that case does not matter.
    QTest::addRow("a subtitle alone while adding subtitles")
        << QStringList{"talk.SRT"} << "addSubtitle" << QStringList{"talk.mp4"}
        << "Drop the subtitle on a video.";
    // For a row with a task, an empty notice column means that no notice may be set at all.
    QTest::addRow("a subtitle alone with another task")
        << QStringList{"talk.vtt"} << "extractMusic" << QStringList{"talk.mp4"} << "";
}

void MainWindowTest::drop()
{
    QFETCH(QStringList, names);
    QFETCH(QString, task);
    QFETCH(QStringList, added);
    QFETCH(QString, notice);

    AppState &session = m_harness->session();
    if (!task.isEmpty()) {
        // The task needs a video in the list first.
        addAndWait(session, writeFiles({QStringLiteral("talk.mp4")}));
        session.openTask(task);
        session.notices().setNotice(std::nullopt);
    }
    QStringList urls;
    for (const QString &path : writeFiles(names)) {
        urls.append(QUrl::fromLocalFile(path).toString());
    }
    // Raised first so that the check after the drop shows that perform() lowers it again.
    session.windowState().setDropTargeted(true);
    // The braces wrap the URL list as a single argument, so perform() receives one list and not
    // one argument per file.
    call(m_harness->find(QStringLiteral("mediaDropArea")), "perform", {urls});
    QVERIFY(!session.windowState().dropTargeted());
    QTRY_VERIFY(!session.queue().isScanning());

    QStringList listed;
    for (const MediaItem &item : session.queue().items()) {
        listed.append(QFileInfo(item.url).fileName());
    }
    // Compares order as well as content, and a file listed twice would fail too.
    QCOMPARE(listed, added);
    if (!notice.isEmpty()) {
        QCOMPARE(session.notices().notice().value_or(QString()), notice);
    } else if (!task.isEmpty()) {
        QVERIFY(!session.notices().notice().has_value());
    }
}

void MainWindowTest::subtitleOnlyDragDoesNotLightUp_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("subtitleOnly");

    QTest::addRow("one subtitle") << QStringList{"file:///m/a.srt"} << true;
    QTest::addRow("every subtitle kind")
        << QStringList{"file:///m/a.ass", "file:///m/b.SSA", "file:///m/c.vtt", "file:///m/d.sub",
                       "file:///m/e.sbv"}
        << true;
    QTest::addRow("a subtitle and a video") << QStringList{"file:///m/a.srt", "file:///m/a.mp4"} << false;
    QTest::addRow("a folder") << QStringList{"file:///m/holiday"} << false;
    // An empty list needs its own row, since "every URL is a subtitle" would hold for it without a
    // single subtitle.
    QTest::addRow("nothing") << QStringList{} << false;
}

void MainWindowTest::subtitleOnlyDragDoesNotLightUp()
{
    QFETCH(QStringList, urls);
    QFETCH(bool, subtitleOnly);

    QObject *dropArea = m_harness->find(QStringLiteral("mediaDropArea"));
    // For the row without URLs the call still passes one argument, an empty list.
    QCOMPARE(call(dropArea, "isSubtitleOnly", {urls}).toBool(), subtitleOnly);
}

void MainWindowTest::settingsShortcutOpensGeneralAndEscapeCloses()
{
    AppState &session = m_harness->session();
    // Starts on the other page, so finding the general page below proves that the shortcut
    // switched to it.
    session.windowState().setSettingsPage(SettingsPage::connection);
    QQuickWindow *window = m_harness->window();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QTest::keyClick(window, Qt::Key_Comma, Qt::ControlModifier);
    QTRY_VERIFY(session.windowState().showSettings());
    QCOMPARE(session.windowState().settingsPage(), SettingsPage::general);
    QObject *sheet = m_harness->find(QStringLiteral("settingsSheet"));
    QTRY_VERIFY(sheet->property("opened").toBool());

    QTest::keyClick(window, Qt::Key_Escape);
    // The session's flag has to follow the sheet when Escape closes it; opening it again below
    // relies on the flag having gone back to false.
    QTRY_VERIFY(!session.windowState().showSettings());
    QTRY_VERIFY(!sheet->property("visible").toBool());

    // It opens again the next time it is asked for.
    session.windowState().setShowSettings(true);
    QTRY_VERIFY(sheet->property("opened").toBool());
}

void MainWindowTest::doneClosesSettings()
{
    AppState &session = m_harness->session();
    session.windowState().setShowSettings(true);
    QObject *sheet = m_harness->find(QStringLiteral("settingsSheet"));
    QTRY_VERIFY(sheet->property("opened").toBool());

    auto *done = qobject_cast<QQuickItem *>(m_harness->find(QStringLiteral("doneButton")));
    QVERIFY(done != nullptr);
    QTest::mouseClick(m_harness->window(), Qt::LeftButton, {}, centreOf(done));
    // Checked without waiting, as the click is handled before mouseClick returns. The sheet itself
    // may take longer to disappear, so the next line polls.
    QVERIFY(!session.windowState().showSettings());
    QTRY_VERIFY(!sheet->property("visible").toBool());
}

void MainWindowTest::engineTexts_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("status");

    QTest::addRow("search not finished") << "Engine"
                                         << "Not detected"
                                         << "FFmpeg was not found"
                                         << "Unavailable";
    QTest::addRow("no ffmpeg here") << "Native Linux"
                                    << "Native Linux"
                                    << "System image pipeline for photos"
                                    << "Ready";
    // The word "version" is matched whatever its case, and the next word is cut at its first dash:
    // "6.0.1-static" gives 6.0.1.
    QTest::addRow("version in any case") << "ffmpeg VERSION 6.0.1-static extra"
                                         << "FFmpeg 6.0.1"
                                         << ""
                                         << "Ready";
    QTest::addRow("Debian's ffmpeg")
        << "ffmpeg version 5.1.6-0+deb12u1 Copyright (c) 2000-2024 the FFmpeg developers"
        << "FFmpeg 5.1.6"
        << ""
        << "Ready";
    QTest::addRow("version is the last word") << "ffmpeg version"
                                              << "FFmpeg"
                                              << ""
                                              << "Ready";
    // Without the word "version" no number is looked for, so "n7.0" leaves the bare name as the
    // title.
    QTest::addRow("no version word") << "ffmpeg n7.0"
                                     << "FFmpeg"
                                     << ""
                                     << "Ready";
    // Spaces around the label and the line break at its end must not leak into the title.
    QTest::addRow("token without a dash") << "  ffmpeg version 7.1\n"
                                          << "FFmpeg 7.1"
                                          << ""
                                          << "Ready";
}

void MainWindowTest::engineTexts()
{
    QFETCH(QString, label);
    QFETCH(QString, title);
    QFETCH(QString, detail);
    QFETCH(QString, status);

    m_harness->session().run().setEngineLabel(label);
    // Read right after the label is set, with no wait, because QML bindings are evaluated again as
    // soon as a property reports its change.
    QCOMPARE(textOf(m_harness->find(QStringLiteral("engineTitle"))), title);
    QObject *detailText = m_harness->find(QStringLiteral("engineDetail"));
    QCOMPARE(textOf(detailText), detail);
    QCOMPARE(textOf(m_harness->find(QStringLiteral("engineStatus"))), status);
}

// Sets nothing up: the texts are those of a session just reset by init(), with no output folder
// chosen.
void MainWindowTest::outputRowWithoutAFolder()
{
    QCOMPARE(textOf(m_harness->find(QStringLiteral("outputTitle"))),
             QStringLiteral("Same folder as original"));
    QCOMPARE(textOf(m_harness->find(QStringLiteral("outputSubtitle"))),
             QStringLiteral("Converted files stay next to the source"));
}

void MainWindowTest::outsideClickEndsEditing()
{
    QQuickWindow *window = m_harness->window();
    window->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The field is a plain TextInput made here and not one of the window's own, so whatever ends
    // the editing has to come from the window.
    QQmlComponent component(&m_harness->engine());
    component.setData("import QtQuick\nTextInput { width: 120; height: 24; text: \"5\" }", QUrl());
    std::unique_ptr<QQuickItem> field(qobject_cast<QQuickItem *>(component.create()));
    QVERIFY(field != nullptr);
    // A component's object has no place in the scene until it gets a parent item. This does not
    // hand over ownership: the unique_ptr still deletes the field.
    field->setParentItem(window->contentItem());
    // The field now covers x from 300 to 420 and y from 200 to 224, so the press at (310, 210)
    // lands inside it and the one near the lower left corner does not.
    field->setPosition(QPointF(300, 200));

    field->forceActiveFocus();
    QVERIFY(field->hasActiveFocus());
    // Created after the field has taken focus, so gaining it is not counted and the one change
    // expected at the end is the loss.
    QSignalSpy focus(field.get(), &QQuickItem::activeFocusChanged);

    // A press inside the field keeps editing; one elsewhere in the window ends it.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(310, 210));
    QVERIFY(field->hasActiveFocus());
    QCOMPARE(focus.count(), 0);
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(40, window->height() - 40));
    QVERIFY(!field->hasActiveFocus());
    QCOMPARE(focus.count(), 1);
}

void MainWindowTest::reviewRequestIsCompletedAtOnce()
{
    AppState &session = m_harness->session();
    // The method is looked up by its signature at run time, so this test compiles either way and
    // is skipped where the session lacks it.
    if (session.metaObject()->indexOfMethod("completeReviewRequest()") < 0) {
        QSKIP("the session does not complete review requests yet");
    }
    session.run().setPendingReviewRequest(true);
    // The test never calls completeReviewRequest() itself: the flag has to drop in response to
    // being raised.
    QTRY_VERIFY(!session.run().pendingReviewRequest());
}

// A dark desktop gets dark menus: the menu bar, the menus and their entries draw with the
// theme's colours instead of the style's light ones. Back under the light palette they draw
// exactly as before, so the light look never changes.
void MainWindowTest::menusFollowADarkDesktopPalette()
{
    // Kept so that the application's palette can be put back; it is global and would otherwise
    // stay dark for other tests.
    const QPalette light = QGuiApplication::palette();
    const std::optional<MenuColours> before = menuColours(*m_harness);
    QVERIFY(before);

    const QPalette dark = darkPalette();
    QGuiApplication::setPalette(dark);
    const std::optional<MenuColours> darkColours = menuColours(*m_harness);
    // Restored before any check on the dark colours, because a failing QVERIFY returns from the
    // function at once and would leave the dark palette in place.
    QGuiApplication::setPalette(light);
    QVERIFY(darkColours);

    // darkPalette() gives Base a different grey from Window (2d against 35), so these checks tell
    // which of the two the backgrounds use.
    QCOMPARE(darkColours->bar, dark.color(QPalette::Base));
    QCOMPARE(darkColours->menu, dark.color(QPalette::Base));
    QCOMPARE(darkColours->entry, dark.color(QPalette::WindowText));
    // The edge is the text colour, faint enough to stay a dark line.
    QVERIFY2(darkColours->edge.alphaF() < 0.5, qPrintable(darkColours->edge.name(QColor::HexArgb)));
    // If this last reading fails, its empty result does not equal the filled one from the start,
    // so that is caught here as well.
    QVERIFY(menuColours(*m_harness) == before);
}
