/*
 * Converts generated photos and PDFs through whole sessions and checks that working side by side
 * changes only the timing, not what comes out. A fixture is written to a fresh folder, converted
 * under given pool limits and reduced to a Result of plain strings and digests, so a run with one
 * worker can be compared with a run of several. Tests that watch a run connect to the session's
 * signals before starting it, gather peaks and faults in local variables, and assert on them after
 * the run returns. The admission and budget rules are also checked directly from tables of
 * numbers, with no session or media.
 */
#include "AppStatePoolTest.h"

#include "AppState.h"
#include "ConversionRun.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "PhotoPool.h"
#include "RunFixture.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <memory>
#include <numeric>

using namespace RunFixture;

namespace {

// A quarter of the largest qint64, far above any estimate made here, yet leaving room to add
// estimates to it without overflowing.
constexpr qint64 kNoLimit = std::numeric_limits<qint64>::max() / 4;

// The sources in each set compete for output names, so the names depend on which item claims one
// first. That is what workers finishing in a different order could upset.
enum class Fixture
{
    // Two "a.jpg" from different folders, "a.png" and "a-1.jpg", all into one output folder that
    // already holds an "a.webp".
    nameCollisions,
    // An unreadable "a.png" first, so the "a.jpg" after it takes the name it would have had.
    failureInTheMiddle,
    // Two two-page "doc.pdf" and a one-page "doc-1.pdf" from different folders into one folder.
    pdfPagesOfOneName,
};

// The media of a fixture under `root`, and the output folder inside it.
QStringList makeFixture(Fixture fixture, const QString &root, QString *output)
{
    *output = root + QStringLiteral("/Out");
    // Made for every fixture, not only the one that puts a file in it, so the session is given an
    // output folder that exists.
    QDir().mkpath(*output);
    switch (fixture) {
    case Fixture::nameCollisions:
        // The content is no picture, because only the name has to be occupied. The file's digest
        // still lands in Result::files, like that of the other files under the root.
        FixtureTree::writeFile(*output, QStringLiteral("a.webp"), "taken");
        return {photo(root + QStringLiteral("/A"), QStringLiteral("a.jpg"), 120, 90, 1),
                photo(root + QStringLiteral("/B"), QStringLiteral("a.jpg"), 90, 120, 2),
                photo(root, QStringLiteral("a.png"), 64, 64, 3),
                photo(root, QStringLiteral("a-1.jpg"), 80, 60, 4),
                photo(root, QStringLiteral("b.jpg"), 70, 50, 5)};
    case Fixture::failureInTheMiddle:
        return {photo(root, QStringLiteral("b.jpg"), 70, 50, 5),
                FixtureTree::writeFile(root, QStringLiteral("a.png"), QByteArray(2048, 'z')),
                photo(root + QStringLiteral("/A"), QStringLiteral("a.jpg"), 120, 90, 1),
                photo(root, QStringLiteral("a.jpg"), 64, 64, 3),
                photo(root, QStringLiteral("c.jpg"), 80, 60, 4)};
    case Fixture::pdfPagesOfOneName:
        // Pages are named after their document with a number behind it, so page one of "doc.pdf"
        // wants "doc-1", which is also the base name of the third document.
        return {pdf(root + QStringLiteral("/A"), QStringLiteral("doc.pdf"), 2),
                pdf(root + QStringLiteral("/B"), QStringLiteral("doc.pdf"), 2),
                pdf(root, QStringLiteral("doc-1.pdf"), 1)};
    }
    return {};
}

// What a run leaves behind, with the fixture's folder written as "<root>".
struct Result
{
    // One string per item in list order: the status name, the outputs joined by commas, then the
    // English error. A photo saved as Out/b.webp gives "succeeded Out/b.webp " with nothing after
    // the last space.
    QStringList rows;
    QString notice;
    // Every file under the root: its path from the root and a digest of its bytes.
    QMap<QString, QByteArray> files;
};

// Takes the root off a path. The runs being compared live in folders of different names, so
// absolute paths would never match.
QString relative(const QString &root, const QString &path)
{
    return QDir(root).relativeFilePath(path);
}

// Reads the finished session and then the disk, so it has to be called after the run has ended and
// while the session is still alive.
Result resultOf(const AppState &state, const QString &root)
{
    Result result;
    for (const MediaItem &item : state.queue().items()) {
        QStringList outputs;
        for (const QString &output : item.outputURLs) {
            outputs.append(relative(root, output));
        }
        result.rows.append(statusNames({item}).constFirst() + u' ' + outputs.join(u',') + u' ' +
                           item.errorMessage.value_or(Phrase()).english());
    }
    // The notice can contain the output folder's path, which lies under the root and differs
    // between the two runs. Replacing the root leaves only real differences in the wording.
    result.notice = state.notices().notice().value_or(QString()).replace(root, QStringLiteral("<root>"));
    // Hidden files are listed too, so a partial file left under a dot name by one run shows up as
    // a difference. The walk also covers the sources in the subfolders.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        // A file that cannot be opened is left out of the map. It then shows only as a missing key
        // when the two runs are compared.
        if (file.open(QIODevice::ReadOnly)) {
            // The map is keyed by path, so the order in which the directory iterator returns files
            // has no effect on the comparison.
            result.files.insert(relative(root, path),
                                QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
        }
    }
    return result;
}

// Makes the fixture in a fresh folder and converts it to `format` with these limits.
Result runFixture(Fixture fixture, OutputFormat format, PoolLimits limits, const QString &name)
{
    Session session;
    AppState &state = *session.state;
    const QString root = FixtureTree::freshFolder(name);
    QString output;
    const QStringList paths = makeFixture(fixture, root, &output);
    add(state, paths);
    state.settings().saveOutputFolder(output);
    state.options().setSelectedFormat(format);
    state.openTask(WorkTask::convert);
    state.run().setPoolLimits(limits);
    // A refused run gives an empty Result. Callers have to check for that, since two refused runs
    // would compare as equal.
    if (!run(state)) {
        return {};
    }
    return resultOf(state, root);
}

// Photos "photo-0.jpg", "photo-1.jpg", … in `folder`, each `sides[n]` wide and 3:4 high.
QStringList photosOfWidths(const QString &folder, const QList<int> &sides)
{
    QStringList photos;
    for (int n = 0; n < sides.size(); ++n) {
        // Integer arithmetic: a side of 200 gives a height of 150, and 2000 gives 1500.
        photos.append(photo(folder, QStringLiteral("photo-%1.jpg").arg(n), sides[n], sides[n] * 3 / 4, n));
    }
    return photos;
}

// Counts the rows that the list shows as being worked on. The tests take this as the number of
// items in flight, so it can be held against the number of workers.
int busyRows(const QList<MediaItem> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const MediaItem &item) { return item.status.isBusy(); }));
}

} // namespace

// These macros have to stand outside any namespace, so they follow the closing of the anonymous
// one. They let both types serve as columns of the test tables.
Q_DECLARE_METATYPE(Fixture)
Q_DECLARE_METATYPE(PoolLimits)

void AppStatePoolTest::initTestCase()
{
    // Skipping in initTestCase skips the whole class, including the tests of the admission and
    // budget rules that need no media.
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty()) {
        QSKIP("ffmpeg and qpdf are needed to make the test media");
    }
}

void AppStatePoolTest::sameAsOneAtATime_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<OutputFormat>("format");
    QTest::addColumn<PoolLimits>("limits");

    const PoolLimits four{4, kNoLimit};
    // A budget of one byte is smaller than any photo's estimate, so items have to go one at a time
    // although four workers are free.
    const PoolLimits budgetForOne{4, 1};
    QTest::addRow("name collisions, four workers")
        << Fixture::nameCollisions << OutputFormat(OutputFormat::webp) << four;
    QTest::addRow("name collisions, budget for one")
        << Fixture::nameCollisions << OutputFormat(OutputFormat::webp) << budgetForOne;
    QTest::addRow("failure in the middle, four workers")
        << Fixture::failureInTheMiddle << OutputFormat(OutputFormat::png) << four;
    QTest::addRow("failure in the middle, budget for one")
        << Fixture::failureInTheMiddle << OutputFormat(OutputFormat::png) << budgetForOne;
    QTest::addRow("PDF pages of one name, four workers")
        << Fixture::pdfPagesOfOneName << OutputFormat(OutputFormat::png) << four;
}

// The reference run uses one worker and is made once. The limits under test are then run three
// times against it, each time with a newly made fixture.
void AppStatePoolTest::sameAsOneAtATime()
{
    QFETCH(Fixture, fixture);
    QFETCH(OutputFormat, format);
    QFETCH(PoolLimits, limits);

    const Result alone =
        runFixture(fixture, format, PoolLimits{1, kNoLimit}, QStringLiteral("one-at-a-time"));
    // Without this check a refused reference run and refused later runs would agree with each
    // other and the test would pass having converted nothing.
    QVERIFY(!alone.rows.isEmpty());
    // Several rounds, since which item finishes first varies from one to the next.
    for (int round = 0; round < 3; ++round) {
        const Result together = runFixture(fixture, format, limits, QStringLiteral("side-by-side"));
        QCOMPARE(together.rows, alone.rows);
        QCOMPARE(together.notice, alone.notice);
        QCOMPARE(together.files, alone.files);
    }
}

void AppStatePoolTest::budgetDecidesWhatOverlaps_data()
{
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<qint64>("budget");
    // The expected peak of busy rows with two workers, followed by the index of the photo that
    // must not share the pool, or -1 if there is none.
    QTest::addColumn<int>("mostBusy");
    QTest::addColumn<int>("alone");

    // A 200 × 150 RGB photo is estimated at 200 × 150 × 3 × 3 bytes.
    const qint64 small = 200LL * 150 * 3 * PhotoPool::kWorkingSetFactor;
    QTest::addRow("phone photos side by side")
        << QList<int>{200, 200, 200, 200, 200, 200} << kNoLimit << 2 << -1;
    // The budget equals one estimate of 270,000 bytes exactly. One photo fits, while a second
    // would bring the total to 540,000, so the peak stays at one.
    QTest::addRow("budget for one at a time") << QList<int>{200, 200, 200, 200} << small << 1 << -1;
    // The budget is 1,080,000 bytes and two small photos need 540,000, so they overlap. The 2000 ×
    // 1500 photo at index 2 is estimated at 27,000,000 and has to wait until it can run alone.
    QTest::addRow("a photo larger than the budget runs alone")
        << QList<int>{200, 200, 2000, 200, 200} << 4 * small << 2 << 2;
}

void AppStatePoolTest::budgetDecidesWhatOverlaps()
{
    QFETCH(QList<int>, sides);
    QFETCH(qint64, budget);
    QFETCH(int, mostBusy);
    QFETCH(int, alone);

    Session session;
    AppState &state = *session.state;
    add(state, photosOfWidths(FixtureTree::freshFolder(QStringLiteral("overlap")), sides));
    state.options().setSelectedFormat(OutputFormat::webp);
    state.openTask(WorkTask::convert);
    state.run().setPoolLimits(PoolLimits{2, budget});

    int most = 0;
    bool shared = false;
    // The list is sampled at each change it signals, so the peak is the highest number of busy
    // rows it ever showed.
    QObject::connect(&state.queue(), &ItemQueue::itemsChanged, &state, [&] {
        const QList<MediaItem> &items = state.queue().items();
        const int busy = busyRows(items);
        most = std::max(most, busy);
        // The size check protects the index. More than one busy row while the large photo is busy
        // means that something ran beside it.
        if (alone >= 0 && items.size() > alone && items[alone].status.isBusy() && busy > 1) {
            shared = true;
        }
    });

    QVERIFY(run(state));

    QCOMPARE(statusNames(state.queue().items()), QStringList(sides.size(), QStringLiteral("succeeded")));
    // Exact equality matters: a pool that never overlapped anything would still respect the
    // budget, but it would give 1 where the first row expects 2.
    QCOMPARE(most, mostBusy);
    QVERIFY(!shared);
    QVERIFY(state.run().lastPeakEstimate() <= budget);
}

void AppStatePoolTest::pagesTakeTheFreeWorkers_data()
{
    QTest::addColumn<int>("workers");
    QTest::addColumn<qint64>("budget");
    // The estimates of the items already in flight, one lane each.
    QTest::addColumn<QList<qint64>>("running");
    QTest::addColumn<std::optional<qint64>>("estimate");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("lanes");

    // Budgets and estimates are multiples of this round figure, so the expected lanes can be
    // worked out by hand.
    const qint64 page = 100;
    QTest::addRow("a long PDF alone takes every worker")
        << 4 << 100 * page << QList<qint64>{} << std::optional(page) << 36 << 4;
    QTest::addRow("no more lanes than pages")
        << 8 << 100 * page << QList<qint64>{} << std::optional(page) << 3 << 3;
    QTest::addRow("one page, one lane")
        << 4 << 100 * page << QList<qint64>{} << std::optional(page) << 1 << 1;
    // Two items hold two of the four workers, so the PDF gets the other two although it has 36
    // pages and the budget is ample.
    QTest::addRow("the workers left")
        << 4 << 100 * page << QList<qint64>{page, page} << std::optional(page) << 36 << 2;
    // Seven of eight workers are free, but 200 of the 500 bytes are held. The 300 left cover three
    // pages of 100 each.
    QTest::addRow("the budget left") << 8 << 5 * page << QList<qint64>{2 * page} << std::optional(page) << 36
                                     << 3;
    // One page is estimated at 200 against a budget of 100. It may still start because nothing
    // else is running, but with a single lane.
    QTest::addRow("a page larger than the budget runs alone")
        << 4 << page << QList<qint64>{} << std::optional(2 * page) << 36 << 1;
    QTest::addRow("no estimate, one lane")
        << 4 << 100 * page << QList<qint64>{} << std::optional<qint64>() << 36 << 1;
}

void AppStatePoolTest::pagesTakeTheFreeWorkers()
{
    QFETCH(int, workers);
    QFETCH(qint64, budget);
    QFETCH(QList<qint64>, running);
    QFETCH(std::optional<qint64>, estimate);
    QFETCH(int, pages);
    QFETCH(int, lanes);

    PoolAdmission admission(PoolLimits{workers, budget});
    for (const qint64 bytes : running) {
        // No lane count is passed, so each of these items counts as one busy worker. The
        // busyWorkers check below relies on that.
        admission.start(QUuid::createUuid(), bytes, {});
    }
    QVERIFY(admission.admits(estimate, {}));
    QCOMPARE(admission.lanesFor(estimate, pages), lanes);

    const QUuid pdf = QUuid::createUuid();
    admission.start(pdf, estimate, {}, lanes);
    // Each lane is a worker holding a page's estimate, so nothing fits beside a PDF that took the
    // last worker or the last of the budget, nor beside one that runs alone.
    QCOMPARE(admission.busyWorkers(), int(running.size()) + lanes);
    // A missing estimate adds nothing to this sum. That case is covered by the flag below, which
    // treats an item of unknown size as running alone.
    const qint64 held =
        std::accumulate(running.cbegin(), running.cend(), qint64(0)) + lanes * estimate.value_or(0);
    const bool alone = !estimate || *estimate > budget;
    // One more byte is the smallest possible newcomer. In "the budget left" 200 + 300 uses up all
    // 500, so it is turned away with four of eight workers busy. In "no more lanes than pages"
    // three of eight workers and 300 of 10,000 bytes are in use, so it is let in.
    QCOMPARE(admission.admits(qint64(1), {}), !alone && admission.busyWorkers() < workers && held < budget);
    // A single finish gives back all the lanes of the PDF at once, leaving just the items that
    // were running before it.
    admission.finish(pdf);
    QCOMPARE(admission.busyWorkers(), int(running.size()));
}

void AppStatePoolTest::progressReadsAsOneAtATime_data()
{
    QTest::addColumn<WorkTask>("task");
    QTest::addColumn<int>("workers");

    for (const int workers : {1, 2}) {
        QTest::addRow("convert, %d worker(s)", workers) << WorkTask(WorkTask::convert) << workers;
        QTest::addRow("reduce to a size, %d worker(s)", workers) << WorkTask(WorkTask::reduceSize) << workers;
    }
}

// What a person watches: a row goes from waiting to its one result through a bar that only
// fills, a finished row stays finished, the overall bar only fills, and no more rows are busy
// than there are workers. One worker is the reference the pool must read like.
void AppStatePoolTest::progressReadsAsOneAtATime()
{
    QFETCH(WorkTask, task);
    QFETCH(int, workers);

    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("progress"));
    const QStringList photos = photosOfWidths(folder, QList<int>(5, 1200));
    add(state, photos);
    state.settings().saveOutputFolder(folder + QStringLiteral("/Out"));
    state.openTask(task);
    if (task == WorkTask::convert) {
        state.options().setSelectedFormat(OutputFormat::webp);
    } else {
        // The target is a third of the smallest photo, so no photo is already small enough to be
        // skipped and each row can be expected to succeed. The text is in kilobytes of 1000 bytes:
        // 300,000 bytes give a target of "100".
        qint64 smallest = std::numeric_limits<qint64>::max();
        for (const QString &path : std::as_const(photos)) {
            smallest = std::min(smallest, QFileInfo(path).size());
        }
        state.options().setTargetSizeUnit(SizeUnit::kilobytes);
        state.options().setTargetSizeText(QString::number(double(smallest / 3) / 1000.0));
    }
    state.run().setPoolLimits(PoolLimits{workers, kNoLimit});

    // The distinct statuses each item went through, in order, keyed by id so that a row's place in
    // the list does not matter.
    QHash<QUuid, QList<ItemStatus>> seen;
    int mostBusy = 0;
    // Faults are collected as text because a QTest assertion inside a lambda would return only
    // from the lambda and let the test carry on.
    QStringList faults;
    QObject::connect(&state.queue(), &ItemQueue::itemsChanged, &state, [&] {
        const QList<MediaItem> &items = state.queue().items();
        mostBusy = std::max(mostBusy, busyRows(items));
        for (const MediaItem &item : items) {
            QList<ItemStatus> &steps = seen[item.id];
            // The signal is about the list as a whole, so a row that has not changed since the
            // last time is passed over.
            if (!steps.isEmpty() && steps.constLast() == item.status) {
                continue;
            }
            const QString name = QFileInfo(item.url).fileName();
            if (!steps.isEmpty()) {
                // This reference points into the list that grows at the end of the loop body, so
                // it must not be used after the append.
                const ItemStatus &before = steps.constLast();
                if (before.isDone() || before.state() == ItemStatus::Case::failed) {
                    faults.append(name + QStringLiteral(" changed after it finished"));
                } else if (before.isBusy() && item.status.isBusy() &&
                           item.status.progress() < before.progress()) {
                    faults.append(name + QStringLiteral(" went back from %1 to %2")
                                             .arg(before.progress())
                                             .arg(item.status.progress()));
                } else if (before.isBusy() && item.status.state() == ItemStatus::Case::queued) {
                    faults.append(name + QStringLiteral(" went back to waiting"));
                }
            }
            if (item.status.isBusy() && (item.status.progress() < 0.0 || item.status.progress() > 1.0)) {
                faults.append(name + QStringLiteral(" showed %1").arg(item.status.progress()));
            }
            steps.append(item.status);
        }
    });
    double overall = 0.0;
    QObject::connect(&state.run(), &ConversionRun::overallProgressChanged, &state, [&] {
        const double now = state.run().overallProgress();
        // A fall counts as a fault only during the run, which leaves the bar free to be reset
        // outside it.
        if (state.run().isConverting() && now < overall) {
            faults.append(QStringLiteral("the overall bar went back from %1 to %2").arg(overall).arg(now));
        }
        if (now < 0.0 || now > 1.0) {
            faults.append(QStringLiteral("the overall bar showed %1").arg(now));
        }
        overall = now;
    });

    QVERIFY(run(state));

    QCOMPARE(faults, QStringList());
    QCOMPARE(statusNames(state.queue().items()), QStringList(photos.size(), QStringLiteral("succeeded")));
    QCOMPARE(mostBusy, workers);
    for (const MediaItem &item : state.queue().items()) {
        const QList<ItemStatus> &steps = seen.value(item.id);
        // Every row was seen busy before its result.
        QVERIFY(steps.size() >= 2);
        QVERIFY(steps.at(steps.size() - 2).isBusy());
    }
}

// Converts six photos one after another to learn the names they should get, then stops a run of
// two workers over the same photos. Whatever was saved by then must carry those names, and nothing
// else may be left behind.
void AppStatePoolTest::stopEndsEveryWorker()
{
    // Large enough that each photo takes a while, in two folders so their names collide.
    const auto makePhotos = [](const QString &root) {
        QStringList photos;
        for (const QString &sub : {QStringLiteral("A"), QStringLiteral("B")}) {
            for (int n = 1; n <= 3; ++n) {
                photos.append(photo(root + u'/' + sub, QStringLiteral("p%1.jpg").arg(n), 2400, 1800, n));
            }
        }
        return photos;
    };
    const auto prepare = [&](AppState &state, const QString &root, PoolLimits limits) {
        add(state, makePhotos(root));
        state.settings().saveOutputFolder(root + QStringLiteral("/Out"));
        state.options().setSelectedFormat(OutputFormat::webp);
        state.openTask(WorkTask::convert);
        state.run().setPoolLimits(limits);
    };

    Session whole;
    const QString wholeRoot = FixtureTree::freshFolder(QStringLiteral("whole"));
    prepare(*whole.state, wholeRoot, PoolLimits{1, kNoLimit});
    QVERIFY(run(*whole.state));
    // Matched with the stopped run by position, which works because both sessions are given the
    // same photos in the same order.
    const QList<MediaItem> finished = whole.state->queue().items();

    Session session;
    AppState &state = *session.state;
    const QString root = FixtureTree::freshFolder(QStringLiteral("stopped"));
    prepare(state, root, PoolLimits{2, kNoLimit});
    QElapsedTimer sinceStop;
    bool armed = false;
    QObject::connect(&state.queue(), &ItemQueue::itemsChanged, &state, [&] {
        // Waits until both workers are busy, so that the stop has two of them to end. The flag
        // keeps later changes from arming a second timer.
        if (!armed && busyRows(state.queue().items()) == 2) {
            armed = true;
            // A moment later both workers are deep in their pictures.
            QTimer::singleShot(150, &state, [&] {
                sinceStop.start();
                state.cancelConversion();
            });
        }
    });
    // Stays negative unless the run ends after the stop, so a run that was over earlier cannot
    // pass the time check.
    qint64 stoppedAfter = -1;
    QObject::connect(&state.run(), &ConversionRun::isConvertingChanged, &state, [&] {
        if (!state.run().isConverting() && sinceStop.isValid()) {
            stoppedAfter = sinceStop.elapsed();
        }
    });

    QVERIFY(run(state));

    // Fails if the run was over before the timer fired, in which case no stop was tested.
    QVERIFY(sinceStop.isValid());
    qInfo("the run ended %lld ms after the stop", stoppedAfter);
    // A guard against a worker that never stops; the workers stop within moments.
    QVERIFY(stoppedAfter >= 0 && stoppedAfter < 3000);
    const QList<MediaItem> &items = state.queue().items();
    int saved = 0;
    QStringList expectedFiles;
    for (qsizetype n = 0; n < items.size(); ++n) {
        const MediaItem &item = items[n];
        // An interrupted item has to go back to waiting. A failed row or one left busy is not
        // accepted.
        QVERIFY2(item.status == ItemStatus::succeeded() || item.status == ItemStatus::queued(),
                 qPrintable(statusNames({item}).constFirst()));
        if (item.status == ItemStatus::succeeded()) {
            ++saved;
            // The name it would have had in a whole run of one item after another.
            QCOMPARE(relative(root, *item.outputURL), relative(wholeRoot, *finished[n].outputURL));
            expectedFiles.append(QFileInfo(*item.outputURL).fileName());
        }
    }
    // The names were gathered in list order, while the folder listing comes sorted by name.
    expectedFiles.sort();
    QCOMPARE(QDir(root + QStringLiteral("/Out")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             expectedFiles);
    QCOMPARE(state.notices().notice(),
             saved == 0 ? QStringLiteral("Conversion stopped.")
                        : QStringLiteral("Stopped. Saved %1 file%2.").arg(saved).arg(saved == 1 ? "" : "s"));
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void AppStatePoolTest::availableMemoryIsRead()
{
    // /proc/meminfo says it is empty; a reader that trusts that finds nothing and every run gets
    // the floor.
    QVERIFY(PhotoPool::availableMemory() > 0);
}

void AppStatePoolTest::budgetForTheMachine_data()
{
    QTest::addColumn<qint64>("available");
    QTest::addColumn<qint64>("photoBound");
    QTest::addColumn<qint64>("budget");

    constexpr qint64 MiB = 1024 * 1024;
    QTest::addRow("half of what is available") << 2000 * MiB << 1536 * MiB << 1000 * MiB;
    // Half of 300 MiB is 150 MiB, which is under the floor, so the floor is used instead.
    QTest::addRow("never below the floor") << 300 * MiB << 1536 * MiB << PhotoPool::kBudgetFloor;
    QTest::addRow("unknown memory gets the floor") << qint64(0) << 1536 * MiB << PhotoPool::kBudgetFloor;
    // Half of 64,000 MiB would be 32,000 MiB. Twice the photo bound of 1536 MiB is 3072 MiB, and
    // the smaller figure wins.
    QTest::addRow("at most two photo bounds") << 64000 * MiB << 1536 * MiB << 3072 * MiB;
}

void AppStatePoolTest::budgetForTheMachine()
{
    QFETCH(qint64, available);
    QFETCH(qint64, photoBound);
    QFETCH(qint64, budget);

    QCOMPARE(PhotoPool::budgetFor(available, photoBound), budget);
}
