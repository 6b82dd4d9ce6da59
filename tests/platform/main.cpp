#include "BookmarkTest.h"
#include "SettingsStoreTest.h"
#include "SourceAccessStoreTest.h"
#include "SourcePathGateTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, BookmarkTest, SettingsStoreTest, SourceAccessStoreTest, SourcePathGateTest)
