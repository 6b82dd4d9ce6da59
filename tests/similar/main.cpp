/*
 * Runs the rule tests first, then the finder tests, in one process.
 */
#include "SimilarFinderTest.h"
#include "SimilarRulesTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, SimilarRulesTest, SimilarFinderTest)
