/*
 * Reads and writes the options of a task, mostly straight through to the settings store, with a
 * few values held only in this object. The kind of media in the queue decides which saved output
 * format is meant. Changes to the target size also reach beyond the settings: they withdraw a
 * warning that no longer applies and clear the mark of a finished size reduction, so that it can
 * run again. The setters that take text parse it first and ignore a value they do not know.
 */
#include "TaskOptions.h"
#include "ByteFormat.h"
#include "ConversionRun.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "Publish.h"
#include "SettingsStore.h"
#include "TargetSizeParser.h"
#include "TaskRules.h"

#include <QPointer>
#include <algorithm>

TaskOptions::TaskOptions(const SessionParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

std::optional<OutputFormat> TaskOptions::selectedFormat() const
{
    const std::optional<MediaKind> kind = m_parts.queue->sessionKind();
    if (!kind) {
        return std::nullopt;
    }
    switch (kind->value()) {
    case MediaKind::photo:
        return settings().lastPhotoFormat();
    case MediaKind::video:
        return settings().lastVideoFormat();
    case MediaKind::pdf:
        // A format chosen for PDFs wins; the photo choice is used only until there is one.
        if (const std::optional<OutputFormat> pdfFormat = settings().lastPDFFormat()) {
            return pdfFormat;
        }
        // A PDF cannot be turned into a PDF, so the photo choice of PDF stands for JPEG here.
        if (const std::optional<OutputFormat> photoFormat = settings().lastPhotoFormat()) {
            // A photo choice of JPEG or of any other format but PDF passes through unchanged.
            return *photoFormat == OutputFormat::pdf ? OutputFormat(OutputFormat::jpeg) : *photoFormat;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

void TaskOptions::setSelectedFormat(OutputFormat format)
{
    const std::optional<MediaKind> kind = m_parts.queue->sessionKind();
    if (!kind) {
        // With no kind to go by, the format itself picks the setting: video formats go to the
        // video choice and all others, PDF included, to the photo choice. The PDF choice is left
        // alone.
        if (format.isVideo()) {
            settings().setLastVideoFormat(format);
        } else {
            settings().setLastPhotoFormat(format);
        }
        return;
    }
    switch (kind->value()) {
    case MediaKind::photo:
        settings().setLastPhotoFormat(format);
        break;
    case MediaKind::video:
        settings().setLastVideoFormat(format);
        break;
    case MediaKind::pdf:
        settings().setLastPDFFormat(format);
        break;
    }
}

QString TaskOptions::selectedFormatText() const
{
    const std::optional<OutputFormat> format = selectedFormat();
    return format ? format->rawValue() : QString();
}

void TaskOptions::setSelectedFormatText(const QString &format)
{
    if (const std::optional<OutputFormat> value = OutputFormat::fromRawValue(format)) {
        setSelectedFormat(*value);
    }
}

void TaskOptions::setRenameBaseName(const QString &name)
{
    publish(this, m_renameBaseName, name, &TaskOptions::renameBaseNameChanged);
}

bool TaskOptions::combineIntoOneFile() const
{
    return settings().combineIntoOneFile();
}

void TaskOptions::setCombineIntoOneFile(bool combine)
{
    settings().setCombineIntoOneFile(combine);
}

bool TaskOptions::sizeEnabled() const
{
    return settings().sizeEnabled();
}

void TaskOptions::setSizeEnabled(bool enabled)
{
    settings().setSizeEnabled(enabled);
    // Only a notice about the target size is withdrawn, since it has lost its subject; any other
    // notice stays.
    if (!enabled && m_parts.notices->showsTargetSizeWarning()) {
        m_parts.notices->setNotice(std::nullopt);
    }
}

bool TaskOptions::removeLocation() const
{
    return settings().removeLocation();
}

void TaskOptions::setRemoveLocation(bool remove)
{
    settings().setRemoveLocation(remove);
}

QString TaskOptions::targetSizeText() const
{
    return settings().targetSizeText();
}

void TaskOptions::setTargetSizeText(const QString &text)
{
    // Must be read before the setting is overwritten. The comparison below is in bytes, not text,
    // so an edit that comes to the same size does not reopen a finished run.
    const std::optional<qint64> before = TargetSizeParser::bytes(settings().targetSizeText(), targetSizeUnit());
    // The sanitized text is what gets stored, so targetSizeText can return something other than
    // what was passed in.
    settings().setTargetSizeText(TargetSizeParser::sanitizedText(text));
    const std::optional<qint64> after = TargetSizeParser::bytes(settings().targetSizeText(), targetSizeUnit());
    // The warning goes once the text gives a size; while it still gives none, the warning stays.
    if (after && m_parts.notices->showsTargetSizeWarning()) {
        m_parts.notices->setNotice(std::nullopt);
    }
    // A new target for a finished size reduction is worth running again.
    if (m_parts.rules->resolvedTask() == WorkTask::reduceSize &&
        m_parts.run->lastFinishedTask() == WorkTask::reduceSize && before != after) {
        m_parts.run->setLastFinishedTask(std::nullopt);
    }
}

SizeUnit TaskOptions::targetSizeUnit() const
{
    return settings().targetSizeUnit();
}

void TaskOptions::setTargetSizeUnit(SizeUnit unit)
{
    // Setting the same unit again must stop here, or it would clear the mark of a finished run
    // below.
    if (unit == targetSizeUnit()) {
        return;
    }
    settings().setTargetSizeUnit(unit);
    if (m_parts.rules->resolvedTask() == WorkTask::reduceSize &&
        m_parts.run->lastFinishedTask() == WorkTask::reduceSize) {
        // Unlike the text setter, this does not compare bytes: a changed unit is enough to allow
        // another run.
        m_parts.run->setLastFinishedTask(std::nullopt);
    }
}

void TaskOptions::setTargetSizeUnitText(const QString &unit)
{
    if (const std::optional<SizeUnit> value = SizeUnit::fromRawValue(unit)) {
        setTargetSizeUnit(*value);
    }
}

PhotoCrop TaskOptions::photoCrop() const
{
    return settings().photoCrop();
}

void TaskOptions::setPhotoCrop(PhotoCrop crop)
{
    settings().setPhotoCrop(crop);
}

void TaskOptions::setPhotoCropText(const QString &crop)
{
    if (const std::optional<PhotoCrop> value = PhotoCrop::fromRawValue(crop)) {
        setPhotoCrop(*value);
    }
}

void TaskOptions::setConvertCrop(PhotoCrop crop)
{
    // Held in this object and not written to the settings, unlike photoCrop.
    publish(this, m_convertCrop, crop, &TaskOptions::convertCropChanged);
}

void TaskOptions::setConvertCropText(const QString &crop)
{
    if (const std::optional<PhotoCrop> value = PhotoCrop::fromRawValue(crop)) {
        setConvertCrop(*value);
    }
}

void TaskOptions::setSkipsExistingOutputs(bool skip)
{
    publish(this, m_skipsExistingOutputs, skip, &TaskOptions::skipsExistingOutputsChanged);
}

bool TaskOptions::openOutputFolderAfterConvert() const
{
    return settings().openOutputFolderAfterConvert();
}

void TaskOptions::setOpenOutputFolderAfterConvert(bool open)
{
    settings().setOpenOutputFolderAfterConvert(open);
}

std::optional<qint64> TaskOptions::targetBytes() const
{
    // A switched-off target counts as none, even when the text field still holds a valid number.
    if (!settings().sizeEnabled()) {
        return std::nullopt;
    }
    return TargetSizeParser::bytes(settings().targetSizeText(), settings().targetSizeUnit());
}

QCoro::Task<void> TaskOptions::chooseOutputFolder()
{
    // The picker can stay open for a long time, and this object may be gone when it returns, so
    // the pointer is checked before the settings are touched.
    const QPointer<TaskOptions> self(this);
    QCoro::Task<std::optional<QString>> picking = m_parts.queue->picker().pickOutput();
    const std::optional<QString> chosen = co_await picking;
    // Closing the picker without a choice keeps the folder saved earlier.
    if (!self || !chosen) {
        co_return;
    }
    settings().saveOutputFolder(*chosen);
}

void TaskOptions::pickOutputFolder()
{
    // The coroutine runs on after the task is dropped, so this returns without waiting for the
    // choice.
    QCoro::Task<void> panel = chooseOutputFolder();
}

void TaskOptions::applyReduceFileSizeUnit()
{
    const QList<MediaItem> &items = m_parts.queue->items();
    // The unit must not change under a running conversion. The empty check also guards the code
    // below, since max_element on an empty list returns the end iterator, which must not be
    // dereferenced.
    if (m_parts.run->isConverting() || m_parts.rules->resolvedTask() != WorkTask::reduceSize || items.isEmpty()) {
        return;
    }
    // The largest file sets the unit for the whole queue: with files of 300 MB and 4 GB, the
    // second one decides.
    const auto largest = std::max_element(items.cbegin(), items.cend(), [](const MediaItem &a, const MediaItem &b) {
        return a.originalBytes < b.originalBytes;
    });
    // Only gigabytes is taken over as it is; any other display unit becomes megabytes, also for
    // small files. Going through the setter means that a real change of unit reopens a finished
    // reduction.
    setTargetSizeUnit(ByteFormat::displayUnit(largest->originalBytes) == SizeUnit::gigabytes
                          ? SizeUnit::gigabytes
                          : SizeUnit::megabytes);
}
