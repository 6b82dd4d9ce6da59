#pragma once

#include <QObject>

class FolderPickerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void panelsAreSetUp_data();
    void panelsAreSetUp();
    void answersBecomeResults();
    void secondPanelWhileOneIsOpenReturnsAtOnce();
    void fileDialogIsConfiguredFromTheRequest();
    void fileDialogAnswersTheWaitingTask();
};

// Lets a test hold a fake panel open until it releases it.
class PanelGate : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    void released();
};
