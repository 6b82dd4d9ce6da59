/*
 * Declares the Qt Test slots for the output naming rules. The runner finds them by name and pairs
 * each _data slot with its test, so a slot renamed alone loses its table.
 */
#pragma once

#include <QObject>

class OutputNamingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sanitizedBaseName_data();
    void sanitizedBaseName();
    void pathExtension_data();
    void pathExtension();
    void destinationFolder_data();
    void destinationFolder();
    void destinationFolderThatCannotBeMadeIsLeftToTheWrite();
    void destinationFolderPathCreatesNothing();
    void firstOutputPath_data();
    void firstOutputPath();
    void uniqueURL_data();
    void uniqueURL();
    void uniqueURLRefusesNamesThatLeaveTheFolder_data();
    void uniqueURLRefusesNamesThatLeaveTheFolder();
    void pageOutputURLs_data();
    void pageOutputURLs();
};
