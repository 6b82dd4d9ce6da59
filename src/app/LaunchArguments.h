#pragma once

#include <QString>
#include <QStringList>

// What one start of the executable was asked to do, read from its command line. "--mcp" is not
// read here: the entry point hands such a start to the assistants' bridge before anything else.
struct LaunchRequest
{
    enum class Action
    {
        // Show the window (or the running instance's) and add `paths` to the list.
        openWindow,
        // Print `text` on standard output and exit: the usage or the version.
        print,
        // Record or undo an assistant's access to each folder in `paths`, then exit.
        grantFolders,
        revokeFolders,
        // The command line makes no sense; print `text` on standard error and exit with failure.
        fail
    };

    Action action = Action::openWindow;
    // Absolute, cleaned local paths, resolved against the folder the command was started in.
    QStringList paths;
    QString text;
};

namespace LaunchArguments {

// Reads a command line (the program's name first) started in `workingFolder`. File URLs are
// taken as the local paths they name, so a file manager may hand either. Options Qt's own
// application object takes out ("-platform NAME", "-style NAME", ...) are unknown here: read the
// arguments that object leaves, or accept that such a command line is a failure.
LaunchRequest read(const QStringList &arguments, const QString &workingFolder);

} // namespace LaunchArguments
