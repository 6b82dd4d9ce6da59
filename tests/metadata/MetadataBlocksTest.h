#pragma once

#include <QObject>

// The rules applied to whole EXIF, XMP and IPTC blocks, to a JPEG's own segments and to the
// Photoshop blocks that hold a JPEG's IPTC; and what comes of blocks that do not add up.
class MetadataBlocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exifFollowsTheRules();
    void unchangedBlocksComeBackAsTheyWere();
    void damagedBlocksAreLeftOut_data();
    void damagedBlocksAreLeftOut();
    void iptcFillsOnlyWhatXmpLacks();
    void exifTooLargeForItsSegmentIsLeftOut();
    void jpegWithoutPlacesKeepsEveryOtherByte();
    void jpegCutSaysItsNewSize();
    void jpegSegmentsThatDoNotAddUpAreNotRewritten_data();
    void jpegSegmentsThatDoNotAddUpAreNotRewritten();
    void photoshopBlockKeepsItsOtherResources();
};
