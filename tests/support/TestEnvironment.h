#pragma once

#include "ImageCodec.h"

#include <QString>
#include <QTest>

// Gives the test process folders of its own: TMPDIR, HOME and the XDG config, data, cache and
// runtime folders all point into one fresh directory that is removed at the end, so no test
// touches real user files or another test's. Set KESTRAVA_KEEP_TEST_DIRS=1 to keep it.
class TestEnvironment
{
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment &) = delete;
    TestEnvironment &operator=(const TestEnvironment &) = delete;

    const QString &root() const { return m_root; }

private:
    QString m_root;
};

namespace TestSupport {
// KESTRAVA_TEST_CLASS, when set, names the classes to run, separated by commas, so that test
// functions can be chosen on the command line of an executable that holds several classes, and
// CTest can run some of its classes once more in another setting.
template<typename TestClass>
int runOne(int argc, char **argv)
{
    const QByteArray only = qgetenv("KESTRAVA_TEST_CLASS");
    if (!only.isEmpty() && !only.split(',').contains(TestClass::staticMetaObject.className())) {
        return 0;
    }
    TestClass test;
    return QTest::qExec(&test, argc, argv);
}

template<typename... TestClasses>
int runEach(int argc, char **argv)
{
    int failures = 0;
    ((failures += runOne<TestClasses>(argc, argv)), ...);
    return failures;
}
} // namespace TestSupport

// A test main that isolates the process, creates the application object `AppType`, and runs
// each test class in turn. The environment is set before any Qt object exists. As in the
// application's own main, the image library is set up before any test can start a thread: setting
// it up changes the process environment, which a thread starting a program at that moment reads.
#define KESTRAVA_TEST_MAIN(AppType, ...)                                                                     \
    int main(int argc, char **argv)                                                                          \
    {                                                                                                        \
        TestEnvironment environment;                                                                         \
        AppType app(argc, argv);                                                                             \
        app.setOrganizationName(QStringLiteral("Kestrava"));                                                 \
        app.setApplicationName(QStringLiteral("Kestrava Media Converter"));                                  \
        ImageCodec::initialise();                                                                            \
        return TestSupport::runEach<__VA_ARGS__>(argc, argv);                                                \
    }
