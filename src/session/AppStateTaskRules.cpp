/*
 * Decides what the session may do with its listed files and applies the choices made for it. The
 * open task counts only while the list's kind still offers it; the start button, finished mark,
 * format and header are worked out from that at each call. Setters write to the settings, and a
 * new target size also clears the finished mark of a size reduction so it can run again. Opening
 * or leaving a task first turns finished outputs into the list, which can change its kind, so this
 * comes before the task is checked or set.
 */
#include "AppState.h"
#include "ByteFormat.h"
#include "RenameNaming.h"
#include "TargetSizeParser.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>

namespace {

const QString kNotASubtitle = QStringLiteral("That file is not a subtitle.");

// The warnings are recognised by their exact words, so these strings must stay equal to the
// notices startConversion sets. An empty notice matches neither.
bool isTargetSizeWarning(const std::optional<QString> &notice)
{
    return notice == QStringLiteral("Set a number for the target size.") ||
           notice == QStringLiteral("Set a number for the target size, or turn Target Size off.");
}

// Works on the text of the path alone: a relative path is taken from the current directory and
// dots are folded, but symbolic links are not followed and the file need not exist.
QString standardisedPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

// Until a session kind is set, the first file's kind stands in for it. An empty list offers no
// tasks.
QList<WorkTask> AppState::taskChoices() const
{
    if (m_items.isEmpty()) {
        return {};
    }
    return WorkTask::choices(m_sessionKind.value_or(m_items.first().kind));
}

// The stored task is not cleared when the list's kind stops offering it; it merely stops counting.
// Callers should ask here instead of reading m_activeTask.
std::optional<WorkTask> AppState::resolvedTask() const
{
    if (m_activeTask && taskChoices().contains(*m_activeTask)) {
        return m_activeTask;
    }
    return std::nullopt;
}

QList<MediaItem> AppState::queuedItems() const
{
    QList<MediaItem> waiting;
    std::copy_if(m_items.cbegin(), m_items.cend(), std::back_inserter(waiting),
                 [](const MediaItem &item) { return item.status.isWaiting(); });
    return waiting;
}

bool AppState::openTaskCanRunTheseFiles() const
{
    const std::optional<WorkTask> task = resolvedTask();
    return task && *task != WorkTask::removeDuplicates && !m_items.isEmpty();
}

// True when at least one row is done and none is queued or converting. A succeeded row beside a
// failed one gives true; a succeeded row beside a queued one gives false, because the queued file
// should run first.
bool AppState::hasFinishedRunnableFiles() const
{
    if (!openTaskCanRunTheseFiles()) {
        return false;
    }
    bool anyDone = false;
    for (const MediaItem &item : m_items) {
        const ItemStatus::Case state = item.status.state();
        if (state == ItemStatus::Case::queued || state == ItemStatus::Case::converting) {
            return false;
        }
        anyDone = anyDone || item.status.isDone();
    }
    return anyDone;
}

// The mark belongs to the open task: after a finished conversion it shows under convert, and
// opening rename hides it.
bool AppState::showsFinishedMark() const
{
    const std::optional<WorkTask> task = resolvedTask();
    if (m_isConverting || m_items.isEmpty() || !task) {
        return false;
    }
    if (*task == WorkTask::removeDuplicates) {
        return m_duplicateRemovalFinished || m_lastFinishedTask == WorkTask::removeDuplicates;
    }
    return m_lastFinishedTask == task;
}

// Lets a press through in some cases startConversion will refuse. A missing target size does not
// disable the button, so pressing it can show the notice that says what to enter.
bool AppState::canPressConvert() const
{
    if (showsFinishedMark()) {
        return false;
    }
    const std::optional<WorkTask> task = resolvedTask();
    if (!task) {
        return false;
    }
    // Asked on every status report, so the waiting files are looked at in place, not copied out.
    const bool anyWaiting = std::any_of(m_items.cbegin(), m_items.cend(),
                                        [](const MediaItem &item) { return item.status.isWaiting(); });
    // Finished rows count too, since startConversion will make them ready to run again.
    if (!anyWaiting && !hasFinishedRunnableFiles()) {
        return false;
    }
    switch (task->value()) {
    case WorkTask::convert:
        return selectedFormat().has_value();
    case WorkTask::rename:
        return RenameNaming::sanitizedBase(m_renameBaseName).has_value();
    case WorkTask::addSubtitle:
        // Among the waiting files when there are any, else among the finished ones to run again.
        return std::any_of(m_items.cbegin(), m_items.cend(), [anyWaiting](const MediaItem &item) {
            // With one waiting video without a subtitle and one finished video with one, the
            // result is false, because the finished one will not be part of this run.
            return (!anyWaiting || item.status.isWaiting()) && item.subtitleURL.has_value();
        });
    case WorkTask::combinePDFs:
        return m_items.size() >= 2;
    case WorkTask::removeDuplicates:
        return !duplicateCheckRunning() && duplicateScanHasCopies();
    default:
        return true;
    }
}

// Each kind of session remembers its own format, so switching from photos to videos and back does
// not lose either choice.
std::optional<OutputFormat> AppState::selectedFormat() const
{
    if (!m_sessionKind) {
        return std::nullopt;
    }
    switch (m_sessionKind->value()) {
    case MediaKind::photo:
        return m_settings.lastPhotoFormat();
    case MediaKind::video:
        return m_settings.lastVideoFormat();
    case MediaKind::pdf:
        // A choice made for PDFs comes first. Without one the last photo format is borrowed, and
        // it passes unchanged unless it is PDF itself.
        if (const std::optional<OutputFormat> pdfFormat = m_settings.lastPDFFormat()) {
            return pdfFormat;
        }
        // A PDF cannot be turned into a PDF, so the photo choice of PDF stands for JPEG here.
        if (const std::optional<OutputFormat> photoFormat = m_settings.lastPhotoFormat()) {
            return *photoFormat == OutputFormat::pdf ? OutputFormat(OutputFormat::jpeg) : *photoFormat;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void AppState::setSelectedFormat(OutputFormat format)
{
    // With no session the format itself picks the setting: video formats go to the video choice
    // and the rest, PDF included, to the photo choice.
    if (!m_sessionKind) {
        if (format.isVideo()) {
            m_settings.setLastVideoFormat(format);
        } else {
            m_settings.setLastPhotoFormat(format);
        }
        return;
    }
    switch (m_sessionKind->value()) {
    case MediaKind::photo:
        m_settings.setLastPhotoFormat(format);
        break;
    case MediaKind::video:
        m_settings.setLastVideoFormat(format);
        break;
    case MediaKind::pdf:
        m_settings.setLastPDFFormat(format);
        break;
    }
}

// startConversion reads this to tell the run whether to write one document, so all four conditions
// must hold at that moment. The combine switch alone has no effect on videos or on other photo
// formats.
bool AppState::combinesPhotosIntoOnePDF() const
{
    return resolvedTask() == WorkTask::convert && m_sessionKind == MediaKind::photo &&
           selectedFormat() == OutputFormat::pdf && m_combineIntoOneFile;
}

// Uses the same call and the same whole list as startConversion, so the names shown are worked out
// the way the run's names are.
QHash<QUuid, QString> AppState::renamePreviewNames() const
{
    if (resolvedTask() != WorkTask::rename) {
        return {};
    }
    return RenameNaming::previews(m_renameBaseName, m_items);
}

bool AppState::showsTargetSizeWarning() const
{
    return isTargetSizeWarning(m_notice);
}

std::optional<ListHeader> AppState::listHeader() const
{
    if (!m_sessionKind) {
        return std::nullopt;
    }
    return ListHeader::make(*m_sessionKind, resolvedTask());
}

QStringList AppState::taskChoicesText() const
{
    QStringList raw;
    for (const WorkTask task : taskChoices()) {
        raw.append(task.rawValue());
    }
    return raw;
}

// An empty string stands for no open task, as QML receives plain text here.
QString AppState::resolvedTaskText() const
{
    const std::optional<WorkTask> task = resolvedTask();
    return task ? task->rawValue() : QString();
}

QString AppState::selectedFormatText() const
{
    const std::optional<OutputFormat> format = selectedFormat();
    return format ? format->rawValue() : QString();
}

void AppState::setSizeEnabled(bool enabled)
{
    m_settings.setSizeEnabled(enabled);
    // With the limit off there is nothing left to warn about. Other notices are left standing.
    if (!enabled && showsTargetSizeWarning()) {
        setNotice(std::nullopt);
    }
}

void AppState::setTargetSizeText(const QString &text)
{
    // The size is parsed before and after the edit with the same unit, so what gets compared is
    // bytes and not text.
    const std::optional<qint64> before =
        TargetSizeParser::bytes(m_settings.targetSizeText(), targetSizeUnit());
    m_settings.setTargetSizeText(TargetSizeParser::sanitizedText(text));
    const std::optional<qint64> after =
        TargetSizeParser::bytes(m_settings.targetSizeText(), targetSizeUnit());
    if (after && showsTargetSizeWarning()) {
        setNotice(std::nullopt);
    }
    // A new target for a finished size reduction is worth running again.
    if (resolvedTask() == WorkTask::reduceSize && m_lastFinishedTask == WorkTask::reduceSize &&
        before != after) {
        // An edit that gives the same number of bytes keeps the mark. Going from a number to no
        // number counts as a change as well.
        setLastFinishedTask(std::nullopt);
    }
}

void AppState::setTargetSizeUnit(SizeUnit unit)
{
    // This early return lets applyReduceFileSizeUnit call here after each list change without
    // wiping the mark of a finished reduction when the unit stays the same.
    if (unit == targetSizeUnit()) {
        return;
    }
    m_settings.setTargetSizeUnit(unit);
    if (resolvedTask() == WorkTask::reduceSize && m_lastFinishedTask == WorkTask::reduceSize) {
        setLastFinishedTask(std::nullopt);
    }
}

void AppState::setPhotoCrop(PhotoCrop crop)
{
    m_settings.setPhotoCrop(crop);
}

void AppState::setOpenOutputFolderAfterConvert(bool open)
{
    m_settings.setOpenOutputFolderAfterConvert(open);
}

// Chaining comes first because the checks below must see the new list. Three photos made into one
// PDF become a list of one, so combining is then refused for too few files.
void AppState::openTask(WorkTask task)
{
    if (m_isConverting) {
        return;
    }
    chainFinishedOutputs();
    if (!taskChoices().contains(task)) {
        return;
    }
    // Refused before the active task is set, so whichever task was open stays open.
    if (task == WorkTask::combinePDFs && m_items.size() < 2) {
        setNotice(QStringLiteral("You need at least two files to combine."));
        return;
    }
    // Must come before the helpers below, which ask resolvedTask() and would otherwise act for the
    // previous task.
    setActiveTask(task);
    setNotice(std::nullopt);
    if (task == WorkTask::removeDuplicates) {
        // Returns at once, since the end of this method stops the duplicate check that was just
        // started.
        findDuplicates();
        return;
    }
    // If this same task is still marked as finished, its rows stay as they are and keep their
    // mark. In other cases done rows are made ready to run.
    if (m_lastFinishedTask != task) {
        prepareFinishedFilesForRun();
    }
    if (task == WorkTask::reduceSize) {
        applyReduceFileSizeUnit();
    } else if (task == WorkTask::crop) {
        if (const std::optional<PhotoCrop> ratio = m_settings.lastCropRatio()) {
            setPhotoCrop(*ratio);
        }
    }
    stopDuplicateCheck();
}

// Outputs are carried over on leaving as well, so the menu offers tasks for the new files: photos
// turned into PDFs bring up the PDF tasks.
void AppState::leaveTaskMenu()
{
    if (m_isConverting) {
        return;
    }
    chainFinishedOutputs();
    setActiveTask(std::nullopt);
    setSubtitleHoverItemID(std::nullopt);
    stopDuplicateCheck();
}

void AppState::clearQueue()
{
    if (m_isConverting) {
        return;
    }
    // The reset below runs even when the list was already empty, which clears a leftover notice or
    // progress value.
    if (!m_items.isEmpty()) {
        setItems({});
    }
    resetEmptiedSession();
}

// Expects the list to be empty already and does not clear it. The user's saved settings are left
// alone; just the state tied to the files goes.
void AppState::resetEmptiedSession()
{
    setSessionKind(std::nullopt);
    setActiveTask(std::nullopt);
    setLastFinishedTask(std::nullopt);
    setSubtitleHoverItemID(std::nullopt);
    setNotice(std::nullopt);
    setOverallProgress(0.0);
    stopDuplicateCheck();
    releaseAccess();
}

void AppState::removeItem(const QUuid &id)
{
    const qsizetype row = rowOf(id);
    // A busy row cannot be removed, but other rows can even during a run. Code that finishes a run
    // therefore looks rows up by id and copes with missing ones.
    if (row < 0 || m_items.at(row).status.isBusy()) {
        return;
    }
    QList<MediaItem> remaining = m_items;
    remaining.removeAt(row);
    setItems(std::move(remaining));
    if (m_subtitleHoverItemID == id) {
        setSubtitleHoverItemID(std::nullopt);
    }
    if (m_items.isEmpty()) {
        resetEmptiedSession();
        return;
    }
    // The removed file may have been the largest, which decides the unit, and a duplicate scan
    // that included it no longer fits the list.
    applyReduceFileSizeUnit();
    if (resolvedTask() == WorkTask::removeDuplicates) {
        findDuplicates();
    }
}

void AppState::attachSubtitle(const QString &path, const QUuid &id)
{
    if (m_isConverting || resolvedTask() != WorkTask::addSubtitle) {
        return;
    }
    const qsizetype row = rowOf(id);
    if (row < 0) {
        return;
    }
    if (!SubtitleFile::hasSubtitleExtension(path)) {
        setNotice(kNotASubtitle);
        return;
    }
    // Cleaned so that two spellings of the same path compare equal below, and dropping the same
    // subtitle again does not replace the item.
    const QString subtitle = standardisedPath(path);
    retainAccess({subtitle});
    if (m_items.at(row).subtitleURL != subtitle) {
        MediaItem item = m_items.at(row);
        item.subtitleURL = subtitle;
        replaceItem(row, std::move(item));
    }
    setNotice(std::nullopt);
}

// Files that are not subtitles are ignored as long as one subtitle is among them; the notice
// appears when there is none.
void AppState::attachDroppedSubtitles(const QStringList &paths, const QUuid &id)
{
    if (paths.isEmpty()) {
        return;
    }
    QStringList kept;
    std::copy_if(paths.cbegin(), paths.cend(), std::back_inserter(kept), SubtitleFile::hasSubtitleExtension);
    if (kept.isEmpty()) {
        setNotice(kNotASubtitle);
        return;
    }
    attachSubtitle(kept.first(), id);
    // Set after attachSubtitle, which clears the notice when it succeeds. Dropping two subtitles
    // and a picture attaches the first subtitle and names it here.
    if (kept.size() >= 2) {
        setNotice(QStringLiteral("One subtitle per video. Used ") + QFileInfo(kept.first()).fileName() +
                  QStringLiteral("."));
    }
}

void AppState::noteSubtitleMissedVideo()
{
    if (resolvedTask() == WorkTask::addSubtitle) {
        setNotice(QStringLiteral("Drop the subtitle on a video."));
    }
}

// Unlike attaching, this does not ask for the subtitle task to be open, but it does wait for a run
// to end.
void AppState::clearSubtitle(const QUuid &id)
{
    if (m_isConverting) {
        return;
    }
    const qsizetype row = rowOf(id);
    if (row < 0 || !m_items.at(row).subtitleURL) {
        return;
    }
    MediaItem item = m_items.at(row);
    item.subtitleURL.reset();
    replaceItem(row, std::move(item));
}

// The id is taken by value because the coroutine outlives the call that started it, and a
// reference could dangle once the panel is open.
QCoro::Task<void> AppState::browseSubtitle(QUuid id)
{
    if (m_isConverting || resolvedTask() != WorkTask::addSubtitle) {
        co_return;
    }
    const QPointer<AppState> self(this);
    QCoro::Task<std::optional<QString>> picking = m_picker.pickSubtitle();
    const std::optional<QString> chosen = co_await picking;
    if (!self || !chosen) {
        co_return;
    }
    // attachSubtitle repeats the checks made above, which matters because a run may have started,
    // or the row may have gone, while the panel was open.
    attachSubtitle(*chosen, id);
}

QCoro::Task<void> AppState::chooseOutputFolder()
{
    const QPointer<AppState> self(this);
    QCoro::Task<std::optional<QString>> picking = m_picker.pickOutput();
    const std::optional<QString> chosen = co_await picking;
    // A cancelled panel leaves the saved folder as it was.
    if (!self || !chosen) {
        co_return;
    }
    m_settings.saveOutputFolder(*chosen);
}

void AppState::applyReduceFileSizeUnit()
{
    // The empty check also protects the dereference below, as the search returns the end of the
    // list when there are no files.
    if (m_isConverting || resolvedTask() != WorkTask::reduceSize || m_items.isEmpty()) {
        return;
    }
    const auto largest =
        std::max_element(m_items.cbegin(), m_items.cend(), [](const MediaItem &a, const MediaItem &b) {
            return a.originalBytes < b.originalBytes;
        });
    // The largest file sets the unit: a 3 GB video beside a small one gives gigabytes. Anything
    // less gives megabytes, even where the file's own size would be shown in a smaller unit.
    setTargetSizeUnit(ByteFormat::displayUnit(largest->originalBytes) == SizeUnit::gigabytes
                          ? SizeUnit::gigabytes
                          : SizeUnit::megabytes);
}

void AppState::afterItemsAdded(bool added)
{
    // An attempt that added no files keeps the finished mark, since the list is the same one the
    // task went through.
    if (added) {
        setLastFinishedTask(std::nullopt);
    }
    applyReduceFileSizeUnit();
    if (resolvedTask() == WorkTask::removeDuplicates) {
        findDuplicates();
    }
}
