/*
 * Declares the bookmark test slots; foreignDataDoesNotResolve runs once per row of its table.
 */
#pragma once

#include <QObject>

class BookmarkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void resolvesWhileTheFolderStays();
    void goneFolderDoesNotResolve();
    void replacedFolderIsStale();
    void foreignDataDoesNotResolve_data();
    void foreignDataDoesNotResolve();
};
