#pragma once

#include <QObject>
#include <QString>

// The similar-photo task in the session: the check with its progress and stop, the choices made
// in its groups, and the removal into the Trash through the journal.
class AppStateSimilarTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void checkGroupsTheCopies();
    void stopEndsTheCheck_data();
    void stopEndsTheCheck();
    void staleProgressIsIgnored();
    void choicesChangeTheMarks();
    void choicesOutlastARecheck();
    void notSimilarIsNeverOfferedAgain();
    void convertRefusesWithoutMarks_data();
    void convertRefusesWithoutMarks();
    void removalMovesTheMarkedAndIsUndone();
    void removalKeepsWhatChanged_data();
    void removalKeepsWhatChanged();
    void stoppedRemovalKeepsTheRest();
    void removalNotice_data();
    void removalNotice();

private:
    // The generated photos every test copies from.
    QString m_source;
};
