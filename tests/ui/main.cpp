/*
 * Links the QML module into the test program and hands eight test classes to one runner macro
 * under a QApplication.
 */
#include "BootstrapTest.h"
#include "ControlsBarTest.h"
#include "LaunchArgumentsTest.h"
#include "MainWindowTest.h"
#include "QueueViewTest.h"
#include "SettingsConnectionPageTest.h"
#include "SingleInstanceTest.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QtQml/qqmlextensionplugin.h>

// Refers to the plugin by name, so a static link does not drop it.
Q_IMPORT_QML_PLUGIN(KestravaPlugin)

KESTRAVA_TEST_MAIN(QApplication, MainWindowTest, SingleInstanceTest, BootstrapTest, ControlsBarTest,
                   QueueViewTest, SettingsConnectionPageTest, SettingsConnectionServiceTest,
                   LaunchArgumentsTest)
