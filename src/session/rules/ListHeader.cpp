#include "ListHeader.h"

namespace {

QString plainTitle(MediaKind kind)
{
    switch (kind) {
    case MediaKind::photo:
        return QStringLiteral("Photos");
    case MediaKind::video:
        return QStringLiteral("Videos");
    case MediaKind::pdf:
        return QStringLiteral("PDFs");
    }
    return {};
}

} // namespace

ListHeader ListHeader::make(MediaKind kind, std::optional<WorkTask> task)
{
    if (!task) {
        return {plainTitle(kind), std::nullopt};
    }
    const WorkTaskRow &row = task->row();
    std::optional<QString> destination;
    if (!row.destination.isEmpty()) {
        destination = row.destination;
    }
    return {row.heading(kind), destination};
}
