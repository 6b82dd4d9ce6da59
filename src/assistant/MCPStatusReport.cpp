/*
 * Builds a JSON snapshot of the running session out of a const AppState. payload() is the main
 * entry: it reads the queue, task, format and settings, calls itemObject() for each queued file
 * and duplicateReport() for the duplicate scan, and embeds the text from summary(). The helpers in
 * the unnamed namespace turn the application's own types into JSON values or short text. At the
 * top level an absent value becomes JSON null, while optional facts about a single file are left
 * out of its object.
 */
#include "MCPStatusReport.h"

#include "AppState.h"
#include "TargetSizeParser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <cmath>

namespace MCPStatusReport {

namespace {

// The key stays present either way: an absent text becomes null, while a present but empty one
// stays an empty string.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// QUuid's default text form is wrapped in braces; clients get the bare 36-character form.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

QJsonArray rawValues(const QList<OutputFormat> &formats)
{
    QJsonArray list;
    for (const OutputFormat format : formats) {
        list.append(format.rawValue());
    }
    return list;
}

// Six keys are in every item. The others appear only when they apply, so a reader tests for the
// key, not for null.
QJsonObject itemObject(const MediaItem &item)
{
    QJsonObject object{{QStringLiteral("id"), idText(item.id)},
                       {QStringLiteral("path"), item.url},
                       {QStringLiteral("name"), QFileInfo(item.url).fileName()},
                       {QStringLiteral("kind"), item.kind.rawValue()},
                       {QStringLiteral("bytes"), item.originalBytes},
                       {QStringLiteral("status"), ItemStatus::stateName(item.status.state())}};
    const ItemStatus::Case state = item.status.state();
    if (state == ItemStatus::Case::converting) {
        object.insert(QStringLiteral("progress"), item.status.progress());
    }
    if (state == ItemStatus::Case::failed || state == ItemStatus::Case::skipped) {
        object.insert(QStringLiteral("detail"), item.status.message());
    }
    // The single outputURL counts only when the list is empty, so both ways of recording a result
    // come out under the same keys.
    QStringList outputs = item.outputURLs;
    if (outputs.isEmpty() && item.outputURL) {
        outputs.append(*item.outputURL);
    }
    if (!outputs.isEmpty()) {
        object.insert(QStringLiteral("outputPath"), outputs.first());
    }
    // One result gives outputPath alone. With results a and b, outputPath is a and outputPaths is
    // [a, b], so the first is repeated.
    if (outputs.size() >= 2) {
        object.insert(QStringLiteral("outputPaths"), QJsonArray::fromStringList(outputs));
    }
    // Tests for presence, not value, so a recorded size of 0 is still reported.
    if (item.outputBytes) {
        object.insert(QStringLiteral("outputBytes"), *item.outputBytes);
    }
    if (item.subtitleURL) {
        object.insert(QStringLiteral("subtitlePath"), *item.subtitleURL);
    }
    return object;
}

// Has three shapes: null outside the duplicates task, "checking" with "progress" while there is no
// scan result, and the totals with the groups once there is one.
QJsonValue duplicateReport(const AppState &app)
{
    // An empty optional differs from every task, so an unresolved task gives null here too.
    if (app.resolvedTask() != WorkTask::removeDuplicates) {
        return QJsonValue(QJsonValue::Null);
    }
    const std::optional<DuplicateScan> &scan = app.duplicateScan();
    if (!scan) {
        return QJsonObject{{QStringLiteral("checking"), app.isFindingDuplicates()},
                           {QStringLiteral("progress"), app.duplicateProgress()}};
    }
    // Groups refer to files by id only; this table turns ids into paths without searching the
    // queue for each copy.
    QHash<QUuid, QString> queuedPaths;
    for (const MediaItem &item : app.items()) {
        queuedPaths.insert(item.id, item.url);
    }
    QJsonArray groups;
    for (const DuplicateGroup &group : scan->groups) {
        QJsonArray copies;
        for (const QUuid &id : group.copyIDs) {
            // An id that is not in the queue has no path to show and is left out, so the list can
            // be shorter than the group's.
            if (queuedPaths.contains(id)) {
                copies.append(queuedPaths.value(id));
            }
        }
        groups.append(QJsonObject{{QStringLiteral("keep"), queuedPaths.value(group.keepID)},
                                  {QStringLiteral("copies"), copies}});
    }
    return QJsonObject{{QStringLiteral("checking"), false},
                       {QStringLiteral("copyCount"), qint64(scan->copyCount())},
                       {QStringLiteral("copyBytes"), scan->copyBytes()},
                       {QStringLiteral("groups"), groups}};
}

// Zero never gets here, since summary() has its own text for an empty queue. With a known kind, 1
// gives "1 photo" and 3 gives "3 photos".
QString countText(qsizetype count, std::optional<MediaKind> kind)
{
    if (!kind) {
        return QStringLiteral("%1 files").arg(count);
    }
    switch (kind->value()) {
    case MediaKind::photo:
        return count == 1 ? QStringLiteral("1 photo") : QStringLiteral("%1 photos").arg(count);
    case MediaKind::video:
        return count == 1 ? QStringLiteral("1 video") : QStringLiteral("%1 videos").arg(count);
    case MediaKind::pdf:
        return count == 1 ? QStringLiteral("1 PDF") : QStringLiteral("%1 PDFs").arg(count);
    }
    return QString();
}

} // namespace

// Collects the parts in a fixed order (count, task, format, progress, notice) and joins them at
// the end, so a part that does not apply leaves no stray separator.
QString summary(const AppState &app)
{
    QStringList parts;
    const qsizetype count = app.items().size();
    parts.append(count == 0 ? QStringLiteral("Queue is empty") : countText(count, app.sessionKind()));
    const std::optional<WorkTask> task = app.resolvedTask();
    if (task) {
        parts.append(task->title());
    }
    // A format can be selected while another task is active; it is named only where it decides the
    // result.
    if (task == WorkTask::convert) {
        if (const std::optional<OutputFormat> format = app.selectedFormat()) {
            parts.append(format->displayName());
        }
    }
    // The fraction is rounded to the nearest whole percent: 0.426 gives 43%, and 0.996 already
    // shows 100% while the conversion still runs.
    if (app.isConverting()) {
        parts.append(QStringLiteral("Converting %1%").arg(std::lround(app.overallProgress() * 100.0)));
    }
    if (app.notice() && !app.notice()->isEmpty()) {
        parts.append(*app.notice());
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Runs straight through without suspending, so on the session's own thread all values describe the
// same moment.
QJsonObject payload(const AppState &app)
{
    const std::optional<MediaKind> kind = app.sessionKind();
    const std::optional<WorkTask> task = app.resolvedTask();
    const std::optional<OutputFormat> format = app.selectedFormat();

    QJsonArray tasks;
    // Without a session kind the list stays an empty array and taskChoices() is not asked.
    if (kind) {
        for (const WorkTask choice : app.taskChoices()) {
            tasks.append(choice.rawValue());
        }
    }
    // The ids are the same raw values that "crop" reports below, so a client can match the current
    // crop to its title.
    QJsonArray crops;
    for (const PhotoCrop crop : PhotoCrop::allCases()) {
        crops.append(
            QJsonObject{{QStringLiteral("id"), crop.rawValue()}, {QStringLiteral("title"), crop.label()}});
    }
    QJsonArray items;
    for (const MediaItem &item : app.items()) {
        items.append(itemObject(item));
    }
    // These two lists are written out here, unlike videoFormats, which comes from OutputFormat; a
    // format added there for photos or PDFs must be added here as well. They differ only in "pdf".
    const QStringList photoFormats{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                                   QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("pdf")};
    const QStringList pdfFormats{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                                 QStringLiteral("webp"), QStringLiteral("gif")};

    // canConvert is false during a run whatever canPressConvert() says. The target size text
    // passes through the parser's sanitizer, so it can differ from what the session holds.
    // "progress" is the unrounded value behind the percentage in the summary.
    return QJsonObject{
        {QStringLiteral("summary"), summary(app)},
        {QStringLiteral("sessionKind"), kind ? QJsonValue(kind->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("task"), task ? QJsonValue(task->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("tasks"), tasks},
        {QStringLiteral("format"), format ? QJsonValue(format->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("photoFormats"), QJsonArray::fromStringList(photoFormats)},
        {QStringLiteral("pdfFormats"), QJsonArray::fromStringList(pdfFormats)},
        {QStringLiteral("videoFormats"), rawValues(OutputFormat::formats(MediaKind::video))},
        {QStringLiteral("crops"), crops},
        {QStringLiteral("crop"), app.photoCrop().rawValue()},
        {QStringLiteral("renameBaseName"), app.renameBaseName()},
        {QStringLiteral("duplicates"), duplicateReport(app)},
        {QStringLiteral("targetSize"),
         QJsonObject{{QStringLiteral("enabled"), app.sizeEnabled()},
                     {QStringLiteral("text"), TargetSizeParser::sanitizedText(app.targetSizeText())},
                     {QStringLiteral("unit"), app.targetSizeUnit().rawValue()}}},
        {QStringLiteral("canConvert"), app.canPressConvert() && !app.isConverting()},
        {QStringLiteral("isConverting"), app.isConverting()},
        {QStringLiteral("progress"), app.overallProgress()},
        {QStringLiteral("notice"), optionalText(app.notice())},
        {QStringLiteral("outputFolder"), optionalText(app.settings().outputDisplayPath())},
        {QStringLiteral("openFolderAfterConvert"), app.openOutputFolderAfterConvert()},
        {QStringLiteral("sourceFolders"), QJsonArray::fromStringList(app.sources().folderPaths())},
        {QStringLiteral("items"), items},
    };
}

} // namespace MCPStatusReport
