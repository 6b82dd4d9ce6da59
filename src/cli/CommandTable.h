#pragma once

#include "WorkTask.h"

#include <QList>
#include <QString>
#include <optional>

// One option of a subcommand: a switch, or an option that takes one value ("--to FORMAT").
struct CommandOption
{
    // The long name without its dashes.
    QString name;
    // The value's name in the help ("FORMAT"); empty for a switch.
    QString valueName;
    QString help;

    bool takesValue() const { return !valueName.isEmpty(); }
};

// What carries a subcommand out. Every task of the task table runs the same way, through the
// session; a subcommand that is no task brings a runner of its own.
enum class CommandRunner
{
    task,
    // Lists the journal's changes, or undoes one as the window's Undo does.
    undo,
    // Finds similar photos with the similar-photo check, and may move the marked ones to the Trash.
    similar,
};

// One subcommand of the command line. The rows of tasks take their name and summary from the
// task table, so the window, the assistant and the command line say the same about a task.
struct CommandRow
{
    QString name;
    // The task it runs; none for a subcommand that is no task.
    std::optional<WorkTask> task;
    QString summary;
    // What follows the name in the usage line, options aside ("--to FORMAT [options] PATH...").
    QString synopsis;
    // Paragraphs of the help between the summary and the options.
    QString details;
    // The options of this subcommand alone; every subcommand also takes the common ones.
    QList<CommandOption> options;
    // Whether it writes outputs, and so takes --output-folder and --skip-existing.
    bool writesOutputs = true;
    // Whether it reads files and folders (PATH... and --files-from).
    bool takesPaths = true;
    // For a subcommand that reads no files: the name of the one value it may take in their place
    // ("ID"); empty when it takes none.
    QString operand;
    // The help's paragraphs on the exit status and on the JSON lines, where the task's do not fit.
    QString exitDetails;
    QString jsonDetails;
    CommandRunner runner = CommandRunner::task;
};

namespace CommandTable {

// Every subcommand, in the order the help lists them: the tasks in menu order first.
const QList<CommandRow> &rows();
// The subcommand of that name; none for any other text.
const CommandRow *find(const QString &name);
// The options every subcommand takes, after its own; `row` decides which of them apply.
QList<CommandOption> commonOptions(const CommandRow &row);
// The output types of every kind, and the crop ratios, as the help and the refusals list them.
QString formatNames();
QString cropNames();

} // namespace CommandTable
