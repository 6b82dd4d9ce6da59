#pragma once

#include <QString>
#include <QStringList>

// Where the application finds its helper programs and keeps its own files.
namespace AppPaths {
// The installed copies of a helper program, in the order they are tried:
// <exe dir>/../libexec/kestrava-media-converter/NAME, <exe dir>/../share/kestrava-media-converter/NAME,
// <exe dir>/NAME. Paths are absolute and cleaned; none is checked for existence.
QStringList bundledHelperCandidates(const QString &name);
// The system copies tried after the bundled ones outside a sandbox: /usr/local/bin/NAME, /usr/bin/NAME.
QStringList systemHelperCandidates(const QString &name);
// The first candidate that is an executable regular file, or empty.
QString firstExecutable(const QStringList &candidates);
// The application's folder in the user's data location (~/.local/share/Kestrava Media Converter).
QString applicationSupportFolder();
} // namespace AppPaths
