/*
 * Describes the command line's subcommands as data: one row each, with its name, help texts,
 * options and flags. The table is built on first use by walking the task table and adding undo at
 * the end, and it doesn't change after that. Lookups by name hand out pointers into it. A row's
 * flags then decide which shared options are offered beside its own. Format and ratio lists in the
 * help are generated from the types that define them, so the texts follow when those types gain a
 * value.
 */
#include "CommandTable.h"

#include "OutputFormat.h"
#include "PhotoCrop.h"

#include <QStringList>

namespace {

// Joins the names in the order OutputFormat gives them; a kind without formats yields an empty
// string, which would leave a gap in the help sentence built from it.
QString formatList(MediaKind kind)
{
    QStringList names;
    for (const OutputFormat format : OutputFormat::formats(kind)) {
        names.append(format.rawValue());
    }
    return names.join(QStringLiteral(", "));
}

QString ratioList()
{
    QStringList labels;
    for (const PhotoCrop crop : PhotoCrop::allCases()) {
        // Turning cropping off is a setting rather than a ratio, so it must not show up among the
        // values the help offers.
        if (crop != PhotoCrop::off) {
            labels.append(crop.label());
        }
    }
    return labels.join(QStringLiteral(", "));
}

// Shared by convert and reduceSize so that both spell the option and its value alike; only the
// help differs. The second field names the value in the help, and options that are plain switches
// leave it empty.
CommandOption targetSize(const QString &help)
{
    return {QStringLiteral("target-size"), QStringLiteral("SIZE"), help};
}

// The tasks whose options in the window offer the same switch.
CommandOption removeLocation()
{
    return {QStringLiteral("remove-location"), QString(),
            QStringLiteral("Leave out where the photos or videos were taken (GPS and places in their "
                           "details).")};
}

// The row of a task, its name and summary read from the task table.
CommandRow taskRow(WorkTask task, QString synopsis, QString details, QList<CommandOption> options)
{
    // Fields not set here, such as the runner, the operand and the exit and JSON texts, keep
    // CommandRow's defaults. A task that needs other values there needs a builder of its own, as
    // similarRow() shows.
    CommandRow row;
    row.name = task.row().command;
    row.task = task;
    row.summary = task.row().commandSummary;
    row.synopsis = std::move(synopsis);
    row.details = std::move(details);
    row.options = std::move(options);
    // commonOptions() reads this flag to offer --output-folder and --skip-existing. Removing
    // duplicates only lists or trashes files that exist already, so neither option would mean
    // anything for it.
    row.writesOutputs = task != WorkTask::removeDuplicates;
    return row;
}

// Not built through taskRow(), which would mark the row as writing outputs: that function makes an
// exception for removeDuplicates alone. This row also needs its own runner, exit text and JSON
// text.
CommandRow similarRow()
{
    CommandRow row;
    row.name = WorkTask(WorkTask::findSimilar).row().command;
    row.task = WorkTask::findSimilar;
    row.summary = WorkTask(WorkTask::findSimilar).row().commandSummary;
    row.synopsis = QStringLiteral("[--trash] [options] PATH...");
    // Adjacent literals join into one string, so each piece carries its own trailing space;
    // without it two words would run together in the printed help. The same holds for the other
    // long texts below.
    row.details = QStringLiteral(
        "Each group forms around the photo that stays: the one with the most pixels, then a camera "
        "original, a HEIC or JPEG, the larger file, the older capture and a name that does not read "
        "like a copy's. The others are marked, except in a series (photos of one burst), which is only "
        "shown. Without --trash the groups are only listed. With it the marked photos go to the Trash "
        "as one change that \"undo\" takes back; a photo is moved only when neither it nor the photo "
        "that stays has changed since the check.");
    row.options = {
        {QStringLiteral("trash"), QString(), QStringLiteral("Move the marked photos to the Trash.")}};
    row.writesOutputs = false;
    // The numbers repeat CommandSession's kSucceeded, kSomeFailed, kRefused and kInterrupted as
    // plain text. Changing one of those constants means changing this text and undo's as well.
    row.exitDetails = QStringLiteral(
        "Exit status: 0 when every photo was checked (and, with --trash, every marked photo moved or "
        "kept because it changed), 1 when some could not be read or moved, 2 for a command line that "
        "makes no sense or files that are no photos (with the reason on standard error), 130 when "
        "stopped by SIGINT or SIGTERM; a move is never stopped half way.");
    // For a group where A stays and B is marked, A's object adds only "group" to the common
    // fields, while B's adds "group", "similarTo", "match" and "distance". A photo outside any
    // group has none of these four.
    row.jsonDetails = QStringLiteral(
        "With --json each photo's object has \"path\", \"status\" (kept, marked, unmarked, unique, "
        "failed, skipped or stopped; with --trash, trashed in place of marked), \"outputs\", \"bytes\" "
        "(its size) and \"error\"; a photo of a group also has \"group\", and the others of it "
        "\"similarTo\" (the photo that stays), \"match\" (samePhoto, resized, otherFormat, turned, "
        "mirrored, cropped, edited or series) and \"distance\" (bits apart of 256). Groups are listed in "
        "the list's order of the photos that stay, each photo that stays first. The summary object is "
        "{\"summary\": {...}} with the counts and the notices.");
    row.runner = CommandRunner::similar;
    return row;
}

// No WorkTask stands behind undo, so its name and summary are written out here instead of being
// read from the task table, and the row's task is left at its default.
CommandRow undoRow()
{
    CommandRow row;
    row.name = QStringLiteral("undo");
    row.summary = QStringLiteral("List the changes kept in the history, or undo one: its outputs go to the "
                                 "Trash and the files it moved come back.");
    row.synopsis = QStringLiteral("[--list | ID] [options]");
    row.details = QStringLiteral(
        "Without ID the newest change that can be undone is undone, as Undo in the window's Edit menu "
        "does; with ID (from --list) that one. An output goes to the Trash only while it is unchanged "
        "since it was written; a file that comes back to a name now taken comes back beside it. An undo "
        "is a change of its own, so it can be undone in turn. The window, the assistant and every "
        "command line share one history.");
    row.options = {{QStringLiteral("list"), QString(),
                    QStringLiteral("List the changes, newest first: ID, when, what, files, size and "
                                   "whether it was undone.")}};
    row.writesOutputs = false;
    // Keeps commonOptions() from offering --files-from, since undo works on a change in the
    // history and not on files the user names.
    row.takesPaths = false;
    // Besides naming the argument, a non-empty operand makes commonOptions() choose the --json
    // help that also covers --list.
    row.operand = QStringLiteral("ID");
    row.exitDetails = QStringLiteral(
        "Exit status: 0 when every change the undo could still reverse was reversed (an output kept "
        "because it changed, or no longer there, counts as done), 1 when a file could not be brought "
        "back or moved, 2 for a command line that makes no sense, an ID the history does not hold or "
        "nothing to undo (with the reason on standard error), 130 when SIGINT or SIGTERM came; an undo "
        "is never stopped half way, so it ends first.");
    row.jsonDetails = QStringLiteral(
        "With --json an undo writes one object per file: \"path\", \"status\" (restored, trashed, "
        "changed, missing or failed), \"outputs\" (where a restored file is now), \"bytes\" and "
        "\"error\" (the window's sentence about it), then {\"summary\": {...}} whose \"notice\" is "
        "the window's and whose \"undoId\" is the undo's own ID. --list writes one object per change: "
        "\"id\", \"time\" (ISO 8601), \"what\", \"files\", \"bytes\", \"canUndo\" and \"state\" "
        "(undone, inProgress or null), then the summary.");
    row.runner = CommandRunner::undo;
    return row;
}

// Rows come out in the order of the task table, with undo last.
QList<CommandRow> makeRows()
{
    // Used alone by reduceSize and appended to a sentence of its own by convert. By this rule "2"
    // and "2MB" ask for the same size.
    const QString sizeHelp =
        QStringLiteral("SIZE is a number with KB, MB or GB after it (\"2MB\", \"500KB\"); "
                       "a number alone is in MB.");
    QList<CommandRow> rows;
    for (const WorkTaskRow &entry : WorkTask::rows()) {
        // There is no default case, so a task added to the table gets no subcommand until it has a
        // case here.
        switch (entry.task.value()) {
        case WorkTask::convert:
            // The three-argument arg() fills %1 to %3 in a single pass, so text inserted for one
            // placeholder is not searched for another.
            rows.append(taskRow(
                entry.task, QStringLiteral("--to FORMAT [options] PATH..."),
                QStringLiteral("Photos become %1. Videos become %2. The pages of PDFs become images, one "
                               "file per page: %3.")
                    .arg(formatList(MediaKind::photo), formatList(MediaKind::video),
                         formatList(MediaKind::pdf)),
                {{QStringLiteral("to"), QStringLiteral("FORMAT"),
                  QStringLiteral("The output type (\"jpg\" and "
                                 "\"mpg\" are taken too).")},
                 targetSize(QStringLiteral("Stay under this size per file (photos and videos). ") + sizeHelp),
                 {QStringLiteral("crop"), QStringLiteral("RATIO"),
                  QStringLiteral("Crop photos to a centred %1 while converting them.").arg(ratioList())},
                 {QStringLiteral("combine"), QString(),
                  QStringLiteral(
                      "With --to pdf, put all photos into one PDF, in the order the list shows them.")},
                 removeLocation()}));
            break;
        case WorkTask::reduceSize:
            // The synopsis shows --target-size without brackets because this task cannot do
            // without it; for convert the same option is optional and stays under [options].
            rows.append(
                taskRow(entry.task, QStringLiteral("--target-size SIZE [options] PATH..."),
                        QStringLiteral("Each file is written again in its own type to stay under SIZE; a "
                                       "file already smaller is skipped."),
                        {targetSize(sizeHelp), removeLocation()}));
            break;
        case WorkTask::crop:
            rows.append(taskRow(entry.task, QStringLiteral("--ratio RATIO [options] PATH..."),
                                QStringLiteral("A JPEG is cropped without compressing its picture again."),
                                {{QStringLiteral("ratio"), QStringLiteral("RATIO"),
                                  QStringLiteral("The ratio of width to height: %1.").arg(ratioList())},
                                 removeLocation()}));
            break;
        case WorkTask::rename:
            rows.append(taskRow(
                entry.task, QStringLiteral("--base NAME [options] PATH..."),
                QStringLiteral("The copies are numbered in the order the list shows the files "
                               "(NAME_1.jpg, NAME_2.png, ...); the originals stay as they are."),
                {{QStringLiteral("base"), QStringLiteral("NAME"), QStringLiteral("The new base name.")}}));
            break;
        case WorkTask::addSubtitle:
            // The synopsis names a single VIDEO where the other tasks take PATH..., as one
            // subtitle file belongs to one video.
            rows.append(
                taskRow(entry.task, QStringLiteral("--subtitle FILE [options] VIDEO"),
                        QStringLiteral("MP4, MOV, MKV, WebM and M4V keep their type; other videos become "
                                       "MP4."),
                        {{QStringLiteral("subtitle"), QStringLiteral("FILE"),
                          QStringLiteral("The subtitle file (.srt, .vtt, .ass, .ssa).")}}));
            break;
        case WorkTask::extractMusic:
            // Has no details and no options of its own; what commonOptions() adds is all the user
            // can set.
            rows.append(taskRow(entry.task, QStringLiteral("[options] PATH..."), QString(), {}));
            break;
        case WorkTask::combinePDFs:
            rows.append(
                taskRow(entry.task, QStringLiteral("[options] PATH..."),
                        QStringLiteral("The list is in the file viewer's order of the names, as the window "
                                       "shows it; the result is Combined.pdf."),
                        {}));
            break;
        case WorkTask::removeDuplicates:
            rows.append(taskRow(
                entry.task, QStringLiteral("[--trash] [options] PATH..."),
                QStringLiteral(
                    "Without --trash the sets are only listed. The oldest file of each set stays; "
                    "a copy is moved only when neither it nor the file that stays has changed since "
                    "the check."),
                {{QStringLiteral("trash"), QString(), QStringLiteral("Move the copies to the Trash.")}}));
            break;
        // Adds no row, so find() never returns one for this task.
        case WorkTask::imagesToPDF:
            // Reached as convert --to pdf --combine.
            break;
        case WorkTask::findSimilar:
            // Its own runner lists the groups and removes only with --trash.
            rows.append(similarRow());
            break;
        }
    }
    // Added outside the loop because the task table has no entry for it.
    rows.append(undoRow());
    return rows;
}

} // namespace

namespace CommandTable {

const QList<CommandRow> &rows()
{
    // Built on the first call, and C++ guarantees that happens once even with several threads. The
    // table lives until the program exits, so references to it and pointers from find() stay
    // valid.
    static const QList<CommandRow> table = makeRows();
    return table;
}

// Compares the whole name, case included, and gives nullptr when no row has it, so callers must
// check. The row belongs to the table and must not be deleted.
const CommandRow *find(const QString &name)
{
    // The loop variable has to stay a reference: with a copy, the returned address would point to
    // an object that is gone once the function returns.
    for (const CommandRow &row : rows()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

// Returns only the shared options; the row's own are in row.options and have to be combined with
// these by the caller. For undo, where both flags are false, the result is just --json and --help.
QList<CommandOption> commonOptions(const CommandRow &row)
{
    QList<CommandOption> options;
    if (row.writesOutputs) {
        options.append(
            {QStringLiteral("output-folder"), QStringLiteral("DIR"),
             QStringLiteral("Write the outputs under DIR (made when missing), rebuilding the folders "
                            "below each given folder, instead of next to the originals.")});
        options.append(
            {QStringLiteral("skip-existing"), QString(),
             QStringLiteral("Pass over a file whose first output name is already taken, so a run "
                            "repeated after a crash finishes the rest instead of writing \"-1\" copies.")});
    }
    // The NUL form lets a list carry paths that themselves contain line breaks.
    if (row.takesPaths) {
        options.append(
            {QStringLiteral("files-from"), QStringLiteral("FILE"),
             QStringLiteral("Also read paths from FILE (\"-\" for standard input), one per line, or "
                            "separated by NUL bytes when the list holds any.")});
    }
    options.append({QStringLiteral("json"), QString(),
                    row.operand.isEmpty()
                        ? QStringLiteral("Write one JSON object per file, then one summary object, on "
                                         "standard output.")
                        : QStringLiteral("Write one JSON object per file (per change with --list), then one "
                                         "summary object, on standard output.")});
    options.append({QStringLiteral("help"), QString(), QStringLiteral("Print this help and exit.")});
    return options;
}

QString formatNames()
{
    QStringList names;
    for (const MediaKind kind : MediaKind::allCases()) {
        for (const OutputFormat format : OutputFormat::formats(kind)) {
            // A format may be listed under more than one kind. Its first appearance fixes its
            // place: kinds giving "a, b" and "b, c" would result in "a, b, c".
            if (!names.contains(format.rawValue())) {
                names.append(format.rawValue());
            }
        }
    }
    return names.join(QStringLiteral(", "));
}

// Gives code outside this namespace the same ratios, in the same order, as the help of --crop and
// --ratio.
QString cropNames()
{
    return ratioList();
}

} // namespace CommandTable
