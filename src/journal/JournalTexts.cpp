#include "JournalTexts.h"

#include "ByteFormat.h"
#include "MediaKind.h"
#include "OutputFormat.h"
#include "WorkTask.h"

#include <QFile>
#include <QLocale>
#include <QStringList>

namespace JournalTexts {

namespace {

QString counted(int count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

// "12 photos", "1 video", "3 PDFs", by the kind of media a run worked on.
QString mediaCount(int count, const QString &media)
{
    if (media == QLatin1String("photo")) {
        return counted(count, QStringLiteral("photo"), QStringLiteral("photos"));
    }
    if (media == QLatin1String("video")) {
        return counted(count, QStringLiteral("video"), QStringLiteral("videos"));
    }
    if (media == QLatin1String("pdf")) {
        return counted(count, QStringLiteral("PDF"), QStringLiteral("PDFs"));
    }
    return counted(count, QStringLiteral("file"), QStringLiteral("files"));
}

QString formatName(const QString &format)
{
    const std::optional<OutputFormat> known = OutputFormat::fromRawValue(format);
    return known ? known->displayName() : format.toUpper();
}

// A sentence about some named files: the singular form for one, the plural for more.
QString aboutNames(const QList<QByteArray> &files, const QString &one, const QString &many)
{
    return (files.size() == 1 ? one : many).arg(names(files));
}

// The removal of photos that the similar-photo check marked.
QString similarRemoval(int items)
{
    return QStringLiteral("Move %1 to the Trash")
        .arg(counted(items, QStringLiteral("similar photo"), QStringLiteral("similar photos")));
}

} // namespace

QString names(const QList<QByteArray> &files)
{
    QStringList shown;
    for (const QByteArray &name : files) {
        shown.append(QFile::decodeName(name));
    }
    if (shown.size() <= 1) {
        return shown.value(0);
    }
    if (shown.size() <= 3) {
        const QString last = shown.takeLast();
        return shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    }
    return shown.mid(0, 2).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           QString::number(shown.size() - 2) + QStringLiteral(" more");
}

QString title(const JournalEntry &entry)
{
    const int items = entry.items > 0 ? entry.items : entry.fileCount;
    switch (entry.kind) {
    case OperationKind::removal:
        if (entry.task == WorkTask(WorkTask::findSimilar).rawValue()) {
            return similarRemoval(items);
        }
        return QStringLiteral("Move %1 to the Trash")
            .arg(counted(items, QStringLiteral("copy"), QStringLiteral("copies")));
    case OperationKind::undo:
        return QStringLiteral("Undo \u201C%1\u201D").arg(entry.undoesTitle);
    case OperationKind::run:
        break;
    }
    const std::optional<WorkTask> task = WorkTask::fromRawValue(entry.task);
    const QString what = mediaCount(items, entry.media);
    if (!task) {
        return QStringLiteral("Save %1").arg(
            counted(entry.fileCount, QStringLiteral("file"), QStringLiteral("files")));
    }
    switch (task->value()) {
    case WorkTask::convert:
        return QStringLiteral("Convert %1 to %2").arg(what, formatName(entry.format));
    case WorkTask::imagesToPDF:
        return QStringLiteral("Make one PDF from photos");
    case WorkTask::combinePDFs:
        return QStringLiteral("Combine PDFs into one");
    case WorkTask::reduceSize:
        return QStringLiteral("Reduce the size of %1").arg(what);
    case WorkTask::crop:
        return QStringLiteral("Crop %1").arg(what);
    case WorkTask::rename:
        return QStringLiteral("Rename %1").arg(what);
    case WorkTask::addSubtitle:
        return QStringLiteral("Add subtitles to %1").arg(what);
    case WorkTask::extractMusic:
        return QStringLiteral("Extract music from %1").arg(what);
    case WorkTask::removeDuplicates:
        return QStringLiteral("Move %1 to the Trash")
            .arg(counted(items, QStringLiteral("copy"), QStringLiteral("copies")));
    case WorkTask::findSimilar:
        return similarRemoval(items);
    }
    return QStringLiteral("Save %1").arg(
        counted(entry.fileCount, QStringLiteral("file"), QStringLiteral("files")));
}

QString undoCommand(const std::optional<JournalEntry> &latest)
{
    if (!latest) {
        return QStringLiteral("Undo");
    }
    return QStringLiteral("Undo \u201C%1\u201D").arg(title(*latest));
}

QString when(const QDateTime &started, const QDateTime &now)
{
    const QDateTime local = started.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    const QString time = english.toString(local.time(), QStringLiteral("HH:mm"));
    if (local.date() == today) {
        return QStringLiteral("Today, %1").arg(time);
    }
    if (local.date() == today.addDays(-1)) {
        return QStringLiteral("Yesterday, %1").arg(time);
    }
    return english.toString(local.date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ") + time;
}

QString fileCount(int files)
{
    return counted(files, QStringLiteral("file"), QStringLiteral("files"));
}

QString bytes(qint64 count)
{
    return ByteFormat::string(count);
}

QString state(const JournalEntry &entry)
{
    if (entry.open) {
        return QStringLiteral("In progress");
    }
    if (entry.undone) {
        return QStringLiteral("Undone");
    }
    return QString();
}

QString undoNotice(const UndoReport &report)
{
    switch (report.refusal) {
    case UndoReport::Refusal::unknown:
        return QStringLiteral("That change is no longer in the history.");
    case UndoReport::Refusal::nothingToUndo:
        return nothingToUndo();
    case UndoReport::Refusal::outsideGrants:
        return QStringLiteral("That change touched files outside the folders this app is allowed to read.");
    case UndoReport::Refusal::none:
        break;
    }
    QStringList sentences;
    if (report.restored > 0) {
        sentences.append(QStringLiteral("Restored %1 from the Trash.")
                             .arg(counted(report.restored, QStringLiteral("file"), QStringLiteral("files"))));
    }
    if (!report.restoredBeside.isEmpty()) {
        sentences.append(aboutNames(report.restoredBeside,
                                    QStringLiteral("Its name was taken, so it came back as %1."),
                                    QStringLiteral("Their names were taken, so they came back as %1.")));
    }
    if (report.recreatedFolders == 1) {
        sentences.append(QStringLiteral("1 missing folder was made again."));
    } else if (report.recreatedFolders > 1) {
        sentences.append(QStringLiteral("%1 missing folders were made again.").arg(report.recreatedFolders));
    }
    if (!report.notInTrash.isEmpty()) {
        sentences.append(aboutNames(report.notInTrash, QStringLiteral("%1 is no longer in the Trash."),
                                    QStringLiteral("%1 are no longer in the Trash.")));
    }
    if (report.movedToTrash > 0) {
        sentences.append(
            QStringLiteral("Moved %1 to the Trash.")
                .arg(counted(report.movedToTrash, QStringLiteral("file"), QStringLiteral("files"))));
    }
    if (!report.changed.isEmpty()) {
        sentences.append(aboutNames(report.changed,
                                    QStringLiteral("%1 changed since it was saved, so it was kept."),
                                    QStringLiteral("%1 changed since they were saved, so they were kept.")));
    }
    if (!report.missing.isEmpty()) {
        sentences.append(aboutNames(report.missing, QStringLiteral("%1 is no longer where it was saved."),
                                    QStringLiteral("%1 are no longer where they were saved.")));
    }
    if (!report.failed.isEmpty()) {
        sentences.append(aboutNames(report.failed, QStringLiteral("Could not undo the change to %1."),
                                    QStringLiteral("Could not undo the changes to %1.")));
    }
    if (sentences.isEmpty()) {
        return QStringLiteral("Nothing was undone.");
    }
    return sentences.join(u' ');
}

QString nothingToUndo()
{
    return QStringLiteral("There is nothing to undo.");
}

QString noTrashFolder()
{
    return QStringLiteral("No Trash folder can be used on this drive.");
}

} // namespace JournalTexts
