/*
 * Joins the engine test classes into one test program by handing them, with QCoreApplication as
 * the application type, to KESTRAVA_TEST_MAIN.
 */
#include "ConversionEngineTest.h"
#include "FFmpegArgumentsTest.h"
#include "FFmpegConverterTest.h"
#include "FFmpegLocatorTest.h"
#include "ImagePDFBuilderTest.h"
#include "JPEGLosslessCropRobustnessTest.h"
#include "JPEGLosslessCropTest.h"
#include "JPEGPassThroughTest.h"
#include "PDFCombinerTest.h"
#include "PDFImageConverterTest.h"
#include "PhotoConverterTest.h"
#include "PhotoDetailsTest.h"
#include "ProcessRunnerTest.h"
#include "StrictReaderTest.h"
#include "TestEnvironment.h"
#include "VideoMetadataTest.h"
#include "VideoTranscoderTest.h"

#include <QCoreApplication>

// A new test class needs its name in this list as well as its header above. QCoreApplication
// brings no GUI, so these tests cannot create widgets or pixmaps.
KESTRAVA_TEST_MAIN(QCoreApplication, JPEGLosslessCropTest, JPEGLosslessCropRobustnessTest, ProcessRunnerTest,
                   FFmpegArgumentsTest, FFmpegLocatorTest, FFmpegConverterTest, VideoMetadataTest,
                   VideoTranscoderTest, PhotoConverterTest, PhotoDetailsTest, ImagePDFBuilderTest,
                   JPEGPassThroughTest,
                   PDFCombinerTest, PDFImageConverterTest, ConversionEngineTest, StrictReaderTest)
