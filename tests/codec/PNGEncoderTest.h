/*
 * Declares the PNG encoder's test slots, which Qt Test finds and runs itself.
 */
#pragma once

#include <QObject>

class PNGEncoderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decodesBackExactly_data();
    void decodesBackExactly();
    void otherPicturesGoToTheLibrary();
    void photoIsNoLargerThanTheLibrarysFile();
    void failureLeavesNoFile();
};
