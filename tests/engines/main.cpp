#include "FFmpegArgumentsTest.h"
#include "FFmpegConverterTest.h"
#include "FFmpegLocatorTest.h"
#include "ProcessRunnerTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, ProcessRunnerTest, FFmpegArgumentsTest, FFmpegLocatorTest,
                   FFmpegConverterTest)
