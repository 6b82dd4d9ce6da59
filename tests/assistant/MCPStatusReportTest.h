/*
 * Declares a Qt Test class whose private slots run one by one, each _data slot giving rows to the
 * slot it is named after.
 */
#pragma once

#include <QObject>

class MCPStatusReportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesAnEmptySession();
    void summarizes_data();
    void summarizes();
    void describesItemsByStatus_data();
    void describesItemsByStatus();
    void reportsTheDuplicateCheck();
    void boundsLongLists_data();
    void boundsLongLists();
    void picksOutFailedAndConvertingItems();
    void pagesThroughEveryItem();
    void pagesByStatus();
};
