#pragma once

#include "CommandLine.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <optional>

// One file or folder named on the command line or in a list.
struct InputPath
{
    // The absolute, cleaned path as bytes, as the system names the file.
    QByteArray bytes;
    // The absolute, cleaned path. When the bytes are not UTF-8 it holds replacement characters
    // and names no file: the session refuses such a name and says so.
    QString path;
    bool isText = true;
};

namespace CommandInput {

// The entries of a list of paths: separated by NUL bytes when the list holds any (as `find
// -print0` writes it), else by line feeds. Empty entries are dropped; nothing else is trimmed,
// since a name may end in a space or a carriage return.
QByteArrayList splitList(const QByteArray &contents);

// A path as given, made absolute against `workingFolder` (bytes, as the system names it) and
// cleaned of "." and "..", byte for byte.
InputPath resolve(const QByteArray &given, const QByteArray &workingFolder);

// The paths of the command line followed by those of each --files-from list, in order; "-" reads
// standard input. None with `error` set when a list cannot be read.
std::optional<QList<InputPath>> gather(const CommandRequest &request, const QByteArray &workingFolder,
                                       QString *error);

} // namespace CommandInput
