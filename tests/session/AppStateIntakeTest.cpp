/*
 * Feeds files and folders into a session, as drops and through a fake file panel, and checks the
 * resulting list, its one media kind, the notice and the signals sent on the way. Most tests write
 * a small file tree, wait for the intake to end and then compare; a few leave it pending to look
 * at the state in between. Signal spies are created just before the step they measure, because
 * their counts start at that point. The tests also cover drops and panels that are refused, and
 * how long access to dropped paths is held.
 */
#include "AppStateIntakeTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FakePanelPresenter.h"
#include "FixtureTree.h"
#include "IntakeHelpers.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "SecurityScope.h"

#include <QCoro/QCoroSignal>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

using IntakeHelpers::under;

namespace {

// Gives the names in list order, so a comparison checks the sorting as well as the content.
QStringList displayPaths(const AppState &state)
{
    return IntakeHelpers::displayPaths(state.queue().items());
}

// Turns the event loop until the intake has ended, so the caller can check the result on its next
// line.
void ingestAndWait(AppState &state, const QStringList &paths)
{
    QCoro::waitFor(state.ingest(paths));
}

} // namespace

// The four counts stand in the order in which their parts appear in the notice.
void AppStateIntakeTest::notices_data()
{
    QTest::addColumn<int>("ignored");
    QTest::addColumn<int>("photos");
    QTest::addColumn<int>("videos");
    QTest::addColumn<int>("pdfs");
    QTest::addColumn<QString>("expected");

    // A null string stands for no notice at all, which is different from an empty notice.
    QTest::addRow("nothing passed over") << 0 << 0 << 0 << 0 << QString();
    QTest::addRow("one unsupported") << 1 << 0 << 0 << 0 << QStringLiteral("1 unsupported file ignored");
    QTest::addRow("three unsupported") << 3 << 0 << 0 << 0 << QStringLiteral("3 unsupported files ignored");
    QTest::addRow("one photo") << 0 << 1 << 0 << 0
                               << QStringLiteral("1 photo skipped \u2014 one type at a time");
    QTest::addRow("two videos") << 0 << 0 << 2 << 0
                                << QStringLiteral("2 videos skipped \u2014 one type at a time");
    QTest::addRow("one PDF") << 0 << 0 << 0 << 1 << QStringLiteral("1 PDF skipped \u2014 one type at a time");
    // The counts 2, 0, 1, 5 give three parts: unsupported files, then videos, then PDFs. The zero
    // for photos adds nothing, not even a separator.
    QTest::addRow("everything, in kind order")
        << 2 << 0 << 1 << 5
        << QStringLiteral(
               "2 unsupported files ignored \u00b7 1 video skipped \u2014 one type at a time \u00b7 "
               "5 PDFs skipped \u2014 one type at a time");
    QTest::addRow("photos and videos")
        << 0 << 3 << 1 << 0
        << QStringLiteral(
               "3 photos skipped \u2014 one type at a time \u00b7 1 video skipped \u2014 one type at a "
               "time");
}

void AppStateIntakeTest::notices()
{
    QFETCH(int, ignored);
    QFETCH(int, photos);
    QFETCH(int, videos);
    QFETCH(int, pdfs);
    QFETCH(QString, expected);

    ScanResult result;
    result.ignoredCount = ignored;
    // Photos and videos are entered even when zero while PDFs are left out, so both a zero entry
    // and a missing one must produce no text.
    result.skippedCounts.insert(MediaKind::photo, photos);
    result.skippedCounts.insert(MediaKind::video, videos);
    if (pdfs > 0) {
        result.skippedCounts.insert(MediaKind::pdf, pdfs);
    }
    // The total has to agree with the counts per kind, as the result is filled by hand here
    // instead of by a scan.
    result.skippedOtherKind = photos + videos + pdfs;

    // The text is built from the result alone, so no session is needed.
    const std::optional<Phrase> notice = ItemQueue::intakeNotice(result);
    QCOMPARE(notice ? std::optional<QString>(notice->english()) : std::nullopt,
             expected.isNull() ? std::nullopt : std::optional<QString>(expected));
}

// The folder also holds .DS_Store, which must neither be listed nor be counted as an unsupported
// file: the notice stays empty at the end.
void AppStateIntakeTest::dropFolder()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root,
                      {QStringLiteral("a.jpg"), QStringLiteral("sub/b.png"), QStringLiteral(".DS_Store")});
    AppState state(nullptr);
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("An older notice.")));
    QSignalSpy scanning(&state.queue(), &ItemQueue::isScanningChanged);
    QSignalSpy items(&state.queue(), &ItemQueue::itemsChanged);
    QSignalSpy kind(&state.queue(), &ItemQueue::sessionKindChanged);

    // The old notice is cleared as the scan begins, before any result is known.
    std::optional<QString> noticeWhileScanning = QStringLiteral("unset");
    connect(&state.queue(), &ItemQueue::isScanningChanged, &state, [&state, &noticeWhileScanning] {
        if (state.queue().isScanning()) {
            noticeWhileScanning = state.notices().notice();
        }
    });

    // The task is not awaited here; the next line turns the event loop until the scan is over.
    QCoro::Task<void> task = state.ingest({root});
    QTRY_VERIFY(!state.queue().isScanning());

    QCOMPARE(noticeWhileScanning, std::nullopt);

    // Scanning goes on once and off once, and both files arrive in a single change of the list.
    QCOMPARE(scanning.size(), 2);
    QCOMPARE(items.size(), 1);
    QCOMPARE(kind.size(), 1);
    // A file directly in the dropped folder shows its bare name, one further down its path below
    // that folder.
    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("sub/b.png")}));
    QCOMPARE(state.queue().sessionKind(), std::optional<MediaKind>(MediaKind::photo));
    QCOMPARE(state.notices().notice(), std::nullopt);
}

void AppStateIntakeTest::mixedDrop_data()
{
    QTest::addColumn<QStringList>("files");
    // The kind travels as a plain int and is turned back into a MediaKind in the test.
    QTest::addColumn<int>("expectedKind");
    QTest::addColumn<int>("itemCount");
    QTest::addColumn<QString>("notice");

    QTest::addRow("photo met first") << QStringList{QStringLiteral("p1.jpg"), QStringLiteral("v1.mp4"),
                                                    QStringLiteral("p2.jpg"), QStringLiteral("v2.mp4"),
                                                    QStringLiteral("p3.jpg")}
                                     << int(MediaKind::photo) << 3
                                     << QStringLiteral("2 videos skipped \u2014 one type at a time");
    // The first file decides, not the majority: two videos are kept and three photos are skipped.
    QTest::addRow("video met first") << QStringList{QStringLiteral("v1.mp4"), QStringLiteral("p1.jpg"),
                                                    QStringLiteral("p2.jpg"), QStringLiteral("v2.mp4"),
                                                    QStringLiteral("p3.jpg")}
                                     << int(MediaKind::video) << 2
                                     << QStringLiteral("3 photos skipped \u2014 one type at a time");
}

void AppStateIntakeTest::mixedDrop()
{
    QFETCH(QStringList, files);
    QFETCH(int, expectedKind);
    QFETCH(int, itemCount);
    QFETCH(QString, notice);

    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, files);
    AppState state(nullptr);

    // The files are passed one by one in the order of the row, since that order decides the kind.
    ingestAndWait(state, under(root, files));

    QCOMPARE(state.queue().sessionKind(),
             std::optional<MediaKind>(MediaKind(static_cast<MediaKind::Value>(expectedKind))));
    QCOMPARE(state.queue().items().size(), itemCount);
    QCOMPARE(state.notices().notice(), std::optional<QString>(notice));
}

// The first drop fixes the kind as PDF. In the second, notes.txt counts as unsupported, not as
// another kind, and second.pdf still joins the list.
void AppStateIntakeTest::textAndPDFOntoPDFSession()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(
        root, {QStringLiteral("first.pdf"), QStringLiteral("notes.txt"), QStringLiteral("second.pdf")});
    AppState state(nullptr);
    ingestAndWait(state, {root + QStringLiteral("/first.pdf")});
    QCOMPARE(state.queue().sessionKind(), std::optional<MediaKind>(MediaKind::pdf));

    ingestAndWait(state, under(root, {QStringLiteral("notes.txt"), QStringLiteral("second.pdf")}));

    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("first.pdf"), QStringLiteral("second.pdf")}));
    QCOMPARE(state.notices().notice(), std::optional<QString>(QStringLiteral("1 unsupported file ignored")));
}

// A subtitle on its own adds no item and sets no kind, and unlike a text file it is not reported
// as ignored.
void AppStateIntakeTest::loneSubtitle()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("movie.srt")});
    AppState state(nullptr);
    QSignalSpy items(&state.queue(), &ItemQueue::itemsChanged);

    ingestAndWait(state, {root + QStringLiteral("/movie.srt")});

    QVERIFY(state.queue().items().isEmpty());
    QCOMPARE(items.size(), 0);
    QCOMPARE(state.queue().sessionKind(), std::nullopt);
    QCOMPARE(state.notices().notice(), std::nullopt);
}

void AppStateIntakeTest::sameFileAcrossDrops()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("folder/a.jpg"), QStringLiteral("folder/b.jpg")});
    AppState state(nullptr);
    ingestAndWait(state, {root + QStringLiteral("/folder/a.jpg")});
    // Created after the first drop, so it counts just the two later ones.
    QSignalSpy items(&state.queue(), &ItemQueue::itemsChanged);

    ingestAndWait(state, {root + QStringLiteral("/folder/a.jpg")});
    // A file already in the list causes no change signal.
    QCOMPARE(items.size(), 0);
    ingestAndWait(state, {root + QStringLiteral("/folder")});

    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}));
    // The folder brings a.jpg again and b.jpg for the first time; the list changes once and a.jpg
    // stays single.
    QCOMPARE(items.size(), 1);
}

void AppStateIntakeTest::twoDropsInFinderOrder()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root,
                      {QStringLiteral("img10.jpg"), QStringLiteral("img2.jpg"), QStringLiteral("img1.jpg")});
    AppState state(nullptr);

    ingestAndWait(state, under(root, {QStringLiteral("img10.jpg"), QStringLiteral("img1.jpg")}));
    ingestAndWait(state, {root + QStringLiteral("/img2.jpg")});

    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg"),
                                               QStringLiteral("img10.jpg")}));
}

void AppStateIntakeTest::dropDuringRun()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg")});
    AppState state(nullptr);
    // Sets the flag by hand, so the drop meets a busy session without a real conversion.
    state.run().setConverting(true);
    QSignalSpy scanning(&state.queue(), &ItemQueue::isScanningChanged);

    ingestAndWait(state, {root});

    QVERIFY(state.queue().items().isEmpty());
    // The drop is turned away before a scan begins, and access to its path is not kept either.
    QCOMPARE(scanning.size(), 0);
    QVERIFY(state.queue().accessingURLs().isEmpty());
    QCOMPARE(state.notices().notice(),
             std::optional<QString>(QStringLiteral("Wait for the current conversion to finish.")));
}

void AppStateIntakeTest::overlappingDropsKeepOneKind()
{
    // Both scans start on an empty session, so each decides a kind of its own; whichever ends
    // second must not mix its files into the list.
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("photos/a.jpg"), QStringLiteral("photos/b.jpg"),
                             QStringLiteral("videos/c.mp4")});
    AppState state(nullptr);
    QSignalSpy scanning(&state.queue(), &ItemQueue::isScanningChanged);

    // Hold every worker of the pool so that neither scan can end before both have started.
    QThreadPool *pool = QThreadPool::globalInstance();
    // As many blocking jobs as the pool has threads, so no thread is left for a scan.
    const int workers = pool->maxThreadCount();
    // Each job reports on the first semaphore that it holds a thread, waits at the second and
    // signals on the third as its last use of them.
    QSemaphore started;
    QSemaphore gate;
    QSemaphore finished;
    for (int worker = 0; worker < workers; ++worker) {
        pool->start([&started, &gate, &finished] {
            started.release();
            gate.acquire();
            finished.release();
        });
    }
    // The workers use the semaphores until they return, so the test waits for them on every way out.
    const auto waitForWorkers = qScopeGuard([&gate, &finished, workers] {
        gate.release(workers);
        finished.acquire(workers);
    });
    // Waits until every job really occupies its thread; before that a scan could still slip in.
    started.acquire(workers);
    QCoro::Task<void> first = state.ingest({root + QStringLiteral("/photos")});
    QCoro::Task<void> second = state.ingest({root + QStringLiteral("/videos")});
    gate.release(workers);
    QVERIFY(state.queue().isScanning());
    // The session counts as scanning until both scans have ended.
    QTRY_VERIFY(!state.queue().isScanning());

    // Two scans, yet one switch on and one switch off.
    QCOMPARE(scanning.size(), 2);
    // Either scan may end first, so the kind is not fixed here; it must have a value before it is
    // dereferenced below.
    QVERIFY(state.queue().sessionKind().has_value());
    for (const MediaItem &item : state.queue().items()) {
        QCOMPARE(item.kind, *state.queue().sessionKind());
    }
    // If the photos win, the one video is skipped; if the video wins, the two photos are.
    const QString expectedNotice = *state.queue().sessionKind() == MediaKind::photo
                                       ? QStringLiteral("1 video skipped \u2014 one type at a time")
                                       : QStringLiteral("2 photos skipped \u2014 one type at a time");
    QCOMPARE(state.notices().notice(), std::optional<QString>(expectedNotice));
}

// An empty list returns before the step that clears the old notice, so the notice survives and no
// scan is announced.
void AppStateIntakeTest::emptyDropDoesNothing()
{
    AppState state(nullptr);
    state.notices().setNotice(Phrase::verbatim(QStringLiteral("Kept.")));
    QSignalSpy scanning(&state.queue(), &ItemQueue::isScanningChanged);

    ingestAndWait(state, {});

    QCOMPARE(scanning.size(), 0);
    QCOMPARE(state.notices().notice(), std::optional<QString>(QStringLiteral("Kept.")));
}

void AppStateIntakeTest::accessIsHeldUntilReleased()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QStringList dropped = under(root, {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    {
        AppState state(nullptr);
        ingestAndWait(state, dropped);
        // Access is held for the dropped paths themselves, in drop order, and counted once per
        // path.
        QCOMPARE(state.queue().accessingURLs(), dropped);
        QCOMPARE(SecurityScope::activeCount(dropped.at(0)), 1);

        QSignalSpy access(&state.queue(), &ItemQueue::accessingURLsChanged);
        state.queue().releaseAccess();
        // The second release finds nothing held: it sends no signal and does not lower the count
        // below zero.
        state.queue().releaseAccess();
        QCOMPARE(access.size(), 1);
        QVERIFY(state.queue().accessingURLs().isEmpty());
        QCOMPARE(SecurityScope::activeCount(dropped.at(0)), 0);

        // Takes access again without a drop, so that the destructor has something to release.
        state.queue().retainAccess({dropped.at(1)});
        QCOMPARE(SecurityScope::activeCount(dropped.at(1)), 1);
    }
    // The session stops what it still holds when it goes away.
    QCOMPARE(SecurityScope::activeCount(dropped.at(1)), 0);
}

void AppStateIntakeTest::addFromPanel()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg"), QStringLiteral("b.png")});
    // Shared with the session, so the test can still read what was presented and asked for.
    auto presenter = std::make_shared<FakePanelPresenter>();
    presenter->answer = QStringList{root};
    AppState state(presenter);
    QSignalSpy picking(&state.queue(), &ItemQueue::isPickingFilesChanged);

    QCoro::waitFor(state.addFromPanel());

    QCOMPARE(presenter->presented, 1);
    QCOMPARE(presenter->lastRequest.title.english(), QStringLiteral("Add Media"));
    // Once when the panel opens and once when it is done.
    QCOMPARE(picking.size(), 2);
    QVERIFY(!state.queue().isPickingFiles());
    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));

    // "Add Folder…" shows the folder panel and takes the folder through the same intake, also
    // into a list emptied a moment before.
    state.clearQueue();
    QCoro::waitFor(state.addFromPanel(true));
    QCOMPARE(presenter->presented, 2);
    QCOMPARE(presenter->lastRequest.title.english(), QStringLiteral("Add Folder"));
    QVERIFY(!presenter->lastRequest.canChooseFiles);
    QCOMPARE(displayPaths(state), (QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.png")}));
}

// The presenter is given no answer, which stands for a cancelled panel: the flag drops again and
// no scan starts.
void AppStateIntakeTest::addFromPanelCancelled()
{
    auto presenter = std::make_shared<FakePanelPresenter>();
    AppState state(presenter);
    QSignalSpy scanning(&state.queue(), &ItemQueue::isScanningChanged);

    QCoro::waitFor(state.addFromPanel());

    QCOMPARE(presenter->presented, 1);
    QVERIFY(!state.queue().isPickingFiles());
    QVERIFY(state.queue().items().isEmpty());
    QCOMPARE(scanning.size(), 0);
}

void AppStateIntakeTest::addFromPanelWhilePicking()
{
    const QString root = FixtureTree::freshFolder();
    FixtureTree::make(root, {QStringLiteral("a.jpg")});
    auto presenter = std::make_shared<FakePanelPresenter>();
    presenter->answer = QStringList{root};
    // Keeps the first panel open until the test emits released(), so the second request arrives
    // while it is up.
    presenter->holdUntilReleased = true;
    AppState state(presenter);

    QCoro::Task<void> first = state.addFromPanel();
    QVERIFY(state.queue().isPickingFiles());
    // Returns at once without a second panel; if it waited for the first one, the test would hang
    // here, because the release comes later.
    QCoro::waitFor(state.addFromPanel());
    QCOMPARE(presenter->presented, 1);

    Q_EMIT presenter->released();
    // The release lets the first request go on to its scan, which ends later, so the list is
    // polled.
    QTRY_COMPARE(state.queue().items().size(), 1);
    QVERIFY(!state.queue().isPickingFiles());
    QCOMPARE(presenter->presented, 1);
}

// While a conversion runs the panel is not even shown, so the user cannot choose files that would
// then be refused.
void AppStateIntakeTest::addFromPanelDuringRun()
{
    auto presenter = std::make_shared<FakePanelPresenter>();
    AppState state(presenter);
    state.run().setConverting(true);

    QCoro::waitFor(state.addFromPanel());

    QCOMPARE(presenter->presented, 0);
    QVERIFY(!state.queue().isPickingFiles());
}
