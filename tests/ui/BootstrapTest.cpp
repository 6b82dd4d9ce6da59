#include "BootstrapTest.h"

#include "AppState.h"
#include "FFmpegLocator.h"
#include "FakePanelPresenter.h"

#include <QSignalSpy>
#include <QTest>

void BootstrapTest::labelsTheEngineAndAttachesOnce()
{
    AppState session(std::make_shared<FakePanelPresenter>());
    QCOMPARE(session.engineLabel(), QStringLiteral("Engine"));
    QVERIFY(!session.didAttachMCP());

    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    const QString expected = tools ? tools->version : QStringLiteral("Native Linux");

    QCoro::waitFor(session.bootstrap());
    QCOMPARE(session.engineLabel(), expected);
    QVERIFY(session.didAttachMCP());

    // A second appearance searches again but attaches nothing new.
    session.setEngineLabel(QStringLiteral("Engine"));
    session.startBootstrap();
    QTRY_COMPARE(session.engineLabel(), expected);
    QVERIFY(session.didAttachMCP());
}
