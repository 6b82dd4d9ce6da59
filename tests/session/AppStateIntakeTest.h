#pragma once

#include <QObject>

// Intake through the session object: the list, the session kind, the notice, the flags and the
// media open panel.
class AppStateIntakeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void notices_data();
    void notices();
    void dropFolder();
    void mixedDrop_data();
    void mixedDrop();
    void textAndPDFOntoPDFSession();
    void loneSubtitle();
    void sameFileAcrossDrops();
    void twoDropsInFinderOrder();
    void dropDuringRun();
    void overlappingDropsKeepOneKind();
    void emptyDropDoesNothing();
    void accessIsHeldUntilReleased();
    void addFromPanel();
    void addFromPanelCancelled();
    void addFromPanelWhilePicking();
    void addFromPanelDuringRun();
};
