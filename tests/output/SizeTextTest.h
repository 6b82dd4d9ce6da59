/*
 * Declares slots in pairs: Qt Test finds a table by its slot's name plus _data, so both halves
 * must be renamed together.
 */
#pragma once

#include <QObject>

// The target-size field and the byte-count texts.
class SizeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sanitizedText_data();
    void sanitizedText();
    void targetBytes_data();
    void targetBytes();
    void displayNumber_data();
    void displayNumber();
    void targetLabel_data();
    void targetLabel();
    void byteString_data();
    void byteString();
    void displayUnit_data();
    void displayUnit();
};
