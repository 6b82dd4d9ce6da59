/*
 * Declares the Qt Test slots and data tables for path containment.
 */
#pragma once

#include <QObject>

class SourcePathGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isInside_data();
    void isInside();
    void contains_data();
    void contains();
};
