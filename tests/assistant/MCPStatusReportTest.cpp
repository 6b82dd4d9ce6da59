/*
 * Checks the JSON that MCPStatusReport builds from a session: the full status, and the pages that
 * list the items a part at a time. Each test sets up a ToolSession, changes its state directly or
 * through tool calls, and compares the report with literal JSON or with ids read back from the
 * queue. The later tests fill long queues to check that a report keeps to its limits, says what it
 * left out and can be completed page by page.
 */
#include "MCPStatusReportTest.h"

#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "MCPAnswerSize.h"
#include "MCPStatusReport.h"
#include "ToolCalls.h"

#include <QCoro/QCoroSignal>
#include <QJsonArray>
#include <QSet>
#include <QTest>

namespace {

// An int, because the test columns are declared as int and QTest requires each value to have its
// column's type.
constexpr int kLimit = int(MCPStatusReport::kItemLimit);

// An item with no id, or one that is not a string, yields an empty entry instead of being skipped,
// so a malformed item makes the comparison fail.
QStringList ids(const QJsonArray &items)
{
    QStringList list;
    for (const QJsonValue &item : items) {
        list.append(item.toObject().value(QStringLiteral("id")).toString());
    }
    return list;
}

// Gives the ids in the form the report uses, without braces. The count must not exceed the length
// of the queue, as QList::first requires.
QStringList queuedIDs(const AppState &state, qsizetype count)
{
    QStringList list;
    for (const MediaItem &item : state.queue().items().first(count)) {
        list.append(item.id.toString(QUuid::WithoutBraces));
    }
    return list;
}

} // namespace

void MCPStatusReportTest::describesAnEmptySession()
{
    ToolSession session;
    const QJsonObject status = MCPStatusReport::payload(session.state->parts());
    QCOMPARE(status.value(QStringLiteral("summary")).toString(), QStringLiteral("Queue is empty"));
    // A missing key reads as undefined, for which isNull is false, so each of these members has to
    // be present with an explicit null.
    for (const char *member : {"sessionKind", "task", "duplicates", "similar", "notice", "outputFolder"}) {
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
    QCOMPARE(status.value(QStringLiteral("removeLocation")), QJsonValue(false));
    QVERIFY(status.value(QStringLiteral("videoFormats")).toArray().contains(QStringLiteral("mp4")));
    // Pins the number of top-level members, so adding or dropping one fails here. The tests for
    // long lists count from the same 23.
    QCOMPARE(status.keys().size(), 23);
}

// The files column holds names separated by blanks, and calls holds a JSON list of pairs, each a
// tool name and its arguments. A negative progress means that no conversion is under way.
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
    // A progress of 0.125 is 12.5 percent and must appear as 13, so the half is rounded up. The
    // percentage takes the place that the format has in the row above.
    QTest::addRow("one video reducing") << "clip.mp4"
                                        << R"([["choose_task",{"task":"reduce"}]])" << 0.125
                                        << "1 video \u00b7 Reduce file size \u00b7 Converting 13%";
    QTest::addRow("PDFs to combine") << "a.pdf b.pdf"
                                     << R"([["choose_task",{"task":"merge pdfs"}]])" << -1.0
                                     << "2 PDFs \u00b7 Combine PDFs";
    // Without a task the summary stops after the count, and a single file takes the singular.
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
        // Sets the state of the run by hand instead of converting a file, so the percentage is
        // fixed and does not depend on timing.
        session.state->run().setConverting(true);
        session.state->run().setOverallProgress(progress);
    }
    const QJsonObject status = MCPStatusReport::payload(session.state->parts());
    QCOMPARE(status.value(QStringLiteral("summary")).toString(), summary);
    QCOMPARE(status.value(QStringLiteral("isConverting")).toBool(), progress >= 0);
    // A running conversion must rule out starting another. The other rows leave canConvert
    // unchecked.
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
    const QUuid id = session.state->queue().items().first().id;
    // There is no branch for "queued", since a newly added item is already in that state.
    if (state == QLatin1String("converting")) {
        session.state->queue().setItemStatus(id, ItemStatus::converting(0.5));
    } else if (state == QLatin1String("failed")) {
        session.state->queue().setItemStatus(
            id, ItemStatus::failed(Phrase::verbatim(QStringLiteral("Could not read x."))));
    } else if (state == QLatin1String("skipped")) {
        session.state->queue().setItemStatus(
            id, ItemStatus::skipped(Phrase::verbatim(QStringLiteral("Already the right size."))));
    }
    // The row holds just the members that depend on the status; those common to all items are
    // added here. Whole objects are compared, so an unexpected extra, such as a progress on a
    // queued item, also fails.
    QJsonObject expected = ToolCalls::value(item).toObject();
    expected.insert(QStringLiteral("id"), id.toString(QUuid::WithoutBraces));
    expected.insert(QStringLiteral("path"), path);
    expected.insert(QStringLiteral("name"), QStringLiteral("a.jpg"));
    expected.insert(QStringLiteral("kind"), QStringLiteral("photo"));
    expected.insert(QStringLiteral("bytes"), 1);
    const QJsonObject status = MCPStatusReport::payload(session.state->parts());
    QCOMPARE(status.value(QStringLiteral("items")).toArray().at(0).toObject(), expected);
}

void MCPStatusReportTest::reportsTheDuplicateCheck()
{
    ToolSession session;
    const QStringList paths = session.addFiles({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"duplicates"}]])")));
    // Read straight after the call and before the wait below, to catch the check while it is still
    // running. At that stage the report has no counts or groups, just the flag and the progress.
    QCOMPARE(MCPStatusReport::payload(session.state->parts()).value(QStringLiteral("duplicates")),
             ToolCalls::value(QStringLiteral(R"({"checking":true,"progress":0})")));

    // Processes events until the check is over, so that its results can be read below.
    QTRY_VERIFY(!session.state->duplicates().isFinding());
    const QJsonObject duplicates =
        MCPStatusReport::payload(session.state->parts()).value(QStringLiteral("duplicates")).toObject();
    QCOMPARE(duplicates.value(QStringLiteral("checking")), QJsonValue(false));
    // The two files form one group. The first one added is kept and the second is the copy, which
    // makes one copy of one byte.
    QCOMPARE(duplicates.value(QStringLiteral("copyCount")), QJsonValue(1));
    QCOMPARE(duplicates.value(QStringLiteral("copyBytes")), QJsonValue(1));
    QCOMPARE(duplicates.value(QStringLiteral("groups")),
             QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("keep"), paths.at(0)},
                                               {QStringLiteral("copies"), QJsonArray{paths.at(1)}}}}));

    // Choosing another task has to bring the member back to null, so old results do not linger in
    // the report.
    QVERIFY(ToolCalls::runAll(session, QStringLiteral(R"([["choose_task",{"task":"rename"}]])")));
    QVERIFY(MCPStatusReport::payload(session.state->parts()).value(QStringLiteral("duplicates")).isNull());
}

// A short list is reported exactly as it always was; past the limit (or past the items' share of
// an answer, with long names) the report lists the first items and counts the rest, and the
// answer stays under the ceiling whatever the length.
void MCPStatusReportTest::boundsLongLists_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("nameLength");
    // The number of items the answer must list. A value of -1 means that the exact number is left
    // open and the test just requires some, but not all, of the items.
    QTest::addColumn<int>("listed");

    QTest::addRow("empty") << 0 << 0 << 0;
    QTest::addRow("one") << 1 << 0 << 1;
    QTest::addRow("the limit") << kLimit << 0 << kLimit;
    QTest::addRow("one past the limit") << kLimit + 1 << 0 << kLimit;
    QTest::addRow("ten thousand") << 10000 << 0 << kLimit;
    // The count alone would fit, as the row "the limit" shows, so here the length of the names has
    // to be what shortens the list.
    QTest::addRow("the limit with long names") << kLimit << 240 << -1;
}

void MCPStatusReportTest::boundsLongLists()
{
    QFETCH(int, count);
    QFETCH(int, nameLength);
    QFETCH(int, listed);

    ToolSession session;
    if (count > 0) {
        session.addManyPhotos(count, nameLength);
    }
    QCOMPARE(session.state->queue().items().size(), count);
    // Goes through the tool call instead of payload, so that the size checked is that of the
    // answer a client receives.
    const MCPToolResult answer = session.call(QStringLiteral("get_status"));
    QVERIFY2(ToolCalls::wireBytes(answer) < MCPAnswerSize::kCeiling,
             qPrintable(QString::number(answer.text.size())));
    const QJsonObject status = QJsonDocument::fromJson(answer.text.toUtf8()).object();
    const QJsonArray items = status.value(QStringLiteral("items")).toArray();
    if (listed >= 0) {
        QCOMPARE(items.size(), listed);
    } else {
        QVERIFY(items.size() > 0 && items.size() < count);
    }
    // Uses the actual number of items so that the check also serves the row with the open count.
    // The items listed must be the first ones of the queue, without gaps.
    QCOMPARE(ids(items), queuedIDs(*session.state, items.size()));
    // The summary counts the whole queue even when the list is cut: for ten thousand photos it
    // says 10000, not the number listed.
    QCOMPARE(status.value(QStringLiteral("summary")).toString(),
             count == 0 ? QStringLiteral("Queue is empty")
                        : (count == 1 ? QStringLiteral("1 photo") : QStringLiteral("%1 photos").arg(count)));

    const QStringList added{QStringLiteral("itemCount"), QStringLiteral("statusCounts"),
                            QStringLiteral("itemsLeftOut"), QStringLiteral("itemsNote")};
    // A complete list must keep the plain 23 members. A shortened one has the four named above as
    // well, 27 in all.
    if (items.size() == count) {
        QCOMPARE(status.keys().size(), 23);
        return;
    }
    QCOMPARE(status.keys().size(), 23 + added.size());
    QCOMPARE(status.value(QStringLiteral("itemCount")), QJsonValue(count));
    // One past the limit, this is kLimit + 1 - kLimit, so 1 item is left out.
    QCOMPARE(status.value(QStringLiteral("itemsLeftOut")), QJsonValue(count - items.size()));
    // The counts include the items left out of the list, so all the photos appear as queued.
    QCOMPARE(status.value(QStringLiteral("statusCounts")),
             ToolCalls::value(
                 QStringLiteral(R"({"queued":%1,"converting":0,"succeeded":0,"failed":0,"skipped":0})")
                     .arg(count)));
    // The note has to name the tool that returns the remaining items.
    QVERIFY(status.value(QStringLiteral("itemsNote")).toString().contains(QStringLiteral("list_items")));
}

// Whatever their place in a long list, the items converting and failed are listed, in queue
// order among the first ones.
void MCPStatusReportTest::picksOutFailedAndConvertingItems()
{
    ToolSession session;
    session.addManyPhotos(3 * kLimit);
    const QList<MediaItem> &all = session.state->queue().items();
    // This item and the last one, at index 3 * kLimit - 1, both lie well beyond the first kLimit,
    // so they can be listed only if they are picked out by status.
    const QUuid converting = all.at(2 * kLimit).id;
    const QUuid failed = all.last().id;
    session.state->queue().setItemStatus(converting, ItemStatus::converting(0.25));
    session.state->queue().setItemStatus(
        failed, ItemStatus::failed(Phrase::verbatim(QStringLiteral("Could not read x."))));

    const QJsonObject status = MCPStatusReport::payload(session.state->parts());
    const QJsonArray items = status.value(QStringLiteral("items")).toArray();
    QCOMPARE(items.size(), kLimit);
    // The list keeps its length, so two ordinary items give up their places: the first kLimit - 2
    // of the queue come first, then the converting item and then the failed one, which stands
    // later in the queue.
    QStringList expected = queuedIDs(*session.state, kLimit - 2);
    expected << converting.toString(QUuid::WithoutBraces) << failed.toString(QUuid::WithoutBraces);
    QCOMPARE(ids(items), expected);
    QCOMPARE(items.last().toObject().value(QStringLiteral("detail")).toString(),
             QStringLiteral("Could not read x."));
    QCOMPARE(items.at(kLimit - 2).toObject().value(QStringLiteral("progress")).toDouble(), 0.25);
    const QJsonObject counts = status.value(QStringLiteral("statusCounts")).toObject();
    QCOMPARE(counts.value(QStringLiteral("failed")).toInt(), 1);
    QCOMPARE(counts.value(QStringLiteral("converting")).toInt(), 1);
    // The counts cover all 3 * kLimit items, two of which are no longer queued.
    QCOMPARE(counts.value(QStringLiteral("queued")).toInt(), 3 * kLimit - 2);
}

// Following "nextOffset" from 0 reaches every item exactly once, in queue order, and every page
// stays under the ceiling.
void MCPStatusReportTest::pagesThroughEveryItem()
{
    ToolSession session;
    session.addManyPhotos(10000);
    QStringList seen;
    // Kept as a QJsonValue so that "nextOffset" can be passed back just as it came, including the
    // null that ends the loop.
    QJsonValue offset(0);
    int pages = 0;
    while (!offset.isNull()) {
        const MCPToolResult answer =
            session.call(QStringLiteral("list_items"),
                         QJsonObject{{QStringLiteral("offset"), offset},
                                     {QStringLiteral("limit"), MCPStatusReport::kPageLimit}});
        QVERIFY2(!answer.isError, qPrintable(answer.text));
        QVERIFY(ToolCalls::wireBytes(answer) < MCPAnswerSize::kCeiling);
        const QJsonObject page = QJsonDocument::fromJson(answer.text.toUtf8()).object();
        QCOMPARE(page.value(QStringLiteral("total")).toInt(), 10000);
        // The page must repeat the offset it was asked for, which shows that the argument was
        // understood.
        QCOMPARE(page.value(QStringLiteral("offset")), offset);
        const QJsonArray items = page.value(QStringLiteral("items")).toArray();
        QVERIFY(!items.isEmpty());
        seen.append(ids(items));
        offset = page.value(QStringLiteral("nextOffset"));
        // Each page brings at least one item, so 10000 pages are enough for 10000 items. The bound
        // ends the test if "nextOffset" fails to advance.
        QVERIFY(++pages <= 10000);
    }
    QCOMPARE(seen, queuedIDs(*session.state, 10000));
    // The comparison above settles content and order; this one shows that the ids are all
    // different, so no item was counted twice.
    QCOMPARE(QSet<QString>(seen.cbegin(), seen.cend()).size(), 10000);
}

void MCPStatusReportTest::pagesByStatus()
{
    ToolSession session;
    session.addManyPhotos(300);
    QStringList failed;
    // The rows are spread over the queue, the last one at its very end, so the filter has to look
    // through all 300 items.
    for (const int row : {7, 150, 299}) {
        const QUuid id = session.state->queue().items().at(row).id;
        session.state->queue().setItemStatus(
            id, ItemStatus::failed(Phrase::verbatim(QStringLiteral("Could not read x."))));
        failed.append(id.toString(QUuid::WithoutBraces));
    }
    // With a status given, the offset and the total refer to the matching items and not to rows of
    // the queue. Of the three failed items, offset 0 and limit 2 give those in rows 7 and 150, and
    // the next page starts at 2.
    const QJsonObject first = MCPStatusReport::page(session.state->parts(), 0, 2, ItemStatus::Case::failed);
    QCOMPARE(first.value(QStringLiteral("total")).toInt(), 3);
    QCOMPARE(ids(first.value(QStringLiteral("items")).toArray()), failed.first(2));
    QCOMPARE(first.value(QStringLiteral("nextOffset")).toInt(), 2);
    // Only the item in row 299 is left at offset 2, fewer than the limit, so no further page is
    // announced.
    const QJsonObject last = MCPStatusReport::page(session.state->parts(), 2, 2, ItemStatus::Case::failed);
    QCOMPARE(ids(last.value(QStringLiteral("items")).toArray()), failed.mid(2));
    QVERIFY(last.value(QStringLiteral("nextOffset")).isNull());
    // An offset of 500 lies past the 300 items and must give an empty page that ends the paging.
    // Passing nullopt leaves out the status filter.
    const QJsonObject beyond = MCPStatusReport::page(session.state->parts(), 500, 10, std::nullopt);
    QCOMPARE(beyond.value(QStringLiteral("items")).toArray().size(), 0);
    QVERIFY(beyond.value(QStringLiteral("nextOffset")).isNull());
}
