/*
 * Reads the live session and turns it into the JSON the assistant's tools answer with, changing
 * nothing on the way. The payload gathers task, settings, run and checks into one object and puts
 * the queue in last, while the two paging functions serve a slice of one list by offset and limit.
 * A queued file is built by the same function in both places, so it looks alike in the report and
 * on a page. Queue, groups, members and outputs are filled against byte budgets, and a cut shows
 * as a count or a next offset. Nothing is remembered between calls, so an offset refers to the
 * list as it stands at that moment.
 */
#include "MCPStatusReport.h"

#include "SessionParts.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "SimilarCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"
#include "MCPAnswerSize.h"
#include "TargetSizeParser.h"

#include <QFileInfo>
#include <QJsonArray>
#include <algorithm>
#include <array>
#include <cmath>

namespace MCPStatusReport {

namespace {

using MCPAnswerSize::BoundedList;

// The share of an answer the listed items may take. Fifty finished items with long paths and
// their outputs fit, and so does everything else an answer carries beside them.
constexpr qsizetype kItemBytes = 18000;
// The share the duplicate groups may take, and the share one group's copies may take of it.
constexpr qsizetype kGroupBytes = 3500;
// This is spent before the group itself is charged to kGroupBytes, so one group's copies can use
// at most 2000 of the 3500 bytes and the entry still has room for its "keep" path.
constexpr qsizetype kCopyBytes = 2000;
// How many of one item's outputs it lists, and the share they may take.
constexpr qsizetype kOutputLimit = 20;
// With the item budget at 18000, one item's list of outputs can take at most a third of it.
constexpr qsizetype kOutputBytes = 6000;
// The share one page of "list_items" or "list_similar_groups" may take, and one similar group's
// members of it.
constexpr qsizetype kPageBytes = 28000;
// Together with kPageBytes this keeps a single huge group from filling a page: its members stop at
// 8000 of the 28000 bytes. The page budget in turn stays 4000 bytes below MCPAnswerSize::kCeiling,
// which is what the fields around the list and the envelope have to fit in.
constexpr qsizetype kMemberBytes = 8000;

// Holds the states a filter can name and the status counts report. Its size also sets the length
// of the counts array in addItems, which is indexed by the state's numeric value, so those values
// must stay below five; a new state has to be added here too, or the checked access there throws.
constexpr std::array kStates{ItemStatus::Case::queued, ItemStatus::Case::converting,
                             ItemStatus::Case::succeeded, ItemStatus::Case::failed,
                             ItemStatus::Case::skipped};

// Keeps a missing text apart from an empty one: no value becomes JSON null, while an empty string
// stays a string, and the key is present either way.
QJsonValue optionalText(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Item ids and similar group ids both go out in this bare form, without the braces that QUuid adds
// by default.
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

// Answers in three forms: null while another task is open, "checking" and "progress" while there
// is no scan result, and the groups once there is one. A reader must therefore expect "groups" to
// be absent.
QJsonValue duplicateReport(const SessionParts &app)
{
    if (app.rules->resolvedTask() != WorkTask::removeDuplicates) {
        return QJsonValue(QJsonValue::Null);
    }
    const std::optional<DuplicateScan> &scan = app.duplicates->scan();
    if (!scan) {
        return QJsonObject{{QStringLiteral("checking"), app.duplicates->isFinding()},
                           {QStringLiteral("progress"), app.duplicates->progress()}};
    }
    // The scan names files by id, so their paths are looked up in the queue as it is now. A copy
    // whose item is no longer queued is passed over below and does not count as left out.
    QHash<QUuid, QString> queuedPaths;
    for (const MediaItem &item : app.queue->items()) {
        queuedPaths.insert(item.id, item.url);
    }
    // A large list can hold thousands of groups, or one group of thousands of copies; both are
    // cut to fit and say how much they left out.
    BoundedList groups(kItemLimit, kGroupBytes);
    for (const DuplicateGroup &group : scan->groups) {
        // A closed list takes nothing more, so a null is enough to have the group counted, and the
        // work of collecting its copies is saved.
        if (groups.isClosed()) {
            groups.append(QJsonValue());
            continue;
        }
        BoundedList copies(kItemLimit, kCopyBytes);
        for (const QUuid &id : group.copyIDs) {
            if (queuedPaths.contains(id)) {
                copies.append(queuedPaths.value(id));
            }
        }
        QJsonObject entry{{QStringLiteral("keep"), queuedPaths.value(group.keepID)},
                          {QStringLiteral("copies"), copies.values()}};
        if (copies.leftOut() > 0) {
            entry.insert(QStringLiteral("copiesLeftOut"), copies.leftOut());
        }
        groups.append(entry);
    }
    // The two copy totals come from the scan itself and describe all groups, however many are
    // listed.
    QJsonObject report{{QStringLiteral("checking"), false},
                       {QStringLiteral("copyCount"), qint64(scan->copyCount())},
                       {QStringLiteral("copyBytes"), scan->copyBytes()},
                       {QStringLiteral("groups"), groups.values()}};
    // Present only after a cut. With 60 groups of which 45 fit, "groupCount" is 60 and
    // "groupsLeftOut" is 15.
    if (groups.leftOut() > 0) {
        report.insert(QStringLiteral("groupCount"), scan->groups.size());
        report.insert(QStringLiteral("groupsLeftOut"), groups.leftOut());
    }
    return report;
}

// The similar-photo check's state while its task is open; its groups are paged by
// "list_similar_groups", since a library can hold thousands.
QJsonValue similarReport(const SessionParts &app)
{
    if (app.rules->resolvedTask() != WorkTask::findSimilar) {
        return QJsonValue(QJsonValue::Null);
    }
    const SimilarCheck &check = *app.similar;
    return QJsonObject{{QStringLiteral("checking"), check.isFinding()},
                       {QStringLiteral("progress"), check.progress()},
                       {QStringLiteral("groupCount"), check.groupCount()},
                       {QStringLiteral("markedCount"), check.markedCount()},
                       {QStringLiteral("markedBytes"), check.markedBytes()}};
}

// Builds one group for a page, with its members cut to their own budget first, so that the page
// then charges the group at its shortened size. The kept photo stands in "path".
QJsonObject similarGroupObject(const SimilarGroup &group)
{
    BoundedList members(kPageLimit, kMemberBytes);
    for (const SimilarMember &member : group.members) {
        if (members.isClosed()) {
            members.append(QJsonValue());
            continue;
        }
        members.append(QJsonObject{{QStringLiteral("path"), member.photo.path},
                                   {QStringLiteral("marked"), member.marked},
                                   {QStringLiteral("match"), matchName(member.match)},
                                   {QStringLiteral("distance"), member.distance}});
    }
    QJsonObject entry{{QStringLiteral("id"), idText(group.id)},
                      {QStringLiteral("path"), group.kept.path},
                      {QStringLiteral("series"), group.series},
                      {QStringLiteral("members"), members.values()}};
    if (members.leftOut() > 0) {
        entry.insert(QStringLiteral("membersLeftOut"), members.leftOut());
    }
    return entry;
}

// Adds the queue to the report: every item while the list is short, else the first items and
// those converting or failed, with the counts that describe the whole list.
void addItems(QJsonObject &report, const QList<MediaItem> &all)
{
    // A short list can still fail here, since 50 items with long paths may exceed the byte budget.
    // The partial list is then dropped and the shortened form below is built from the start.
    if (all.size() <= kItemLimit) {
        BoundedList items(kItemLimit, kItemBytes);
        for (const MediaItem &item : all) {
            items.append(itemObject(item));
        }
        if (items.leftOut() == 0) {
            report.insert(QStringLiteral("items"), items.values());
            return;
        }
    }
    // One pass over the whole queue counts every state and notes the rows worth picking out. The
    // counts go on after the notable rows are full, so they cover files that are not listed.
    std::array<qsizetype, kStates.size()> counts{};
    QList<qsizetype> notable;
    for (qsizetype row = 0; row < all.size(); ++row) {
        const ItemStatus::Case state = all.at(row).status.state();
        ++counts.at(std::size_t(state));
        if ((state == ItemStatus::Case::converting || state == ItemStatus::Case::failed) &&
            notable.size() < kNotableLimit) {
            notable.append(row);
        }
    }
    // The items picked out go first, so a long run of first items never crowds them out; the
    // list is then put back in queue order.
    QList<std::pair<qsizetype, QJsonObject>> chosen;
    qsizetype bytesLeft = kItemBytes;
    // Both loops below draw on the same remaining bytes through this. The cost is measured as the
    // item will travel, escaped, and a refused item leaves the budget as it was. The row is kept
    // beside the object because the sort needs it.
    const auto take = [&](qsizetype row) {
        QJsonObject object = itemObject(all.at(row));
        const qsizetype cost = MCPAnswerSize::wireBytes(object);
        if (cost > bytesLeft) {
            return false;
        }
        bytesLeft -= cost;
        chosen.append({row, std::move(object)});
        return true;
    };
    for (const qsizetype row : std::as_const(notable)) {
        if (!take(row)) {
            break;
        }
    }
    // Fills the places that are left with rows from the front. The binary search relies on the
    // notable rows being in ascending order, which the pass above ensures. With 1000 files and
    // only row 700 failed, row 700 is taken first, then rows 0 to 48 if the bytes allow, which
    // makes 50.
    for (qsizetype row = 0; row < all.size() && chosen.size() < kItemLimit; ++row) {
        if (!std::binary_search(notable.cbegin(), notable.cend(), row) && !take(row)) {
            break;
        }
    }
    std::sort(chosen.begin(), chosen.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QJsonArray items;
    for (const auto &[row, object] : std::as_const(chosen)) {
        items.append(object);
    }
    QJsonObject statusCounts;
    for (const ItemStatus::Case state : kStates) {
        statusCounts.insert(ItemStatus::stateName(state), counts.at(std::size_t(state)));
    }
    // In the same example 50 of 1000 files are listed, so 950 are left out. When the byte budget
    // ends the list sooner, the number grows accordingly.
    const qsizetype leftOut = all.size() - items.size();
    report.insert(QStringLiteral("items"), items);
    report.insert(QStringLiteral("itemCount"), all.size());
    report.insert(QStringLiteral("statusCounts"), statusCounts);
    report.insert(QStringLiteral("itemsLeftOut"), leftOut);
    report.insert(
        QStringLiteral("itemsNote"),
        QStringLiteral("Showing %1 of %2 files: the first in the list and those converting or failed. "
                       "Call list_items to read the others.")
            .arg(items.size())
            .arg(all.size()));
}

// Words the first part of the summary for a queue that is not empty. The kind decides the noun,
// and without a kind the neutral "files" is used.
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
    // Reached only if the kind is none of the three above; the count part of the summary is then
    // blank.
    return QString();
}

} // namespace

// The first six members are present for every item; the others appear only when they apply, so a
// reader must test for them. "progress" belongs to a converting item, and "detail" carries the
// message of a failed or skipped one.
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
    // The list of outputs takes precedence, and the single output is used only when that list is
    // empty. From here on both cases are handled as one list.
    QStringList outputs = item.outputURLs;
    if (outputs.isEmpty() && item.outputURL) {
        outputs.append(*item.outputURL);
    }
    if (!outputs.isEmpty()) {
        object.insert(QStringLiteral("outputPath"), outputs.first());
    }
    if (outputs.size() >= 2) {
        // A PDF turned into images has one output per page; hundreds of them would crowd out
        // every other item, so a long list of outputs is cut and counted.
        BoundedList paths(kOutputLimit, kOutputBytes);
        for (const QString &path : std::as_const(outputs)) {
            if (!paths.append(path)) {
                break;
            }
        }
        object.insert(QStringLiteral("outputPaths"), paths.values());
        // The loop stops at the first refused path, so the list's own left-out count would not
        // cover the rest and the sizes are compared instead. A PDF of 300 pages lists at most 20
        // paths and gives "outputCount" 300.
        if (paths.size() < outputs.size()) {
            object.insert(QStringLiteral("outputCount"), outputs.size());
        }
    }
    if (item.outputBytes) {
        object.insert(QStringLiteral("outputBytes"), *item.outputBytes);
    }
    if (item.subtitleURL) {
        object.insert(QStringLiteral("subtitlePath"), *item.subtitleURL);
    }
    return object;
}

// Joins only the parts that apply, in a fixed order: count, task, format, progress, notice. Three
// photos being converted to JPEG at 0.456 give "3 photos · Convert · JPEG · Converting 46%", as
// the share is rounded to a whole percent.
QString summary(const SessionParts &app)
{
    QStringList parts;
    const qsizetype count = app.queue->items().size();
    parts.append(count == 0 ? QStringLiteral("Queue is empty") : countText(count, app.queue->sessionKind()));
    const std::optional<WorkTask> task = app.rules->resolvedTask();
    if (task) {
        parts.append(task->title());
    }
    // An empty task compares unequal to convert, so no format is shown before a task is chosen,
    // nor for any other task.
    if (task == WorkTask::convert) {
        if (const std::optional<OutputFormat> format = app.options->selectedFormat()) {
            parts.append(format->displayName());
        }
    }
    if (app.run->isConverting()) {
        parts.append(QStringLiteral("Converting %1%").arg(std::lround(app.run->overallProgress() * 100.0)));
    }
    if (app.notices->notice() && !app.notices->notice()->isEmpty()) {
        parts.append(*app.notices->notice());
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

// Calls summary, the two check reports and addItems to fill a single object. Its scalar settings
// are read directly from the session's parts.
QJsonObject payload(const SessionParts &app)
{
    const std::optional<MediaKind> kind = app.queue->sessionKind();
    const std::optional<WorkTask> task = app.rules->resolvedTask();
    const std::optional<OutputFormat> format = app.options->selectedFormat();

    QJsonArray tasks;
    // Without a session kind the task list stays an empty array, as the choices depend on what was
    // added.
    if (kind) {
        for (const WorkTask choice : app.rules->taskChoices()) {
            tasks.append(choice.rawValue());
        }
    }
    QJsonArray crops;
    for (const PhotoCrop crop : PhotoCrop::allCases()) {
        crops.append(
            QJsonObject{{QStringLiteral("id"), crop.rawValue()}, {QStringLiteral("title"), crop.label()}});
    }
    // These two lists are written out by hand, unlike the video formats, which come from
    // OutputFormat. A new image format has to be added here as well. The only difference between
    // them is "pdf", which is offered for photos but not for PDFs.
    const QStringList photoFormats{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                                   QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("pdf")};
    const QStringList pdfFormats{QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("heic"),
                                 QStringLiteral("webp"), QStringLiteral("gif")};

    // Values that are not set are written as null, not left out. Of "duplicates" and "similar" at
    // most one is an object, since each needs its own task to be the open one. "canConvert" is
    // false during a run even when the rules would allow a start, and the target size text is
    // given in its sanitized form.
    QJsonObject report{
        {QStringLiteral("summary"), summary(app)},
        {QStringLiteral("sessionKind"), kind ? QJsonValue(kind->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("task"), task ? QJsonValue(task->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("tasks"), tasks},
        {QStringLiteral("format"), format ? QJsonValue(format->rawValue()) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("photoFormats"), QJsonArray::fromStringList(photoFormats)},
        {QStringLiteral("pdfFormats"), QJsonArray::fromStringList(pdfFormats)},
        {QStringLiteral("videoFormats"), rawValues(OutputFormat::formats(MediaKind::video))},
        {QStringLiteral("crops"), crops},
        {QStringLiteral("crop"), app.options->photoCrop().rawValue()},
        {QStringLiteral("renameBaseName"), app.options->renameBaseName()},
        {QStringLiteral("duplicates"), duplicateReport(app)},
        {QStringLiteral("similar"), similarReport(app)},
        {QStringLiteral("targetSize"),
         QJsonObject{{QStringLiteral("enabled"), app.options->sizeEnabled()},
                     {QStringLiteral("text"), TargetSizeParser::sanitizedText(app.options->targetSizeText())},
                     {QStringLiteral("unit"), app.options->targetSizeUnit().rawValue()}}},
        {QStringLiteral("removeLocation"), app.options->removeLocation()},
        {QStringLiteral("canConvert"), app.rules->canPressConvert() && !app.run->isConverting()},
        {QStringLiteral("isConverting"), app.run->isConverting()},
        {QStringLiteral("progress"), app.run->overallProgress()},
        {QStringLiteral("notice"), optionalText(app.notices->notice())},
        {QStringLiteral("outputFolder"), optionalText(app.settings->outputDisplayPath())},
        {QStringLiteral("openFolderAfterConvert"), app.options->openOutputFolderAfterConvert()},
        {QStringLiteral("sourceFolders"), QJsonArray::fromStringList(app.sources->folderPaths())},
    };
    addItems(report, app.queue->items());
    return report;
}

// Matches against the same names the report prints, after trimming and lowering the case, so "
// Failed " gives failed. An unknown or empty name gives none, which the caller has to tell apart
// from a filter that was not sent.
std::optional<ItemStatus::Case> statusNamed(const QString &text)
{
    const QString name = text.trimmed().toLower();
    for (const ItemStatus::Case state : kStates) {
        if (ItemStatus::stateName(state) == name) {
            return state;
        }
    }
    return std::nullopt;
}

QJsonObject page(const SessionParts &app, qsizetype offset, qsizetype limit,
                 std::optional<ItemStatus::Case> status)
{
    const QList<MediaItem> &all = app.queue->items();
    // A limit outside the range is pulled into it without an error: 500 becomes 200, and a
    // negative one becomes 0.
    BoundedList items(std::clamp<qsizetype>(limit, 0, kPageLimit), kPageBytes);
    qsizetype total = 0;
    if (!status) {
        // Without a filter the page is reached directly, so its cost does not grow with the list.
        total = all.size();
        for (qsizetype row = std::max<qsizetype>(offset, 0); row < total && !items.isClosed(); ++row) {
            if (!items.append(itemObject(all.at(row)))) {
                break;
            }
        }
    } else {
        for (const MediaItem &item : all) {
            if (item.status.state() != *status) {
                continue;
            }
            // The position is counted among matching items only, and counting continues after the
            // page is full because "total" needs all of them. A filtered page thus walks the whole
            // queue. A negative offset lets the first match in, like offset 0.
            if (total++ >= offset && !items.isClosed()) {
                items.append(itemObject(item));
            }
        }
    }
    // Advances by what was kept, not by the limit. With offset 100 and limit 50, a page that ran
    // out of bytes after 37 items gives 137, the first item not listed. An offset past the end
    // gives no items and a null "nextOffset".
    const qsizetype next = std::max<qsizetype>(offset, 0) + items.size();
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("offset"), std::max<qsizetype>(offset, 0)},
        {QStringLiteral("items"), items.values()},
        {QStringLiteral("nextOffset"), next < total ? QJsonValue(next) : QJsonValue(QJsonValue::Null)}};
}

QJsonObject similarGroups(const SessionParts &app, qsizetype offset, qsizetype limit)
{
    // Stands for the groups while there is no scan, so the answer is then a regular page with
    // total 0, no groups and a null "nextOffset".
    static const QList<SimilarGroup> none;
    const QList<SimilarGroup> &all = app.similar->scan() ? app.similar->scan()->groups : none;
    const qsizetype first = std::max<qsizetype>(offset, 0);
    const qsizetype total = all.size();
    BoundedList groups(std::clamp<qsizetype>(limit, 0, kPageLimit), kPageBytes);
    for (qsizetype index = first; index < total && !groups.isClosed(); ++index) {
        if (!groups.append(similarGroupObject(all.at(index)))) {
            break;
        }
    }
    const qsizetype next = first + groups.size();
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("offset"), first},
        {QStringLiteral("groups"), groups.values()},
        {QStringLiteral("nextOffset"), next < total ? QJsonValue(next) : QJsonValue(QJsonValue::Null)}};
}

} // namespace MCPStatusReport
