#pragma once

#include "CommandTable.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

// A subcommand's command line as it was given. Values and paths stay the bytes they were, since a
// path need not be text in any encoding.
struct CommandRequest
{
    const CommandRow *row = nullptr;
    // The values of the options that take one, by name, in the order given.
    QHash<QString, QByteArrayList> values;
    // The switches given.
    QSet<QString> switches;
    // The files and folders, in the order given.
    QByteArrayList paths;
    // The value given in place of files to a subcommand that takes one (the change to undo).
    std::optional<QByteArray> operand;
    bool help = false;
    // Why the command line makes no sense, in one line; empty when it does.
    QString error;

    bool isSet(const QString &name) const { return switches.contains(name) || values.contains(name); }
    // The value of an option given once; none when it was not given.
    std::optional<QByteArray> value(const QString &name) const;
    // The value as text (UTF-8); none when it was not given.
    std::optional<QString> text(const QString &name) const;
};

// Reading a subcommand's arguments and writing its help. Pure: nothing here touches a file.
namespace CommandLine {

// The subcommand the arguments name: the first one after the program's name. None when that is
// no subcommand, so the window or the bridge takes the start.
const CommandRow *subcommand(const QByteArrayList &arguments);

// Reads the arguments that follow the subcommand's name. Options may stand anywhere before
// "--"; everything after "--" is a path, and a path never becomes an option. An unknown option,
// a missing value, a switch given a value, an option given twice and a missing required option
// are each an error of one line.
CommandRequest parse(const CommandRow &row, const QByteArrayList &arguments);

// The help of a subcommand, for the program started as `program`.
QString help(const CommandRow &row, const QString &program);

// The subcommands with their summaries, for the program's own help.
QString commandList();

} // namespace CommandLine
