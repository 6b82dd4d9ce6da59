/*
 * Entry point of the codec tests: gives the macro the application type and the test classes to
 * run.
 */
#include "BoundedDecodeTest.h"
#include "ImageCodecTest.h"
#include "PNGEncoderTest.h"
#include "SignaturePictureTest.h"
#include "TestEnvironment.h"
#include "WebPEncoderTest.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, ImageCodecTest, WebPEncoderTest, PNGEncoderTest, BoundedDecodeTest,
                   SignaturePictureTest)
