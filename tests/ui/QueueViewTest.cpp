/*
 * Tests the file list through one shared harness that holds the session and the QML engine. One
 * group of tests drives a QueueListModel directly: the session is changed, signal spies count the
 * inserts, removes, changes and resets, and a QAbstractItemModelTester watches the model's
 * contract. The other group creates a QueueView from QML text, shows it in a window and finds its
 * parts by object name, so the names and row properties used here must match the QML. Views and
 * cards settle from the event loop, so their state is polled with QTRY macros, while checks made
 * at once pin down what must happen synchronously. Every test starts from init(), which empties
 * the list and forgets earlier warnings.
 */
#include "QueueViewTest.h"

#include "ConversionRun.h"
#include "FileViewer.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "QmlHarness.h"
#include "QueueListModel.h"
#include "LabelledSet.h"
#include "SimilarCache.h"
#include "SimilarCheck.h"
#include "SimilarGroupModel.h"
#include "SubtitleDropClaim.h"
#include "TaskOptions.h"
#include "WindowState.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

namespace {

QString idText(const QUuid &id)
{
    // Ids are compared as text without braces, the form in which the model's IdRole, the rows'
    // itemID and the group maps carry them; a braced id would match none of them.
    return id.toString(QUuid::WithoutBraces);
}

// The rows a list or its cards show, ordered top to bottom.
QList<QQuickItem *> shownRows(QObject *view)
{
    // The search by name also returns items that are hidden or have no itemID, so those are
    // dropped before counting.
    QList<QQuickItem *> rows;
    for (QObject *object : findAllNamed(view, QStringLiteral("queueRow"))) {
        auto *row = qobject_cast<QQuickItem *>(object);
        if (row && row->isVisible() && row->property("itemID").isValid()) {
            rows.append(row);
        }
    }
    // The search order says nothing about the place on screen, so the rows are sorted by their
    // height in the scene. Tests can then take at(0) as the top row and constLast() as the bottom
    // one.
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return rows;
}

// A duplicate set as the session publishes it: the kept file, then its copies.
QVariantMap duplicateGroup(const QList<QUuid> &ids, const QList<int> &members)
{
    // The members are indexes into ids, the kept file first. For {0, 3} the group has the id of
    // ids[0], the items ids[0] and ids[3], and ids[3] as its one copy. The list must not be empty,
    // since the first entry names the group.
    QStringList items;
    for (int member : members) {
        items.append(idText(ids.at(member)));
    }
    return {{"id", items.first()}, {"items", items}, {"copyIDs", items.mid(1)}};
}

// Whether no two rows lie at the same height.
bool stacked(const QList<QQuickItem *> &rows)
{
    // Expects rows already sorted by shownRows(), so comparing neighbours is enough; equal heights
    // count as not stacked. An empty list or a single row gives true, so callers must check
    // separately that rows exist.
    for (qsizetype n = 1; n < rows.size(); ++n) {
        if (rows.at(n)->mapToScene({0, 0}).y() <= rows.at(n - 1)->mapToScene({0, 0}).y()) {
            return false;
        }
    }
    return true;
}

bool childShown(QObject *row, const QString &name)
{
    // A child that was not created counts as not shown, the same as one that is hidden. The
    // visible property of a Quick item also turns false when a parent is hidden.
    QObject *child = findNamed(row, name);
    return child && child->property("visible").toBool();
}

// Stands in for the desktop's file viewer and remembers what it was asked to show.
class RecordingViewer : public FileViewer
{
public:
    // Each call is kept as its own entry, so a test can tell one call with two paths from two
    // calls with one path.
    void showItems(const QStringList &paths) override { shown.append(paths); }

    QList<QStringList> shown;
};

} // namespace

void QueueViewTest::cleanupTestCase()
{
    // Window, engine and session must go while the application still runs, so they are ended here
    // and not left to static destruction.
    QmlHarness::release();
}

void QueueViewTest::init()
{
    // The session is shared by all tests in the process, so without this the row counts and
    // warnings of one test would leak into the next.
    QmlHarness::instance().reset();
}

void QueueViewTest::modelSignalsRowLevelChanges()
{
    QmlHarness &harness = QmlHarness::instance();
    AppState &session = harness.session();
    QueueListModel model;
    // In QtTest mode a breach of the model contract, such as a row count that disagrees with the
    // announced insert, fails the running test without any check of its own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSession(&session);
    // The spies are made after setSession(), so whatever the model signals while it attaches is
    // not counted.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    const QList<QUuid> ids = harness.addFiles({"a.jpg", "b.jpg", "c.jpg"});
    QCOMPARE(model.rowCount(), 3);
    // Three files added together arrive as one run. Arguments 1 and 2 of rowsInserted are the
    // first and last row, here 0 and 2.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.first().at(1).toInt(), 0);
    QCOMPARE(inserted.first().at(2).toInt(), 2);

    // A status change is one dataChanged of that row alone.
    changed.clear();
    session.queue().setItemStatus(ids.at(1), ItemStatus::converting(0.5));
    // Both corners of the changed range must be row 1; a wider range would make the view refresh
    // rows that did not change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 1);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 1);
    QCOMPARE(model.data(model.index(1), QueueListModel::StatusRole).toString(), QStringLiteral("converting"));
    QCOMPARE(model.data(model.index(1), QueueListModel::ProgressRole).toDouble(), 0.5);

    // Removing a row removes that row only; later rows move up.
    session.removeItem(ids.at(0));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.first().at(1).toInt(), 0);
    QCOMPARE(removed.first().at(2).toInt(), 0);
    // With a.jpg gone, b.jpg has moved from row 1 to row 0.
    QCOMPARE(model.data(model.index(0), QueueListModel::IdRole).toString(), idText(ids.at(1)));

    // Files added later arrive as inserted rows.
    inserted.clear();
    harness.addFiles({"d.jpg"});
    // Three rows less the removed one plus the new one makes three again, so the insert signal is
    // what shows that something was added.
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(inserted.count(), 1);
    // The reset spy is not cleared along the way, so this covers the adding, the status change and
    // the removal too. A reset would cost a view its delegates and scroll position.
    QCOMPARE(reset.count(), 0);
}

void QueueViewTest::modelResetsOnlyWhenTheOrderChanges()
{
    QmlHarness &harness = QmlHarness::instance();
    const QList<QUuid> ids = harness.addFiles({"a.jpg", "b.jpg", "c.jpg"});
    QueueListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSession(&harness.session());
    // From here the model shows just the ids it is handed, in their order, instead of the
    // session's whole list.
    model.setRestrictedToIDs(true);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.setItemIDs({idText(ids.at(0)), idText(ids.at(2))});
    QCOMPARE(model.rowCount(), 2);
    model.setItemIDs({idText(ids.at(0)), idText(ids.at(1)), idText(ids.at(2))});
    // The count runs over both calls: a.jpg and c.jpg come in as one run, then b.jpg as a second
    // run between them.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(reset.count(), 0);
    model.setItemIDs({idText(ids.at(2)), idText(ids.at(1)), idText(ids.at(0))});
    // Turning a, b, c into c, b, a moves rows that stay, which inserts and removes alone do not
    // express, so one reset is expected.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.data(model.index(0), QueueListModel::IdRole).toString(), idText(ids.at(2)));
    // Ids no longer in the list are passed over.
    model.setItemIDs({idText(QUuid::createUuid()), idText(ids.at(1))});
    // The random id matches no file in the session and gets no empty row; b.jpg alone remains.
    QCOMPARE(model.rowCount(), 1);
}

void QueueViewTest::modelTakesManyScatteredAdditionsInOneReset()
{
    QmlHarness &harness = QmlHarness::instance();
    // Makes count names that step by two, leaving gaps for later files. names(0, 40) runs from
    // p000 to p078 and names(3, 38) from p003 to p077. The zero padding makes text order agree
    // with number order.
    const auto names = [](int first, int count) {
        QStringList list;
        for (int n = first; n < first + 2 * count; n += 2) {
            list.append(QStringLiteral("p%1.jpg").arg(n, 3, 10, QLatin1Char('0')));
        }
        return list;
    };
    harness.addFiles(names(0, 40));
    QueueListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSession(&harness.session());
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    // Checks the model against the session id by id, since a right row count could still hide rows
    // in the wrong places. A failing QCOMPARE leaves just this lambda; the failure is recorded,
    // but the test body goes on.
    const auto rowsFollowTheSession = [&] {
        const QList<MediaItem> &items = harness.session().queue().items();
        QCOMPARE(model.rowCount(), int(items.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.data(model.index(row), QueueListModel::IdRole).toString(),
                     idText(items.at(row).id));
        }
    };

    // A few files that fall between listed ones are inserted where they belong.
    harness.addFiles({QStringLiteral("p001.jpg"), QStringLiteral("p051.jpg")});
    // p001 belongs after p000 and p051 after p050, so the two files form two separate runs with
    // one insert signal each.
    QCOMPARE(inserted.count(), 2);
    QCOMPARE(reset.count(), 0);
    rowsFollowTheSession();

    // A whole folder's worth between every pair is one reset, not a shift of the list per run.
    inserted.clear();
    harness.addFiles(names(3, 38));
    // These 38 files fall into gaps all over the list. Signalled run by run, they would make the
    // view shift its rows dozens of times, so the model is expected to switch to a single reset.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    rowsFollowTheSession();
}

void QueueViewTest::modelTakesALongListInSlices()
{
    QmlHarness &harness = QmlHarness::instance();
    // A long list as a large folder leaves it; the files need not exist for the rows.
    const auto listOf = [](int count, const QString &prefix) {
        // The items are built by hand and handed straight to the queue, which spares writing
        // thousands of files. The five-digit padding keeps the names distinct and in order up to
        // 9000.
        QList<MediaItem> items;
        for (int n = 0; n < count; ++n) {
            MediaItem item;
            item.url = QStringLiteral("/nowhere/%1%2.jpg").arg(prefix).arg(n, 5, 10, QLatin1Char('0'));
            item.displayPath = QFileInfo(item.url).fileName();
            item.kind = MediaKind::photo;
            items.append(item);
        }
        return items;
    };
    QueueListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSession(&harness.session());
    // Row count and order are both compared with the session's own list, so a slice that joined
    // twice, late or in the wrong place shows up.
    const auto rowsFollowTheSession = [&] {
        const QList<MediaItem> &items = harness.session().queue().items();
        QCOMPARE(model.rowCount(), int(items.size()));
        for (int row = 0; row < model.rowCount(); ++row) {
            QCOMPARE(model.data(model.index(row), QueueListModel::IdRole).toString(),
                     idText(items.at(row).id));
        }
    };

    // Appended: the first slice at once, the rest on later turns, in order.
    harness.session().queue().setItems(listOf(9000, QStringLiteral("a")));
    // No event loop has run since setItems(), so these two checks see just the first slice: some
    // rows are there at once, but not all of them.
    QVERIFY(model.rowCount() > 0);
    QVERIFY(model.rowCount() < 9000);
    // Polling runs the event loop, which lets the remaining slices join.
    QTRY_COMPARE(model.rowCount(), 9000);
    rowsFollowTheSession();

    // Replaced by another long list while rows were still joining: it ends as the new list.
    harness.session().queue().setItems(listOf(7000, QStringLiteral("b")));
    // Proves that the 7000 rows are still joining when the next list replaces them; otherwise the
    // case below would not be tested.
    QVERIFY(model.rowCount() < 7000);
    // There is no turn of the event loop between the two lists, so slices of the first may still
    // be due. Ending at 8000 rows with matching ids shows that none of them got in.
    harness.session().queue().setItems(listOf(8000, QStringLiteral("c")));
    QTRY_COMPARE(model.rowCount(), 8000);
    rowsFollowTheSession();

    harness.session().clearQueue();
    // Checked without waiting: clearing must empty the model at once and not slice by slice.
    QCOMPARE(model.rowCount(), 0);
}

void QueueViewTest::modelPlacesRowsOnTheirCards()
{
    QmlHarness &harness = QmlHarness::instance();
    const QList<QUuid> ids = harness.addFiles({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    QueueListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setSession(&harness.session());
    model.setRestrictedToIDs(true);
    // The cards are laid out once both halves are in, from the event loop.
    model.setGroups({duplicateGroup(ids, {0, 3}), duplicateGroup(ids, {1, 4})});
    model.setUngroupedIDs({idText(ids.at(2))});
    // Groups and ungrouped ids come through two setters, so between the calls the model holds half
    // a layout. Still having no rows here shows that the work is put off and not done once per
    // setter.
    QCOMPARE(model.rowCount(), 0);
    QCoreApplication::processEvents();

    // Rows in card order; each knows its card, whether it opens or closes it, and its tag.
    const auto placements = [&model] {
        // Each row becomes a short text: the first letter of its name, its card, "<" if it opens
        // the card, ">" if it closes it and "*" for the duplicate tag. So "d:0>*" is d.jpg, last
        // on card 0 and a copy.
        QStringList rows;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex at = model.index(row);
            QString text = at.data(QueueListModel::NameRole).toString().left(1) + u':' +
                           QString::number(at.data(QueueListModel::CardIndexRole).toInt());
            text += at.data(QueueListModel::CardStartRole).toBool() ? QStringLiteral("<") : QString();
            text += at.data(QueueListModel::CardEndRole).toBool() ? QStringLiteral(">") : QString();
            text += at.data(QueueListModel::ShowsDuplicateTagRole).toBool() ? QStringLiteral("*") : QString();
            rows.append(text);
        }
        return rows.join(u' ');
    };
    // The groups {a, d} and {b, e} take cards 0 and 1. The ungrouped c.jpg follows on card 2,
    // which it both opens and closes.
    QCOMPARE(placements(), QStringLiteral("a:0< d:0>* b:1< e:1>* c:2<>"));

    // A copy that leaves the list: the rows are removed, not reset, and the cards close again
    // once the session publishes the smaller set.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The session loses e.jpg first and the smaller group comes afterwards, so for a moment the
    // model's groups still name an id that is no longer in the list.
    harness.session().removeItem(ids.at(4));
    model.setGroups({duplicateGroup(ids, {0, 3}), QVariantMap{{"id", idText(ids.at(1))},
                                                              {"items", QStringList{idText(ids.at(1))}},
                                                              {"copyIDs", QStringList{}}}});
    QCoreApplication::processEvents();
    QCOMPARE(reset.count(), 0);
    // b.jpg stays in its row but is now also the last on its card, a change that has to be
    // announced for the card's lower edge to be redrawn.
    QVERIFY(!changed.isEmpty());
    QCOMPARE(placements(), QStringLiteral("a:0< d:0>* b:1<> c:2<>"));

    // No groups: no rows.
    model.setGroups({});
    // Both halves have to be emptied; c.jpg would otherwise keep its card.
    model.setUngroupedIDs({});
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 0);
}

void QueueViewTest::targetNameFollowsTheOutputs_data()
{
    // An empty preview stands for no preview name at all, and an empty target means that the row
    // shows no target name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("outputs");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("target");

    const QStringList pages{"/o/doc-1.png", "/o/doc-2.png", "/o/doc-3.png", "/o/doc-4.png", "/o/doc-5.png"};
    // Several outputs are named by the first one and the number of the others: five pages give
    // "doc-1.png and 4 more".
    QTest::addRow("PDF into five pages") << "pdf"
                                         << "succeeded" << pages << ""
                                         << "doc-1.png and 4 more";
    QTest::addRow("PDF into one page") << "pdf"
                                       << "succeeded" << QStringList{"/o/doc.jpg"} << ""
                                       << "doc.jpg";
    // An output exists here, but a PDF that stays a PDF names no target.
    QTest::addRow("PDF kept as PDF") << "pdf"
                                     << "succeeded" << QStringList{"/o/doc.pdf"} << ""
                                     << "";
    QTest::addRow("PDF not yet converted") << "pdf"
                                           << "queued" << QStringList{} << ""
                                           << "";
    QTest::addRow("rename preview") << "photo"
                                    << "queued" << QStringList{} << "Trip_1.jpg"
                                    << "Trip_1.jpg";
    // The output's real name wins over the preview: the file was written as "Trip_1 2.jpg", so the
    // previewed "Trip_1.jpg" would name the wrong file.
    QTest::addRow("renamed") << "photo"
                             << "succeeded" << QStringList{"/o/Trip_1 2.jpg"} << "Trip_1.jpg"
                             << "Trip_1 2.jpg";
    // For a photo an output alone is not enough. Without a rename preview no target is named, even
    // though the output's name differs from the source's.
    QTest::addRow("converted without preview") << "photo"
                                               << "succeeded" << QStringList{"/o/a.png"} << ""
                                               << "";
}

void QueueViewTest::targetNameFollowsTheOutputs()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(QStringList, outputs);
    QFETCH(QString, preview);
    QFETCH(QString, target);
    MediaItem item;
    item.url = QStringLiteral("/in/doc.") + (kind == QLatin1String("pdf") ? "pdf" : "jpg");
    // The optional is dereferenced unchecked, so the kind column must hold a raw value that
    // MediaKind knows.
    item.kind = *MediaKind::fromRawValue(kind);
    // Any status text other than "succeeded" becomes queued, so a new data row with another status
    // needs a case here.
    item.status = status == QLatin1String("succeeded") ? ItemStatus::succeeded() : ItemStatus::queued();
    // A single output is set in outputURL alone. Several go into outputURLs with the first
    // repeated in outputURL, and targetName() has to cope with both forms.
    if (outputs.size() == 1) {
        item.outputURL = outputs.first();
    } else {
        item.outputURLs = outputs;
        if (!outputs.isEmpty()) {
            item.outputURL = outputs.first();
        }
    }
    const std::optional<QString> previewName = preview.isEmpty() ? std::nullopt : std::optional(preview);
    QCOMPARE(QueueListModel::targetName(item, previewName), target);
}

void QueueViewTest::queuedRowsShowNumbersOnly()
{
    QmlHarness &harness = QmlHarness::instance();
    // Five million bytes each, well above the target of 2 MB that is set further down.
    harness.addFiles({"a.jpg", "b.jpg", "c.jpg"}, 5'000'000);
    auto view = harness.create("QueueView {}");
    QVERIFY(view);
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(shownRows(view.get()).size(), 3);
    // These pointers are used to the end of the test. The later steps change the options and the
    // status but neither add nor remove files, so the rows stay the same three.
    QList<QQuickItem *> rows = shownRows(view.get());
    for (int n = 0; n < 3; ++n) {
        // Positions count from 1, as a person reads them, while the index counts from 0.
        QCOMPARE(rows.at(n)->property("position").toInt(), n + 1);
        QVERIFY(!childShown(rows.at(n), QStringLiteral("statusMark")));
        QVERIFY(!childShown(rows.at(n), QStringLiteral("afterSize")));
    }

    // A target size gives likely sizes: the arrow and the target appear.
    harness.session().options().setTargetSizeText(QStringLiteral("2"));
    harness.session().options().setSizeEnabled(true);
    // The likely sizes are shown once the convert task is open with the size option on and a
    // target entered.
    harness.session().openTask(QStringLiteral("convert"));
    QTRY_VERIFY(childShown(rows.at(0), QStringLiteral("afterSize")));
    QCOMPARE(findNamed(rows.at(0), QStringLiteral("afterSize"))->property("text").toString(),
             QStringLiteral("2 MB"));

    // A failed row shows its message; a converting row its progress mark and "…".
    const QList<MediaItem> items = harness.session().queue().items();
    harness.session().queue().setItemStatus(
        items.at(1).id, ItemStatus::failed(Phrase::verbatim(QStringLiteral("Could not read this file."))));
    harness.session().queue().setItemStatus(items.at(2).id, ItemStatus::converting(0.3));
    QTRY_VERIFY(childShown(rows.at(1), QStringLiteral("messageLine")));
    QVERIFY(childShown(rows.at(2), QStringLiteral("statusMark")));
    QCOMPARE(findNamed(rows.at(2), QStringLiteral("afterSize"))->property("text").toString(),
             QStringLiteral("…"));
    // A file that is being converted must not be taken off the list, while a failed one can be.
    QVERIFY(!findNamed(rows.at(2), QStringLiteral("removeButton"))->property("enabled").toBool());
    QVERIFY(findNamed(rows.at(1), QStringLiteral("removeButton"))->property("enabled").toBool());
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::duplicateCardsNumberOnAcrossCards()
{
    QmlHarness &harness = QmlHarness::instance();
    const QList<QUuid> ids = harness.addFiles({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 1000, 800);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    // Takes the indexes of the kept file and of its one copy, and builds the same three keys as
    // duplicateGroup().
    const auto group = [&](int keep, int copy) {
        return QVariantMap{{"id", idText(ids.at(keep))},
                           {"items", QStringList{idText(ids.at(keep)), idText(ids.at(copy))}},
                           {"copyIDs", QStringList{idText(ids.at(copy))}}};
    };
    view->setProperty("groups", QVariantList{group(0, 3), group(1, 4)});
    view->setProperty("ungroupedItems", QStringList{idText(ids.at(2))});

    // Two cards of two rows and one ungrouped row make five.
    QTRY_COMPARE(shownRows(view.get()).size(), 5);
    // The cards stack at the next polish; until then they all lie at the top.
    QTRY_VERIFY(stacked(shownRows(view.get())));
    const QList<QQuickItem *> rows = shownRows(view.get());
    // Rows are expected card by card and not in list order: a and d, then b and e, then c. The
    // numbers still run from 1 to 5 without starting again on each card.
    const QList<int> expectedItems{0, 3, 1, 4, 2};
    for (int n = 0; n < 5; ++n) {
        QCOMPARE(rows.at(n)->property("position").toInt(), n + 1);
        QCOMPARE(rows.at(n)->property("itemID").toString(), idText(ids.at(expectedItems.at(n))));
        // Rows 1 and 3 are the copies d.jpg and e.jpg; the kept files and the ungrouped one carry
        // no tag.
        QCOMPARE(childShown(rows.at(n), QStringLiteral("duplicateTag")), n == 1 || n == 3);
    }

    // The cards' rows are reached from the keyboard too: the list takes the focus on its first
    // row, Down moves on, and Shift+F10 opens that row's menu.
    auto *cards = qobject_cast<QQuickItem *>(findNamed(view.get(), QStringLiteral("duplicateCards")));
    QVERIFY(cards && cards->activeFocusOnTab());
    cards->forceActiveFocus();
    QTRY_COMPARE(cards->property("currentIndex").toInt(), 0);
    QTest::keyClick(window, Qt::Key_Down);
    QTRY_COMPARE(cards->property("currentIndex").toInt(), 1);
    QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
    QObject *menu = findNamed(view.get(), QStringLiteral("rowMenu"));
    QVERIFY(menu);
    QTRY_VERIFY(menu->property("opened").toBool());
    // Row 1 of the cards is d.jpg, the fourth file added. Mapping the row to the list's order
    // instead of the card's order would give b.jpg here.
    QCOMPARE(menu->property("itemID").toString(), idText(ids.at(3)));
    QMetaObject::invokeMethod(menu, "close");
    // Waiting until the menu is gone lets warnings raised while it closes count in the check
    // below.
    QTRY_VERIFY(!menu->property("visible").toBool());
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::duplicateCardsMakeOnlyTheRowsInView()
{
    QmlHarness &harness = QmlHarness::instance();
    QStringList names;
    for (int n = 0; n < 600; ++n) {
        names.append(QStringLiteral("photo%1.jpg").arg(n, 3, 10, QLatin1Char('0')));
    }
    const QList<QUuid> ids = harness.addFiles(names);
    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    QVariantList groups;
    // Neighbours are paired, 0 with 1 up to 598 with 599, which makes 300 cards of two rows.
    for (int n = 0; n < 600; n += 2) {
        groups.append(duplicateGroup(ids, {n, n + 1}));
    }
    view->setProperty("groups", groups);
    // stacked() is true for no rows at all, so the second condition is what makes this wait for
    // the cards.
    QTRY_VERIFY(stacked(shownRows(view.get())) && !shownRows(view.get()).isEmpty());
    // A few screens' worth of rows at most, not three hundred cards of them.
    QVERIFY2(shownRows(view.get()).size() < 40, qPrintable(QString::number(shownRows(view.get()).size())));

    // Scrolled to the end, the last card is there, numbered on from all the cards before it.
    auto *cards = qobject_cast<QQuickItem *>(findNamed(view.get(), QStringLiteral("duplicateCards")));
    QVERIFY(cards);
    QMetaObject::invokeMethod(cards, "positionViewAtEnd");
    // The bottom row must be number 600 although most rows above it have no item, so the number
    // has to come from the model and not from counting the rows made.
    QTRY_COMPARE(shownRows(view.get()).constLast()->property("position").toInt(), 600);
    // The last row is the second file of its pair, so it carries the copy's tag.
    QVERIFY(childShown(shownRows(view.get()).constLast(), QStringLiteral("duplicateTag")));
    QVERIFY_NO_QML_WARNINGS();
}

// The cards of similar photos show each group's photos with their badges and marks, and follow
// the person's choices row by row: a mark changes its card, a group that leaves is one removed row.
void QueueViewTest::similarCardsFollowTheChoices()
{
    QmlHarness &harness = QmlHarness::instance();
    AppState &session = harness.session();
    const QString made = FixtureTree::freshFolder(QStringLiteral("made"));
    // A small generated set: one base photo with its variants and one unrelated photo. Bursts are
    // off, so no further series can form a group.
    LabelledSet::Options options;
    options.bases = 1;
    options.bursts = 0;
    options.distractors = 1;
    options.side = 256;
    options.threads = 2;
    QVERIFY(!LabelledSet::generate(made, options).isEmpty());
    const QString folder = FixtureTree::freshFolder(QStringLiteral("library"));
    QStringList paths;
    // Four of the generated files are copied into the library: three versions of one photo and the
    // unrelated one. The order matters, since paths.at(1) and paths.at(2) are taken below as the
    // half-size and the PNG copy.
    for (const QString name : {"IMG_1000.jpg", "IMG_1000-half.jpg", "IMG_1000.png", "other-0000.jpg"}) {
        paths.append(folder + u'/' + name);
        QVERIFY(QFile::copy(made + u'/' + name, paths.constLast()));
    }
    // The cache is replaced before the files are added and the task opens, so the search starts
    // from a new database and not from results of another test.
    session.similar().setCache(std::make_shared<SimilarCache>(
        FixtureTree::freshFolder(QStringLiteral("cache")) + QStringLiteral("/similar.sqlite")));
    QCoro::waitFor(session.ingest(paths));
    session.openTask(QStringLiteral("findSimilar"));

    SimilarGroupModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // This model stands beside the one in the view and follows the same session, so its signals
    // can be counted apart from any drawing.
    model.setSession(&session);
    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The search reads and compares real images away from this thread of control, so it gets up to
    // a minute instead of the usual five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!session.similar().isFinding(), 60000);

    // The three versions make one group, and the unrelated photo is in none.
    QCOMPARE(model.rowCount(), 1);
    // A plain index holds just until rows are removed. It is last used to read the group's id,
    // before the group leaves.
    const QModelIndex group = model.index(0);
    QCOMPARE(group.data(SimilarGroupModel::KeptRole).toMap().value("name").toString(),
             QStringLiteral("IMG_1000.jpg"));
    QCOMPARE(group.data(SimilarGroupModel::KeptRole).toMap().value("badge").toString(),
             QStringLiteral("kept"));
    // The badges are gathered by name, so the test does not depend on the order of the members.
    QHash<QString, QString> badges;
    for (const QVariant &member : group.data(SimilarGroupModel::MembersRole).toList()) {
        const QVariantMap photo = member.toMap();
        QVERIFY(photo.value("marked").toBool());
        // Half of 256 by 192 is 128 by 96; the PNG keeps the full size and differs in format
        // alone.
        QCOMPARE(photo.value("size").toString(), photo.value("name") == QLatin1String("IMG_1000-half.jpg")
                                                     ? QStringLiteral("128 \u00d7 96")
                                                     : QStringLiteral("256 \u00d7 192"));
        badges.insert(photo.value("name").toString(), photo.value("badge").toString());
    }
    QCOMPARE(badges,
             (QHash<QString, QString>{{"IMG_1000-half.jpg", "resized"}, {"IMG_1000.png", "other format"}}));

    // The window shows the card in the list's place, each photo with its badge and box.
    QTRY_VERIFY(findNamed(view.get(), QStringLiteral("similarTile-IMG_1000-half.jpg")));
    QVERIFY(findNamed(view.get(), QStringLiteral("similarTile-IMG_1000.jpg")));
    QVERIFY(!findNamed(view.get(), QStringLiteral("similarTile-other-0000.jpg")));
    auto *list = qobject_cast<QQuickItem *>(findNamed(view.get(), QStringLiteral("queueList")));
    // The plain list still exists while the cards are shown, but it must be hidden so that the two
    // do not overlap.
    QVERIFY(list && !list->isVisible());

    // Made after the search has finished, so the spies count the person's choices and not the
    // arrival of the group.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QVERIFY(session.similar().mark(paths.at(1), false));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    // Both copies were marked at first; with the half-size one unmarked, one is left.
    QCOMPARE(group.data(SimilarGroupModel::MarkedCountRole).toInt(), 1);
    const QString groupID = group.data(SimilarGroupModel::GroupIdRole).toString();
    QVERIFY(session.similar().notSimilar(groupID, paths.at(1)));
    QVERIFY(session.similar().notSimilar(groupID, paths.at(2)));
    // The first call leaves the kept photo with the PNG, still a group. The second leaves the kept
    // photo alone, and then the row goes, so two calls make one removal.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(model.rowCount(), 0);
    // With no group left, the list of files is back.
    QTRY_VERIFY(list->isVisible());
    QVERIFY_NO_QML_WARNINGS();
}

// Two hundred groups make a few cards, those in view, and the last card is there once scrolled to.
void QueueViewTest::similarCardsMakeOnlyThePhotosInView()
{
    QmlHarness &harness = QmlHarness::instance();
    AppState &session = harness.session();
    const QString folder = FixtureTree::freshFolder(QStringLiteral("many"));
    LabelledSet::Options options;
    // Just unrelated photos are generated, so the pairs made below are the only likeness in the
    // set.
    options.bases = 0;
    options.bursts = 0;
    options.distractors = 200;
    options.side = 160;
    options.threads = 4;
    const QList<LabelledSet::Photo> photos = LabelledSet::generate(folder, options);
    QCOMPARE(photos.size(), 200);
    // Each unrelated photo gets a copy of its own, so each pair is one group.
    QStringList paths;
    for (const LabelledSet::Photo &photo : photos) {
        // Cuts the four characters of ".jpg" before adding the new ending, so "x.jpg" gets the
        // copy "x copy.jpg" beside it.
        const QString copy = photo.path.chopped(4) + QStringLiteral(" copy.jpg");
        QVERIFY(QFile::copy(photo.path, copy));
        paths << photo.path << copy;
    }
    session.similar().setCache(std::make_shared<SimilarCache>(
        FixtureTree::freshFolder(QStringLiteral("cache")) + QStringLiteral("/similar.sqlite")));
    QCoro::waitFor(session.ingest(paths));
    session.openTask(QStringLiteral("findSimilar"));
    // Four hundred images have to be read and compared, hence the limit of two minutes.
    QTRY_VERIFY_WITH_TIMEOUT(!session.similar().isFinding(), 120000);
    QCOMPARE(session.similar().groupCount(), 200);

    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 900, 600);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *cards = qobject_cast<QQuickItem *>(findNamed(view.get(), QStringLiteral("similarCards")));
    QVERIFY(cards);
    // Cards are named by their index from 0, so the first is similarCard0 and the last of two
    // hundred is similarCard199.
    QTRY_VERIFY(findNamed(view.get(), QStringLiteral("similarCard0")));
    // Each photo shown has a badge, so visible badges stand for photos. Counting just the visible
    // ones leaves out items that the view keeps but hides.
    const auto tiles = [&] {
        qsizetype count = 0;
        for (QObject *object : findAllNamed(view.get(), QStringLiteral("similarBadge"))) {
            auto *item = qobject_cast<QQuickItem *>(object);
            count += item && item->isVisible() ? 1 : 0;
        }
        return count;
    };
    // A few screens' worth of photos at most, not four hundred.
    QVERIFY2(tiles() > 0 && tiles() < 40, qPrintable(QString::number(tiles())));
    QMetaObject::invokeMethod(cards, "positionViewAtEnd");
    QTRY_VERIFY(findNamed(view.get(), QStringLiteral("similarCard199")));
    // Counted again at the end of the list, because cards passed on the way must not pile up.
    QVERIFY2(tiles() < 40, qPrintable(QString::number(tiles())));
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::subtitleDroppedOnARowIsTakenOnce()
{
    QmlHarness &harness = QmlHarness::instance();
    AppState &session = harness.session();
    const QList<QUuid> ids = harness.addFiles({"one.mp4", "two.mp4"});
    session.openTask(QStringLiteral("addSubtitle"));
    const QString folder = FixtureTree::freshFolder(QStringLiteral("subtitles"));
    const QString subtitle = FixtureTree::writeFile(folder, QStringLiteral("talk.srt"), "1\n");

    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(shownRows(view.get()).size(), 2);
    QQuickItem *second = shownRows(view.get()).at(1);
    // The middle of the second row in scene coordinates, which are also those of the window that
    // the drag events are sent to.
    const QPoint point = second->mapToScene({second->width() / 2, second->height() / 2}).toPoint();

    // The claim is shared by the whole process. Any claim left over is taken first, so the check
    // after the drop can see this drop's claim alone.
    SubtitleDropClaim::shared().takeClaim();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(subtitle)});
    // Enter, move and drop are sent in the order of a real drag, because the row under the pointer
    // is picked out before the drop. The events point to the mime data, which therefore has to
    // outlive them.
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QTRY_COMPARE(session.windowState().property("subtitleHoverItemID").toString(), idText(ids.at(1)));
    QVERIFY(second->property("isSubtitleTargeted").toBool());

    QDropEvent drop(point, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    // sendEvent() delivers at once, so the drop has been answered by now and can be read without
    // waiting.
    QVERIFY(drop.isAccepted());
    // The window's own drop handling finds the drop claimed, once.
    QVERIFY(SubtitleDropClaim::shared().takeClaim());
    // Taking the claim also clears it; if it stayed, the next drop on the window would be mistaken
    // for one already handled.
    QVERIFY(!SubtitleDropClaim::shared().takeClaim());

    QTRY_COMPARE(session.queue().items().at(1).subtitleURL.value_or(QString()), subtitle);
    QVERIFY(!session.queue().items().at(0).subtitleURL);
    // The subtitle belongs to its video and must not also join the list as a third file.
    QCOMPARE(session.queue().items().size(), 2);
    QVERIFY(session.windowState().property("subtitleHoverItemID").toString().isEmpty());
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::namesThatFitAreShownWhole_data()
{
    // A fractional text width is the hard case: a label rounded down by part of a pixel would cut
    // a name that has ample room.
    QTest::addColumn<QString>("name");
    // Names whose width in the row's font is not a whole number of pixels.
    QTest::addRow("camera name") << "DSC_7001.jpg";
    QTest::addRow("copy") << "IMG_4101 copy.jpg";
    QTest::addRow("second copy") << "IMG_4102 copy 2.jpg";
    QTest::addRow("video") << "clip1.mp4";
    QTest::addRow("short") << "a.jpg";
}

void QueueViewTest::namesThatFitAreShownWhole()
{
    QFETCH(QString, name);
    QmlHarness &harness = QmlHarness::instance();
    harness.addFiles({name});
    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 900, 400);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(shownRows(view.get()).size(), 1);
    QObject *sourceName = findNamed(shownRows(view.get()).constFirst(), QStringLiteral("sourceName"));
    QVERIFY(sourceName);
    QTRY_VERIFY(sourceName->property("width").toDouble() > 0);
    // The spy is set up before the update is asked for, so the frame cannot slip by unseen. The
    // truncated property is read after a frame is drawn, when the text has been laid out at its
    // final width.
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    QVERIFY(swapped.wait());
    // On failure the message gives the width the label got and the width its text wanted, which
    // shows how much was lacking.
    QVERIFY2(!sourceName->property("truncated").toBool(),
             qPrintable(QStringLiteral("%1 px for %2 px of text")
                            .arg(sourceName->property("width").toDouble())
                            .arg(sourceName->property("implicitWidth").toDouble())));
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::scrollBarShowsOnlyWhenTheListOverflows_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<bool>("shown");
    // Both cases use a window 400 pixels high, so the number of files alone decides whether the
    // list overflows.
    QTest::addRow("three rows fit") << 3 << false;
    QTest::addRow("forty rows overflow") << 40 << true;
}

void QueueViewTest::scrollBarShowsOnlyWhenTheListOverflows()
{
    QFETCH(int, files);
    QFETCH(bool, shown);
    QmlHarness &harness = QmlHarness::instance();
    QStringList names;
    for (int n = 1; n <= files; ++n) {
        names.append(QStringLiteral("photo%1.jpg").arg(n));
    }
    harness.addFiles(names);
    auto view = harness.create("QueueView {}");
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()), 900, 400);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Waits for rows first, since an empty list does not overflow either and the case of three
    // files would pass too early.
    QTRY_VERIFY(!shownRows(view.get()).isEmpty());
    QObject *bar = findNamed(view.get(), QStringLiteral("queueScrollBar"));
    QVERIFY(bar);
    // ScrollBar.AlwaysOn is 2, ScrollBar.AlwaysOff 1.
    QTRY_COMPARE(bar->property("policy").toInt(), shown ? 2 : 1);
    QVERIFY_NO_QML_WARNINGS();
}

void QueueViewTest::rowMenuRevealsTheOriginalThroughTheViewer()
{
    // A folder name that a hand-built file URL would cut at "#" or misread at "%".
    QmlHarness &harness = QmlHarness::instance();
    // Shared between the session and the test, so the test can read what was recorded after the
    // session has used it.
    auto viewer = std::make_shared<RecordingViewer>();
    harness.session().run().setFileViewer(viewer);
    const QString path = FixtureTree::writeFile(FixtureTree::freshFolder(QStringLiteral("reveal")),
                                                QStringLiteral("Holiday #1 50% off/a b.jpg"));
    // Added directly instead of through addFiles(), because the exact path is needed for the
    // comparisons below.
    QCoro::waitFor(harness.session().ingest({path}));
    auto view = harness.create("QueueView {}");
    QVERIFY(view);
    QQuickWindow *window = harness.show(qobject_cast<QQuickItem *>(view.get()));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_COMPARE(shownRows(view.get()).size(), 1);
    QQuickItem *row = shownRows(view.get()).first();

    // A right click opens the row's menu; a row without outputs offers no "Reveal Output".
    QTest::mouseClick(window, Qt::RightButton, {}, row->mapToScene({40, row->height() / 2}).toPoint());
    QObject *revealOutput = findNamed(view.get(), QStringLiteral("revealOutputItem"));
    QObject *revealOriginal = findNamed(view.get(), QStringLiteral("revealOriginalItem"));
    QVERIFY(revealOutput && revealOriginal);
    // The entries of a closed menu are not visible either, so this waits for the menu to open.
    // After that, a hidden "Reveal Output" really means that the entry is left out.
    QTRY_VERIFY(revealOriginal->property("visible").toBool());
    QVERIFY(!revealOutput->property("visible").toBool());
    // A screen reader reads the entries by name, also when it was switched on after they were made.
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(revealOriginal);
    QVERIFY(face);
    QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Reveal Original"));
    // As the menu's own press does.
    QMetaObject::invokeMethod(revealOriginal, "triggered");
    // Compares the whole record: one call with one path, with "#" and "%" unchanged in the
    // folder's name.
    QCOMPARE(viewer->shown, QList<QStringList>{QStringList{path}});

    // File URLs are decoded and a file named twice is shown once.
    viewer->shown.clear();
    // Fully encoded, "#" becomes %23, "%" becomes %25 and a space %20, so the text differs from
    // the path until it is decoded.
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    harness.session().run().revealFiles({url, path, QStringLiteral("relative/name.jpg")});
    // Of the three entries, the URL and the path name the same file and are merged, and the
    // relative name is left out, which leaves one path.
    QCOMPARE(viewer->shown, QList<QStringList>{QStringList{path}});

    // From the keyboard: Shift+F10 on the list opens the menu on its first entry shown, so
    // Return at once reveals the original.
    QObject *menu = findNamed(view.get(), QStringLiteral("rowMenu"));
    QVERIFY(menu);
    QMetaObject::invokeMethod(menu, "close");
    // The menu must be gone before the key is pressed, or the wait for it to open would be met by
    // the earlier right click.
    QTRY_VERIFY(!menu->property("visible").toBool());
    auto *list = qobject_cast<QQuickItem *>(findNamed(view.get(), QStringLiteral("queueList")));
    QVERIFY(list);
    list->forceActiveFocus();
    // Cleared so that the last comparison can be met by the Return key alone.
    viewer->shown.clear();
    QTest::keyClick(window, Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(menu->property("opened").toBool());
    // "Reveal Output" is hidden for this row, so the highlight has to skip it and land on the
    // original's entry.
    QVERIFY(revealOriginal->property("highlighted").toBool());
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(viewer->shown, QList<QStringList>{QStringList{path}});
    QVERIFY_NO_QML_WARNINGS();
}
