/*
 * Turns environment variables into actions on the session and its window. Settings are opened at
 * once, while the task waits on the queue's signals and the first-frame report on the window's.
 * The main window must already be loaded when apply runs, because the report looks up the root
 * object immediately.
 */
#include "StartupHooks.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"
#include "ControlDump.h"
#include "MediaKind.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

// Joins both parts into milliseconds: 12 s and 345678000 ns give 12345.678. The monotonic clock
// ignores changes to the wall clock.
double monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1.0e6;
}

void reportFirstFrame(QQmlApplicationEngine &engine)
{
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // Without a Quick window as first root object nothing is connected, so the program neither
    // prints nor quits.
    if (window == nullptr) {
        return;
    }
    // frameSwapped fires for every frame, and more may arrive before the queued quit is handled;
    // the flag keeps the output to one line.
    auto reported = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [reported] {
        if (*reported) {
            return;
        }
        *reported = true;
        std::printf("first-frame %.3f\n", monotonicMilliseconds());
        std::fflush(stdout);
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    });
}

// The task, the subtitle and the run, in that order, once the session has read its files.
void openTaskWhenRead(AppState &session)
{
    const QString task = qEnvironmentVariable("KESTRAVA_OPEN_TASK");
    // The subtitle and run switches are read only after this check, so they have no effect without
    // a task.
    if (task.isEmpty()) {
        return;
    }
    const QString subtitle = qEnvironmentVariable("KESTRAVA_ATTACH_SUBTITLE");
    const bool startRun = qEnvironmentVariable("KESTRAVA_START_RUN") == QLatin1String("1");
    // Each connection below holds its own copy of the lambda; the shared pointer lets them all see
    // the same flag.
    auto done = std::make_shared<bool>(false);
    auto proceed = [&session, task, subtitle, startRun, done] {
        // An empty queue keeps waiting, so the task opens only once there are items. The flag is
        // set before the task opens, so signals raised by the steps below cannot start them twice.
        if (*done || session.queue().isScanning() || session.queue().items().isEmpty()) {
            return;
        }
        *done = true;
        session.openTask(task);
        if (!subtitle.isEmpty()) {
            for (const MediaItem &item : session.queue().items()) {
                if (item.kind == MediaKind::video) {
                    session.queue().attachSubtitle(subtitle, item.id);
                    break;
                }
            }
        }
        if (startRun) {
            session.startConversion();
        }
    };
    // The list is filled after the scan ends; a queued call sees the intake finished.
    QObject::connect(&session.queue(), &ItemQueue::isScanningChanged, &session, proceed, Qt::QueuedConnection);
    QObject::connect(&session.queue(), &ItemQueue::itemsChanged, &session, proceed, Qt::QueuedConnection);
    // Covers a scan that ended before the connections were made, when no further signal might
    // come.
    QTimer::singleShot(0, &session, proceed);
}

} // namespace

void StartupHooks::apply(AppState &session, QQmlApplicationEngine &engine)
{
    if (qEnvironmentVariable("KESTRAVA_FIRST_FRAME") == QLatin1String("1")) {
        reportFirstFrame(engine);
    }
    openTaskWhenRead(session);
    ControlDump::startIfRequested();
    if (const QString page = qEnvironmentVariable("KESTRAVA_SHOW_SETTINGS"); !page.isEmpty()) {
        // The page is chosen before the settings are shown; any non-empty value other than
        // "connection", even 0, selects General.
        session.windowState().setSettingsPage(page == QLatin1String("connection") ? SettingsPage::connection
                                                                     : SettingsPage::general);
        session.windowState().setShowSettings(true);
    }
}
