/*
 * Starts the command-line test program: prepares the environment, the application's names and the
 * image codec, then hands the test classes to one runner, whose result is the exit code.
 */
#include "CommandLineTest.h"
#include "ImageCodec.h"
#include "SimilarCommandTest.h"
#include "TestEnvironment.h"
#include "ThreeDoorsTest.h"
#include "UndoDoorsTest.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    // Declared before the application, so it is destroyed after it.
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    ImageCodec::initialise();
    return TestSupport::runEach<CommandLineTest, ThreeDoorsTest, UndoDoorsTest, SimilarCommandTest>(argc,
                                                                                                    argv);
}
