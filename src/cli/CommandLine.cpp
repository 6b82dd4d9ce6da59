#include "CommandLine.h"

#include "OutputFormat.h"

#include <QStringList>

namespace {

constexpr qsizetype kWidth = 80;
constexpr qsizetype kOptionColumn = 24;

// Options the subcommand cannot run without.
QString requiredOption(const CommandRow &row)
{
    if (!row.task) {
        return {};
    }
    switch (row.task->value()) {
    case WorkTask::convert:
        return QStringLiteral("to");
    case WorkTask::reduceSize:
        return QStringLiteral("target-size");
    case WorkTask::crop:
        return QStringLiteral("ratio");
    case WorkTask::rename:
        return QStringLiteral("base");
    case WorkTask::addSubtitle:
        return QStringLiteral("subtitle");
    default:
        return {};
    }
}

const CommandOption *optionNamed(const QList<CommandOption> &options, const QString &name)
{
    for (const CommandOption &option : options) {
        if (option.name == name) {
            return &option;
        }
    }
    return nullptr;
}

// Breaks text into lines of at most `width` characters, each after `indent` spaces.
QString wrapped(const QString &text, qsizetype indent, qsizetype width)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines.append(line);
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) {
        lines.append(line);
    }
    const QString margin(indent, u' ');
    QString result;
    for (const QString &each : std::as_const(lines)) {
        result += margin + each + u'\n';
    }
    return result;
}

QString optionLines(const QList<CommandOption> &options)
{
    QString text;
    for (const CommandOption &option : options) {
        QString head = QStringLiteral("  --") + option.name;
        if (option.takesValue()) {
            head += u' ' + option.valueName;
        }
        QString body = wrapped(option.help, kOptionColumn, kWidth);
        if (head.size() + 2 <= kOptionColumn) {
            body.replace(0, head.size(), head);
            text += body;
        } else {
            text += head + u'\n' + body;
        }
    }
    return text;
}

} // namespace

std::optional<QByteArray> CommandRequest::value(const QString &name) const
{
    const auto found = values.constFind(name);
    if (found == values.cend() || found->isEmpty()) {
        return std::nullopt;
    }
    return found->constLast();
}

std::optional<QString> CommandRequest::text(const QString &name) const
{
    const std::optional<QByteArray> raw = value(name);
    if (!raw) {
        return std::nullopt;
    }
    return QString::fromUtf8(*raw);
}

namespace CommandLine {

const CommandRow *subcommand(const QByteArrayList &arguments)
{
    if (arguments.size() < 2) {
        return nullptr;
    }
    return CommandTable::find(QString::fromUtf8(arguments.at(1)));
}

CommandRequest parse(const CommandRow &row, const QByteArrayList &arguments)
{
    CommandRequest request;
    request.row = &row;
    const QList<CommandOption> options = row.options + CommandTable::commonOptions(row);
    const auto fail = [&request](const QString &reason) {
        if (request.error.isEmpty()) {
            request.error = reason;
        }
    };

    bool onlyPaths = false;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QByteArray &argument = arguments.at(index);
        if (onlyPaths || !argument.startsWith('-') || argument == "-") {
            if (row.takesPaths) {
                request.paths.append(argument);
            } else if (!row.operand.isEmpty() && !request.operand) {
                request.operand = argument;
            } else if (!row.operand.isEmpty()) {
                fail(QStringLiteral("%1 takes one %2 at most.").arg(row.name, row.operand));
            } else {
                fail(QStringLiteral("%1 takes no files or folders.").arg(row.name));
            }
            continue;
        }
        if (argument == "--") {
            onlyPaths = true;
            continue;
        }
        if (argument == "-h") {
            request.help = true;
            continue;
        }
        if (!argument.startsWith("--")) {
            fail(QStringLiteral("Unknown option %1 (a path that starts with \"-\" goes after \"--\").")
                     .arg(QString::fromUtf8(argument)));
            continue;
        }
        const qsizetype equals = argument.indexOf('=');
        const QString name = QString::fromUtf8(argument.mid(2, equals < 0 ? -1 : equals - 2));
        const CommandOption *option = optionNamed(options, name);
        if (option == nullptr) {
            fail(QStringLiteral("Unknown option --%1 for %2.").arg(name, row.name));
            continue;
        }
        if (option->name == QLatin1String("help")) {
            request.help = true;
            continue;
        }
        if (!option->takesValue()) {
            if (equals >= 0) {
                fail(QStringLiteral("--%1 takes no value.").arg(name));
            }
            request.switches.insert(name);
            continue;
        }
        QByteArray value;
        if (equals >= 0) {
            value = argument.mid(equals + 1);
        } else if (index + 1 < arguments.size()) {
            value = arguments.at(++index);
        } else {
            fail(QStringLiteral("--%1 needs %2.").arg(name, option->valueName));
            continue;
        }
        if (request.values.contains(name) && name != QLatin1String("files-from")) {
            fail(QStringLiteral("--%1 is given more than once.").arg(name));
            continue;
        }
        request.values[name].append(value);
    }
    // Help answers even beside a mistake, as most tools do.
    if (request.help) {
        request.error.clear();
        return request;
    }
    if (!request.error.isEmpty()) {
        return request;
    }

    const QString required = requiredOption(row);
    if (!required.isEmpty() && !request.isSet(required)) {
        const CommandOption *option = optionNamed(options, required);
        fail(QStringLiteral("%1 needs --%2 %3.")
                 .arg(row.name, required, option ? option->valueName : QString()));
    }
    for (const auto &[name, values] : request.values.asKeyValueRange()) {
        for (const QByteArray &value : values) {
            if (value.isEmpty()) {
                fail(QStringLiteral("--%1 needs %2.").arg(name, optionNamed(options, name)->valueName));
            }
        }
    }
    if (request.switches.contains(QStringLiteral("combine"))) {
        const std::optional<QString> format = request.text(QStringLiteral("to"));
        if (!format || OutputFormat::fromSpelling(*format) != OutputFormat::pdf) {
            fail(QStringLiteral("--combine needs --to pdf."));
        }
    }
    if (row.takesPaths && request.paths.isEmpty() && !request.isSet(QStringLiteral("files-from"))) {
        fail(QStringLiteral("%1 needs files or folders to work on, or --files-from FILE.").arg(row.name));
    }
    return request;
}

QString help(const CommandRow &row, const QString &program)
{
    QString text = QStringLiteral("Usage: %1 %2 %3\n\n").arg(program, row.name, row.synopsis);
    text += wrapped(row.summary, 0, kWidth);
    if (!row.details.isEmpty()) {
        text += u'\n' + wrapped(row.details, 0, kWidth);
    }
    if (row.takesPaths) {
        text +=
            u'\n' + wrapped(QStringLiteral(
                                "Files and folders are taken as the window takes a drop: folders are walked, "
                                "the first file decides whether the list holds photos, videos or PDFs, and "
                                "files of other kinds are skipped. A path that starts with \"-\" goes after "
                                "\"--\"."),
                            0, kWidth);
    }
    if (row.writesOutputs) {
        text += u'\n' +
                wrapped(QStringLiteral("Originals are never changed: outputs are written next to them, or "
                                       "under --output-folder, always under new names (\"-1\", \"-2\" "
                                       "when a name is taken), and a name only ever holds a whole file."),
                        0, kWidth);
    }
    text += u'\n' +
            wrapped(QStringLiteral("Nothing is read from the window's settings and nothing is written to "
                                   "them: a run follows from its arguments alone, and runs beside an open "
                                   "window without changing it."),
                    0, kWidth);
    text += QStringLiteral("\nOptions:\n") + optionLines(row.options + CommandTable::commonOptions(row));
    if (!row.exitDetails.isEmpty()) {
        text += u'\n' + wrapped(row.exitDetails, 0, kWidth);
    } else {
        text += u'\n' +
                wrapped(QStringLiteral("Exit status: 0 when every file succeeded or was skipped, 1 when some "
                                       "failed, 2 for a command line that makes no sense (with the reason on "
                                       "standard error), 130 when stopped by SIGINT or SIGTERM; the file in "
                                       "flight is then stopped and nothing half-written stays."),
                        0, kWidth);
    }
    if (!row.jsonDetails.isEmpty()) {
        text += u'\n' + wrapped(row.jsonDetails, 0, kWidth);
    } else if (row.takesPaths) {
        text +=
            u'\n' + wrapped(QStringLiteral(
                                "With --json each file's object has \"path\", \"status\" (succeeded, failed, "
                                "skipped or stopped; for duplicates also kept, copy, trashed or unique), "
                                "\"outputs\", \"bytes\" and \"error\", in that order; a path that is not "
                                "UTF-8 also has \"pathBytes\", its bytes in base64. The summary object is "
                                "{\"summary\": {...}} with the counts and the notices."),
                            0, kWidth);
    }
    return text;
}

QString commandList()
{
    QString text = QStringLiteral("Commands (\"COMMAND --help\" for each):\n");
    for (const CommandRow &row : CommandTable::rows()) {
        QString body = wrapped(row.summary, kOptionColumn, kWidth);
        const QString head = QStringLiteral("  ") + row.name;
        body.replace(0, head.size(), head);
        text += body;
    }
    return text;
}

} // namespace CommandLine
