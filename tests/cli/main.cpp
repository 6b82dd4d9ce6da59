#include "CommandLineTest.h"
#include "ImageCodec.h"
#include "TestEnvironment.h"
#include "ThreeDoorsTest.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    TestEnvironment environment;
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    ImageCodec::initialise();
    return TestSupport::runEach<CommandLineTest, ThreeDoorsTest>(argc, argv);
}
