#include "SourcePathGateTest.h"
#include "BookmarkTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, SourcePathGateTest, BookmarkTest)
