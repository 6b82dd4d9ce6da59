#pragma once

#include "MediaItem.h"
#include "OutputFormat.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

// Where an output goes and what it is called. Every name chosen here is new: an existing file
// is never taken over.
namespace OutputNaming {

// The text after the last "." of a file name, case kept; empty when the name has none. A name
// that begins with its only dot (".profile") or ends in a dot has no extension.
QString pathExtension(const QString &fileName);
// The file name without its last extension.
QString deletingPathExtension(const QString &fileName);

// The name trimmed of white space and line breaks, without leading dots, so an output never
// becomes a hidden file; "converted" when nothing is left.
QString sanitizedBaseName(const QString &name);

// The folder an item's outputs go to: next to the original without a root, else under the root
// with the item's relative folders rebuilt. The folder is created here; a failure is left to
// the write that follows, which reports it.
QString destinationFolder(const MediaItem &item, const std::optional<QString> &destinationRoot);

// The folder destinationFolder names, worked out without creating anything.
QString destinationFolderPath(const MediaItem &item, const std::optional<QString> &destinationRoot);

// The base of an item's output names: its file name without the extension, cleaned by
// sanitizedBaseName.
QString outputBaseName(const MediaItem &item);

// Whether anything is at the path, a dangling symbolic link included: a name that is taken.
bool isTaken(const QString &path);

// Where an output named `preferredName` lands in `folder` when the folder holds nothing but the
// original at `original`: the preferred name, or its "-1" form when that names the original
// itself. A run that finds this name taken meets the output of an earlier run of the same item.
QString firstOutputPath(const QString &folder, const QString &preferredName, const QString &original);

// True when the name is one entry of a folder: not empty, not "." or "..", and without "/" or NUL.
bool isPlainName(const QString &name);

// The folder plus the preferred name, or that name's base with "-1", "-2", … appended, whichever
// comes first that is neither reserved for another output of the same operation nor on disk.
// Throws ConversionError (encodeFailed, "The name “…” would leave its folder.") when the name is
// not a plain name, so no output is ever written outside the folder meant for it.
QString uniqueURL(const QString &folder, const QString &preferredName, const QSet<QString> &reserved = {});

// The outputs of a result of several pages: "<base>-<page>.<ext>" for each page, or one
// "<base>.<ext>" for a single page, each made unique and distinct from the others.
QStringList pageOutputURLs(const MediaItem &item, OutputFormat format, int pageCount,
                           const std::optional<QString> &destinationRoot);

} // namespace OutputNaming
