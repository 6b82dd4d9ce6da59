/*
 * Gathers the assistant test classes into one test program that runs with QCoreApplication,
 * without a GUI application. A new class needs its header included here and its name added to the
 * list below.
 */
#include "MCPDispatcherTest.h"
#include "MCPHTTPCodecTest.h"
#include "MCPHTTPServerTest.h"
#include "MCPRandomInputTest.h"
#include "MCPServiceTest.h"
#include "MCPStatusReportTest.h"
#include "MCPStdioBridgeTest.h"
#include "MCPToolCatalogTest.h"
#include "MCPToolExecutorTest.h"
#include "MCPToolValuesTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, MCPHTTPCodecTest, MCPDispatcherTest, MCPHTTPServerTest, MCPServiceTest,
                   MCPStdioBridgeTest, MCPRandomInputTest, MCPToolCatalogTest, MCPToolValuesTest,
                   MCPToolExecutorTest, MCPStatusReportTest)
