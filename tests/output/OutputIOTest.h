#pragma once

#include <QObject>

class OutputIOTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void temporaryFileIsNamedAndNotCreated();
    void temporaryFileWhenTMPDIRNamesNoFolder();
    void writeCreatesFoldersAndReplaces_data();
    void writeCreatesFoldersAndReplaces();
    void writeIntoUnwritableFolder_data();
    void writeIntoUnwritableFolder();
    void promoteReplacesAndRemovesTemporary();
    void promoteRefusesToDeleteAFolder();
    void promoteOfMissingTemporary();
    void asyncPromoteCopiesSeveralChunks();
    void asyncPromoteStoppedBeforeItStarts();
    void asyncPromoteStoppedWhileCopying();
    void copyInChunksCopiesEveryByte_data();
    void copyInChunksCopiesEveryByte();
    void copyInChunksStoppedBeforeTheFirstChunk();
    void canWrite_data();
    void canWrite();
    void sandboxFollowsTheEnvironment();
};
