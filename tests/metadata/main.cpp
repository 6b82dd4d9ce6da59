/*
 * Hands both metadata test classes to the shared main macro.
 */
#include "MetadataBlocksTest.h"
#include "MetadataRulesTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, MetadataRulesTest, MetadataBlocksTest)
