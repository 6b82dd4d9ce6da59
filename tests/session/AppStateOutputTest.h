#pragma once

#include <QObject>

// The size goal and crop handed to the engines, and renamed copies.
class AppStateOutputTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void targetBytes_data();
    void targetBytes();
    void outputCrop();
    void copyForRenameNextToOriginal();
    void copyForRenameIntoOutputFolder();
    void copyForRenameUnreadableSource();
    void copyForRenameThatCannotBeWritten();
    void copyForRenameWithoutExtension();
};
