#include "AppState.h"
#include "ByteFormat.h"
#include "ConversionError.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "SizeOutlook.h"
#include "TargetSizeParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<qint64> AppState::targetBytes() const
{
    if (!m_settings.sizeEnabled()) {
        return std::nullopt;
    }
    return TargetSizeParser::bytes(m_settings.targetSizeText(), m_settings.targetSizeUnit());
}

std::optional<qint64> AppState::outputTargetBytes() const
{
    const std::optional<WorkTask> task = resolvedTask();
    if (!task) {
        return std::nullopt;
    }
    switch (task->value()) {
    case WorkTask::convert:
    case WorkTask::imagesToPDF:
        return targetBytes();
    case WorkTask::reduceSize:
        // Reducing size always has a goal: the switch only governs the optional goal of converting.
        return TargetSizeParser::bytes(m_settings.targetSizeText(), m_settings.targetSizeUnit());
    default:
        return std::nullopt;
    }
}

PhotoCrop AppState::outputCrop() const
{
    if (resolvedTask() == WorkTask::crop && m_sessionKind == MediaKind::photo) {
        return m_settings.photoCrop();
    }
    return PhotoCrop::off;
}

QHash<QUuid, FileSizeOutlook> AppState::likelySizes() const
{
    const std::optional<WorkTask> task = resolvedTask();
    const std::optional<qint64> target = outputTargetBytes();
    const std::optional<QString> label =
        SizeOutlook::targetLabel(m_settings.targetSizeText(), m_settings.targetSizeUnit());
    if (!task || !target || !label) {
        return {};
    }
    QHash<QUuid, FileSizeOutlook> outlooks;
    if ((*task != WorkTask::convert && *task != WorkTask::reduceSize) || *target <= 0) {
        return outlooks;
    }
    for (const MediaItem &item : m_items) {
        if (item.originalBytes <= 0 || (item.kind != MediaKind::photo && item.kind != MediaKind::video)) {
            continue;
        }
        if (*target < item.originalBytes) {
            outlooks.insert(item.id, FileSizeOutlook{*target, *label});
        } else {
            outlooks.insert(item.id,
                            FileSizeOutlook{item.originalBytes, ByteFormat::string(item.originalBytes)});
        }
    }
    return outlooks;
}

QCoro::Task<ConversionOutcome> AppState::copyForRename(MediaItem item, QString fileName,
                                                       std::optional<QString> outputRoot,
                                                       std::stop_token stop)
{
    // Renamed copies go straight into the output folder, without the dropped folder's structure.
    const QString folder = outputRoot ? *outputRoot : QFileInfo(item.url).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
    const QString preferred = OutputNaming::uniqueURL(folder, fileName);

    // The copy is written under a hidden name beside its final one and renamed into place, so
    // the final name never shows a partial copy. A failure to read the original and a failure to
    // write the copy are told apart: only the first is the original's fault.
    QString destination;
    try {
        QCoro::Task<QString> copying = OutputIO::placeCopy(item.url, preferred, stop);
        destination = co_await copying;
    } catch (const Cancelled &) {
        throw ConversionError::cancelled();
    } catch (const ConversionError &) {
        throw;
    } catch (const SystemError &) {
        throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    }

    const QFileInfo written(destination);
    const qint64 size = written.exists() ? written.size() : 0;
    if (size <= 0) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not save ") + fileName +
                                            QStringLiteral("."));
    }
    co_return ConversionOutcome{destination, size, {}};
}
