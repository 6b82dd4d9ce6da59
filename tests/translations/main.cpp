/*
 * Runs both test classes under a QApplication, with the window's QML plugin linked in.
 */
#include "TestEnvironment.h"
#include "WindowLanguageTest.h"
#include "WindowTextsTest.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KestravaPlugin)

KESTRAVA_TEST_MAIN(QApplication, WindowLanguageTest, WindowTextsTest)
