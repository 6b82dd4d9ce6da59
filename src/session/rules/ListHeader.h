#pragma once

#include "MediaKind.h"
#include "Phrase.h"
#include "WorkTask.h"

#include <QString>
#include <optional>

// The heading the window shows above the list: what is done to which files, and for the tasks
// that gather files into something new, where they go.
struct ListHeader
{
    Phrase title;
    std::optional<Phrase> destination;

    // The heading for a session of `kind` with the resolved task (none when no task is open).
    static ListHeader make(MediaKind kind, std::optional<WorkTask> task);

    friend bool operator==(const ListHeader &, const ListHeader &) = default;
};
