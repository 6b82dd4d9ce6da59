#pragma once

#include <QObject>

// Files that are not files: FIFOs, sockets and devices under media names, link loops, and a
// photo swapped for a FIFO after it was listed, a name that is not UTF-8. None may hang a run, a
// check or a thumbnail, and each is told apart from a file that could not be read.
class SpecialFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void refusedAtIntakeAndNeverOpened();
    void runEndsWhenAListedPhotoBecomesAFIFO();
    void nameNotInUtf8IsNamedInTheNotice();
};
