/*
 * Declares the Qt Test slots for the settings store; init and cleanup run around every test
 * function, and the _data slot supplies rows to its namesake.
 */
#pragma once

#include <QObject>

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void storedValuesLoadCorrected_data();
    void storedValuesLoadCorrected();
    void garbageValuesLoadAsDefaults();
    void assignmentsWriteThroughAndNotifyOnChange();
    void cropCoupling();
    void fileStaysOwnerOnly();
    void outputFolderSurvivesRestart();
    void deletedOutputFolderKeepsItsBookmark();
    void replacedOutputFolderIsBookmarkedAgain();
    void sandboxedOutputFolderMustBeWritable();
};
