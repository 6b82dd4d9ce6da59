#include "TestEnvironment.h"
#include "VideoTranscoderTest.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, VideoTranscoderTest)
