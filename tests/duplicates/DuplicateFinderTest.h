/*
 * Declares the slots that QTest runs as test functions, in this order. A slot ending in _data
 * fills the table for the test of the same name, which then runs once per row, so renaming one
 * means renaming both.
 */
#pragma once

#include <QObject>
#include <QString>

// The duplicate check over real files in the test's temporary folder.
class DuplicateFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest finds this by its name and calls it before each test function, again for each row of a
    // table.
    void init();

    void emptyListReportsZeroThenOne();
    void identicalFilesInDifferentFolders();
    void contentDecides_data();
    void contentDecides();
    void collidingDigestsNeedEqualBytes_data();
    void collidingDigestsNeedEqualBytes();
    void fileChangesBeforeComparison_data();
    void fileChangesBeforeComparison();
    void fileChangesBetweenDigestAndComparison_data();
    void fileChangesBetweenDigestAndComparison();
    void sameResultOnAnyNumberOfThreads_data();
    void sameResultOnAnyNumberOfThreads();
    void whatIsHashed_data();
    void whatIsHashed();
    void emptyFilesAreNeverDuplicates();
    void samePathListedTwice();
    void symbolicLinkBesideItsTarget();
    void symbolicLinkAsACopyFreesNothing();
    void hardLinks();
    void unreadableCandidates_data();
    void unreadableCandidates();
    void fileVanishesBeforeHashing();
    void oldestFileStays();
    void groupsFollowTheKeptFilesPosition();
    void progressRisesToOne();
    void stopBeforeStarting();
    void stopMidway_data();
    void stopMidway();
    void stopWhileReadingSideBySide_data();
    void stopWhileReadingSideBySide();
    void discTurnsOneAtATimeInOrder();
    void findRunsOnThePool();
    void findStopped();
    void digestOfKnownContent_data();
    void digestOfKnownContent();
    void digestReadsInChunks();
    void digestOfWhatCannotBeRead_data();
    void digestOfWhatCannotBeRead();
    void fingerprintAndFreedSpace();

private:
    // One object serves the whole run, so a value set here stays for the next test until something
    // replaces it.
    QString m_folder;
};
