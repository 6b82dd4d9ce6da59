/*
 * Declares the Qt Test slots for the image codec, from opening and decoding through cutting and
 * drawing to encoding and orientation. Qt Test finds the private slots by reflection and runs
 * initTestCase before the others. A slot ending in _data fills the table for the slot of the same
 * name.
 */
#pragma once

#include <QObject>
#include <QString>

class ImageCodecTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensOnlyImages_data();
    void opensOnlyImages();
    void propertiesKeepStoredGrid();
    void animatedGifGivesFirstFrame();
    void cutsInsideBoundsOnly_data();
    void cutsInsideBoundsOnly();
    void drawsExactSizeInEightBits_data();
    void drawsExactSizeInEightBits();
    void whiteFillMakesTransparencyWhite();
    void ownColourSpaceKeepsCmyk();
    void encodesEveryWritableType_data();
    void encodesEveryWritableType();
    void heicDecodesBackWhole_data();
    void heicDecodesBackWhole();
    void qualityChangesLossySize();
    void encoderAvailabilityIsStable();
    void thumbnailAppliesOrientation();
    void orientationTurnsUpright_data();
    void orientationTurnsUpright();
    void truncatedFileIsUnreadable();
    void hugePictureDecodesOutsideMemory();
    void wrapsPixelsFromRows();
    void scratchPNGReadsBackExactly();

private:
    QString m_folder;
};
