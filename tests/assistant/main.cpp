#include "MCPDispatcherTest.h"
#include "MCPHTTPCodecTest.h"
#include "MCPHTTPServerTest.h"
#include "MCPRandomInputTest.h"
#include "MCPServiceTest.h"
#include "MCPStdioBridgeTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, MCPHTTPCodecTest, MCPDispatcherTest, MCPHTTPServerTest, MCPServiceTest,
                   MCPStdioBridgeTest, MCPRandomInputTest)
