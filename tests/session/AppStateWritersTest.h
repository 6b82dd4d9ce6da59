#pragma once

#include <QObject>

// The one-file steps of a run on their own: what they do to the rows when they are stopped or
// find nothing they can use.
class AppStateWritersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stoppedWriterPutsRowsBack_data();
    void stoppedWriterPutsRowsBack();
    void nothingReadable_data();
    void nothingReadable();
};
