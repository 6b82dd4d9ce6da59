#pragma once

#include <QObject>

// Reading a subcommand's arguments and file lists, and the lines it writes: pure rules, no run.
class CommandLineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTaskOfAMenuIsASubcommand();
    void parse_data();
    void parse();
    void pathsAfterTheEndOfOptionsStayPaths();
    void splitList_data();
    void splitList();
    void resolveKeepsTheBytes();
    void jsonLinesHaveAFixedShape();
    void jsonStringsEscapeWhatJsonMust();
    void helpNamesEveryOption();
};
