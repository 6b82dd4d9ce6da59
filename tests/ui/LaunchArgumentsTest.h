#pragma once

#include <QObject>

// How a start's command line becomes a request: paths to add, help, version, folder access or a
// clear failure.
class LaunchArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheCommandLine_data();
    void readsTheCommandLine();
    void helpNamesEveryOption();
};
