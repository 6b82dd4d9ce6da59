/*
 * Declares the test slots that Qt Test finds through the meta-object, where a slot ending in _data
 * supplies the rows for its namesake.
 */
#pragma once

#include <QObject>

class MediaModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Slots run in the order declared here; a test function missing from this section is not run. */
    void classifiesByExtension_data();
    void classifiesByExtension();
    void tasksPerKind();
    void taskRowsAreComplete_data();
    void taskRowsAreComplete();
    void choicesFollowTheTaskRows();
    void formatTables();
    void formatsPerKind();
    void matchingFormat_data();
    void matchingFormat();
    void rememberedFormat_data();
    void rememberedFormat();
    void sizeUnitBytes_data();
    void sizeUnitBytes();
    void cropBox_data();
    void cropBox();
    void cropRawValuesRoundTrip();
    void pixelSizeReadsStoredGrid();
    void pixelSizeOfNonImages_data();
    void pixelSizeOfNonImages();
    void itemStatusGroups();
    void itemIdentityIsTheId();
    void errorTexts_data();
    void errorTexts();
};
