#include "ImagePDFBuilderTest.h"
#include "PDFCombinerTest.h"
#include "PDFImageConverterTest.h"
#include "PhotoConverterTest.h"
#include "TestEnvironment.h"

#include <QCoreApplication>

KESTRAVA_TEST_MAIN(QCoreApplication, PhotoConverterTest, ImagePDFBuilderTest, PDFCombinerTest,
                   PDFImageConverterTest)
