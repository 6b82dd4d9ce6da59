#include "MCPToolValues.h"

#include <QJsonArray>
#include <QJsonValue>

namespace MCPArguments {

std::optional<QString> string(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QStringList> paths(const QJsonObject &arguments)
{
    QStringList raw;
    // The first usable shape wins. "path" is looked at only when "paths" is neither a list nor a
    // string, so an empty "paths" list gives none even beside a filled "path".
    const QJsonValue value = arguments.value(QStringLiteral("paths"));
    if (value.isArray()) {
        for (const QJsonValue &entry : value.toArray()) {
            // One bad element rejects the whole list instead of being skipped: ["a.jpg", 5] gives
            // none, not just "a.jpg".
            if (!entry.isString()) {
                return std::nullopt;
            }
            raw.append(entry.toString());
        }
    } else if (value.isString()) {
        raw.append(value.toString());
    } else if (const QJsonValue single = arguments.value(QStringLiteral("path")); single.isString()) {
        raw.append(single.toString());
    } else {
        return std::nullopt;
    }
    QStringList result;
    for (const QString &entry : raw) {
        const QString text = entry.trimmed();
        if (!text.isEmpty()) {
            result.append(text);
        }
    }
    if (result.isEmpty()) {
        return std::nullopt;
    }
    return result;
}

std::optional<double> number(const QJsonObject &arguments, const QString &key)
{
    const QJsonValue value = arguments.value(key);
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        // Only the number itself: surrounding blanks make the text unusable.
        const QString text = value.toString();
        bool ok = false;
        const double parsed = text.toDouble(&ok);
        if (ok && text == text.trimmed()) {
            return parsed;
        }
    }
    return std::nullopt;
}

std::optional<bool> boolean(const QJsonObject &arguments, const QString &key)
{
    // The string "1" reads as true, but the JSON number 1 gives none.
    const QJsonValue value = arguments.value(key);
    if (value.isBool()) {
        return value.toBool();
    }
    if (!value.isString()) {
        return std::nullopt;
    }
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("yes") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("no") || text == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

} // namespace MCPArguments

namespace MCPValues {

QString normalizedTask(const QString &text)
{
    QString result;
    for (const QChar c : text.trimmed().toLower()) {
        if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('-')) {
            result.append(c);
        }
    }
    return result;
}

std::optional<WorkTask> task(const QString &text)
{
    const QString spelling = normalizedTask(text);
    // The table's spellings must be stored already normalised, in lower case without blanks, "_"
    // or "-", or they cannot match. The first matching row wins.
    for (const WorkTaskRow &row : WorkTask::rows()) {
        if (row.spellings.contains(spelling)) {
            // The replacement loses the wish for a PDF; passing the same text to isPhotoPDFRequest
            // recovers it.
            return row.task == WorkTask::imagesToPDF ? WorkTask(WorkTask::convert) : row.task;
        }
    }
    return std::nullopt;
}

bool isPhotoPDFRequest(const QString &text)
{
    return WorkTask(WorkTask::imagesToPDF).row().spellings.contains(normalizedTask(text));
}

QStringList taskIds()
{
    QStringList ids;
    for (const WorkTask task : WorkTask::allCases()) {
        if (!task.row().kinds.isEmpty()) {
            ids.append(task.rawValue());
        }
    }
    return ids;
}

std::optional<OutputFormat> outputFormat(const QString &text)
{
    return OutputFormat::fromSpelling(text);
}

std::optional<PhotoCrop> crop(const QString &text)
{
    return PhotoCrop::fromSpelling(text);
}

std::optional<SizeUnit> unit(const QString &text)
{
    return SizeUnit::fromSpelling(text);
}

} // namespace MCPValues
