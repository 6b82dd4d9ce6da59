/*
 * Hands the application class and the output test classes to the test-main macro.
 */
#include "OutputIOTest.h"
#include "OutputNamingTest.h"
#include "RenameNamingTest.h"
#include "SizeTextTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, OutputNamingTest, OutputIOTest, SizeTextTest, RenameNamingTest)
