/*
 * Runs both duplicate test classes in one program on a QCoreApplication.
 */
#include "DuplicateFinderTest.h"
#include "DuplicateRulesTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, DuplicateRulesTest, DuplicateFinderTest)
