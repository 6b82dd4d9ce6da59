#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Builds trees of files and folders for a test under a root folder.
namespace FixtureTree {
// Creates root/relativePath with its folders and the given bytes; returns the absolute path.
QString writeFile(const QString &root, const QString &relativePath, const QByteArray &contents = "x");
// Creates each relative path as a small file (a path ending in "/" becomes an empty folder).
void make(const QString &root, const QStringList &relativePaths);
// A fresh, empty folder inside the test's temporary folder.
QString freshFolder(const QString &name = QStringLiteral("fixture"));
} // namespace FixtureTree
