#include "BookmarkTest.h"
#include "FolderPickerTest.h"
#include "SettingsStoreTest.h"
#include "SourceAccessStoreTest.h"
#include "SourcePathGateTest.h"
#include "TestEnvironment.h"

#include <QApplication>

// The presenter test shows a real file dialog (offscreen), which needs a widget application.
KESTRAVA_TEST_MAIN(QApplication, SourcePathGateTest, BookmarkTest, SettingsStoreTest, SourceAccessStoreTest,
                   FolderPickerTest)
