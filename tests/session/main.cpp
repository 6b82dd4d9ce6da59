/*
 * Hands the session test classes to one test main, with QCoreApplication as the application type,
 * so they get an event loop but no GUI. A class takes part by being named in the macro's list;
 * including its header is not enough.
 */
#include "AppStateDuplicatesTest.h"
#include "AppStateHistoryTest.h"
#include "AppStateIntakeTest.h"
#include "AppStateOutputTest.h"
#include "AppStatePoolTest.h"
#include "AppStateRunTest.h"
#include "AppStateSimilarTest.h"
#include "AppStateSubtitlesTest.h"
#include "AppStateTaskRulesTest.h"
#include "AppStateToastTest.h"
#include "AppStateWritersTest.h"
#include "FileScannerTest.h"
#include "SpecialFilesTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, FileScannerTest, AppStateIntakeTest, AppStateTaskRulesTest,
                   AppStateSubtitlesTest, AppStateToastTest, AppStateOutputTest, AppStateDuplicatesTest,
                   AppStateSimilarTest,
                   AppStateRunTest, AppStatePoolTest, AppStateWritersTest, SpecialFilesTest,
                   AppStateHistoryTest)
