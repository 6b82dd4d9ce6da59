#pragma once

#include <QByteArray>
#include <QDateTime>
#include <optional>

// The ".trashinfo" file that the freedesktop Trash keeps beside every trashed item: where the item
// was and when it was trashed. "Path" is absolute in the home trash and relative to the drive's top
// folder in a drive's own trash; it holds the name's bytes as they are, with every byte outside a
// URL's unreserved characters written as %XX, so a name that is not UTF-8 survives.
namespace TrashInfo {

struct Record
{
    // The path as the file system knows it, escapes undone.
    QByteArray path;
    // The deletion date as written ("2024-03-01T14:05:09", local time).
    QByteArray deletionDate;

    friend bool operator==(const Record &, const Record &) = default;
};

// The file's text for an item that was at `path`, trashed at `when`.
QByteArray text(const QByteArray &path, const QDateTime &when);
// What a ".trashinfo" file says; none when it is not one (no "[Trash Info]" group first, no Path,
// a Path with a broken escape).
std::optional<Record> parse(const QByteArray &text);
// The Path value: `path` with every byte but A–Z, a–z, 0–9, "-_.!~*'()" and "/" escaped.
QByteArray escapedPath(const QByteArray &path);
// The reverse; none for a "%" not followed by two hexadecimal digits.
std::optional<QByteArray> unescapedPath(const QByteArray &value);

} // namespace TrashInfo
