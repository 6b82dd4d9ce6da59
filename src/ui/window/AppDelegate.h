#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The application's side of the window's life: bringing the main window back, the tray icon, and
// the facts about the running application that the window shows. The process outlives its
// window, so the window is found again, or opened anew, through here.
class AppDelegate : public QObject
{
    Q_OBJECT
    // "Kestrava Media Converter" followed by the version, as the settings footer shows it.
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    // Whether the application runs inside a sandbox, which changes the output folder's wording.
    Q_PROPERTY(bool isSandboxed READ isSandboxed CONSTANT)

public:
    // Opens a new main window; used when no main window exists any more.
    using OpenWindow = std::function<void()>;

    explicit AppDelegate(QObject *parent = nullptr);
    ~AppDelegate() override;

    void setOpenWindow(OpenWindow openWindow);

    // Un-minimises the first main window, brings it to the front and activates it; opens a new
    // one through the stored action when there is none.
    Q_INVOKABLE void showMainWindow();

    // Shows the tray icon with "Show Main Window" and "Quit" where the desktop has a tray.
    // Returns whether one is shown.
    bool installTrayIcon();

    static QString versionLabel();
    static bool isSandboxed();

private:
    OpenWindow m_openWindow;
    std::unique_ptr<QMenu> m_trayMenu;
    QSystemTrayIcon *m_tray = nullptr;
};
