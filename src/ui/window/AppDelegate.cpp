/*
 * Brings the main window back whether it is hidden, minimised or gone. The tray menu and a click
 * on the tray icon both end in showMainWindow, which reuses a living window and otherwise calls
 * the stored opener. That opener has to be set beforehand, or nothing happens when no window is
 * left.
 */
#include "AppDelegate.h"

#include "SandboxIO.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QQuickWindow>
#include <QSystemTrayIcon>

AppDelegate::AppDelegate(QObject *parent)
    : QObject(parent)
{}

// Defined here because destroying the unique_ptr needs the complete QMenu, which the header only
// declares.
AppDelegate::~AppDelegate() = default;

void AppDelegate::setOpenWindow(OpenWindow openWindow)
{
    m_openWindow = std::move(openWindow);
}

void AppDelegate::showMainWindow()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (QWindow *window : windows) {
        // Menus, tooltips and the tray's own windows are never the main window.
        if (qobject_cast<QQuickWindow *>(window) == nullptr || window->type() != Qt::Window) {
            continue;
        }
        // Only the minimised flag is cleared, so a window that was also maximised comes back
        // maximised.
        if (window->windowStates() & Qt::WindowMinimized) {
            window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
        }
        window->show();
        window->raise();
        window->requestActivate();
        return;
    }
    if (m_openWindow) {
        m_openWindow();
    }
}

bool AppDelegate::installTrayIcon()
{
    if (m_tray != nullptr) {
        return true;
    }
    // Nothing has been created yet, so a later call can try again.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    // setContextMenu takes no ownership, so the menu is kept in a member.
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(tr("Show Main Window"), this, &AppDelegate::showMainWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(tr("Quit"), qApp, &QCoreApplication::quit);

    m_tray = new QSystemTrayIcon(QIcon(QStringLiteral(":/Kestrava/icons/app.svg")), this);
    m_tray->setToolTip(tr("Kestrava Media Converter"));
    m_tray->setContextMenu(m_trayMenu.get());
    // A plain click on the icon brings the window back, as desktops with a tray expect.
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            showMainWindow();
        }
    });
    m_tray->show();
    return true;
}

QString AppDelegate::versionLabel()
{
    QString version = QCoreApplication::applicationVersion();
    if (version.isEmpty()) {
        version = QStringLiteral("1.0");
    }
    //: The settings' footer: the application's name and %1, its version.
    return tr("Kestrava Media Converter %1").arg(version);
}

bool AppDelegate::isSandboxed()
{
    return SandboxIO::isSandboxed();
}
