/*
 * Assembles a session, an assistant and a QML engine, loads the main window and waits until it is
 * exposed. Qt messages and QML engine warnings flow into one file-wide list that takeWarnings()
 * empties. That list and the saved message handler are shared by all harnesses, so only one should
 * live at a time. The lookup and frame helpers use the window unchecked, so a test must first see
 * that window() is not null.
 */
#include "WindowHarness.h"
#include "ConversionRun.h"
#include "Notices.h"
#include "WindowState.h"

#include "MCPService.h"
#include "SquareThumbnails.h"
#include "WindowSetup.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QTest>

namespace {

// Qt may call a message handler from any thread, so the list is touched only under this lock.
QMutex warningsLock;
QStringList collectedWarnings;
QtMessageHandler previousHandler = nullptr;

// The offscreen platform cannot stack windows; bringing the window forward says so.
bool isPlatformLimit(const QString &message)
{
    return message == QLatin1String("This plugin does not support raise()");
}

// Keeps warnings and worse, then passes every message on to the earlier handler, so normal test
// output is unchanged.
void collectWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) && !isPlatformLimit(message)) {
        QMutexLocker locker(&warningsLock);
        collectedWarnings.append(message);
    }
    if (previousHandler != nullptr) {
        previousHandler(type, context, message);
    }
}

} // namespace

WindowHarness::WindowHarness(QObject *assistant)
    : m_panel(std::make_shared<FakePanelPresenter>())
    , m_now(QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC))
{
    // Installed before anything else is built, so warnings from construction are collected too.
    previousHandler = qInstallMessageHandler(collectWarnings);
    m_session = std::make_unique<AppState>(m_panel);
    // The session reads m_now on each call, so time stands still until advanceClock() moves it.
    m_session->notices().setClock([this] { return m_now; });
    m_delegate = std::make_unique<AppDelegate>();
    if (assistant == nullptr) {
        m_ownAssistant = std::make_unique<MCPService>();
        assistant = m_ownAssistant.get();
    }
    m_engine = std::make_unique<QQmlApplicationEngine>();
    QObject::connect(m_engine.get(), &QQmlEngine::warnings, [](const QList<QQmlError> &warnings) {
        QMutexLocker locker(&warningsLock);
        for (const QQmlError &warning : warnings) {
            collectedWarnings.append(warning.toString());
        }
    });
    WindowSetup::prepare(*m_engine, *m_session, *m_delegate, assistant);
    // Swapped after the setup and before the load, so the window's first thumbnail request already
    // gets a square. The engine owns the new provider.
    m_engine->removeImageProvider(QStringLiteral("thumbnail"));
    m_engine->addImageProvider(QStringLiteral("thumbnail"), new SquareThumbnails);
    m_engine->load(QUrl(QStringLiteral("qrc:/Kestrava/Main.qml")));
    // A failed load leaves no root objects, and the window stays null.
    if (!m_engine->rootObjects().isEmpty()) {
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    }
    // A window that never appears is reported the same way as one that failed to load.
    if (m_window != nullptr && !QTest::qWaitForWindowExposed(m_window)) {
        m_window = nullptr;
    }
}

WindowHarness::~WindowHarness()
{
    // The engine goes first, while the session its QML uses still exists and the handler can still
    // collect warnings from the teardown.
    m_engine.reset();
    qInstallMessageHandler(previousHandler);
}

QStringList WindowHarness::takeWarnings()
{
    QMutexLocker locker(&warningsLock);
    return std::exchange(collectedWarnings, {});
}

QObject *WindowHarness::find(const QString &objectName) const
{
    return m_window->findChild<QObject *>(objectName);
}

QObject *WindowHarness::action(const char *name) const
{
    // An unknown property name gives an invalid variant, which turns into null here.
    return m_window->property(name).value<QObject *>();
}

bool WindowHarness::waitForFrame()
{
    QSignalSpy swapped(m_window, &QQuickWindow::frameSwapped);
    // An idle window may draw nothing, so a frame is requested, with the spy already in place to
    // catch it.
    m_window->update();
    return swapped.wait();
}

// Neither the clock nor the collected warnings are reset, so both carry over into the next test.
void WindowHarness::reset()
{
    m_panel->answer.reset();
    m_panel->holdUntilReleased = false;
    m_session->run().setConverting(false);
    m_session->clearQueue();
    m_session->windowState().setShowSettings(false);
    m_session->notices().dismissToast();
    m_session->windowState().setDropTargeted(false);
    // Lets pending events run now instead of during the next test.
    QCoreApplication::processEvents();
}
