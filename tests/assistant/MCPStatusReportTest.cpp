#include "MCPStatusReportTest.h"

#include "MCPStatusReport.h"
#include "ToolCalls.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QTest>

void MCPStatusReportTest::describesAnEmptySession()
{
    ToolSession session;
    const QJsonObject status = MCPStatusReport::payload(*session.state);
    QCOMPARE(status.value(QStringLiteral("summary")).toString(), QStringLiteral("Queue is empty"));
    for (const char *member : {"sessionKind", "task", "duplicates", "notice", "outputFolder"}) {
        QVERIFY2(status.value(QLatin1String(member)).isNull(), member);
    }
    QCOMPARE(status.value(QStringLiteral("tasks")), QJsonValue(QJsonArray()));
    QCOMPARE(status.value(QStringLiteral("items")), QJsonValue(QJsonArray()));
    QCOMPARE(status.value(QStringLiteral("photoFormats")),
             ToolCalls::value(QStringLiteral(R"(["jpeg","png","heic","webp","gif","pdf"])")));
    QCOMPARE(status.value(QStringLiteral("pdfFormats")),
             ToolCalls::value(QStringLiteral(R"(["jpeg","png","heic","webp","gif"])")));
    const QJsonArray crops = status.value(QStringLiteral("crops")).toArray();
    QCOMPARE(crops.size(), 7);
    QCOMPARE(crops.at(6), ToolCalls::value(QStringLiteral(R"({"id":"ratio800x1100","title":"800:1100"})")));
    QCOMPARE(status.value(QStringLiteral("canConvert")), QJsonValue(false));
    QCOMPARE(status.value(QStringLiteral("isConverting")), QJsonValue(false));
    QVERIFY(status.value(QStringLiteral("videoFormats")).toArray().contains(QStringLiteral("mp4")));
    QCOMPARE(status.keys().size(), 21);
}

void MCPStatusReportTest::summarizes_data()
{
    QTest::addColumn<QString>("files");
    QTest::addColumn<QString>("calls");
    QTest::addColumn<double>("progress");
    QTest::addColumn<QString>("summary");

    QTest::addRow("photos to JPEG")
        << "a.jpg b.jpg c.jpg"
        << R"([["choose_task",{"task":"convert"}],["set_format",{"format":"jpeg"}]])" << -1.0
        << "3 photos \u00b7 Convert \u00b7 JPEG";
    QTest::addRow("one video reducing") << "clip.mp4"
                                        << R"([["choose_task",{"task":"reduce"}]])" << 0.125
                                        << "1 video \u00b7 Reduce file size \u00b7 Converting 13%";
    QTest::addRow("PDFs to combine") << "a.pdf b.pdf"
                                     << R"([["choose_task",{"task":"merge pdfs"}]])" << -1.0
                                     << "2 PDFs \u00b7 Combine PDFs";
    QTest::addRow("one PDF without a task") << "a.pdf"
                                            << "[]" << -1.0 << "1 PDF";
}

void MCPStatusReportTest::summarizes()
{
    QFETCH(QString, files);
    QFETCH(QString, calls);
    QFETCH(double, progress);
    QFETCH(QString, summary);

    ToolSession session;
    session.addFiles(files.split(QLatin1Char(' ')));
    QVERIFY(ToolCalls::runAll(session, calls));
    if (progress >= 0) {
        session.state->setConverting(true);
        session.state->setOverallProgress(progress);
    }
    const QJsonObject status = MCPStatusReport::payload(*session.state);
    QCOMPARE(status.value(QStringLiteral("summary")).toString(), summary);
    QCOMPARE(status.value(QStringLiteral("isConverting")).toBool(), progress >= 0);
    if (progress >= 0) {
        QCOMPARE(status.value(QStringLiteral("canConvert")), QJsonValue(false));
    }
}

void MCPStatusReportTest::describesItemsByStatus_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("item");

    QTest::addRow("queued") << "queued"
                            << R"({"status":"queued"})";
    QTest::addRow("converting") << "converting"
                                << R"({"status":"converting","progress":0.5})";
    QTest::addRow("failed") << "failed"
                            << R"({"status":"failed","detail":"Could not read x."})";
    QTest::addRow("skipped") << "skipped"
                             << R"({"status":"skipped","detail":"Already the right size."})";
}

void MCPStatusReportTest::describesItemsByStatus()
{
    QFETCH(QString, state);
    QFETCH(QString, item);

    ToolSession session;
    const QString path = session.addFiles({QStringLiteral("a.jpg")}).first();
    const QUuid id = session.state->items().first().id;
    if (state == QLatin1String("converting")) {
        session.state->setItemStatus(id, ItemStatus::converting(0.5));
    } else if (state == QLatin1String("failed")) {
        session.state->setItemStatus(id, ItemStatus::failed(QStringLiteral("Could not read x.")));
    } else if (state == QLatin1String("skipped")) {
        session.state->setItemStatus(id, ItemStatus::skipped(QStringLiteral("Already the right size.")));
    }
    QJsonObject expected = ToolCalls::value(item).toObject();
    expected.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces));
    expected.insert(QStringLiteral("path"), path);
    expected.insert(QStringLiteral("name"), QStringLiteral("a.jpg"));
    expected.insert(QStringLiteral("kind"), QStringLiteral("photo"));
    expected.insert(QStringLiteral("bytes"), 1);
    const QJsonObject status = MCPStatusReport::payload(*session.state);
    QCOMPARE(status.value(QStringLiteral("items")).toArray().at(0).toObject(), expected);
}

void MCPStatusReportTest::reportsTheDuplicateCheck()
{
    ToolSession session;
    const QStringList paths = session.addFiles({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"duplicates"}]])")));
    QCOMPARE(MCPStatusReport::payload(*session.state).value(QStringLiteral("duplicates")),
             ToolCalls::value(QStringLiteral(R"({"checking":true,"progress":0})")));

    QTRY_VERIFY(!session.state->isFindingDuplicates());
    const QJsonObject duplicates =
        MCPStatusReport::payload(*session.state).value(QStringLiteral("duplicates")).toObject();
    QCOMPARE(duplicates.value(QStringLiteral("checking")), QJsonValue(false));
    QCOMPARE(duplicates.value(QStringLiteral("copyCount")), QJsonValue(1));
    QCOMPARE(duplicates.value(QStringLiteral("copyBytes")), QJsonValue(1));
    QCOMPARE(duplicates.value(QStringLiteral("groups")),
             QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("keep"), paths.at(0)},
                                               {QStringLiteral("copies"), QJsonArray{paths.at(1)}}}}));

    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"rename"}]])")));
    QVERIFY(MCPStatusReport::payload(*session.state).value(QStringLiteral("duplicates")).isNull());
}
