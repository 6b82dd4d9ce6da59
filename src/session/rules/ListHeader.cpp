#include "ListHeader.h"

namespace {

QString byKind(MediaKind kind, const char16_t *photo, const char16_t *video, const char16_t *pdf)
{
    switch (kind) {
    case MediaKind::photo:
        return QString::fromUtf16(photo);
    case MediaKind::video:
        return QString::fromUtf16(video);
    case MediaKind::pdf:
        return QString::fromUtf16(pdf);
    }
    return {};
}

QString plainTitle(MediaKind kind)
{
    return byKind(kind, u"Photos", u"Videos", u"PDFs");
}

} // namespace

ListHeader ListHeader::make(MediaKind kind, std::optional<WorkTask> task)
{
    if (!task) {
        return {plainTitle(kind), std::nullopt};
    }
    switch (task->value()) {
    case WorkTask::convert:
        return {byKind(kind, u"Convert photos", u"Convert videos", u"Convert PDFs"), std::nullopt};
    case WorkTask::imagesToPDF:
        return {plainTitle(kind), QStringLiteral("pdf")};
    case WorkTask::combinePDFs:
        return {QStringLiteral("PDFs"), QStringLiteral("one file")};
    case WorkTask::reduceSize:
        return {byKind(kind, u"Reduce photo size", u"Reduce video size", u"PDFs"), std::nullopt};
    case WorkTask::crop:
        return {QStringLiteral("Crop photos"), std::nullopt};
    case WorkTask::rename:
        return {byKind(kind, u"Rename photos", u"Rename videos", u"PDFs"), std::nullopt};
    case WorkTask::extractMusic:
        return {QStringLiteral("Extract music"), std::nullopt};
    case WorkTask::removeDuplicates:
        return {byKind(kind, u"Find duplicated photos", u"Find duplicated videos", u"Find duplicated PDFs"),
                std::nullopt};
    case WorkTask::addSubtitle:
        return {plainTitle(kind), std::nullopt};
    }
    return {plainTitle(kind), std::nullopt};
}
