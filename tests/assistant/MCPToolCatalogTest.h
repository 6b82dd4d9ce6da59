/*
 * Declares the Qt Test slots that pin the tool catalogue's names, schemas and descriptions.
 */
#pragma once

#include <QObject>

class MCPToolCatalogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheToolsInOrder();
    void schemasAreWellFormed();
    void schemasOfSingleTools_data();
    void schemasOfSingleTools();
    void renameDescriptionMatchesTheCopiesNames();
    void chooseTaskDescriptionListsEachKindsMenu();
};
