/*
 * Hands four QtTest classes to one shared main macro, with QCoreApplication and no GUI.
 */
#include "JournalRecoveryTest.h"
#include "JournalUndoTest.h"
#include "SecondDriveTest.h"
#include "TestEnvironment.h"
#include "TrashFormatTest.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, TrashFormatTest, JournalUndoTest, JournalRecoveryTest, SecondDriveTest)
