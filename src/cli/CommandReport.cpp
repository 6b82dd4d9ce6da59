/*
 * Turns file reports, run summaries and journal entries into the bytes the command line writes,
 * one line each. The JSON side is put together by hand: text that may need escaping goes through
 * jsonString, and keys are appended in the order of the source, which is what keeps that order
 * fixed. The text side builds a QString from the same structs and encodes it as UTF-8 at the end.
 * Nothing here keeps state or writes to a stream; the caller picks the form and sends the bytes.
 */
#include "CommandReport.h"

#include "ByteFormat.h"
#include "JournalEntry.h"
#include "JournalTexts.h"

#include <cmath>

namespace {

// The name is not escaped, so it must be a plain literal without quotes, backslashes or control
// characters.
QByteArray key(const char *name)
{
    return QByteArray("\"") + name + "\":";
}

QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

QByteArray optionalString(const std::optional<QString> &text)
{
    return text ? CommandReport::jsonString(*text) : QByteArray("null");
}

} // namespace

namespace CommandReport {

QByteArray jsonString(const QString &text)
{
    QByteArray out("\"");
    // Goes by code points and not by UTF-16 units, so a character outside the basic plane, such as
    // an emoji, is encoded whole and not as two halves.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
        case U'"':
            out += "\\\"";
            break;
        case U'\\':
            out += "\\\\";
            break;
        case U'\n':
            out += "\\n";
            break;
        case U'\r':
            out += "\\r";
            break;
        case U'\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                out += QByteArray("\\u") + QByteArray::number(uint(c), 16).rightJustified(4, '0');
            } else {
                out += QString::fromUcs4(&c, 1).toUtf8();
            }
        }
    }
    out += '"';
    return out;
}

QByteArray jsonLine(const ItemReport &item)
{
    QByteArray line("{");
    line += key("path") + jsonString(item.path);
    if (item.pathBytes) {
        line += ',' + key("pathBytes") + '"' + item.pathBytes->toBase64() + '"';
    }
    line += ',' + key("status") + jsonString(item.status);
    line += ',' + key("outputs") + '[';
    for (qsizetype index = 0; index < item.outputs.size(); ++index) {
        line += (index > 0 ? "," : "") + jsonString(item.outputs.at(index));
    }
    line += ']';
    // The bytes and error keys stay in the object as null when there is no value, while the keys
    // after them are left out. A reader can count on path, status, outputs, bytes and error being
    // there.
    line += ',' + key("bytes") + (item.bytes ? number(*item.bytes) : QByteArray("null"));
    line += ',' + key("error") + optionalString(item.error);
    if (item.copyOf) {
        line += ',' + key("copyOf") + jsonString(*item.copyOf);
    }
    if (item.group) {
        line += ',' + key("group") + jsonString(*item.group);
    }
    if (item.similarTo) {
        line += ',' + key("similarTo") + jsonString(*item.similarTo);
    }
    if (item.match) {
        line += ',' + key("match") + jsonString(*item.match);
    }
    if (item.distance) {
        line += ',' + key("distance") + number(*item.distance);
    }
    line += "}\n";
    return line;
}

QByteArray jsonLine(const RunSummary &summary)
{
    QByteArray line("{\"summary\":{");
    line += key("command") + jsonString(summary.command);
    line += ',' + key("items") + number(summary.items);
    line += ',' + key("succeeded") + number(summary.succeeded);
    line += ',' + key("failed") + number(summary.failed);
    line += ',' + key("skipped") + number(summary.skipped);
    line += ',' + key("stopped") + number(summary.stopped);
    // Leaves out a count that is none but writes one that is 0, so a runner sets a counter to 0 to
    // have it appear in the summary.
    const auto count = [&line](const char *name, const std::optional<int> &value) {
        if (value) {
            line += ',' + key(name) + number(*value);
        }
    };
    count("kept", summary.kept);
    count("copies", summary.copies);
    count("trashed", summary.trashed);
    count("unique", summary.unique);
    count("groups", summary.groups);
    count("marked", summary.marked);
    if (summary.markedBytes) {
        line += ',' + key("markedBytes") + number(*summary.markedBytes);
    }
    line += ',' + key("bytes") + number(summary.bytes);
    line += ',' + key("intakeNotice") + optionalString(summary.intakeNotice);
    line += ',' + key("notice") + optionalString(summary.notice);
    if (summary.undoId) {
        line += ',' + key("undoId") + number(*summary.undoId);
    }
    line += ',' + key("exitStatus") + number(summary.exitStatus);
    line += "}}\n";
    return line;
}

QByteArray textLine(const ItemReport &item)
{
    // Pads the status to ten columns so the paths line up: "failed" gets four spaces after it,
    // "succeeded" one.
    QString line = item.status.leftJustified(10) + item.path;
    if (!item.outputs.isEmpty()) {
        line += QStringLiteral(" \u2192 ") + item.outputs.join(QStringLiteral(", "));
        // The size stands beside the outputs, so a file with bytes but no outputs, such as one
        // moved to the Trash, shows no size.
        if (item.bytes) {
            line += QStringLiteral(" (") + ByteFormat::string(*item.bytes) + u')';
        }
    }
    if (item.note) {
        line += QStringLiteral(" \u00b7 ") + *item.note;
    }
    if (item.error) {
        line += QStringLiteral(": ") + *item.error;
    }
    return line.toUtf8() + '\n';
}

QByteArray jsonLine(const JournalEntry &entry)
{
    QByteArray line("{");
    line += key("id") + number(entry.id);
    // In UTC with its "Z", so a script on another machine reads the same instant.
    line += ',' + key("time") + jsonString(entry.started.toUTC().toString(Qt::ISODate));
    line += ',' + key("what") + jsonString(JournalTexts::title(entry).english());
    line += ',' + key("files") + number(entry.fileCount);
    line += ',' + key("bytes") + number(entry.bytes);
    line += ',' + key("canUndo") + (entry.canUndo ? "true" : "false");
    // An open change is told as in progress even if it is also marked undone; null stands for one
    // that is neither.
    line += ',' + key("state") +
            (entry.open     ? QByteArray("\"inProgress\"")
             : entry.undone ? QByteArray("\"undone\"")
                            : "null");
    line += "}\n";
    return line;
}

QByteArray textLine(const JournalEntry &entry, const QDateTime &now)
{
    QString line = QString::number(entry.id).rightJustified(6) + QStringLiteral("  ") +
                   JournalTexts::when(entry.started, now).english().leftJustified(20) + u' ' +
                   JournalTexts::title(entry).english() + QStringLiteral(" \u00b7 ") +
                   JournalTexts::fileCount(entry.fileCount).english() + QStringLiteral(" \u00b7 ") +
                   JournalTexts::bytes(entry.bytes).english();
    const QString state = JournalTexts::state(entry).english();
    if (!state.isEmpty()) {
        line += QStringLiteral(" \u00b7 ") + state;
    }
    return line.toUtf8() + '\n';
}

QByteArray progressLine(const QString &words, double fraction, int done, int total)
{
    // Clamped before rounding, so a share slightly outside 0 to 1 cannot show as less than 0% or
    // more than 100%; 0.996 shows as 100%.
    const int percent = int(std::lround(std::clamp(fraction, 0.0, 1.0) * 100.0));
    return QStringLiteral("%1 %2% (%3 of %4)").arg(words).arg(percent).arg(done).arg(total).toUtf8();
}

} // namespace CommandReport
