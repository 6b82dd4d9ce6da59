#include "AppDelegate.h"
#include "AppPaths.h"
#include "AppState.h"
#include "MCPService.h"
#include "MCPStdioBridge.h"
#include "MCPToolExecutor.h"
#include "OutputJournal.h"
#include "ProcessRunner.h"
#include "QFileDialogPresenter.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "StartupHooks.h"
#include "WindowSetup.h"

#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <cstring>

Q_IMPORT_QML_PLUGIN(KestravaPlugin)

namespace {

bool wantsBridge(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mcp") == 0) {
            return true;
        }
    }
    return false;
}

// Files named by KESTRAVA_OPEN_PATHS (separated like PATH) join the list at start; the README's
// screenshot script uses it to show a filled window.
QStringList pathsToOpen()
{
    const QString listed = qEnvironmentVariable("KESTRAVA_OPEN_PATHS");
    return listed.split(QDir::listSeparator(), Qt::SkipEmptyParts);
}

} // namespace

int main(int argc, char *argv[])
{
    // With "--mcp" the executable is the assistants' stdio bridge and never shows a window.
    if (wantsBridge(argc, argv)) {
        return MCPStdioBridge::run(argc, argv);
    }

    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrava"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrava Media Converter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRAVA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrava-media-converter"));

    // A second start only brings the running instance's window forward.
    const QString instanceName = SingleInstance::defaultServerName();
    if (SingleInstance::askRunningInstanceToShow(instanceName)) {
        return 0;
    }
    SingleInstance instance(instanceName);
    instance.listen();

    FFmpegReaper::terminateOwnedProcesses();
    OutputJournal::start(AppPaths::applicationSupportFolder());
    QuitSignals::install();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { FFmpegReaper::terminateOwnedProcesses(); });
    // The session, and a run in progress, outlive the window; the tray or a second start brings
    // the window back.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto presenter = std::make_shared<QFileDialogPresenter>();
    AppState session(presenter);
    AppDelegate delegate;
    // Assistant control: the local endpoint starts when the window first appears.
    MCPService assistant;
    session.setAssistantAttachment([&assistant, &delegate, presenter](AppState &attached) {
        MCPToolHost host{[&delegate] { delegate.showMainWindow(); }, presenter};
        assistant.attach(&attached, makeMCPTools(attached, host));
    });
    QQmlApplicationEngine engine;
    WindowSetup::prepare(engine, session, delegate, &assistant);
    const QUrl mainWindow(QStringLiteral("qrc:/Kestrava/Main.qml"));
    delegate.setOpenWindow([&engine, mainWindow] { engine.load(mainWindow); });
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::showMainWindow);
    delegate.installTrayIcon();

    engine.load(mainWindow);
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    if (const QStringList paths = pathsToOpen(); !paths.isEmpty()) {
        session.addPaths(paths);
    }
    StartupHooks::apply(session, engine);
    return app.exec();
}
