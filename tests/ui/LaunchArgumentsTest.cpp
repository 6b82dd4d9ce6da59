/*
 * Passes whole argument lists to LaunchArguments::read and checks the request that comes back,
 * without starting the application. One table supplies an argument list, the expected action and
 * the expected paths for each row, and its test function runs once per row against a fixed working
 * folder. The wording of the help and version texts is checked apart from the table, which looks
 * at text only when a row expects a failure.
 */
#include "LaunchArgumentsTest.h"

#include "LaunchArguments.h"

#include <QTest>

using Action = LaunchRequest::Action;

void LaunchArgumentsTest::readsTheCommandLine_data()
{
    // QFETCH finds these columns by name and type, so renaming or retyping one here means changing
    // the test function as well.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("paths");

    const auto line = [](std::initializer_list<const char *> words) {
        // The program's own path leads the list as it does in argv, so line({}) still holds one
        // entry and stands for a start without arguments.
        QStringList list{QStringLiteral("/usr/bin/kestrava-media-converter")};
        for (const char *word : words) {
            list.append(QString::fromUtf8(word));
        }
        return list;
    };
    const auto paths = [](std::initializer_list<const char *> words) {
        QStringList list;
        for (const char *word : words) {
            list.append(QString::fromUtf8(word));
        }
        return list;
    };

    QTest::addRow("nothing") << line({}) << Action::openWindow << QStringList();
    // With /home/ana/here as the working folder, "../up/b.png" climbs one level to
    // /home/ana/up/b.png, and "./d/" loses both its dot and its closing slash.
    QTest::addRow("relative and absolute paths")
        << line({"a.jpg", "../up/b.png", "/abs/c.pdf", "./d/"}) << Action::openWindow
        << paths({"/home/ana/here/a.jpg", "/home/ana/up/b.png", "/abs/c.pdf", "/home/ana/here/d"});
    QTest::addRow("file URLs as a file manager hands them")
        << line({"file:///photos/one%20two.jpg"}) << Action::openWindow << paths({"/photos/one two.jpg"});
    QTest::addRow("a name that starts with a dash after --")
        << line({"--", "-odd.jpg"}) << Action::openWindow << paths({"/home/ana/here/-odd.jpg"});
    QTest::addRow("help") << line({"--help"}) << Action::print << QStringList();
    // The file named after -h is dropped: a request to print carries no paths.
    QTest::addRow("short help") << line({"-h", "x.jpg"}) << Action::print << QStringList();
    QTest::addRow("version") << line({"--version"}) << Action::print << QStringList();
    QTest::addRow("version beside an option of Qt's")
        << line({"-platform", "offscreen", "--version"}) << Action::print << QStringList();
    QTest::addRow("grant") << line({"--grant-folder", "Pictures"}) << Action::grantFolders
                           << paths({"/home/ana/here/Pictures"});
    QTest::addRow("grant two, one with =") << line({"--grant-folder=/a", "--grant-folder", "/b/"})
                                           << Action::grantFolders << paths({"/a", "/b"});
    QTest::addRow("revoke") << line({"--revoke-folder", "/a/b/../c"}) << Action::revokeFolders
                            << paths({"/a/c"});
    QTest::addRow("grant without a folder") << line({"--grant-folder"}) << Action::fail << QStringList();
    QTest::addRow("grant and revoke")
        << line({"--grant-folder", "/a", "--revoke-folder", "/b"}) << Action::fail << QStringList();
    QTest::addRow("grant beside files")
        << line({"--grant-folder", "/a", "b.jpg"}) << Action::fail << QStringList();
    QTest::addRow("unknown option") << line({"--frobnicate", "a.jpg"}) << Action::fail << QStringList();
    // The same -platform pair passes in the version row above but fails here, where the rest of
    // the line is a file to open.
    QTest::addRow("option Qt takes out first")
        << line({"-platform", "offscreen", "a.jpg"}) << Action::fail << QStringList();
}

void LaunchArgumentsTest::readsTheCommandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(QStringList, paths);

    // The working folder is passed in, so the expected paths do not depend on where the test runs.
    const LaunchRequest request = LaunchArguments::read(arguments, QStringLiteral("/home/ana/here"));
    QCOMPARE(request.action, action);
    QCOMPARE(request.paths, paths);
    if (action == Action::fail) {
        // A failure says what was wrong and where to look.
        QVERIFY2(request.text.contains(QLatin1String("--help")), qPrintable(request.text));
    }
}

void LaunchArgumentsTest::helpNamesEveryOption()
{
    const LaunchRequest help = LaunchArguments::read(
        {QStringLiteral("/opt/bin/kestrava-media-converter"), QStringLiteral("--help")}, {});
    for (const char *option : {"--help", "--version", "--grant-folder <FOLDER>", "--revoke-folder <FOLDER>",
                               "--mcp", "kestrava-media-converter [options] [paths...]",
                               "kestrava-media-converter COMMAND [options] PATH...", "  convert ", "  duplicates "}) {
        // The option itself is the failure message, which tells which entry the help lacks.
        QVERIFY2(help.text.contains(QLatin1String(option)), option);
    }

    const LaunchRequest version =
        LaunchArguments::read({QStringLiteral("kestrava-media-converter"), QStringLiteral("-v")}, {});
    QVERIFY(version.text.startsWith(QLatin1String("Kestrava Media Converter ")));
}
