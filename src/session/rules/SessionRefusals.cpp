/*
 * Turns the session's present state into fixed sentences that say why a request cannot be met. The
 * task, format, crop and path checks return none when nothing stands in the way, while notReady
 * has a sentence for every state, so ask it only once Convert is known to be unavailable.
 * Everything is read live from the parts passed in and nothing is stored.
 */
#include "SessionRefusals.h"

#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "RenameNaming.h"
#include "SimilarCheck.h"
#include "TaskOptions.h"
#include "TaskRules.h"

#include <QFileInfo>
#include <algorithm>

namespace SessionRefusals {

namespace {

// Lowercase because the word ends a sentence, as in "... is not available for photos."
QString kindPlural(MediaKind kind)
{
    switch (kind.value()) {
    case MediaKind::photo:
        return QStringLiteral("photos");
    case MediaKind::video:
        return QStringLiteral("videos");
    case MediaKind::pdf:
        return QStringLiteral("pdfs");
    }
    return QString();
}

} // namespace

std::optional<QString> task(const SessionParts &parts, WorkTask task)
{
    const std::optional<MediaKind> kind = parts.queue->sessionKind();
    if (!kind) {
        return QStringLiteral("Add files before choosing a task.");
    }
    if (!parts.rules->taskChoices().contains(task)) {
        return QStringLiteral("%1 is not available for %2.").arg(task.title(), kindPlural(*kind));
    }
    return std::nullopt;
}

std::optional<QString> format(const SessionParts &parts, OutputFormat format)
{
    const std::optional<MediaKind> kind = parts.queue->sessionKind();
    // Without a kind there is nothing to contradict, so any format passes; task() refuses in the
    // same state.
    if (!kind || OutputFormat::formats(*kind).contains(format)) {
        return std::nullopt;
    }
    switch (kind->value()) {
    case MediaKind::photo:
        return QStringLiteral("This session is photos. Choose a photo file type.");
    case MediaKind::video:
        return QStringLiteral("This session is videos. Choose a video file type.");
    case MediaKind::pdf:
        return QStringLiteral("This session is PDFs. Choose an image file type.");
    }
    return std::nullopt;
}

std::optional<QString> crop(const SessionParts &parts)
{
    const std::optional<MediaKind> kind = parts.queue->sessionKind();
    if (kind && *kind != MediaKind::photo) {
        return QStringLiteral("Crop is only for photos.");
    }
    return std::nullopt;
}

QString notReady(const SessionParts &parts)
{
    const std::optional<WorkTask> task = parts.rules->resolvedTask();
    // These branches follow the per-task conditions in TaskRules::canPressConvert, so a condition
    // changed there needs its sentence here. A task without a branch ends at the general sentence
    // at the bottom.
    if (task == WorkTask::convert && !parts.options->selectedFormat()) {
        return QStringLiteral("Choose an output file type first.");
    }
    if (task == WorkTask::rename && !RenameNaming::sanitizedBase(parts.options->renameBaseName())) {
        return QStringLiteral("Enter a base name.");
    }
    if (task == WorkTask::addSubtitle) {
        const QList<MediaItem> queued = parts.queue->queuedItems();
        const bool anySubtitle = std::any_of(
            queued.begin(), queued.end(), [](const MediaItem &item) { return item.subtitleURL.has_value(); });
        if (!anySubtitle) {
            return QStringLiteral("Add a subtitle to a video first.");
        }
    }
    if (task == WorkTask::removeDuplicates) {
        return parts.duplicates->isFinding() ? QStringLiteral("Still checking for duplicates.")
                                             : QStringLiteral("No duplicates found.");
    }
    if (task == WorkTask::findSimilar) {
        if (parts.similar->isFinding()) {
            return QStringLiteral("Still looking for similar photos.");
        }
        // Once the search is over, the group count tells a list with nothing alike from one whose
        // groups have nothing marked.
        return parts.similar->groupCount() == 0 ? QStringLiteral("No similar photos found.")
                                                : QStringLiteral("No photos are marked for the Trash.");
    }
    return QStringLiteral("Convert is not ready.");
}

std::optional<QString> path(const QString &path)
{
    // A folder passes as well as a file; a link whose target is gone is refused.
    if (!QFileInfo::exists(path)) {
        return QStringLiteral("File not found.");
    }
    return std::nullopt;
}

} // namespace SessionRefusals
