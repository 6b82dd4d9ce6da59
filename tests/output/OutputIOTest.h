/*
 * Declares a Qt Test case whose private slots the test runner calls by name. A slot ending in
 * _data fills the table of rows for the slot of the same name without that ending, so both names
 * must change together.
 */
#pragma once

#include <QObject>

class OutputIOTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Qt Test calls this after every test function and table row, also after a failed one. */
    void cleanup();

    void temporaryFileIsNamedAndNotCreated();
    void temporaryFileWhenTMPDIRNamesNoFolder();
    void writeCreatesFoldersAndNeverReplaces_data();
    void writeCreatesFoldersAndNeverReplaces();
    void writeIntoUnwritableFolder_data();
    void writeIntoUnwritableFolder();
    void promoteTakesTheNextNameWhenTakenMeanwhile_data();
    void promoteTakesTheNextNameWhenTakenMeanwhile();
    void promoteOfMissingTemporary();
    void promoteFromAnotherFileSystemCopiesBesideFirst();
    void asyncPromoteStoppedBeforeItStarts();
    void copyStoppedMidwayLeavesNothing();
    void copyInChunksCopiesEveryByte_data();
    void copyInChunksCopiesEveryByte();
    void copyInChunksStoppedBeforeTheFirstChunk();
    void canWrite_data();
    void canWrite();
    void sandboxFollowsTheEnvironment();
    void fullDestinationFailsAsNotWritable();
    void smallTemporaryFolderDoesNotLimitOutputs();
};
