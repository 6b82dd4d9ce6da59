#pragma once

#include <QObject>

// A drive of its own: files trashed there go to the drive's trash with a relative path, and come
// back from it after the drive was mounted somewhere else. Needs root to mount; skipped otherwise.
class SecondDriveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trashOnTheDrive_data();
    void trashOnTheDrive();
};
