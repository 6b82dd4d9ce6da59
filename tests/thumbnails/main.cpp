/*
 * Hands the three thumbnail test classes to the shared test main macro, with a QGuiApplication.
 */
#include "DesktopThumbnailCacheTest.h"
#include "MediaThumbnailLoaderTest.h"
#include "MediaThumbnailProviderTest.h"
#include "TestEnvironment.h"

#include <QGuiApplication>

KESTRAVA_TEST_MAIN(QGuiApplication, DesktopThumbnailCacheTest, MediaThumbnailLoaderTest,
                   MediaThumbnailProviderTest)
