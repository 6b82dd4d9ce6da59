/*
 * Answers what the window may offer and what the engines are given, from one stored value, the
 * active task, and the live state of the queue, options, settings, checks and run. Nothing derived
 * is cached, so each question reads the shared parts again. resolvedTask is the gate that hides a
 * task the list does not offer, and the finished mark, the Convert button, the size goal, the crop
 * and the likely sizes build on it. The Text and Variant methods repackage the same answers for
 * the QML properties.
 */
#include "TaskRules.h"

#include "ByteFormat.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "Publish.h"
#include "RenameNaming.h"
#include "SettingsStore.h"
#include "SimilarCheck.h"
#include "SizeOutlook.h"
#include "TargetSizeParser.h"
#include "TaskOptions.h"

#include <algorithm>

TaskRules::TaskRules(const SessionParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{}

void TaskRules::setActiveTask(std::optional<WorkTask> task)
{
    publish(this, m_activeTask, task, &TaskRules::activeTaskChanged);
}

QList<WorkTask> TaskRules::taskChoices() const
{
    const QList<MediaItem> &items = m_parts.queue->items();
    if (items.isEmpty()) {
        return {};
    }
    return WorkTask::choices(m_parts.queue->sessionKind().value_or(items.first().kind));
}

std::optional<WorkTask> TaskRules::resolvedTask() const
{
    // A task the list does not offer stays stored but reads as none, so it takes effect again if
    // the list comes to offer it.
    if (m_activeTask && taskChoices().contains(*m_activeTask)) {
        return m_activeTask;
    }
    return std::nullopt;
}

bool TaskRules::openTaskCanRunTheseFiles() const
{
    const std::optional<WorkTask> task = resolvedTask();
    // The checks' tasks move files to the Trash rather than run over them.
    return task && *task != WorkTask::removeDuplicates && *task != WorkTask::findSimilar &&
           !m_parts.queue->items().isEmpty();
}

bool TaskRules::hasFinishedRunnableFiles() const
{
    if (!openTaskCanRunTheseFiles()) {
        return false;
    }
    bool anyDone = false;
    for (const MediaItem &item : m_parts.queue->items()) {
        const ItemStatus::Case state = item.status.state();
        // One queued or converting item means the list is unfinished. A failed item does not end
        // the loop, so one failure beside two successes still gives true.
        if (state == ItemStatus::Case::queued || state == ItemStatus::Case::converting) {
            return false;
        }
        anyDone = anyDone || item.status.isDone();
    }
    return anyDone;
}

bool TaskRules::showsFinishedMark() const
{
    const std::optional<WorkTask> task = resolvedTask();
    if (m_parts.run->isConverting() || m_parts.queue->items().isEmpty() || !task) {
        return false;
    }
    const std::optional<WorkTask> lastFinished = m_parts.run->lastFinishedTask();
    if (*task == WorkTask::removeDuplicates) {
        // The two check tasks can be finished by their own removal as well as by a run, so either
        // report is enough.
        return m_parts.duplicates->removalFinished() || lastFinished == WorkTask::removeDuplicates;
    }
    if (*task == WorkTask::findSimilar) {
        return m_parts.similar->removalFinished() || lastFinished == WorkTask::findSimilar;
    }
    return lastFinished == task;
}

bool TaskRules::canPressConvert() const
{
    if (showsFinishedMark()) {
        return false;
    }
    const std::optional<WorkTask> task = resolvedTask();
    if (!task) {
        return false;
    }
    const QList<MediaItem> &items = m_parts.queue->items();
    // Asked on every status report, so the waiting files are looked at in place, not copied out.
    const bool anyWaiting = std::any_of(items.cbegin(), items.cend(),
                                        [](const MediaItem &item) { return item.status.isWaiting(); });
    // Something must wait, or the whole list must be ready to run again. One item converting
    // beside others that succeeded passes neither test. For the two check tasks only the first can
    // hold, since openTaskCanRunTheseFiles excludes them.
    if (!anyWaiting && !hasFinishedRunnableFiles()) {
        return false;
    }
    switch (task->value()) {
    case WorkTask::convert:
        return m_parts.options->selectedFormat().has_value();
    case WorkTask::rename:
        return RenameNaming::sanitizedBase(m_parts.options->renameBaseName()).has_value();
    case WorkTask::addSubtitle:
        // Among the waiting files when there are any, else among the finished ones to run again.
        return std::any_of(items.cbegin(), items.cend(), [anyWaiting](const MediaItem &item) {
            return (!anyWaiting || item.status.isWaiting()) && item.subtitleURL.has_value();
        });
    case WorkTask::combinePDFs:
        // Merging needs two documents; the whole list counts here, whatever each item's status.
        return items.size() >= 2;
    case WorkTask::removeDuplicates:
        return !m_parts.duplicates->isFinding() && m_parts.duplicates->scanHasCopies();
    case WorkTask::findSimilar:
        return !m_parts.similar->isFinding() && m_parts.similar->markedCount() > 0;
    default:
        return true;
    }
}

bool TaskRules::combinesPhotosIntoOnePDF() const
{
    // Comparing an empty optional with a value gives false, so a missing task, kind or format
    // needs no check of its own.
    return resolvedTask() == WorkTask::convert && m_parts.queue->sessionKind() == MediaKind::photo &&
           m_parts.options->selectedFormat() == OutputFormat::pdf && m_parts.options->combineIntoOneFile();
}

bool TaskRules::showsTargetSizeWarning() const
{
    return m_parts.notices->showsTargetSizeWarning();
}

std::optional<ListHeader> TaskRules::listHeader() const
{
    const std::optional<MediaKind> kind = m_parts.queue->sessionKind();
    if (!kind) {
        return std::nullopt;
    }
    return ListHeader::make(*kind, resolvedTask());
}

QHash<QUuid, QString> TaskRules::renamePreviewNames() const
{
    if (resolvedTask() != WorkTask::rename) {
        return {};
    }
    return RenameNaming::previews(m_parts.options->renameBaseName(), m_parts.queue->items());
}

std::optional<qint64> TaskRules::outputTargetBytes() const
{
    const std::optional<WorkTask> task = resolvedTask();
    if (!task) {
        return std::nullopt;
    }
    switch (task->value()) {
    case WorkTask::convert:
    case WorkTask::imagesToPDF:
        return m_parts.options->targetBytes();
    case WorkTask::reduceSize:
        // Reducing size always has a goal: the switch only governs the optional goal of converting.
        return TargetSizeParser::bytes(m_parts.settings->targetSizeText(),
                                       m_parts.settings->targetSizeUnit());
    default:
        return std::nullopt;
    }
}

PhotoCrop TaskRules::outputCrop() const
{
    if (m_parts.queue->sessionKind() != MediaKind::photo) {
        return PhotoCrop::off;
    }
    if (resolvedTask() == WorkTask::crop) {
        // Two crops are kept apart: the crop task reads its own from the settings, while
        // converting asks the options.
        return m_parts.settings->photoCrop();
    }
    if (resolvedTask() == WorkTask::convert) {
        return m_parts.options->convertCrop();
    }
    return PhotoCrop::off;
}

bool TaskRules::outputRemovesLocation() const
{
    return m_parts.settings->removeLocation();
}

QHash<QUuid, FileSizeOutlook> TaskRules::likelySizes() const
{
    const std::optional<WorkTask> task = resolvedTask();
    const std::optional<qint64> target = outputTargetBytes();
    const std::optional<QString> label =
        SizeOutlook::targetLabel(m_parts.settings->targetSizeText(), m_parts.settings->targetSizeUnit());
    if (!task || !target || !label) {
        return {};
    }
    QHash<QUuid, FileSizeOutlook> outlooks;
    // imagesToPDF has a size goal too, but its photos share one document, so no row gets a size of
    // its own.
    if ((*task != WorkTask::convert && *task != WorkTask::reduceSize) || *target <= 0) {
        return outlooks;
    }
    for (const MediaItem &item : m_parts.queue->items()) {
        // Items of unknown size and kinds other than photo and video get no entry, so callers must
        // expect ids to be absent.
        if (item.originalBytes <= 0 || (item.kind != MediaKind::photo && item.kind != MediaKind::video)) {
            continue;
        }
        // With a goal of 2,000,000 bytes, a 5,000,000-byte photo shows the goal, while a
        // 1,500,000-byte one shows its own size because it already fits.
        if (*target < item.originalBytes) {
            outlooks.insert(item.id, FileSizeOutlook{*target, *label});
        } else {
            outlooks.insert(item.id,
                            FileSizeOutlook{item.originalBytes, ByteFormat::string(item.originalBytes)});
        }
    }
    return outlooks;
}

QStringList TaskRules::taskChoicesText() const
{
    QStringList raw;
    for (const WorkTask task : taskChoices()) {
        raw.append(task.rawValue());
    }
    return raw;
}

QString TaskRules::resolvedTaskText() const
{
    const std::optional<WorkTask> task = resolvedTask();
    return task ? task->rawValue() : QString();
}

QVariantMap TaskRules::listHeaderVariant() const
{
    const std::optional<ListHeader> header = listHeader();
    if (!header) {
        return {};
    }
    return {
        {QStringLiteral("title"), QVariant::fromValue(header->title)},
        {QStringLiteral("destination"), QVariant::fromValue(header->destination.value_or(Phrase()))},
    };
}

QVariantMap TaskRules::renamePreviewNamesVariant() const
{
    QVariantMap names;
    const QHash<QUuid, QString> preview = renamePreviewNames();
    for (auto it = preview.cbegin(); it != preview.cend(); ++it) {
        // QVariantMap keys are strings, so a lookup from QML has to use the id text without
        // braces, as here.
        names.insert(it.key().toString(QUuid::WithoutBraces), it.value());
    }
    return names;
}

QVariantMap TaskRules::likelySizesVariant() const
{
    QVariantMap sizes;
    const QHash<QUuid, FileSizeOutlook> outlook = likelySizes();
    for (auto it = outlook.cbegin(); it != outlook.cend(); ++it) {
        sizes.insert(it.key().toString(QUuid::WithoutBraces),
                     QVariantMap{{QStringLiteral("bytes"), it.value().bytes},
                                 {QStringLiteral("label"), it.value().label}});
    }
    return sizes;
}
