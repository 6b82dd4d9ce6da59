/*
 * Declares table-driven Qt tests for reading tool arguments and the names of tasks, formats, crops
 * and units.
 */
#pragma once

#include <QObject>

class MCPToolValuesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsPaths_data();
    void readsPaths();
    void readsScalars_data();
    void readsScalars();
    void parsesTasks_data();
    void parsesTasks();
    void parsesEveryTaskByIdAndTitle_data();
    void parsesEveryTaskByIdAndTitle();
    void parsesFormatsCropsAndUnits_data();
    void parsesFormatsCropsAndUnits();
};
