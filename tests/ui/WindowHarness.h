#pragma once

#include "AppDelegate.h"
#include "AppState.h"
#include "FakePanelPresenter.h"

#include <QDateTime>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

// The whole window module loaded offscreen over a real session, with a panel that answers what
// the test says and a clock the test moves. Every warning Qt or QML prints while it lives is
// collected, so a broken binding fails the test that caused it.
class WindowHarness
{
public:
    // `assistant` stands in for the assistant service the settings window reads; without one the
    // harness serves a real, unattached MCPService of its own.
    explicit WindowHarness(QObject *assistant = nullptr);
    ~WindowHarness();
    WindowHarness(const WindowHarness &) = delete;
    WindowHarness &operator=(const WindowHarness &) = delete;

    AppState &session() { return *m_session; }
    FakePanelPresenter &panel() { return *m_panel; }
    QQuickWindow *window() const { return m_window; }
    QQmlEngine &engine() { return *m_engine; }
    // The warnings printed so far; taking them empties the list.
    QStringList takeWarnings();

    // The object of the window with this objectName, or null.
    QObject *find(const QString &objectName) const;
    // The value of the window's property `name` (the command actions are properties).
    QObject *action(const char *name) const;

    // Waits until the window has drawn a frame after this call, so its layouts are in place as a
    // person would see them; items are laid out at the polish before each frame.
    bool waitForFrame();
    // Moves the session's clock on.
    void advanceClock(qint64 ms) { m_now = m_now.addMSecs(ms); }
    // Puts the session back to an empty list with no task, notice, toast or settings shown.
    void reset();

private:
    std::shared_ptr<FakePanelPresenter> m_panel;
    std::unique_ptr<AppState> m_session;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<QObject> m_ownAssistant;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QDateTime m_now;
};
