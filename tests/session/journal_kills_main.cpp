/*
 * Runs JournalKillTest alone, with QCoreApplication as its application type.
 */
#include "JournalKillTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, JournalKillTest)
