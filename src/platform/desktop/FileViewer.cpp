#include "FileViewer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");

void openFolder(const QString &folder)
{
    // QDesktopServices needs the GUI platform; a console process has nothing to show it with.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

FileViewer::~FileViewer() = default;

void DesktopFileViewer::showItems(const QStringList &paths)
{
    if (paths.isEmpty()) {
        return;
    }
    const QString folder = QFileInfo(paths.first()).absolutePath();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        openFolder(folder);
        return;
    }
    QStringList uris;
    uris.reserve(paths.size());
    for (const QString &path : paths) {
        uris.append(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kObjectPath, kService, QStringLiteral("ShowItems"));
    // No startup notification id: the file manager raises its window the usual way.
    call << uris << QString();
    // The file manager may first have to be started by the bus, so the answer is awaited
    // without blocking, and only an error (no such service) falls back to opening the folder.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [folder](QDBusPendingCallWatcher *finished) {
                         if (finished->isError()) {
                             openFolder(folder);
                         }
                         finished->deleteLater();
                     });
}
