#pragma once

#include <QObject>
#include <QString>

// The similar-photo subcommand as a script runs it: the groups it lists are the check's own, for
// people and for programs; --trash moves only the marked photos, as one change that "undo" takes
// back; a list of another kind is refused.
class SimilarCommandTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listsTheChecksGroups();
    void linesForPeople();
    void trashMovesTheMarkedAndUndoBringsThemBack();
    void refusesOtherKinds();

private:
    QString m_master;
};
