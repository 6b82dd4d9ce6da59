#pragma once

#include <QObject>

// Which task may run on which files, when Convert may be pressed, the list heading, the
// remembered output type and the editing of the task and the list.
class AppStateTaskRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listHeader_data();
    void listHeader();
    void noHeadingWithoutKind();
    void emptyListOffersNoTask();
    void openingATaskTheKindDoesNotOffer();
    void combiningNeedsTwoFiles();
    void openingCropRestoresLastRatio();
    void canPressConvert_data();
    void canPressConvert();
    void selectedFormatRead_data();
    void selectedFormatRead();
    void selectedFormatWrite_data();
    void selectedFormatWrite();
    void combinesPhotosIntoOnePDF();
    void finishedMarkAfterConvert();
    void newTargetBringsReduceBack_data();
    void newTargetBringsReduceBack();
    void targetSizeTextIsSanitised();
    void targetSizeWarningClears();
    void reduceUnitFollowsLargestFile_data();
    void reduceUnitFollowsLargestFile();
    void addingFilesForgetsFinishedTask();
    void removeItemDuringRun();
    void removingLastItemClearsSession();
    void clearQueue();
    void clearQueueDuringRunDoesNothing();
    void leaveTaskMenu();
    void renamePreviewNames();
    void likelySizes();
    void changesAreAnnouncedOnce();
};
