/*
 * Picks the heading from the kind's plural or the task's row, mapping an empty destination to
 * none.
 */
#include "ListHeader.h"

ListHeader ListHeader::make(MediaKind kind, std::optional<WorkTask> task)
{
    if (!task) {
        return {kind.pluralPhrase(), std::nullopt};
    }
    const WorkTaskRow &row = task->row();
    std::optional<Phrase> destination;
    if (!row.destination.isEmpty()) {
        destination = row.destination;
    }
    return {row.heading(kind), destination};
}
