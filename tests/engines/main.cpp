#include "JPEGLosslessCropRobustnessTest.h"
#include "JPEGLosslessCropTest.h"
#include "TestEnvironment.h"
#include "VideoTranscoderTest.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, JPEGLosslessCropTest, JPEGLosslessCropRobustnessTest, VideoTranscoderTest)
