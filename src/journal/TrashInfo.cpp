/*
 * Turns a path and a deletion time into the text of a trash item's info file, and reads such text
 * back into a record. Writing escapes the path byte by byte; reading takes the lines of the first
 * group and undoes the escapes, so a path written here comes back with the same bytes. Text
 * without a readable path yields no record, while a missing date only leaves that field empty.
 */
#include "TrashInfo.h"

#include <QList>

namespace TrashInfo {

namespace {

// The percent sign is not in this set, so a literal one is written as %25 and cannot be taken for
// an escape later.
bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("-_.!~*'()/").contains(c);
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

QByteArray escapedPath(const QByteArray &path)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(path.size());
    for (const char c : path) {
        if (keptAsIs(c)) {
            out.append(c);
        } else {
            // Unsigned, because a plain char may be signed and a byte such as 0xC3 would then
            // shift to a negative index; as 195 it gives the digits C and 3.
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(digits[byte >> 4]);
            out.append(digits[byte & 0xF]);
        }
    }
    return out;
}

std::optional<QByteArray> unescapedPath(const QByteArray &value)
{
    QByteArray out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value.at(i) != '%') {
            out.append(value.at(i));
            continue;
        }
        // Both digits must still lie inside the value: "%4" has size 2, so 0 + 2 >= 2 rejects it,
        // while "%41" passes.
        if (i + 2 >= value.size()) {
            return std::nullopt;
        }
        const int high = hexValue(value.at(i + 1));
        const int low = hexValue(value.at(i + 2));
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        out.append(char(high * 16 + low));
        i += 2;
    }
    return out;
}

QByteArray text(const QByteArray &path, const QDateTime &when)
{
    return "[Trash Info]\nPath=" + escapedPath(path) +
           "\nDeletionDate=" + when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() +
           "\n";
}

std::optional<Record> parse(const QByteArray &text)
{
    bool inGroup = false;
    bool seenGroup = false;
    std::optional<QByteArray> path;
    QByteArray date;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            // The group must come first; keys of later groups are not ours to read.
            if (!seenGroup && line != "[Trash Info]") {
                return std::nullopt;
            }
            // Only the first group opens reading; a second one, even with the same name, closes
            // it.
            inGroup = !seenGroup;
            seenGroup = true;
            continue;
        }
        if (!inGroup) {
            if (!seenGroup) {
                return std::nullopt;
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Path" && !path) {
            path = unescapedPath(value);
            // A broken or empty first Path ends the parse; a later Path line is not tried in its
            // place.
            if (!path || path->isEmpty()) {
                return std::nullopt;
            }
        } else if (key == "DeletionDate" && date.isEmpty()) {
            date = value;
        }
    }
    if (!path) {
        return std::nullopt;
    }
    return Record{*path, date};
}

} // namespace TrashInfo
