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
    const QString destination = OutputNaming::uniqueURL(folder, fileName);
    QString extension = OutputNaming::pathExtension(QFileInfo(destination).fileName());
    if (extension.isEmpty()) {
        extension = QStringLiteral("bin");
    }
    const QString temporary = OutputIO::temporaryFile(extension);

    std::optional<ConversionError> failure;
    try {
        QCoro::Task<void> copying = OutputIO::copyInChunks(item.url, temporary, stop);
        co_await copying;
    } catch (const Cancelled &) {
        failure = ConversionError::cancelled();
    } catch (const SystemError &) {
        failure = ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    }
    if (failure) {
        // A partial copy must not stay behind in the temporary folder.
        QFile::remove(temporary);
        throw *failure;
    }

    try {
        QCoro::Task<void> promoting = OutputIO::promote(temporary, destination, stop);
        co_await promoting;
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }

    const QFileInfo written(destination);
    const qint64 size = written.exists() ? written.size() : 0;
    if (size <= 0) {
        throw ConversionError::encodeFailed(QStringLiteral("Could not save ") + fileName +
                                            QStringLiteral("."));
    }
    co_return ConversionOutcome{destination, size, {}};
}
