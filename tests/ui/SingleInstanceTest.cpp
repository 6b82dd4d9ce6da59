/*
 * Runs both ends of a local-socket handshake in one process: a listening SingleInstance sits on
 * the test's own thread, while requests come from a pool thread or a raw QLocalSocket. An asker
 * waits for its answer, so the QTRY macros keep this thread's event loop turning until the reply
 * is out. The tests then compare what the asker was told with the signals or handler calls seen on
 * the listening side. The last test only checks where the default address lies.
 */
#include "SingleInstanceTest.h"

#include "FixtureTree.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Gives a full path instead of a bare name, which keeps the tests away from the address
// defaultServerName() gives.
QString socketPath(const QString &name)
{
    return QDir(FixtureTree::freshFolder(QStringLiteral("instance"))).filePath(name);
}

// A later start asks from another thread, so this thread's event loop can answer it.
QFuture<bool> askFromAnotherStart(const QString &name)
{
    // The name is captured by value because the lambda runs on a pool thread, possibly after this
    // function has returned.
    return QtConcurrent::run([name] { return SingleInstance::askRunningInstanceToOpen(name, {}, 3000); });
}

} // namespace

void SingleInstanceTest::laterStartReachesTheRunningInstance()
{
    const QString name = socketPath(QStringLiteral("running.socket"));
    SingleInstance running(name);
    QVERIFY(running.listen());
    // A spy records only what is emitted after it is built, so it has to exist before the request
    // goes out.
    QSignalSpy shown(&running, &SingleInstance::showRequested);

    QFuture<bool> answered = askFromAnotherStart(name);
    // Calling result() straight away would block this thread, and the listener living on it could
    // not reply.
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    QCOMPARE(shown.count(), 1);

    // Every later start is answered the same way.
    QFuture<bool> again = askFromAnotherStart(name);
    QTRY_VERIFY(again.isFinished());
    QVERIFY(again.result());
    // The spy keeps counting across both requests, so 2 means one signal for each start.
    QCOMPARE(shown.count(), 2);
}

// Sends five awkward paths in one request and expects the same list back, in the same order.
void SingleInstanceTest::laterStartHandsOverItsPaths()
{
    const QString name = socketPath(QStringLiteral("paths.socket"));
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    QSignalSpy shown(&running, &SingleInstance::showRequested);

    // Names a line-based request could break: spaces, a line break, a percent sign, bytes that
    // are not UTF-8, and one long enough to need several reads.
    const QStringList paths{QStringLiteral("/photos/holiday 1.jpg"), QStringLiteral("/odd/two\nlines.png"),
                            QStringLiteral("/odd/100%25 off.pdf"),
                            QFile::decodeName(QByteArrayLiteral("/latin/caf\xe9.mov")),
                            QStringLiteral("/deep/") + QString(4000, QLatin1Char('x'))};
    QFuture<bool> answered = QtConcurrent::run(
        [name, paths] { return SingleInstance::askRunningInstanceToOpen(name, paths, 3000); });
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    // One signal carries the whole list; five paths must not become five signals.
    QCOMPARE(opened.count(), 1);
    // The first constFirst() picks the emission, the second its first argument.
    QCOMPARE(opened.constFirst().constFirst().toStringList(), paths);
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::folderAccessGoesToTheHandler_data()
{
    QTest::addColumn<SingleInstance::FolderAccess>("change");
    QTest::addColumn<bool>("handlerAgrees");
    QTest::addColumn<bool>("withHandler");
    // The optional has three outcomes: true for accepted, false for refused, and nullopt when
    // nobody answered.
    QTest::addColumn<std::optional<bool>>("expected");

    QTest::addRow("grant taken") << SingleInstance::FolderAccess::grant << true << true
                                 << std::optional(true);
    QTest::addRow("grant refused") << SingleInstance::FolderAccess::grant << false << true
                                   << std::optional(false);
    QTest::addRow("revoke taken") << SingleInstance::FolderAccess::revoke << true << true
                                  << std::optional(true);
    // The handler would agree here but is never installed, so the expected false can only come
    // from its absence.
    QTest::addRow("no handler refuses")
        << SingleInstance::FolderAccess::grant << true << false << std::optional(false);
}

void SingleInstanceTest::folderAccessGoesToTheHandler()
{
    QFETCH(SingleInstance::FolderAccess, change);
    QFETCH(bool, handlerAgrees);
    QFETCH(bool, withHandler);
    QFETCH(std::optional<bool>, expected);

    const QString name = socketPath(QStringLiteral("access.socket"));
    SingleInstance running(name);
    QVERIFY(running.listen());
    QList<std::pair<SingleInstance::FolderAccess, QString>> calls;
    if (withHandler) {
        // The handler notes what it was asked before answering, so the test can check the
        // arguments as well as the reply.
        running.setFolderAccessHandler(
            [&calls, handlerAgrees](SingleInstance::FolderAccess asked, const QString &folder) {
                calls.append({asked, folder});
                return handlerAgrees;
            });
    }
    const QString folder = QStringLiteral("/home/someone/Pictures and more");
    QFuture<std::optional<bool>> answered = QtConcurrent::run([name, change, folder] {
        return SingleInstance::askRunningInstanceToChange(name, change, folder, 3000);
    });
    QTRY_VERIFY(answered.isFinished());
    // A refusal must arrive as a real false; nullopt would fail this comparison.
    QCOMPARE(answered.result(), expected);
    if (withHandler) {
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.constFirst().first, change);
        QCOMPARE(calls.constFirst().second, folder);
    }
}

void SingleInstanceTest::foreignRequestIsDropped_data()
{
    QTest::addColumn<QByteArray>("request");

    // The second line is a valid request by itself, so this row also shows that nothing after a
    // bad line is carried out.
    QTest::addRow("unknown verb") << QByteArrayLiteral("delete /home\nshow\n");
    // 204,800 bytes without a line break: the listener has to give up instead of buffering until a
    // line ends.
    QTest::addRow("endless line") << QByteArray(200 * 1024, 'a');
    QTest::addRow("show with a tail") << QByteArrayLiteral("show please\n");
}

// Whatever is not a start's request closes the connection without an answer or an effect.
void SingleInstanceTest::foreignRequestIsDropped()
{
    QFETCH(QByteArray, request);

    const QString name = socketPath(QStringLiteral("foreign.socket"));
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy opened(&running, &SingleInstance::openRequested);
    QSignalSpy shown(&running, &SingleInstance::showRequested);

    QLocalSocket client;
    client.connectToServer(name);
    QVERIFY(client.waitForConnected(3000));
    client.write(request);
    // Client and listener share this thread, so the retry loop serves both until the listener
    // hangs up.
    QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
    // Bytes received before the close would still be readable here, so an empty result means no
    // answer was sent.
    QCOMPARE(client.readAll(), QByteArray());
    QCOMPARE(opened.count(), 0);
    QCOMPARE(shown.count(), 0);
}

// These calls can run directly on the test's thread, since no listener here needs its event loop.
// The folder change must give nullopt, which keeps "nobody there" apart from a refusal.
void SingleInstanceTest::nobodyAnswersWhenNothingRuns()
{
    const QString name = socketPath(QStringLiteral("none.socket"));
    QVERIFY(!SingleInstance::askRunningInstanceToOpen(name, {}, 500));
    QCOMPARE(SingleInstance::askRunningInstanceToChange(name, SingleInstance::FolderAccess::grant,
                                                        QStringLiteral("/tmp"), 500),
             std::nullopt);
}

void SingleInstanceTest::leftoverSocketIsReplaced()
{
    // What a crashed instance leaves behind: a socket file nobody listens on.
    const QString name = socketPath(QStringLiteral("left.socket"));
    QFile leftover(name);
    // A plain file is enough to occupy the path.
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    // The file's existence alone must not pass for a running instance.
    QVERIFY(!SingleInstance::askRunningInstanceToOpen(name, {}, 500));

    SingleInstance running(name);
    // Listening has to succeed although the name is already taken on disk.
    QVERIFY(running.listen());
    QVERIFY(running.isListening());
    QSignalSpy shown(&running, &SingleInstance::showRequested);
    QFuture<bool> answered = askFromAnotherStart(name);
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    QCOMPARE(shown.count(), 1);
}

void SingleInstanceTest::socketLivesInTheRuntimeFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Only the folder is compared, both sides as absolute paths; the socket's file name is left
    // open.
    QCOMPARE(QFileInfo(SingleInstance::defaultServerName()).absolutePath(), QDir(runtime).absolutePath());
}
