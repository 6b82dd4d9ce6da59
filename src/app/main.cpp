#include "AppDelegate.h"
#include "AppState.h"
#include "CommandLine.h"
#include "CommandSession.h"
#include "ConversionError.h"
#include "ConversionRun.h"
#include "FolderPicker.h"
#include "History.h"
#include "ImageCodec.h"
#include "Journal.h"
#include "LaunchArguments.h"
#include "MCPService.h"
#include "MCPStdioBridge.h"
#include "MCPToolExecutor.h"
#include "OutputJournal.h"
#include "ProcessRunner.h"
#include "QFileDialogPresenter.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "SourceAccessStore.h"
#include "StartupHooks.h"
#include "WindowLanguage.h"
#include "WindowSetup.h"

#include <QApplication>
#include <QByteArrayList>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>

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

void setApplicationNames()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Kestrava"));
    QCoreApplication::setApplicationName(QStringLiteral("Kestrava Media Converter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRAVA_VERSION));
}

// Grants or revokes an assistant's access to each folder: in the running instance when there is
// one, so its list and the preferences it writes stay the one truth, else in the preferences.
int changeFolderAccess(SingleInstance::FolderAccess change, const QStringList &folders)
{
    const bool grant = change == SingleInstance::FolderAccess::grant;
    const QString instanceName = SingleInstance::defaultServerName();
    int status = 0;
    std::unique_ptr<SourceAccessStore> store;
    for (const QString &folder : folders) {
        std::optional<bool> done = SingleInstance::askRunningInstanceToChange(instanceName, change, folder);
        if (!done) {
            if (!store) {
                store = std::make_unique<SourceAccessStore>();
            }
            done = grant ? store->grant(folder) : store->revoke(folder);
        }
        const QByteArray shown = QFile::encodeName(folder);
        if (*done) {
            std::printf(grant ? "Assistants may now read files in \"%s\".\n"
                              : "Assistants may no longer read files in \"%s\".\n",
                        shown.constData());
        } else {
            std::fprintf(stderr,
                         grant ? "Could not grant access to \"%s\": it is not a folder that can be read.\n"
                               : "\"%s\" is not a granted folder.\n",
                         shown.constData());
            status = 1;
        }
    }
    return status;
}

// Carries out a request that needs no window; none for the ones that open it.
std::optional<int> runWindowlessRequest(const LaunchRequest &request)
{
    switch (request.action) {
    case LaunchRequest::Action::openWindow:
        return std::nullopt;
    case LaunchRequest::Action::print:
        std::fputs(request.text.toLocal8Bit().constData(), stdout);
        return 0;
    case LaunchRequest::Action::fail:
        std::fputs(request.text.toLocal8Bit().constData(), stderr);
        return 1;
    case LaunchRequest::Action::grantFolders:
        return changeFolderAccess(SingleInstance::FolderAccess::grant, request.paths);
    case LaunchRequest::Action::revokeFolders:
        return changeFolderAccess(SingleInstance::FolderAccess::revoke, request.paths);
    }
    return std::nullopt;
}

// Answers help, version and folder access before any window system is touched, so they work on
// a machine without a display. A command line that only makes sense once Qt has taken out its
// own options ("-platform NAME") is read again after the application object exists.
std::optional<int> runCommandLineWithoutWindow(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const LaunchRequest request = LaunchArguments::read(arguments, QDir::currentPath());
    if (request.action == LaunchRequest::Action::openWindow ||
        request.action == LaunchRequest::Action::fail) {
        return std::nullopt;
    }
    QCoreApplication app(argc, argv);
    setApplicationNames();
    return runWindowlessRequest(request);
}

QByteArray workingFolder()
{
    QByteArray folder(4096, '\0');
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE) {
            return QFile::encodeName(QDir::currentPath());
        }
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(std::strlen(folder.constData())));
    return folder;
}

void writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (count <= 0) {
            return;
        }
        done += count;
    }
}

// The journal first finishes or rolls back what a stopped process left half done, so the run and
// the history start from what the disk shows. A journal that cannot be opened leaves the
// application working, without undo.
std::shared_ptr<Journal> openJournal()
{
    std::shared_ptr<Journal> journal;
    try {
        journal = std::make_shared<Journal>(Journal::defaultFolder());
        journal->recover();
        OutputJournal::install(&journal->outputs());
    } catch (const SystemError &failure) {
        std::fprintf(stderr, "The journal of changes could not be opened: %s\n", failure.what());
        journal.reset();
    }
    return journal;
}

// A subcommand: a job for scripts and batch machines, run in a console application with no
// display, no session bus and no window, and never handed to a running instance. Its session
// keeps nothing of the window's settings and writes nothing to them, so it runs beside a window
// without disturbing it. Help and mistakes are answered before anything is set up.
int runCommand(const CommandRow &row, int argc, char *argv[])
{
    QByteArrayList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QByteArray(argv[i]));
    }
    const QString program = QDir(QFile::decodeName(arguments.first())).dirName();
    const CommandRequest request = CommandLine::parse(row, arguments.mid(2));
    if (request.help) {
        writeAll(STDOUT_FILENO, CommandLine::help(row, program).toUtf8());
        return CommandSession::kSucceeded;
    }
    if (!request.error.isEmpty()) {
        writeAll(STDERR_FILENO,
                 (program + u' ' + row.name + QStringLiteral(": ") + request.error).toUtf8() + '\n');
        return CommandSession::kRefused;
    }

    QCoreApplication app(argc, argv);
    setApplicationNames();
    // A reader that goes away (a closed pipe) ends the run as a signal would, not the process.
    std::signal(SIGPIPE, SIG_IGN);
    ImageCodec::initialise();
    FFmpegReaper::terminateOwnedProcesses();
    // The command line's outputs and moves are recorded like the window's, so they can be undone.
    const std::shared_ptr<Journal> journal = openJournal();

    AppState session(std::make_shared<NoPanelPresenter>(), Persistence::memoryOnly);
    session.history().setJournal(journal);
    // Nothing is shown on a desktop: a command line's outputs are its lines.
    session.run().setFileViewer(nullptr);
    const CommandStreams streams{STDOUT_FILENO, STDERR_FILENO, ::isatty(STDERR_FILENO) == 1};
    CommandSession command(session, streams, workingFolder(), program);
    QuitSignals::install([&command](int signalNumber) {
        command.interrupt(signalNumber == SIGHUP ? 128 + SIGHUP : CommandSession::kInterrupted);
    });
    const int status = QCoro::waitFor(command.run(request));
    FFmpegReaper::terminateOwnedProcesses(QCoreApplication::applicationPid());
    OutputJournal::install(nullptr);
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // A subcommand first, so that a path such as "--mcp" given to it after "--" stays a path.
    QByteArrayList leading;
    for (int i = 0; i < std::min(argc, 2); ++i) {
        leading.append(QByteArray(argv[i]));
    }
    if (const CommandRow *row = CommandLine::subcommand(leading)) {
        return runCommand(*row, argc, argv);
    }

    // With "--mcp" the executable is the assistants' stdio bridge and never shows a window.
    if (wantsBridge(argc, argv)) {
        return MCPStdioBridge::run(argc, argv);
    }

    if (const std::optional<int> status = runCommandLineWithoutWindow(argc, argv)) {
        return *status;
    }

    QApplication app(argc, argv);
    setApplicationNames();
    // The window speaks the desktop's language; what the assistant and the command line read
    // stays English. KESTRAVA_TRANSLATION_FILE (a test's pseudo-translation) replaces the choice.
    WindowLanguage::install(qEnvironmentVariable("KESTRAVA_TRANSLATION_FILE"));
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrava-media-converter"));
    const LaunchRequest request = LaunchArguments::read(QCoreApplication::arguments(), QDir::currentPath());
    if (const std::optional<int> status = runWindowlessRequest(request)) {
        return *status;
    }

    // A second start hands its files to the running instance and brings its window forward.
    const QString instanceName = SingleInstance::defaultServerName();
    if (SingleInstance::askRunningInstanceToOpen(instanceName, request.paths)) {
        return 0;
    }
    SingleInstance instance(instanceName);
    instance.listen();

    // The image library keeps global state: it is set up here, before any worker thread can use or
    // release it.
    ImageCodec::initialise();
    FFmpegReaper::terminateOwnedProcesses();
    const std::shared_ptr<Journal> journal = openJournal();
    QuitSignals::install();
    // At quit the window's own conversions end with it.
    QObject::connect(&app, &QCoreApplication::aboutToQuit,
                     [] { FFmpegReaper::terminateOwnedProcesses(QCoreApplication::applicationPid()); });
    // The session, and a run in progress, outlive the window; the tray or a second start brings
    // the window back.
    QApplication::setQuitOnLastWindowClosed(false);

    const auto presenter = std::make_shared<QFileDialogPresenter>();
    AppState session(presenter);
    session.history().setJournal(journal);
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
    QObject::connect(&instance, &SingleInstance::openRequested, &session, &AppState::addPaths);
    instance.setFolderAccessHandler([&session](SingleInstance::FolderAccess change, const QString &folder) {
        return change == SingleInstance::FolderAccess::grant ? session.sources().grant(folder)
                                                             : session.sources().revoke(folder);
    });
    delegate.installTrayIcon();

    engine.load(mainWindow);
    if (engine.rootObjects().isEmpty()) {
        return 1;
    }
    if (const QStringList paths = request.paths + pathsToOpen(); !paths.isEmpty()) {
        session.addPaths(paths);
    }
    StartupHooks::apply(session, engine);
    const int status = app.exec();
    OutputJournal::install(nullptr);
    return status;
}
