#include "SingleInstanceTest.h"

#include "FixtureTree.h"
#include "SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString socketPath(const QString &name)
{
    return QDir(FixtureTree::freshFolder(QStringLiteral("instance"))).filePath(name);
}

// A later start asks from another thread, so this thread's event loop can answer it.
QFuture<bool> askFromAnotherStart(const QString &name)
{
    return QtConcurrent::run([name] { return SingleInstance::askRunningInstanceToShow(name, 3000); });
}

} // namespace

void SingleInstanceTest::laterStartReachesTheRunningInstance()
{
    const QString name = socketPath(QStringLiteral("running.socket"));
    SingleInstance running(name);
    QVERIFY(running.listen());
    QSignalSpy shown(&running, &SingleInstance::showRequested);

    QFuture<bool> answered = askFromAnotherStart(name);
    QTRY_VERIFY(answered.isFinished());
    QVERIFY(answered.result());
    QCOMPARE(shown.count(), 1);

    // Every later start is answered the same way.
    QFuture<bool> again = askFromAnotherStart(name);
    QTRY_VERIFY(again.isFinished());
    QVERIFY(again.result());
    QCOMPARE(shown.count(), 2);
}

void SingleInstanceTest::nobodyAnswersWhenNothingRuns()
{
    QVERIFY(!SingleInstance::askRunningInstanceToShow(socketPath(QStringLiteral("none.socket")), 500));
}

void SingleInstanceTest::leftoverSocketIsReplaced()
{
    // What a crashed instance leaves behind: a socket file nobody listens on.
    const QString name = socketPath(QStringLiteral("left.socket"));
    QFile leftover(name);
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    QVERIFY(!SingleInstance::askRunningInstanceToShow(name, 500));

    SingleInstance running(name);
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
    QCOMPARE(QFileInfo(SingleInstance::defaultServerName()).absolutePath(), QDir(runtime).absolutePath());
}
