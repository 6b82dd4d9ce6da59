#include "ProcessRunnerTest.h"

#include "AppPaths.h"
#include "ConversionError.h"
#include "FFmpegTestMedia.h"
#include "FixtureTree.h"
#include "MemoryBound.h"
#include "ProcessRunner.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <csignal>
#include <fcntl.h>
#include <future>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Lets an optional limit be a column in the data tables below.
Q_DECLARE_METATYPE(std::optional<qint64>)

using namespace std::chrono_literals;
using FFmpegTestMedia::conversionErrorOf;
using FFmpegTestMedia::writeProgram;

namespace {

// A program that says it started, then waits until it is stopped.
const QByteArray kWaiter = "#!/bin/sh\necho started\nwhile :; do sleep 0.05; done\n";

// Starts `program` on its own thread and returns once the program has written something; the
// future holds the ConversionError the run ends with, if any.
std::future<std::optional<ConversionError>> startRun(ProcessRunner &runner, const QString &program,
                                                     std::stop_token stop = {})
{
    // Both lambdas capture this by value, which a bare std::promise would not allow because it
    // cannot be copied.
    auto started = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<std::atomic<bool>>(true);
    std::future<void> ready = started->get_future();
    // The async policy is needed: a deferred run would start at get(), and the wait below would
    // never end. The runner is held by reference, so it must outlive the returned future.
    auto result = std::async(std::launch::async, [&runner, program, stop, started, once] {
        return conversionErrorOf([&] {
            runner.run(
                program, {}, std::nullopt,
                [started, once](const QString &) {
                    // The handler is called for later chunks as well, and a second set_value()
                    // would throw. exchange() gives true for the first chunk alone.
                    if (once->exchange(false)) {
                        started->set_value();
                    }
                },
                stop);
        });
    });
    // A program that prints nothing would hold the test here, so each script passed in has to echo
    // something.
    ready.wait();
    return result;
}

} // namespace

void ProcessRunnerTest::initTestCase()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("runner"));
}

void ProcessRunnerTest::returnsStandardOutput()
{
    ProcessRunner runner;
    // Both streams get text, but the result holds standard output alone.
    const QString program =
        writeProgram(m_folder + QStringLiteral("/both.sh"), "#!/bin/sh\necho out\necho err >&2\n");
    QCOMPARE(runner.run(program, {}), QStringLiteral("out\n"));
}

void ProcessRunnerTest::returnsStandardErrorWhenOutputIsEmpty()
{
    ProcessRunner runner;
    const QString program =
        writeProgram(m_folder + QStringLiteral("/err.sh"), "#!/bin/sh\necho 'only err' >&2\n");
    QCOMPARE(runner.run(program, {}), QStringLiteral("only err\n"));
}

void ProcessRunnerTest::failsWithTheLastUsefulLines()
{
    ProcessRunner runner;
    // The blank line is dropped and "  b  " is trimmed, which leaves a, b, c and d; the last three
    // are joined with spaces.
    const QString program = writeProgram(m_folder + QStringLiteral("/five.sh"),
                                         "#!/bin/sh\nprintf 'a\\n\\n  b  \\nc\\nd\\n'\nexit 3\n");
    const auto error = conversionErrorOf([&] { runner.run(program, {}); });
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::encodeFailed(Phrase::verbatim(QStringLiteral("b c d"))));
}

void ProcessRunnerTest::failsWithoutOutput()
{
    ProcessRunner runner;
    // With no output to quote, the error falls back to a fixed sentence.
    const QString program = writeProgram(m_folder + QStringLiteral("/silent.sh"), "#!/bin/sh\nexit 1\n");
    const auto error = conversionErrorOf([&] { runner.run(program, {}); });
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::encodeFailed(Phrase::verbatim(QStringLiteral("Conversion failed."))));
}

void ProcessRunnerTest::readsChattyProgramsWithoutBlocking()
{
    // Far more than a pipe holds on both streams at once: a reader that waited for one stream to
    // end before reading the other would hang here.
    ProcessRunner runner;
    // Standard error gets its 300,000 bytes before any output is written. A Linux pipe holds
    // 65,536 by default, so the script stays stuck in its first command unless that stream is
    // being read.
    const QString program = writeProgram(
        m_folder + QStringLiteral("/chatty.sh"),
        "#!/bin/sh\nhead -c 300000 /dev/zero | tr '\\0' y >&2\nhead -c 300000 /dev/zero | tr '\\0' x\n");
    const QString output = runner.run(program, {});
    // The size shows both that nothing was cut off and that no standard error text was mixed in.
    QCOMPARE(output.size(), 300000);
    QVERIFY(output.startsWith(u'x'));
}

void ProcessRunnerTest::streamsChunksToTheProgressHandler()
{
    ProcessRunner runner;
    // Two pipes have no order between them. The pauses give each chunk time to be read before the
    // next is written, which the exact text expected below relies on.
    const QString program =
        writeProgram(m_folder + QStringLiteral("/steps.sh"),
                     "#!/bin/sh\necho one\nsleep 0.1\necho two >&2\nsleep 0.1\necho three\n");
    // Guards the string in case chunks arrive on different threads.
    QMutex mutex;
    QString seen;
    runner.run(program, {}, std::nullopt, [&](const QString &chunk) {
        const QMutexLocker locker(&mutex);
        seen += chunk;
    });
    QCOMPARE(seen, QStringLiteral("one\ntwo\nthree\n"));
}

void ProcessRunnerTest::runsInTheGivenFolder()
{
    ProcessRunner runner;
    const QString program = writeProgram(m_folder + QStringLiteral("/pwd.sh"), "#!/bin/sh\npwd\n");
    // The space in the name would break the path in two if it went through a shell unquoted.
    const QString folder = FixtureTree::freshFolder(QStringLiteral("work folder"));
    QCOMPARE(runner.run(program, {}, folder).trimmed(), QDir(folder).canonicalPath());
}

void ProcessRunnerTest::passesArgumentsWithoutAShell()
{
    ProcessRunner runner;
    const QString program = writeProgram(m_folder + QStringLiteral("/args.sh"),
                                         "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done\n");
    // Each of these would come out changed if something interpreted it on the way: a shell would
    // split the first, run the second and stumble over the quotes, and a formatter would replace
    // %d.
    const QStringList arguments = {QStringLiteral("a b"),  QStringLiteral("$(touch pwned)"),
                                   QStringLiteral("'q\""), QStringLiteral("%d"),
                                   QStringLiteral("-x"),   QStringLiteral("Ünï")};
    // The run works in m_folder, so a command that was executed would leave its file where the
    // next check looks.
    QCOMPARE(runner.run(program, arguments, m_folder),
             QStringLiteral("[a b]\n[$(touch pwned)]\n['q\"]\n[%d]\n[-x]\n[Ünï]\n"));
    QVERIFY(!QFile::exists(m_folder + QStringLiteral("/pwned")));
}

void ProcessRunnerTest::stopEndsTheRunAsCancelledEvenOnExitZero()
{
    ProcessRunner runner;
    // The trap turns SIGTERM into a normal exit with code 0. That looks like success, so the
    // runner has to go by its own stop and not by the exit code.
    const QString program =
        writeProgram(m_folder + QStringLiteral("/polite.sh"), "#!/bin/sh\ntrap 'exit 0' TERM\necho started\n"
                                                              "while :; do sleep 0.05; done\n");
    auto future = startRun(runner, program);
    runner.stop();
    const auto error = future.get();
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::cancelled());
}

void ProcessRunnerTest::stopTokenEndsTheRun()
{
    ProcessRunner runner;
    const QString program = writeProgram(m_folder + QStringLiteral("/waiter.sh"), kWaiter);
    std::stop_source source;
    auto future = startRun(runner, program, source.get_token());
    // The runner itself is not told to stop; the run has to notice the token while its program is
    // still working.
    source.request_stop();
    const auto error = future.get();
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::cancelled());
}

void ProcessRunnerTest::stopTokenSetBeforeTheRunThrowsCancelled()
{
    ProcessRunner runner;
    const QString marker = m_folder + QStringLiteral("/ran");
    // The script creates the file named by its first argument, so the marker would give away even
    // a short run.
    const QString program = writeProgram(m_folder + QStringLiteral("/touch.sh"), "#!/bin/sh\ntouch \"$1\"\n");
    std::stop_source source;
    source.request_stop();
    QVERIFY_THROWS_EXCEPTION(Cancelled, runner.run(program, {marker}, std::nullopt, {}, source.get_token()));
    QVERIFY(!QFile::exists(marker));
}

void ProcessRunnerTest::programIgnoringTermIsKilled_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("alone") << QByteArray(
        "#!/bin/sh\ntrap '' TERM\necho started\nwhile :; do sleep 0.05; done\n");
    // The program it waits for inherits the ignored SIGTERM and holds the output pipes open;
    // the stop must end it too, or the run waits the full minute.
    QTest::addRow("with a program of its own")
        << QByteArray("#!/bin/sh\ntrap '' TERM\necho started\nsleep 60\n");
}

void ProcessRunnerTest::programIgnoringTermIsKilled()
{
    QFETCH(QByteArray, body);
    ProcessRunner runner;
    const QString program = writeProgram(m_folder + QStringLiteral("/stubborn.sh"), body);
    auto future = startRun(runner, program);
    // Started before the stop, so the whole 0.6 seconds of grace fall inside the measured time;
    // the lower bound of 500 ms leaves some margin.
    QElapsedTimer sinceStop;
    sinceStop.start();
    runner.stop();
    const auto error = future.get();
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::cancelled());
    // SIGTERM was ignored, so only the SIGKILL sent 0.6 seconds later ended it; the upper bound
    // only tells a stop from a run that waited for its program to finish by itself.
    QVERIFY2(sinceStop.elapsed() >= 500, qPrintable(QString::number(sinceStop.elapsed())));
    QVERIFY2(sinceStop.elapsed() < 10000, qPrintable(QString::number(sinceStop.elapsed())));
}

void ProcessRunnerTest::newRunStopsThePreviousProgram()
{
    ProcessRunner runner;
    const QString stubborn =
        writeProgram(m_folder + QStringLiteral("/stubborn2.sh"),
                     "#!/bin/sh\ntrap '' TERM\necho started\nwhile :; do sleep 0.05; done\n");
    const QString quick = writeProgram(m_folder + QStringLiteral("/quick.sh"), "#!/bin/sh\necho next\n");
    // startRun() returns after the first program has printed, so it is certainly running when the
    // second run begins.
    auto first = startRun(runner, stubborn);
    // This runs on the test's thread while the first run still occupies another, both on the same
    // runner. The first program ignores SIGTERM, so it does not make way by itself.
    QCOMPARE(runner.run(quick, {}), QStringLiteral("next\n"));
    const auto error = first.get();
    QVERIFY(error);
    QCOMPARE(*error, ConversionError::cancelled());
}

void ProcessRunnerTest::stopBeforeLaunchSignalsRightAfterLaunch()
{
    const QString program = writeProgram(m_folder + QStringLiteral("/waiter.sh"), kWaiter);
    // The child is only described here; it is not launched before waitForExit() is called.
    auto child = std::make_shared<ChildProcess>(program, QStringList{});
    LockedPID pidBox;
    LockedFlag cancelFlag;
    // Set before there is a process to signal, as when a stop arrives between the request to run
    // and the launch. The script loops without end, so a lost stop would hang the test.
    cancelFlag.set(true);
    const ProcessExit exit = ProcessRunner::waitForExit(child, pidBox, cancelFlag);
    QVERIFY(exit.signalled);
    QCOMPARE(exit.status, SIGTERM);
    // Zero means that there is no process. A pid left behind could belong to a stranger by the
    // time somebody signals it.
    QCOMPARE(pidBox.pid(), 0);
}

void ProcessRunnerTest::missingExecutableFailsAndLeavesTheRunnerUsable()
{
    ProcessRunner runner;
    // The launch itself fails, which is reported by another exception than a program's bad exit.
    // The same runner is used again below to show that nothing of the failed run stays behind.
    QVERIFY_THROWS_EXCEPTION(SystemError, runner.run(m_folder + QStringLiteral("/no such program"), {}));
    const QString program = writeProgram(m_folder + QStringLiteral("/after.sh"), "#!/bin/sh\necho fine\n");
    QCOMPARE(runner.run(program, {}), QStringLiteral("fine\n"));
}

void ProcessRunnerTest::programRunsUnderTheDataLimit_data()
{
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<QString>("reported");
    // 256 × 1024 × 1024 bytes are 268,435,456; divided by 1,024 that is the 262,144 the shell
    // prints.
    QTest::addRow("a quarter gigabyte") << std::optional<qint64>(256LL * 1024 * 1024) << "262144";
    QTest::addRow("the machine's child limit") << std::optional<qint64>(MemoryBound::childDataBytes())
                                               << QString::number(MemoryBound::childDataBytes() / 1024);
    // Without a limit of its own the program keeps whatever this process runs under.
    rlimit inherited{};
    getrlimit(RLIMIT_DATA, &inherited);
    // The soft limit is the one in force and the one the shell prints, with a word in place of a
    // number when there is none.
    QTest::addRow("none") << std::optional<qint64>()
                          << (inherited.rlim_cur == RLIM_INFINITY
                                  ? QStringLiteral("unlimited")
                                  : QString::number(inherited.rlim_cur / 1024));
}

void ProcessRunnerTest::programRunsUnderTheDataLimit()
{
    QFETCH(std::optional<qint64>, limit);
    QFETCH(QString, reported);
    // The shell reports the data limit it started under, in kilobytes.
    const QString program = writeProgram(m_folder + QStringLiteral("/limit.sh"), "#!/bin/sh\nulimit -d\n");
    ProcessRunner runner(limit);
    QCOMPARE(runner.run(program, {}).trimmed(), reported);
}

void ProcessRunnerTest::failedAllocationIsMarked_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<bool>("outOfMemory");
    // The script's words alone do not decide: the last row has much the same text as the first,
    // but without a limit it is not marked.
    const std::optional<qint64> limited(512LL * 1024 * 1024);
    QTest::addRow("ffmpeg's own words")
        << QByteArray("echo 'Error: Cannot allocate memory' >&2") << limited << true;
    QTest::addRow("an encoder's malloc")
        << QByteArray("echo 'x264 [error]: malloc of size 99 failed' >&2") << limited << true;
    QTest::addRow("any other failure") << QByteArray("echo 'Invalid data found' >&2") << limited << false;
    QTest::addRow("no limit to run into")
        << QByteArray("echo 'Cannot allocate memory' >&2") << std::optional<qint64>() << false;
}

void ProcessRunnerTest::failedAllocationIsMarked()
{
    QFETCH(QByteArray, script);
    QFETCH(std::optional<qint64>, limit);
    QFETCH(bool, outOfMemory);
    // Each script prints its one line to standard error and then fails, so that line becomes the
    // text of the error.
    const QString program =
        writeProgram(m_folder + QStringLiteral("/starved.sh"), "#!/bin/sh\n" + script + "\nexit 1\n");
    ProcessRunner runner(limit);
    try {
        runner.run(program, {});
        QFAIL("the program's failure was not reported");
    } catch (const ConversionError &error) {
        QCOMPARE(error.errorCase(), ConversionError::Case::encodeFailed);
        // The text comes from the program, unlike the fixed sentence used when a program prints
        // nothing.
        QVERIFY(error.isProgramText());
        QCOMPARE(error.programRanOutOfMemory(), outOfMemory);
    }
}

void ProcessRunnerTest::lastUsefulLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("five lines") << QStringLiteral("a\n\n  b  \nc\nd") << QStringLiteral("b c d");
    QTest::addRow("fewer than three") << QStringLiteral("only\n") << QStringLiteral("only");
    QTest::addRow("empty") << QString() << QString();
    QTest::addRow("blank lines only") << QStringLiteral(" \n\t\n") << QString();
    QTest::addRow("every line break")
        << QStringLiteral("a\rb\vc\fd\u0085e\u2028f\u2029g") << QStringLiteral("e f g");
    QTest::addRow("tabs trimmed, inner spaces kept")
        << QStringLiteral("\tx  y\t\r\n") << QStringLiteral("x  y");
}

void ProcessRunnerTest::lastUsefulLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The leading :: reaches the free function; without it the name would mean this test method.
    QCOMPARE(::lastUsefulLine(text), expected);
}

void ProcessRunnerTest::extendedRegexEscaped_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addRow("plain") << QStringLiteral("/tmp/abc") << QStringLiteral("/tmp/abc");
    // Each of the fourteen characters gets a backslash in front, so 14 characters become 28.
    QTest::addRow("all fourteen") << QStringLiteral("\\.^$|?*+()[]{}")
                                  << QStringLiteral("\\\\\\.\\^\\$\\|\\?\\*\\+\\(\\)\\[\\]\\{\\}");
    // A dash has a special meaning inside brackets only, and brackets are themselves escaped, so
    // it can stay bare.
    QTest::addRow("spaces and dashes kept") << QStringLiteral("/a b-c/x.y") << QStringLiteral("/a b-c/x\\.y");
}

void ProcessRunnerTest::extendedRegexEscaped()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FFmpegReaper::extendedRegexEscaped(text), expected);
}

void ProcessRunnerTest::ownedPatternsNameTheHelperAndTemporaryOutputs()
{
    const QStringList patterns = FFmpegReaper::ownedPatterns();
    QCOMPARE(patterns.size(), 2);
    const QString helper = AppPaths::bundledHelperCandidates(QStringLiteral("ffmpeg")).constFirst();
    // The path is escaped so that a dot in it matches a dot and not just any character.
    QCOMPARE(patterns[0], FFmpegReaper::extendedRegexEscaped(helper));

    // Outputs are written under hidden names beside their final ones, in any folder.
    const QRegularExpression temporary(patterns[1]);
    // "/.brevlin-" is ten characters long, so the mid(10) further down leaves the bare identifier,
    // which is then put behind a visible name.
    const QString hidden =
        QStringLiteral("/.brevlin-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QVERIFY(temporary.match(QStringLiteral("/home/me/Videos") + hidden + QStringLiteral(".mp4")).hasMatch());
    QVERIFY(temporary.match(QStringLiteral("/media/usb/out") + hidden + QStringLiteral(".mp3")).hasMatch());
    // The hidden name is right here, but the pattern also asks for a fitting extension.
    QVERIFY(!temporary.match(QStringLiteral("/home/me/Videos") + hidden + QStringLiteral(".jpg")).hasMatch());
    // A visible name that merely starts the same way is a user's file, not this application's.
    QVERIFY(!temporary.match(QStringLiteral("/home/me/brevlin-") + hidden.mid(10) + QStringLiteral(".mp4"))
                 .hasMatch());
}

namespace {

// A stand-in for an ffmpeg writing one of the application's hidden outputs: a shell that waits
// until it is killed, with the hidden name among its arguments.
QByteArray hiddenOutput(const QString &folder)
{
    return QFile::encodeName(folder + QStringLiteral("/.brevlin-") +
                             QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                             QStringLiteral(".mkv"));
}

// Starts the stand-in as an orphan: the process that starts it exits at once, so whatever adopts
// orphans on this machine becomes its parent. With `user` it runs as that user. Gives its pid.
pid_t startOrphan(const QByteArray &output, std::optional<uid_t> user = std::nullopt)
{
    // Carries the orphan's pid back to the test. Close-on-exec drops the orphan's copies once it
    // becomes the shell, so they do not stay open for as long as it loops.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        return -1;
    }
    // Between fork and exec the children make plain system calls only. Other threads are not
    // copied by a fork, so a lock one of them held would stay locked.
    const pid_t middle = ::fork();
    if (middle == 0) {
        const pid_t orphan = ::fork();
        if (orphan == 0) {
            // The group goes first: once the user has changed from root, the right to change the
            // group is gone.
            if (user && (::setgid(*user) != 0 || ::setuid(*user) != 0)) {
                ::_exit(126);
            }
            // With -c the words after the script become $0 and $1. The loop uses neither; they are
            // there to show up on the command line.
            const char *argv[] = {"/bin/sh",          "-c",   "while :; do sleep 0.05; done", "stray",
                                  output.constData(), nullptr};
            ::execv("/bin/sh", const_cast<char *const *>(argv));
            ::_exit(127);
        }
        // A failed inner fork sends -1 and so reaches the caller as a failure. Leaving by _exit
        // skips the exit handlers and buffered output copied from the test process.
        [[maybe_unused]] const ssize_t written = ::write(channel[1], &orphan, sizeof orphan);
        ::_exit(0);
    }
    ::close(channel[1]);
    pid_t orphan = -1;
    // If the middle process died without writing, the read ends short and the result is -1.
    if (::read(channel[0], &orphan, sizeof orphan) != sizeof orphan) {
        orphan = -1;
    }
    ::close(channel[0]);
    ::waitpid(middle, nullptr, 0);
    // The middle process has been reaped by now, so the orphan already has its new parent.
    return orphan;
}

// Whether the process still runs: it exists and is no zombie waiting to be reaped.
bool isRunning(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) {
        // No stat file means that the process is gone and has been reaped.
        return false;
    }
    const QByteArray text = stat.readAll();
    // The line reads like "1234 (sh) S 1 …". The name in parentheses may itself hold a
    // parenthesis, so the last one is taken; the state letter stands two characters after it.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) != "Z";
}

// Looks every 10 ms until the limit has passed. A child of this test stays a zombie until it is
// reaped, and that counts as stopped.
bool stopsWithin(pid_t pid, std::chrono::milliseconds limit)
{
    QElapsedTimer clock;
    clock.start();
    while (isRunning(pid)) {
        if (clock.elapsed() > limit.count()) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Whether the process has the hidden name on its command line yet (a fresh fork still shows its
// parent's until it has executed the shell).
bool showsCommandLine(pid_t pid, const QByteArray &output)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(output)) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The pid of the process whose command line names `output`, looked for in /proc for up to 5 s.
pid_t standInOf(const QByteArray &output)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 5000) {
        for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            // /proc also has folders such as sys; those named by a number are the processes.
            bool numeric = false;
            const int pid = name.toInt(&numeric);
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(name));
            if (numeric && cmdline.open(QIODevice::ReadOnly) &&
                cmdline.readAll().contains("\0stray\0" + output)) {
                return pid_t(pid);
            }
        }
        std::this_thread::sleep_for(10ms);
    }
    return -1;
}

} // namespace

void ProcessRunnerTest::reaperEndsOnlyStrays_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<bool>("ended");
    // This process runs the same executable as the reaper, so its conversions are its own.
    QTest::addRow("running instance") << QStringLiteral("live") << false;
    QTest::addRow("instance quitting") << QStringLiteral("leaving") << true;
    QTest::addRow("instance gone") << QStringLiteral("orphan") << true;
    // A live program other than an instance (a script, a test) keeps what it started.
    QTest::addRow("another program's child") << QStringLiteral("other") << false;
}

void ProcessRunnerTest::reaperEndsOnlyStrays()
{
    QFETCH(QString, parent);
    QFETCH(bool, ended);
    const QByteArray output = hiddenOutput(m_folder);

    std::unique_ptr<ChildProcess> child;
    pid_t pid = -1;
    if (parent == QLatin1String("orphan")) {
        pid = startOrphan(output);
    } else if (parent == QLatin1String("other")) {
        // A shell that waits for the stand-in it started.
        child = std::make_unique<ChildProcess>(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("/bin/sh -c 'while :; do sleep 0.05; done' stray \"$0\" & wait"),
                        QFile::decodeName(output)});
        child->launch();
        pid = standInOf(output);
    } else {
        child = std::make_unique<ChildProcess>(
            QStringLiteral("/bin/sh"),
            QStringList{QStringLiteral("-c"), QStringLiteral("while :; do sleep 0.05; done"),
                        QStringLiteral("stray"), QFile::decodeName(output)});
        child->launch();
        pid = child->pid();
    }
    // A failed start gives -1, and kill() with -1 signals every process it may reach, so nothing
    // below may run with that value.
    QVERIFY(pid > 1);
    QVERIFY(showsCommandLine(pid, output));

    // Passing the test's own pid declares this process to be quitting, so its child no longer
    // counts as looked after.
    const pid_t leaving = parent == QLatin1String("leaving") ? ::getpid() : 0;
    QCOMPARE(FFmpegReaper::strays(leaving).contains(pid), ended);
    FFmpegReaper::terminateOwnedProcesses(leaving);
    QCOMPARE(stopsWithin(pid, 3s), ended);

    if (!ended) {
        ::kill(pid, SIGKILL);
    }
    if (child) {
        ::kill(child->pid(), SIGKILL);
        // In the "instance quitting" row the child is dead already and the signal above does
        // nothing to a zombie, so the status tested below is the one the reaper caused.
        const ProcessExit exit = child->waitUntilExited();
        child->reap();
        QVERIFY(exit.signalled);
        QCOMPARE(exit.status, SIGKILL);
    }
}

void ProcessRunnerTest::reaperLeavesOtherUsersAlone()
{
    if (::getuid() != 0) {
        QSKIP("Only root can start a process as another user.");
    }
    // The other user must reach the shell; the hidden name needs no folder of its own.
    const QByteArray output = hiddenOutput(QStringLiteral("/nonexistent"));
    // The usual id of the nobody user on Linux.
    const uid_t nobody = 65534;
    const pid_t pid = startOrphan(output, nobody);
    QVERIFY(pid > 1);
    QVERIFY(showsCommandLine(pid, output));
    // Root may signal any process, so the system would not hold the reaper back here; the process
    // is spared only if the reaper leaves it out.
    QVERIFY(!FFmpegReaper::strays().contains(pid));
    FFmpegReaper::terminateOwnedProcesses();
    // Expected to run out of time: the process must still be there after 300 ms.
    QVERIFY(!stopsWithin(pid, 300ms));
    ::kill(pid, SIGKILL);
    // Makes sure that the test leaves no looping shell behind.
    QVERIFY(stopsWithin(pid, 3s));
}
