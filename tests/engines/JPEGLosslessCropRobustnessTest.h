#pragma once

#include <QObject>

// Broken and hostile files: every one ends in nothing or "Could not crop the photo.", never in
// a crash, an out-of-bounds access or an allocation the file's size does not justify.
class JPEGLosslessCropRobustnessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void brokenFilesFailOrGiveNothing_data();
    void brokenFilesFailOrGiveNothing();
    void hugeHeaderWithoutDataFails();
    void mutatedFilesNeverCrash_data();
    void mutatedFilesNeverCrash();
};
