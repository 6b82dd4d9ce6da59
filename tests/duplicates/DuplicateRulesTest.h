#pragma once

#include <QObject>

// The rules of the duplicate check that need no files: which copy stays, what a scan adds up
// to, and when two fingerprints match.
class DuplicateRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oldestStays_data();
    void oldestStays();
    void copyCountAndBytes_data();
    void copyCountAndBytes();
    void fingerprintEquality_data();
    void fingerprintEquality();
};
