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

constexpr char kContext[] = "History";

Phrase text(const char *source)
{
    return Phrase::text(kContext, source);
}

Phrase counted(const char *plural, const char *singular, qint64 count)
{
    return Phrase::counted(kContext, plural, singular, count);
}

// "12 photos", "1 video", "3 PDFs", by the kind of media a run worked on.
Phrase mediaCount(int count, const QString &media)
{
    if (media == QLatin1String("photo")) {
        return counted(QT_TRANSLATE_N_NOOP("History", "%n photos"), "%n photo", count);
    }
    if (media == QLatin1String("video")) {
        return counted(QT_TRANSLATE_N_NOOP("History", "%n videos"), "%n video", count);
    }
    if (media == QLatin1String("pdf")) {
        return counted(QT_TRANSLATE_N_NOOP("History", "%n PDFs"), "%n PDF", count);
    }
    return fileCount(count);
}

Phrase copiesCount(int count)
{
    return counted(QT_TRANSLATE_N_NOOP("History", "Move %n copies to the Trash"), "Move %n copy to the Trash",
                   count);
}

QString formatName(const QString &format)
{
    const std::optional<OutputFormat> known = OutputFormat::fromRawValue(format);
    return known ? known->displayName() : format.toUpper();
}

// A sentence about some named files: the first form for one, the second for more.
Phrase aboutNames(const QList<QByteArray> &files, const char *one, const char *many)
{
    return text(files.size() == 1 ? one : many).arg(names(files));
}

// The removal of photos that the similar-photo check marked.
Phrase similarRemoval(int items)
{
    return counted(QT_TRANSLATE_N_NOOP("History", "Move %n similar photos to the Trash"),
                   "Move %n similar photo to the Trash", items);
}

} // namespace

Phrase names(const QList<QByteArray> &files)
{
    QList<Phrase> shown;
    for (const QByteArray &name : files) {
        shown.append(Phrase::verbatim(QFile::decodeName(name)));
    }
    if (shown.size() <= 1) {
        return shown.value(0);
    }
    //: Two names of a list, or the list so far and the next name.
    const char *const separated = QT_TRANSLATE_NOOP("FileList", "%1, %2");
    //: The last two names of a list.
    const char *const last = QT_TRANSLATE_NOOP("FileList", "%1 and %2");
    if (shown.size() <= 3) {
        Phrase list = shown.first();
        for (qsizetype i = 1; i + 1 < shown.size(); ++i) {
            list = Phrase::text("FileList", separated).arg(list).arg(shown.at(i));
        }
        return Phrase::text("FileList", last).arg(list).arg(shown.last());
    }
    //: Two names and how many more files there are, such as "a.jpg, b.jpg and 3 more".
    return Phrase::counted("FileList", QT_TRANSLATE_N_NOOP("FileList", "%1, %2 and %n more"),
                           "%1, %2 and %n more", shown.size() - 2)
        .arg(shown.at(0))
        .arg(shown.at(1));
}

Phrase title(const JournalEntry &entry)
{
    const int items = entry.items > 0 ? entry.items : entry.fileCount;
    switch (entry.kind) {
    case OperationKind::removal:
        if (entry.task == WorkTask(WorkTask::findSimilar).rawValue()) {
            return similarRemoval(items);
        }
        return copiesCount(items);
    case OperationKind::undo:
        //: The history's title of an undo: %1 is the title of what was undone.
        return text(QT_TRANSLATE_NOOP("History", "Undo “%1”")).arg(entry.undoesTitle);
    case OperationKind::run:
        break;
    }
    const std::optional<WorkTask> task = WorkTask::fromRawValue(entry.task);
    const Phrase what = mediaCount(items, entry.media);
    const Phrase saved =
        counted(QT_TRANSLATE_N_NOOP("History", "Save %n files"), "Save %n file", entry.fileCount);
    if (!task) {
        return saved;
    }
    switch (task->value()) {
    case WorkTask::convert:
        //: %1 is a count of media such as "12 photos", %2 an output type such as PNG.
        return text(QT_TRANSLATE_NOOP("History", "Convert %1 to %2")).arg(what).arg(formatName(entry.format));
    case WorkTask::imagesToPDF:
        return text(QT_TRANSLATE_NOOP("History", "Make one PDF from photos"));
    case WorkTask::combinePDFs:
        return text(QT_TRANSLATE_NOOP("History", "Combine PDFs into one"));
    case WorkTask::reduceSize:
        //: %1 is a count of media such as "12 photos".
        return text(QT_TRANSLATE_NOOP("History", "Reduce the size of %1")).arg(what);
    case WorkTask::crop:
        //: %1 is a count of media such as "12 photos".
        return text(QT_TRANSLATE_NOOP("History", "Crop %1")).arg(what);
    case WorkTask::rename:
        //: %1 is a count of media such as "12 photos".
        return text(QT_TRANSLATE_NOOP("History", "Rename %1")).arg(what);
    case WorkTask::addSubtitle:
        //: %1 is a count of media such as "2 videos".
        return text(QT_TRANSLATE_NOOP("History", "Add subtitles to %1")).arg(what);
    case WorkTask::extractMusic:
        //: %1 is a count of media such as "2 videos".
        return text(QT_TRANSLATE_NOOP("History", "Extract music from %1")).arg(what);
    case WorkTask::removeDuplicates:
        return copiesCount(items);
    case WorkTask::findSimilar:
        return similarRemoval(items);
    }
    return saved;
}

Phrase undoCommand(const std::optional<JournalEntry> &latest)
{
    if (!latest) {
        //: The Edit menu's command when there is nothing to undo.
        return text(QT_TRANSLATE_NOOP("History", "Undo"));
    }
    //: The Edit menu's command: %1 is the title of the change it undoes.
    return text(QT_TRANSLATE_NOOP("History", "Undo “%1”")).arg(title(*latest));
}

Phrase when(const QDateTime &started, const QDateTime &now, const QLocale &locale)
{
    const QDateTime local = started.toLocalTime();
    const QDate today = now.toLocalTime().date();
    // English keeps its own day and month ("3 Jan 2027"); other languages write their short forms.
    const bool english = locale.language() == QLocale::English;
    const QString time = english ? locale.toString(local.time(), QStringLiteral("HH:mm"))
                                 : locale.toString(local.time(), QLocale::ShortFormat);
    if (local.date() == today) {
        //: %1 is a time of day.
        return text(QT_TRANSLATE_NOOP("History", "Today, %1")).arg(time);
    }
    if (local.date() == today.addDays(-1)) {
        //: %1 is a time of day.
        return text(QT_TRANSLATE_NOOP("History", "Yesterday, %1")).arg(time);
    }
    //: A day and a time of day, such as "3 Jan 2027, 14:05".
    return text(QT_TRANSLATE_NOOP("History", "%1, %2"))
        .arg(english ? locale.toString(local.date(), QStringLiteral("d MMM yyyy"))
                     : locale.toString(local.date(), QLocale::ShortFormat))
        .arg(time);
}

Phrase fileCount(int files)
{
    return counted(QT_TRANSLATE_N_NOOP("History", "%n files"), "%n file", files);
}

Phrase bytes(qint64 count)
{
    return ByteFormat::phrase(count);
}

Phrase state(const JournalEntry &entry)
{
    if (entry.open) {
        return text(QT_TRANSLATE_NOOP("History", "In progress"));
    }
    if (entry.undone) {
        return text(QT_TRANSLATE_NOOP("History", "Undone"));
    }
    return {};
}

Phrase undoNotice(const UndoReport &report)
{
    switch (report.refusal) {
    case UndoReport::Refusal::unknown:
        return text(QT_TRANSLATE_NOOP("History", "That change is no longer in the history."));
    case UndoReport::Refusal::nothingToUndo:
        return nothingToUndo();
    case UndoReport::Refusal::outsideGrants:
        return text(QT_TRANSLATE_NOOP(
            "History", "That change touched files outside the folders this app is allowed to read."));
    case UndoReport::Refusal::none:
        break;
    }
    QList<Phrase> sentences;
    if (report.restored > 0) {
        sentences.append(counted(QT_TRANSLATE_N_NOOP("History", "Restored %n files from the Trash."),
                                 "Restored %n file from the Trash.", report.restored));
    }
    if (!report.restoredBeside.isEmpty()) {
        //: %1 is the new name, or a list of new names, of files brought back from the Trash.
        sentences.append(aboutNames(
            report.restoredBeside, QT_TRANSLATE_NOOP("History", "Its name was taken, so it came back as %1."),
            QT_TRANSLATE_NOOP("History", "Their names were taken, so they came back as %1.")));
    }
    if (report.recreatedFolders > 0) {
        sentences.append(counted(QT_TRANSLATE_N_NOOP("History", "%n missing folders were made again."),
                                 "%n missing folder was made again.", report.recreatedFolders));
    }
    if (!report.notInTrash.isEmpty()) {
        //: %1 is a file name or a list of file names.
        sentences.append(aboutNames(report.notInTrash,
                                    QT_TRANSLATE_NOOP("History", "%1 is no longer in the Trash."),
                                    QT_TRANSLATE_NOOP("History", "%1 are no longer in the Trash.")));
    }
    if (report.movedToTrash > 0) {
        sentences.append(counted(QT_TRANSLATE_N_NOOP("History", "Moved %n files to the Trash."),
                                 "Moved %n file to the Trash.", report.movedToTrash));
    }
    if (!report.changed.isEmpty()) {
        //: %1 is a file name or a list of file names.
        sentences.append(aboutNames(
            report.changed, QT_TRANSLATE_NOOP("History", "%1 changed since it was saved, so it was kept."),
            QT_TRANSLATE_NOOP("History", "%1 changed since they were saved, so they were kept.")));
    }
    if (!report.missing.isEmpty()) {
        //: %1 is a file name or a list of file names.
        sentences.append(aboutNames(report.missing,
                                    QT_TRANSLATE_NOOP("History", "%1 is no longer where it was saved."),
                                    QT_TRANSLATE_NOOP("History", "%1 are no longer where they were saved.")));
    }
    if (!report.failed.isEmpty()) {
        //: %1 is a file name or a list of file names.
        sentences.append(aboutNames(report.failed,
                                    QT_TRANSLATE_NOOP("History", "Could not undo the change to %1."),
                                    QT_TRANSLATE_NOOP("History", "Could not undo the changes to %1.")));
    }
    if (sentences.isEmpty()) {
        return text(QT_TRANSLATE_NOOP("History", "Nothing was undone."));
    }
    return Phrase::sentences(sentences);
}

Phrase nothingToUndo()
{
    return text(QT_TRANSLATE_NOOP("History", "There is nothing to undo."));
}

Phrase noTrashFolder()
{
    return text(QT_TRANSLATE_NOOP("History", "No Trash folder can be used on this drive."));
}

} // namespace JournalTexts
