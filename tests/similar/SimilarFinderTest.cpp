#include "SimilarFinderTest.h"

#include "ConversionError.h"
#include "FixtureTree.h"
#include "HostilePhotos.h"
#include "ImageCodec.h"
#include "LabelledSet.h"
#include "SimilarCache.h"
#include "SimilarFinder.h"
#include "TestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList pathsOf(const QList<LabelledSet::Photo> &photos)
{
    QStringList paths;
    for (const LabelledSet::Photo &photo : photos) {
        paths.append(photo.path);
    }
    return paths;
}

// A few photos of different pictures, each with a resized copy: three groups.
QStringList smallLibrary(const QString &folder)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        TestMedia::ImageOptions options;
        options.seed = 11 * i + 1;
        paths.append(
            TestMedia::writeImage(folder + QStringLiteral("/photo%1.jpg").arg(i), 600, 400, options));
        paths.append(
            TestMedia::writeImage(folder + QStringLiteral("/photo%1-small.png").arg(i), 300, 200, options));
    }
    return paths;
}

QStringList keptPaths(const SimilarScan &scan)
{
    QStringList kept;
    for (const SimilarGroup &group : scan.groups) {
        kept.append(group.kept.path);
    }
    return kept;
}

} // namespace

void SimilarFinderTest::initTestCase()
{
    QVERIFY(ImageCodec::initialise());
    m_folder = QDir::tempPath() + QStringLiteral("/similar");
    QVERIFY(QDir().mkpath(m_folder));
}

void SimilarFinderTest::findsTheLabelledCopies()
{
    LabelledSet::Options options;
    options.bases = 6;
    options.bursts = 2;
    options.distractors = 40;
    options.side = 480;
    options.seed = 3;
    const QList<LabelledSet::Photo> photos =
        LabelledSet::generate(m_folder + QStringLiteral("/labelled"), options);
    const SimilarScan scan = SimilarFinder::findSync(pathsOf(photos), {}, {}, {});
    const LabelledSet::Score score = LabelledSet::score(photos, scan);
    const QByteArray table = score.table().toUtf8();
    QVERIFY2(scan.skipped.isEmpty(), table.constData());
    // Honest margins for a set this small: the benchmark measures the real figures on a larger one.
    for (const LabelledSet::Kind kind :
         {LabelledSet::Kind::reencoded, LabelledSet::Kind::resized, LabelledSet::Kind::otherFormat,
          LabelledSet::Kind::exifTurned, LabelledSet::Kind::pixelTurned, LabelledSet::Kind::mirrored}) {
        QVERIFY2(score.recallOf(kind) >= 0.9, table.constData());
    }
    QVERIFY2(score.recallOf(LabelledSet::Kind::cropped) >= 0.6, table.constData());
    QCOMPARE(score.falseGroups, 0);
    QVERIFY2(score.precision() == 1.0, table.constData());
    QVERIFY2(score.keptOriginal >= score.groupsWithOriginal - 1, table.constData());
    QCOMPARE(score.seriesMarked, 0);
    QVERIFY2(score.burstsGrouped >= 4, table.constData());
}

void SimilarFinderTest::sameGroupsOnAnyThreadCount_data()
{
    QTest::addColumn<int>("threads");
    QTest::addRow("one thread") << 1;
    QTest::addRow("more threads than photos") << 16;
}

void SimilarFinderTest::sameGroupsOnAnyThreadCount()
{
    QFETCH(int, threads);
    const QStringList paths = smallLibrary(m_folder + QStringLiteral("/threads"));
    SimilarFinder::Settings settings;
    settings.threads = threads;
    const SimilarScan scan = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(keptPaths(scan), QStringList({paths[0], paths[2], paths[4]}));
    for (const SimilarGroup &group : scan.groups) {
        QCOMPARE(group.members.size(), 1);
        QCOMPARE(group.members[0].match, SimilarMatch::resized);
        QVERIFY(group.members[0].marked);
    }
}

void SimilarFinderTest::rescanReadsNoPhoto()
{
    const QStringList paths = smallLibrary(m_folder + QStringLiteral("/rescan"));
    SimilarFinder::Settings settings;
    settings.cache = std::make_shared<SimilarCache>(m_folder + QStringLiteral("/rescan.sqlite"));
    QVERIFY(settings.cache->isOpen());
    const SimilarScan first = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(first.decodedCount, int(paths.size()));
    const SimilarScan second = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(second.decodedCount, 0);
    QCOMPARE(second.cachedCount, int(paths.size()));
    QCOMPARE(second.groups, first.groups);
}

void SimilarFinderTest::renamedAndMovedFilesCostNoDecode()
{
    const QString folder = m_folder + QStringLiteral("/moves");
    QStringList paths = smallLibrary(folder);
    SimilarFinder::Settings settings;
    settings.cache = std::make_shared<SimilarCache>(m_folder + QStringLiteral("/moves.sqlite"));
    SimilarFinder::findSync(paths, {}, {}, settings);

    // Renamed in place: the same inode.
    const QString renamed = folder + QStringLiteral("/renamed.jpg");
    QVERIFY(QFile::rename(paths[0], renamed));
    paths[0] = renamed;
    // Moved elsewhere as a new file (a copy and a removal, as between file systems): a new inode,
    // the same bytes.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/elsewhere")));
    const QString moved = folder + QStringLiteral("/elsewhere/moved.jpg");
    QVERIFY(QFile::copy(paths[2], moved));
    QVERIFY(QFile::remove(paths[2]));
    paths[2] = moved;

    const SimilarScan scan = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(scan.decodedCount, 0);
    QCOMPARE(scan.cachedCount, int(paths.size()));
    QCOMPARE(keptPaths(scan), QStringList({renamed, moved, paths[4]}));

    // A changed file is read again.
    TestMedia::ImageOptions options;
    options.seed = 99;
    TestMedia::writeImage(paths[4], 600, 400, options);
    QCOMPARE(SimilarFinder::findSync(paths, {}, {}, settings).decodedCount, 1);
}

void SimilarFinderTest::stopEndsTheCheckAndTheNextOneResumes()
{
    const QString folder = m_folder + QStringLiteral("/stop");
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < 24; ++i) {
        TestMedia::ImageOptions options;
        options.seed = i + 100;
        paths.append(TestMedia::writeImage(folder + QStringLiteral("/p%1.jpg").arg(i), 500, 400, options));
    }
    SimilarFinder::Settings settings;
    settings.threads = 2;
    settings.cache = std::make_shared<SimilarCache>(m_folder + QStringLiteral("/stop.sqlite"));
    std::stop_source stop;
    std::atomic<double> stoppedAt = 0;
    bool cancelled = false;
    try {
        SimilarFinder::findSync(
            paths,
            [&](double fraction) {
                if (fraction >= 0.2 && !stop.stop_requested()) {
                    stoppedAt = fraction;
                    stop.request_stop();
                }
            },
            stop.get_token(), settings);
    } catch (const Cancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QVERIFY(stoppedAt < 0.9);
    // What was read before the stop is kept; the next check reads only the rest.
    const SimilarScan resumed = SimilarFinder::findSync(paths, {}, {}, settings);
    QVERIFY(resumed.cachedCount >= 4);
    QVERIFY(resumed.decodedCount < int(paths.size()));
    QCOMPARE(resumed.cachedCount + resumed.decodedCount, int(paths.size()));
}

void SimilarFinderTest::skipsWhatIsNoPhoto()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("nophoto"));
    const QString fifo = folder + QStringLiteral("/pipe.jpg");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = FixtureTree::writeFile(folder, QStringLiteral("notes.jpg"), "not a picture");
    const QString cut = HostilePhotos::cutJPEG(folder, 600);
    const QString lying = HostilePhotos::lyingJPEG(folder);
    const QString missing = folder + QStringLiteral("/missing.jpg");
    const QString good = TestMedia::writeImage(folder + QStringLiteral("/good.jpg"), 300, 200);
    const SimilarScan scan =
        SimilarFinder::findSync({fifo, text, cut, lying, missing, good, good}, {}, {}, {});
    QCOMPARE(scan.groups.size(), 0);
    const QList<SimilarSkipped> expected{{fifo, SimilarSkip::notRegularFile},
                                         {missing, SimilarSkip::notRegularFile},
                                         {text, SimilarSkip::refused},
                                         {cut, SimilarSkip::refused},
                                         {lying, SimilarSkip::refused}};
    QCOMPARE(scan.skipped, expected);
    // The photo listed twice took part once.
    QCOMPARE(scan.decodedCount, 1);
}

void SimilarFinderTest::notSimilarPairIsNeverOfferedAgain()
{
    const QStringList paths = smallLibrary(m_folder + QStringLiteral("/refused"));
    SimilarFinder::Settings settings;
    settings.cache = std::make_shared<SimilarCache>(m_folder + QStringLiteral("/refused.sqlite"));
    const SimilarScan first = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(first.groups.size(), 3);
    const SimilarGroup &group = first.groups[1];
    settings.cache->rememberNotSimilar(group.members[0].photo.digest, group.kept.digest);
    QVERIFY(settings.cache->notSimilar(group.kept.digest, group.members[0].photo.digest));
    const SimilarScan second = SimilarFinder::findSync(paths, {}, {}, settings);
    QCOMPARE(keptPaths(second), QStringList({paths[0], paths[4]}));
}

void SimilarFinderTest::cacheIsOwnerOnlyAndCommitsInBatches()
{
    const QString path = m_folder + QStringLiteral("/batches/cache.sqlite");
    SimilarCache cache(path);
    QVERIFY(cache.isOpen());
    struct stat status
    {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0600));

    auto committedRows = [&] {
        sqlite3 *reader = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(reader, "SELECT count(*) FROM files", -1, &statement, nullptr);
        const int rows = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int(statement, 0) : -1;
        sqlite3_finalize(statement);
        sqlite3_close(reader);
        return rows;
    };
    // A quote in a digest is only bytes: every value is bound.
    const QByteArray digest("'; DROP TABLE files; --");
    for (int i = 0; i < SimilarCache::kBatch - 1; ++i) {
        cache.storeDigest({1, quint64(i), 10, 20}, digest);
    }
    // Queued rows are seen by the same cache before they are committed.
    QCOMPARE(cache.digestFor({1, 5, 10, 20}), std::optional<QByteArray>(digest));
    QCOMPARE(committedRows(), 0);
    cache.storeDigest({1, 9999, 10, 20}, digest);
    QCOMPARE(committedRows(), SimilarCache::kBatch);
    // Another size or modification time is another file's state.
    QVERIFY(!cache.digestFor({1, 5, 11, 20}));
    QVERIFY(!cache.digestFor({1, 5, 10, 21}));
}
