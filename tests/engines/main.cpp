#include "ImagePDFBuilderTest.h"
#include "JPEGLosslessCropRobustnessTest.h"
#include "JPEGLosslessCropTest.h"
#include "PDFCombinerTest.h"
#include "PDFImageConverterTest.h"
#include "PhotoConverterTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, JPEGLosslessCropTest, JPEGLosslessCropRobustnessTest, PhotoConverterTest,
                   ImagePDFBuilderTest, PDFCombinerTest, PDFImageConverterTest)
