#pragma once

#include <QObject>

// The folder walk: what becomes a record, what is counted, display paths, order, and the paths
// that a file system can throw at it.
class FileScannerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void droppedFolderSkipsSettingsFiles();
    void kindsAndCounts_data();
    void kindsAndCounts();
    void sameFileOnce_data();
    void sameFileOnce();
    void depthLimit();
    void finderOrder_data();
    void finderOrder();
    void sizesAndLocations();
    void hiddenNamesOnlySkippedInListings();
    void symlinkLoopWalkedOnce();
    void linkedFolderWalkedOnce();
    void droppedLinkToFolderIsWalked();
    void danglingLinkPassedOver();
    void unreadableFolderPassedOver();
    void awkwardNames_data();
    void awkwardNames();
    void accessIsStoppedAfterScan();
    void asyncScanGivesTheSameResult();
};
