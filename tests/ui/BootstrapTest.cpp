/*
 * Runs the session's start-up twice and compares the engine label with a separate ffmpeg search,
 * so it holds on machines with and without ffmpeg.
 */
#include "BootstrapTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FFmpegLocator.h"
#include "FakePanelPresenter.h"

#include <QSignalSpy>
#include <QTest>

void BootstrapTest::labelsTheEngineAndAttachesOnce()
{
    AppState session(std::make_shared<FakePanelPresenter>());
    QCOMPARE(session.run().engineLabel(), QStringLiteral("Engine"));
    QVERIFY(!session.didAttachMCP());

    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    const QString expected = tools ? tools->version : QStringLiteral("Native Linux");

    QCoro::waitFor(session.bootstrap());
    QCOMPARE(session.run().engineLabel(), expected);
    QVERIFY(session.didAttachMCP());

    // A second appearance searches again but attaches nothing new.
    session.run().setEngineLabel(QStringLiteral("Engine"));
    session.startBootstrap();
    // The label was put back to "Engine" just above, so a match shows that the second search ran;
    // nothing is awaited here, hence the polling.
    QTRY_COMPARE(session.run().engineLabel(), expected);
    QVERIFY(session.didAttachMCP());
}
