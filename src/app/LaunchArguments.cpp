/*
 * Turns one command line into a LaunchRequest without acting on it: nothing here prints, opens a
 * window or changes folder access. The options are declared on a parser, the arguments parsed
 * once, and the outcome chosen by a fixed precedence: help, version, mistakes, folder changes,
 * then opening the window. Paths from either folder option or from plain arguments go through the
 * same conversion to absolute form, and mistakes share one message layout. The entry point may
 * call this twice, treating a failure of the first reading as a reason to read again once Qt has
 * removed its own options.
 */
#include "LaunchArguments.h"

#include "CommandLine.h"

#include <QCommandLineParser>
#include <QDir>
#include <QUrl>

namespace {

const QString kGrantFolder = QStringLiteral("grant-folder");
const QString kRevokeFolder = QStringLiteral("revoke-folder");

// An absolute argument ignores workingFolder; a relative one is joined to it and then cleaned, so
// "../b/./c.jpg" started in "/home/u/a" gives "/home/u/b/c.jpg".
QString absolutePath(const QString &argument, const QString &workingFolder)
{
    if (argument.startsWith(QLatin1String("file:"))) {
        const QUrl url(argument);
        if (url.isLocalFile()) {
            return QDir::cleanPath(url.toLocalFile());
        }
    }
    return QDir::cleanPath(QDir(workingFolder).absoluteFilePath(argument));
}

QStringList absolutePaths(const QStringList &arguments, const QString &workingFolder)
{
    QStringList paths;
    paths.reserve(arguments.size());
    for (const QString &argument : arguments) {
        // An empty argument would resolve to the working folder itself, so keeping it could add or
        // grant that whole folder.
        if (!argument.isEmpty()) {
            paths.append(absolutePath(argument, workingFolder));
        }
    }
    return paths;
}

// The program's name as the user started it, for the usage and the hint after a mistake.
QString programName(const QStringList &arguments)
{
    const QString first = arguments.isEmpty() ? QString() : arguments.constFirst();
    return first.isEmpty() ? QStringLiteral("kestrava-media-converter") : QDir(first).dirName();
}

LaunchRequest failure(const QString &text, const QStringList &arguments)
{
    return {LaunchRequest::Action::fail,
            {},
            text + QStringLiteral("\nTry \"%1 --help\" for the options.\n").arg(programName(arguments))};
}

} // namespace

LaunchRequest LaunchArguments::read(const QStringList &arguments, const QString &workingFolder)
{
    QCommandLineParser parser;
    // "-platform" and friends are whole words for Qt; reading them the same way keeps them from
    // turning into a bundle of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Converts and tidies local photos, videos and PDFs.\n"
                       "Files and folders named on the command line are added to the list, as a drop\n"
                       "would add them; when the application is already running, they go to its window."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Print the version and exit."));
    const QCommandLineOption grant(
        kGrantFolder,
        QStringLiteral("Let assistants read files in FOLDER (in the running application if there is "
                       "one, else in the preferences), then exit. May be given more than once."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption revoke(kRevokeFolder,
                                    QStringLiteral("Take back an assistant's access to FOLDER, then exit."),
                                    QStringLiteral("FOLDER"));
    const QCommandLineOption mcp(QStringLiteral("mcp"),
                                 QStringLiteral("Serve an AI assistant over standard input and output "
                                                "(Model Context Protocol) instead of opening a window."));
    parser.addOptions({help, version, grant, revoke, mcp});
    parser.addPositionalArgument(QStringLiteral("paths"),
                                 QStringLiteral("Files or folders to add to the list."),
                                 QStringLiteral("[paths...]"));

    // parse() reports a mistake through its result, where process() would print and exit by
    // itself. Options it did recognise stay set even when it returns false, which the help and
    // version checks rely on.
    const bool understood = parser.parse(arguments);
    // Help and version answer even beside options this reader does not know, as most tools do.
    if (parser.isSet(help)) {
        // The parser names the running program or none; the usage names the one these arguments
        // started.
        QString usage = parser.helpText();
        // Only the first line is replaced: the count is the index of its newline, so the newline
        // itself stays. One arg() call fills both %1 places.
        usage.replace(0, usage.indexOf(QLatin1Char('\n')),
                      QStringLiteral("Usage: %1 [options] [paths...]\n       %1 COMMAND [options] PATH...")
                          .arg(programName(arguments)));
        usage += u'\n' + CommandLine::commandList();
        return {LaunchRequest::Action::print, {}, usage};
    }
    if (parser.isSet(version)) {
        return {LaunchRequest::Action::print,
                {},
                QStringLiteral("Kestrava Media Converter %1\n").arg(QStringLiteral(KESTRAVA_VERSION))};
    }
    if (!understood) {
        return failure(parser.errorText(), arguments);
    }
    const bool grants = parser.isSet(grant);
    const bool revokes = parser.isSet(revoke);
    if (grants || revokes) {
        if (grants && revokes) {
            return failure(QStringLiteral("--grant-folder and --revoke-folder cannot be given together."),
                           arguments);
        }
        // Each folder option takes a single value, so "--grant-folder A B" leaves B as a
        // positional argument and is refused here instead of B being silently dropped.
        if (!parser.positionalArguments().isEmpty()) {
            return failure(QStringLiteral("--%1 takes its folders alone; give the files in another start.")
                               .arg(grants ? kGrantFolder : kRevokeFolder),
                           arguments);
        }
        const QStringList folders = absolutePaths(parser.values(grants ? grant : revoke), workingFolder);
        // A missing value already failed in parse(); this catches values that were all empty, as
        // in --grant-folder "".
        if (folders.isEmpty()) {
            return failure(QStringLiteral("--%1 needs a folder.").arg(grants ? kGrantFolder : kRevokeFolder),
                           arguments);
        }
        return {
            grants ? LaunchRequest::Action::grantFolders : LaunchRequest::Action::revokeFolders, folders, {}};
    }
    return {
        LaunchRequest::Action::openWindow, absolutePaths(parser.positionalArguments(), workingFolder), {}};
}
