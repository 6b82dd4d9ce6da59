#include "AppStateIntakeTest.h"
#include "FileScannerTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, FileScannerTest, AppStateIntakeTest)
