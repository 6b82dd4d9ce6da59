#pragma once

#include "MediaKind.h"

#include <QList>

// The work a session applies to its whole list.
class WorkTask
{
public:
    enum Value
    {
        convert,
        imagesToPDF,
        combinePDFs,
        reduceSize,
        crop,
        rename,
        addSubtitle,
        extractMusic,
        removeDuplicates,
    };
    KESTRAVA_VALUE_ENUM(WorkTask)

    static const std::array<WorkTask, 9> &allCases();
    QString rawValue() const;
    QString id() const { return rawValue(); }
    // The title the task menu shows.
    QString title() const;

    // The tasks offered to a session of this kind, in menu order.
    static QList<WorkTask> choices(MediaKind kind);
};
