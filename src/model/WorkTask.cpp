#include "WorkTask.h"

const std::array<WorkTask, 9> &WorkTask::allCases()
{
    static const std::array<WorkTask, 9> cases{convert, imagesToPDF, combinePDFs,  reduceSize,      crop,
                                               rename,  addSubtitle, extractMusic, removeDuplicates};
    return cases;
}

QString WorkTask::rawValue() const
{
    switch (m_value) {
    case convert:
        return QStringLiteral("convert");
    case imagesToPDF:
        return QStringLiteral("imagesToPDF");
    case combinePDFs:
        return QStringLiteral("combinePDFs");
    case reduceSize:
        return QStringLiteral("reduceSize");
    case crop:
        return QStringLiteral("crop");
    case rename:
        return QStringLiteral("rename");
    case addSubtitle:
        return QStringLiteral("addSubtitle");
    case extractMusic:
        return QStringLiteral("extractMusic");
    case removeDuplicates:
        return QStringLiteral("removeDuplicates");
    }
    return {};
}

QString WorkTask::title() const
{
    switch (m_value) {
    case convert:
        return QStringLiteral("Convert");
    case imagesToPDF:
        return QStringLiteral("Images to PDF");
    case combinePDFs:
        return QStringLiteral("Combine PDFs");
    case reduceSize:
        return QStringLiteral("Reduce file size");
    case crop:
        return QStringLiteral("Crop");
    case rename:
        return QStringLiteral("Rename");
    case addSubtitle:
        return QStringLiteral("Add subtitle");
    case extractMusic:
        return QStringLiteral("Extract music");
    case removeDuplicates:
        return QStringLiteral("Find duplicates");
    }
    return {};
}

QList<WorkTask> WorkTask::choices(MediaKind kind)
{
    switch (kind.value()) {
    case MediaKind::photo:
        return {convert, reduceSize, crop, rename, removeDuplicates};
    case MediaKind::video:
        return {convert, extractMusic, addSubtitle, reduceSize, rename, removeDuplicates};
    case MediaKind::pdf:
        return {convert, combinePDFs, removeDuplicates};
    }
    return {};
}
