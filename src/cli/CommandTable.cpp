#include "CommandTable.h"

#include "OutputFormat.h"
#include "PhotoCrop.h"

#include <QStringList>

namespace {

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
        if (crop != PhotoCrop::off) {
            labels.append(crop.label());
        }
    }
    return labels.join(QStringLiteral(", "));
}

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
    CommandRow row;
    row.name = task.row().command;
    row.task = task;
    row.summary = task.row().commandSummary;
    row.synopsis = std::move(synopsis);
    row.details = std::move(details);
    row.options = std::move(options);
    row.writesOutputs = task != WorkTask::removeDuplicates;
    return row;
}

QList<CommandRow> makeRows()
{
    const QString sizeHelp =
        QStringLiteral("SIZE is a number with KB, MB or GB after it (\"2MB\", \"500KB\"); "
                       "a number alone is in MB.");
    QList<CommandRow> rows;
    for (const WorkTaskRow &entry : WorkTask::rows()) {
        switch (entry.task.value()) {
        case WorkTask::convert:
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
            rows.append(
                taskRow(entry.task, QStringLiteral("--subtitle FILE [options] VIDEO"),
                        QStringLiteral("MP4, MOV, MKV, WebM and M4V keep their type; other videos become "
                                       "MP4."),
                        {{QStringLiteral("subtitle"), QStringLiteral("FILE"),
                          QStringLiteral("The subtitle file (.srt, .vtt, .ass, .ssa).")}}));
            break;
        case WorkTask::extractMusic:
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
        case WorkTask::imagesToPDF:
            // Reached as convert --to pdf --combine.
            break;
        }
    }
    return rows;
}

} // namespace

namespace CommandTable {

const QList<CommandRow> &rows()
{
    static const QList<CommandRow> table = makeRows();
    return table;
}

const CommandRow *find(const QString &name)
{
    for (const CommandRow &row : rows()) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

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
    if (row.takesPaths) {
        options.append(
            {QStringLiteral("files-from"), QStringLiteral("FILE"),
             QStringLiteral("Also read paths from FILE (\"-\" for standard input), one per line, or "
                            "separated by NUL bytes when the list holds any.")});
    }
    options.append(
        {QStringLiteral("json"), QString(),
         QStringLiteral("Write one JSON object per file, then one summary object, on standard output.")});
    options.append({QStringLiteral("help"), QString(), QStringLiteral("Print this help and exit.")});
    return options;
}

QString formatNames()
{
    QStringList names;
    for (const MediaKind kind : MediaKind::allCases()) {
        for (const OutputFormat format : OutputFormat::formats(kind)) {
            if (!names.contains(format.rawValue())) {
                names.append(format.rawValue());
            }
        }
    }
    return names.join(QStringLiteral(", "));
}

QString cropNames()
{
    return ratioList();
}

} // namespace CommandTable
