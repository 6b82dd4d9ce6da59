#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class Journal;

// Folders and files for the journal's tests, and what a folder or the home trash holds.
namespace JournalFixture {

// A fresh journal folder.
QString journalFolder();
QByteArray readAll(const QString &path);
// Writes each name into `folder` with contents of its own; returns name to contents.
QMap<QString, QByteArray> writeFiles(const QString &folder, const QStringList &names);
// The names in a folder, hidden ones too, sorted.
QStringList namesIn(const QString &folder);
// Empties the home trash, names that are not UTF-8 too.
void emptyHomeTrash();
// The home trash's "files" and "info" folders.
QString homeTrashFiles();
QString homeTrashInfo();
// Every entry of a trash folder: name in "files" to contents; fails the test when "files" and
// "info" do not hold the same names.
QMap<QString, QByteArray> trashContents(const QString &trash, QString *mismatch);

} // namespace JournalFixture
