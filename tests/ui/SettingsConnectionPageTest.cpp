/*
 * Drives the connection page of the settings sheet in a real window and checks what it shows, what
 * it copies and what it passes on. The first class puts a fake assistant behind the window, so
 * tests can push any summary, error or URL setup and count requests; its window is reset around
 * each test. The second class runs the page against a real MCPService with a fake folder panel,
 * and keeps one open page for all its tests. The helpers find items by object name, read their
 * properties and invoke their signals, so no mouse or keyboard events are involved.
 */
#include "SettingsConnectionPageTest.h"
#include "Notices.h"
#include "SourceAccessStore.h"
#include "WindowState.h"

#include "FakeAssistant.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "MCPService.h"
#include "MCPToolExecutor.h"
#include "QmlHarness.h"
#include "WindowHarness.h"

#include <QClipboard>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

namespace {

// Opens the sheet on the AI connection page and returns the page once it is laid out.
QObject *openConnectionPage(WindowHarness &harness)
{
    // The page is chosen before the sheet is shown, so the sheet opens straight onto it. Any wait
    // that times out gives null, which callers must check before using the page.
    harness.session().windowState().setSettingsPage(SettingsPage::connection);
    harness.session().windowState().setShowSettings(true);
    QObject *sheet = harness.find(QStringLiteral("settingsSheet"));
    if (!QTest::qWaitFor([sheet] { return sheet->property("opened").toBool(); })) {
        return nullptr;
    }
    // The page is looked up repeatedly because it may not exist yet when the sheet reports itself
    // opened.
    QObject *page = nullptr;
    const bool loaded = QTest::qWaitFor([&] {
        page = findNamed(harness.window(), QStringLiteral("connectionPage"));
        return page != nullptr;
    });
    return loaded && harness.waitForFrame() ? page : nullptr;
}

bool closeSheet(WindowHarness &harness)
{
    // Waits until the sheet is no longer visible, so a caller that reopens it does not meet the
    // old one still closing. Returns false on timeout.
    harness.session().windowState().setShowSettings(false);
    QObject *sheet = harness.find(QStringLiteral("settingsSheet"));
    return QTest::qWaitFor([sheet] { return !sheet->property("visible").toBool(); });
}

// For objects that must exist: a missing one aborts the whole test run with its name, so callers
// use the result unchecked. Where absence is a normal answer, as while a page loads, findNamed is
// used instead.
QObject *named(QObject *root, const char *name)
{
    QObject *found = findNamed(root, QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no object named %s", name);
    }
    return found;
}

QString textOf(QObject *object)
{
    return object->property("text").toString();
}

// For a Qt Quick item this is the effective state, so an item inside a hidden parent counts as not
// shown even if its own flag was never cleared.
bool isShown(QObject *object)
{
    return object->property("visible").toBool();
}

// Presses a button as a click would, refusing one a person could not press.
void press(QObject *button)
{
    // A failed check here records the failure but returns only from this helper; the calling test
    // carries on with its next line.
    QVERIFY2(isShown(button) && button->property("enabled").toBool(),
             qPrintable(QStringLiteral("cannot press %1").arg(textOf(button))));
    // Invoking the signal by name runs its handlers before the call returns, which lets callers
    // check the clipboard or the service on the next line.
    QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// The theme's colours, read through the engine the window uses.
QColor themeColour(QQmlEngine &engine, const char *role)
{
    // Compiles a tiny object whose one property is bound to the theme, so role is pasted into QML
    // source and must be a property name: "danger" becomes Theme.danger. If the object cannot be
    // created the result is an invalid colour, which callers should test for.
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Kestrava\nQtObject { property color role: Theme." +
                          QByteArray(role) + " }",
                      QUrl(QStringLiteral("qrc:/Kestrava/ThemeProbe.qml")));
    std::unique_ptr<QObject> probe(component.create());
    return probe ? probe->property("role").value<QColor>() : QColor();
}

// The name and description assistive technologies read for an item.
QString accessible(QObject *item, const char *field)
{
    // The attached Accessible object is a child of the item it describes. It is recognised by
    // class name because Qt keeps that type private. An item without one gives an empty string.
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child->property(field).toString();
        }
    }
    return QString();
}

QList<QObject *> folderRows(QObject *page)
{
    // A row that has left the scene can still be found as an object until it is deleted. Skipping
    // rows without a parent item keeps such leftovers out of the counts made after a removal. The
    // order found is kept, since a test relies on the first row.
    QList<QObject *> rows;
    for (QObject *row : findAllNamed(page, QStringLiteral("grantedFolderRow"))) {
        if (auto *item = qobject_cast<QQuickItem *>(row); item != nullptr && item->parentItem() != nullptr) {
            rows.append(row);
        }
    }
    return rows;
}

// A fresh folder with exactly this name, as a person would grant it.
QString folderNamed(const QString &name)
{
    // The name is created inside a separate parent so that the last path component is exactly the
    // one asked for, which is what the page's folder name is compared with.
    const QString root = FixtureTree::freshFolder(QStringLiteral("grants"));
    QDir(root).mkdir(name);
    return root + QLatin1Char('/') + name;
}

void revokeAll(SourceAccessStore &sources)
{
    for (const QString &path : sources.folderPaths()) {
        sources.revoke(path);
    }
}

} // namespace

// Defaulted here, where the held types are complete, because a unique_ptr can only destroy a type
// whose full definition is visible.
SettingsConnectionPageTest::SettingsConnectionPageTest() = default;
SettingsConnectionPageTest::~SettingsConnectionPageTest() = default;

void SettingsConnectionPageTest::initTestCase()
{
    // The assistant comes first because the window is built on a plain pointer to it. The warning
    // check then makes loading the window without QML complaints a condition for running any test.
    m_assistant = std::make_unique<FakeAssistant>();
    m_harness = std::make_unique<WindowHarness>(m_assistant.get());
    QVERIFY(m_harness->window() != nullptr);
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void SettingsConnectionPageTest::init()
{
    // Every test starts enabled, at "Starting…", with zeroed counters and no granted folders. The
    // warnings are emptied last, so noise from this preparation is not charged to the test.
    m_harness->reset();
    m_assistant->setEnabled(true);
    m_assistant->show(QStringLiteral("Starting\u2026"));
    m_assistant->rotations = 0;
    m_assistant->grantRequests = 0;
    revokeAll(m_harness->session().sources());
    m_harness->takeWarnings();
}

void SettingsConnectionPageTest::cleanup()
{
    // The reset comes before the warnings are read, so those raised while the window is put back
    // count against the test too.
    m_harness->reset();
    const QStringList warnings = m_harness->takeWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void SettingsConnectionPageTest::cleanupTestCase()
{
    // The window goes before the assistant it points to.
    m_harness.reset();
    m_assistant.reset();
}

void SettingsConnectionPageTest::statusBlockFollowsTheService_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("urlSetup");
    QTest::addColumn<bool>("showsError");

    // The rows separate the inputs: "starting" is enabled without a URL setup, so the copy buttons
    // work but "Copy URL" stays hidden; only "listening" has one; only "failed" carries an error
    // and expects the danger colour.
    QTest::addRow("off") << false << "Off" << QString() << QString() << false;
    QTest::addRow("starting") << true << "Starting\u2026" << QString() << QString() << false;
    QTest::addRow("listening") << true << "On \u00B7 127.0.0.1:47821" << QString() << R"({"url":"x"})"
                               << false;
    QTest::addRow("failed") << true << "Listener cancelled"
                            << "Listener cancelled" << QString() << true;
}

void SettingsConnectionPageTest::statusBlockFollowsTheService()
{
    QFETCH(bool, enabled);
    QFETCH(QString, summary);
    QFETCH(QString, lastError);
    QFETCH(QString, urlSetup);
    QFETCH(bool, showsError);

    QObject *page = openConnectionPage(*m_harness);
    QVERIFY(page != nullptr);
    // The page follows changes made while it is open, as an assistant's would be.
    m_assistant->setEnabled(enabled);
    m_assistant->show(summary, lastError, urlSetup);

    QObject *status = named(page, "assistantSummary");
    // Compared without waiting, so the page has to update within the call that changed the
    // assistant.
    QCOMPARE(textOf(status), summary);
    const QColor expected = themeColour(m_harness->engine(), showsError ? "danger" : "text");
    // Without this check, a failed theme lookup could match an equally invalid colour read from
    // the label.
    QVERIFY(expected.isValid());
    QCOMPARE(status->property("color").value<QColor>(), expected);
    QCOMPARE(named(page, "assistantSwitch")->property("checked").toBool(), enabled);
    QCOMPARE(named(page, "copySetupButton")->property("enabled").toBool(), enabled);
    QCOMPARE(named(page, "resetConnectionButton")->property("enabled").toBool(), enabled);
    QCOMPARE(isShown(named(page, "copyURLButton")), !urlSetup.isEmpty());
}

void SettingsConnectionPageTest::endpointErrorBecomesAnErrorToast()
{
    AppState &session = m_harness->session();
    const QString error = QStringLiteral("Could not listen on 127.0.0.1 (ports 47821 to 47840 are in use).");
    m_assistant->show(error, error);
    // The toast may arrive after the call returns, so it is awaited before its optional is
    // dereferenced.
    QTRY_VERIFY(session.notices().toast().has_value());
    QCOMPARE(session.notices().toast()->text, error);
    QVERIFY(session.notices().toast()->isError);
    // The same error announced again (another property of the service changed) is not a new
    // notice; a cleared error leaves the toast to its own dismissal.
    const QUuid shown = session.notices().toast()->id;
    m_assistant->show(error, error, QStringLiteral("x"));
    // Nothing happening cannot be awaited, so the event loop gets 20 ms in which a wrong second
    // toast could appear. The id is compared because a repeated toast would carry the same text.
    QTest::qWait(20);
    QCOMPARE(session.notices().toast()->id, shown);
    m_assistant->show(QStringLiteral("Off"));
    QTest::qWait(20);
    QCOMPARE(session.notices().toast()->id, shown);
}

void SettingsConnectionPageTest::copyingMovesCopiedAndRevertsAfterItsOwnMoment()
{
    QObject *page = openConnectionPage(*m_harness);
    QVERIFY(page != nullptr);
    // The "Copy command" button belongs to this section, which starts closed, and press refuses a
    // hidden button.
    press(named(page, "sectionHeader-Grok Bot"));
    QObject *copySetup = named(page, "copySetupButton");
    QObject *copyCommand = named(page, "copyCommandButton");
    QTRY_VERIFY(isShown(copyCommand));

    // Started before the press, so the time measured is never shorter than the real age of the
    // first copy.
    QElapsedTimer sinceSetup;
    sinceSetup.start();
    press(copySetup);
    QCOMPARE(clipboardText(), m_assistant->connectionSetup());
    QCOMPARE(textOf(copySetup), QStringLiteral("Copied"));
    QCOMPARE(textOf(copyCommand), QStringLiteral("Copy command"));

    // Spaces the two copies so that their moments end at clearly different times. The second press
    // must turn the first button back at once, although its own moment has not run out.
    QTest::qWait(700);
    QElapsedTimer sinceCommand;
    sinceCommand.start();
    press(copyCommand);
    QCOMPARE(clipboardText(), m_assistant->connectionCommand());
    QCOMPARE(textOf(copySetup), QStringLiteral("Copy setup"));
    QCOMPARE(textOf(copyCommand), QStringLiteral("Copied"));

    // The first copy's moment ends without taking "Copied" from the second.
    QTest::qWait(int(std::max<qint64>(0, 1700 - sinceSetup.elapsed())));
    QCOMPARE(textOf(copyCommand), QStringLiteral("Copied"));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(copyCommand), QStringLiteral("Copy command"), 5000);
    // Shows that the second copy had its full moment. Had it shared the first one's timer, it
    // would have reverted some 700 ms too early.
    QVERIFY(sinceCommand.elapsed() >= 1500);
    QCOMPARE(textOf(copySetup), QStringLiteral("Copy setup"));
}

void SettingsConnectionPageTest::grantedFoldersListFollowsTheStore()
{
    SourceAccessStore &sources = m_harness->session().sources();
    QObject *page = openConnectionPage(*m_harness);
    QVERIFY(page != nullptr);
    QObject *sentence = named(page, "noFoldersText");
    QVERIFY(isShown(sentence));
    QCOMPARE(textOf(sentence), QStringLiteral("Grant a folder before an assistant can add files."));
    QVERIFY(folderRows(page).isEmpty());

    QVERIFY(sources.grant(folderNamed(QStringLiteral("Holiday"))));
    QVERIFY(sources.grant(folderNamed(QStringLiteral("Scans"))));
    // A snapshot in the store's order, newest first: Scans, then Holiday. After Scans is removed,
    // granted.mid(1) is just Holiday, which is what the store must then hold.
    const QStringList granted = sources.folderPaths();
    QTRY_COMPARE(folderRows(page).size(), 2);
    QVERIFY(!isShown(sentence));
    // Most recent grant first, each with its name over its path.
    QObject *first = folderRows(page).constFirst();
    QCOMPARE(textOf(named(first, "folderName")), QStringLiteral("Scans"));
    QCOMPARE(textOf(named(first, "folderPath")), granted.constFirst());

    // The store is checked straight after the press, while the rows are awaited. Rows are fetched
    // again after each change, since pointers to removed ones may no longer be valid.
    press(named(first, "removeFolderButton"));
    QCOMPARE(sources.folderPaths(), granted.mid(1));
    QTRY_COMPARE(folderRows(page).size(), 1);
    QObject *last = folderRows(page).constFirst();
    QCOMPARE(textOf(named(last, "folderName")), QStringLiteral("Holiday"));
    press(named(last, "removeFolderButton"));
    QVERIFY(sources.folderPaths().isEmpty());
    QTRY_VERIFY(folderRows(page).isEmpty());
    QVERIFY(isShown(sentence));
}

void SettingsConnectionPageTest::sectionsOpenAloneAndStartClosedEachTime()
{
    const QStringList names{QStringLiteral("Cursor"), QStringLiteral("Claude"), QStringLiteral("Grok Bot")};
    // Returns the open sections in the order of the names passed in, not the order of opening. The
    // page is looked up on each call because closing and reopening the sheet may replace it.
    auto openSections = [this](const QStringList &sectionNames) {
        QObject *page = findNamed(m_harness->window(), QStringLiteral("connectionPage"));
        QStringList open;
        for (const QString &name : sectionNames) {
            QObject *section = findNamed(page, QStringLiteral("assistantLink-") + name);
            QObject *header = findNamed(section, QStringLiteral("sectionHeader-") + name);
            const bool shown = isShown(findNamed(section, QStringLiteral("steps")));
            // What assistive technologies read agrees with what is drawn.
            if (accessible(header, "name") != name ||
                accessible(header, "description") != (shown ? "expanded" : "collapsed")) {
                // A mismatch returns one entry that is no section name, such as "accessibility of
                // Claude", so the caller's comparison fails and its message says which section was
                // wrong.
                return QStringList{QStringLiteral("accessibility of ") + name};
            }
            if (shown) {
                open.append(name);
            }
        }
        return open;
    };

    QObject *page = openConnectionPage(*m_harness);
    QVERIFY(page != nullptr);
    QCOMPARE(openSections(names), QStringList());
    press(named(page, "sectionHeader-Claude"));
    QCOMPARE(openSections(names), QStringList{QStringLiteral("Claude")});
    press(named(page, "sectionHeader-Cursor"));
    // Claude was opened first but Cursor is listed first, following names. Claude staying in the
    // list shows that opening one section does not close another.
    QCOMPARE(openSections(names), (QStringList{QStringLiteral("Cursor"), QStringLiteral("Claude")}));
    press(named(page, "sectionHeader-Claude"));
    QCOMPARE(openSections(names), QStringList{QStringLiteral("Cursor")});
    // The command panel belongs to the Grok Bot section alone.
    QVERIFY(!isShown(named(page, "commandWell")));

    // Switching pages keeps them; closing the sheet forgets them.
    m_harness->session().windowState().setSettingsPage(SettingsPage::general);
    m_harness->session().windowState().setSettingsPage(SettingsPage::connection);
    QCOMPARE(openSections(names), QStringList{QStringLiteral("Cursor")});
    QVERIFY(closeSheet(*m_harness));
    QVERIFY(openConnectionPage(*m_harness) != nullptr);
    QCOMPARE(openSections(names), QStringList());
}

void SettingsConnectionPageTest::buttonsReachTheService()
{
    QObject *page = openConnectionPage(*m_harness);
    QVERIFY(page != nullptr);
    press(named(page, "resetConnectionButton"));
    // Exactly one, because init zeroed the counters and a single press must not reach the service
    // twice.
    QCOMPARE(m_assistant->rotations, 1);
    press(named(page, "grantFolderButton"));
    QCOMPARE(m_assistant->grantRequests, 1);

    // "Copy URL" copies what the service gives at the moment of the press.
    m_assistant->show(QStringLiteral("On \u00B7 127.0.0.1:47822"), {}, QStringLiteral("first"));
    // The button is looked up between the two updates, so text captured when the first setup
    // arrived would put "first" on the clipboard and fail the check.
    QObject *copyURL = named(page, "copyURLButton");
    m_assistant->show(QStringLiteral("On \u00B7 127.0.0.1:47822"), {}, QStringLiteral("second"));
    press(copyURL);
    QCOMPARE(clipboardText(), QStringLiteral("second"));
    QCOMPARE(textOf(copyURL), QStringLiteral("Copied"));

    QObject *command = named(page, "value-Command");
    QCOMPARE(textOf(command), m_assistant->connectionCommand());
    QCOMPARE(textOf(named(page, "value-Argument")), QStringLiteral("--mcp"));
}

SettingsConnectionServiceTest::SettingsConnectionServiceTest() = default;
SettingsConnectionServiceTest::~SettingsConnectionServiceTest() = default;

void SettingsConnectionServiceTest::initTestCase()
{
    // The order matters: the window needs the service, and attaching the service needs the session
    // that the window owns. The panel is shared with the tool host, so a test can set its answer
    // later.
    m_panel = std::make_shared<FakePanelPresenter>();
    m_service = std::make_unique<MCPService>();
    m_service->setEnabled(true);
    m_harness = std::make_unique<WindowHarness>(m_service.get());
    QVERIFY(m_harness->window() != nullptr);
    revokeAll(m_harness->session().sources());
    m_service->attach(&m_harness->session(), makeMCPTools(m_harness->session(), MCPToolHost{{}, m_panel}));
    // Kept for all tests of this class, so none of them may close the sheet; cleanupTestCase does
    // that.
    m_page = openConnectionPage(*m_harness);
    QVERIFY(m_page != nullptr);
}

void SettingsConnectionServiceTest::cleanupTestCase()
{
    revokeAll(m_harness->session().sources());
    QVERIFY(closeSheet(*m_harness));
    // Warnings are taken while the harness still exists but checked only after both objects are
    // gone, because a failed check returns at once and would skip the teardown below it.
    const QStringList warnings = m_harness->takeWarnings();
    m_harness.reset();
    m_service.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void SettingsConnectionServiceTest::switchStopsAndRestartsTheEndpoint()
{
    QObject *summary = named(m_page, "assistantSummary");
    QObject *copyURL = named(m_page, "copyURLButton");
    // The endpoint comes up asynchronously and its port is not known beforehand, so only the text
    // before the port is awaited. The full line is then compared with the service's own summary.
    QTRY_VERIFY(textOf(summary).startsWith(QStringLiteral("On \u00B7 127.0.0.1:")));
    QCOMPARE(textOf(summary), m_service->connectionSummary());
    QVERIFY(isShown(copyURL));
    press(copyURL);
    // A missing setup would compare as an empty string here; the "Bearer " check after it rules
    // that case out.
    QCOMPARE(clipboardText(), m_service->urlSetup().value_or(QString()));
    QVERIFY(clipboardText().contains(QStringLiteral("Bearer ")));

    QObject *toggle = named(m_page, "assistantSwitch");
    QVERIFY(toggle->property("checked").toBool());
    // In Qt Quick Controls, toggle changes the checked state without emitting toggled, which is
    // kept for user input. Both are invoked, state first, so that the handler sees the new value
    // as after a real click.
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggle"));
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggled"));
    // The service's flag changes within the call, but the summary is awaited because the endpoint
    // may take time to stop.
    QVERIFY(!m_service->enabled());
    QTRY_COMPARE(textOf(summary), QStringLiteral("Off"));
    QVERIFY(!isShown(copyURL));
    QVERIFY(!named(m_page, "copySetupButton")->property("enabled").toBool());

    // The way back also leaves the service running for the tests that follow in the same window.
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggle"));
    QVERIFY(QMetaObject::invokeMethod(toggle, "toggled"));
    QVERIFY(m_service->enabled());
    QTRY_VERIFY(textOf(summary).startsWith(QStringLiteral("On \u00B7 127.0.0.1:")));
    QVERIFY(isShown(copyURL));
}

void SettingsConnectionServiceTest::grantFolderShowsThePanelAndListsTheFolder()
{
    const QString folder = folderNamed(QStringLiteral("Granted"));
    // The answer must be in place before the press, since the fake panel replies with it instead
    // of asking anyone.
    m_panel->answer = QStringList{folder};
    press(named(m_page, "grantFolderButton"));
    QTRY_COMPARE(folderRows(m_page).size(), 1);
    // The panel's count is not reset between tests; one is right because only this test opens it.
    QCOMPARE(m_panel->presented, 1);
    QCOMPARE(textOf(named(folderRows(m_page).constFirst(), "folderName")), QStringLiteral("Granted"));
    QCOMPARE(m_harness->session().sources().folderPaths().size(), 1);
}
