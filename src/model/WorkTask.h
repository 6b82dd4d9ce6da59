#pragma once

#include "MediaKind.h"
#include "Phrase.h"

#include <QList>
#include <QStringList>

struct WorkTaskRow;

// The work a session applies to its whole list.
class WorkTask
{
public:
    enum Value
    {
        convert,
        imagesToPDF,
        combinePDFs,
        reduceSize,
        crop,
        rename,
        addSubtitle,
        extractMusic,
        removeDuplicates,
        findSimilar,
    };
    KESTRAVA_VALUE_ENUM(WorkTask)

    static const std::array<WorkTask, 10> &allCases();
    // Every task's words and reach, one row per task, in the order the task menus list them.
    static const std::array<WorkTaskRow, 10> &rows();
    const WorkTaskRow &row() const;

    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The title the task menu shows, in English (the window says the row's phrase).
    QString title() const;

    // The tasks offered to a session of this kind, in menu order.
    static QList<WorkTask> choices(MediaKind kind);
};

// What the window, its progress line and the assistant say about one task, and for which kinds
// the task menu offers it. Adding a task means adding its row here; the surfaces read the rest.
// The words are phrases: the assistant reads their English, the window their translation, and
// each column has its own translation context, so the task "Crop" and the button "Crop" can be
// translated apart.
struct WorkTaskRow
{
    WorkTask task;
    // The stable id kept in settings and sent by the assistant.
    QString rawValue;
    // The task menu's button.
    Phrase title;
    // The primary button while the task is open and nothing runs.
    Phrase buttonTitle;
    // The primary button's tooltip, before its shortcut.
    Phrase buttonHelp;
    // The progress line while the task runs, before its percentage.
    Phrase progress;
    // What the bar says in place of options; empty for a task whose options speak for it.
    Phrase explanation;
    // The list heading for a session of each kind, by MediaKind's value. A kind the task is not
    // offered for never shows its heading in the window, but the heading stays defined for it.
    std::array<Phrase, 3> headings;
    // Where the list's files go, shown beside the heading; empty when each file stays its own.
    Phrase destination;
    // How an assistant may name the task: lower case, without blanks, "_" or "-".
    QStringList spellings;
    // The kinds whose task menu offers the task.
    QList<MediaKind> kinds;
    // The command line's subcommand for the task, lower case with "-" between words; empty for a
    // task reached through another one's options.
    QString command;
    // The subcommand's one-line description in the command line's help.
    QString commandSummary;

    Phrase heading(MediaKind kind) const { return headings[size_t(kind.value())]; }
};
