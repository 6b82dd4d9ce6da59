#pragma once

#include <QString>
#include <QStringList>

// The path-containment rule used with the folders granted to an assistant. Pure functions of
// the file system's current links; no access is started.
namespace SourcePathGate {
// True when `path` is `root` or lies below it. Both are expanded for a leading "~", made
// absolute and cleaned, but symbolic links are left alone: /a/b/c and /a/b/ are inside /a/b,
// /a/bc is not.
bool isInside(const QString &path, const QString &root);
// True when `path`, with symbolic links resolved, is inside one of the granted folders, each
// resolved the same way; false for an empty list.
bool contains(const QString &path, const QStringList &grants);

// `path` with a leading "~" or "~user" expanded, made absolute and cleaned.
QString standardized(const QString &path);
// `standardized(path)` with symbolic links resolved. Of a path that does not exist, the deepest
// folder that does is resolved and the rest kept as written.
QString resolved(const QString &path);
} // namespace SourcePathGate
