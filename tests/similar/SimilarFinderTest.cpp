/*
 * Runs the whole similar-photo check on picture files written to temporary folders and compares
 * its groups, skips and counts with what the pictures are known to be. Helpers draw the pictures,
 * and the tests hand lists of paths to SimilarFinder::findSync and read the returned scan. Tests
 * about rescans, moves, stops and refused pairs put a SimilarCache in the settings and run the
 * check again with it; the last test uses the cache alone. initTestCase has to run first, since it
 * starts the image library and sets the shared folder.
 */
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
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips8>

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
        // Both files of a pair share one seed, so they show the same picture; the pairs use seeds
        // 1, 12 and 23. The list alternates large and small: indices 0, 2 and 4 are the photos the
        // tests expect to be kept, and 1, 3 and 5 are their half-size copies.
        options.seed = 11 * i + 1;
        paths.append(
            TestMedia::writeImage(folder + QStringLiteral("/photo%1.jpg").arg(i), 600, 400, options));
        paths.append(
            TestMedia::writeImage(folder + QStringLiteral("/photo%1-small.png").arg(i), 300, 200, options));
    }
    return paths;
}

// Follows the order of the groups, so comparing with this list checks which photo each group keeps
// and also the order in which the groups come.
QStringList keptPaths(const SimilarScan &scan)
{
    QStringList kept;
    for (const SimilarGroup &group : scan.groups) {
        kept.append(group.kept.path);
    }
    return kept;
}

// Pictures a library holds many of that differ in little: the kinds of picture whose hashes and
// thumbnails say least. Each seed gives a different picture of the kind, never a copy of another.
enum class LowDetail
{
    blurredNoise,
    hazeUnderFalloff,
    flatTone,
    gradient,
    nightShot,
    overexposed,
    textPage,
};

// Returns a libvips pipeline, mostly computed only when it is saved or copied to memory. Apart
// from the text page, values are worked out as floating point and cast to 8 bits last, since the
// cast drops fractions and clamps to 0 to 255.
vips::VImage lowDetailPicture(LowDetail kind, int seed, int width, int height)
{
    using vips::VImage;
    // The image library's noise from nearby seeds is strongly alike once blurred (it mixes the seed
    // in weakly): seeds far apart give unrelated fields.
    auto noise = [&](double sigma, int offset) {
        // The offset gives each noise plane of one picture its own seed: for picture 3, offsets 4
        // and 5 give 3000413 and 3000514, while picture 4 starts a million further on. The product
        // is an int, so picture seeds must stay below 2148.
        return VImage::gaussnoise(width, height,
                                  VImage::option()
                                      ->set("sigma", sigma)
                                      ->set("mean", 0.0)
                                      ->set("seed", seed * 1000003 + offset * 101));
    };
    auto grey = [](const VImage &plane) {
        return VImage::bandjoin(std::vector<VImage>{plane, plane, plane});
    };
    const VImage black = VImage::black(width, height);
    switch (kind) {
    case LowDetail::blurredNoise: {
        // Grain blurred to a haze about 3 grey levels deep, on one mid grey.
        VImage haze = noise(1.0, 1).gaussblur(6.0);
        // Blurring averages most of the noise away, so the haze is measured and scaled back up to
        // a deviation of 3: if 0.05 were left, the factor would be 60. The floor of 1e-6 avoids
        // dividing by zero on a constant plane.
        haze = haze * (3.0 / std::max(haze.deviate(), 1e-6));
        return grey(haze + 128.0).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::hazeUnderFalloff: {
        // A haze as deep, heavily blurred, under the light falloff towards the corners that every
        // photo through one lens shares: the shared shading dominates hash and thumbnail alike.
        VImage haze = noise(1.0, 7).gaussblur(40.0);
        haze = haze * (3.0 / std::max(haze.deviate(), 1e-6));
        const VImage xy = VImage::xyz(width, height);
        // Both axes are divided by half the width, which keeps the falloff circular. At 640 by 480
        // a corner lies at dx = 1 and dy = 0.75, so it is darkened by (1 + 0.5625) * 20, about 31
        // levels, against a haze of only 3.
        const VImage dx = (xy.extract_band(0) - width / 2.0) / (width / 2.0);
        const VImage dy = (xy.extract_band(1) - height / 2.0) / (width / 2.0);
        return grey(haze + 128.0 - (dx * dx + dy * dy) * 20.0).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::flatTone: {
        // Even fields three grey levels apart, a hint of sensor grain on each.
        const double tone = 40.0 + 3.0 * seed;
        return grey(black + tone + noise(0.8, 2)).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::gradient: {
        // A soft sky: light falling off at its own angle and over its own range.
        const VImage xy = VImage::xyz(width, height);
        // Seed 17 gives 6.29 radians, nearly a full turn and so almost the direction of seed 0.
        // The tone range still parts the two: seed 0 climbs 20 levels from 90, seed 17 climbs 28
        // levels from 96.
        const double angle = 0.37 * seed;
        VImage t =
            xy.extract_band(0) * std::cos(angle) / width + xy.extract_band(1) * std::sin(angle) / height;
        t = (t - t.min()) / std::max(t.max() - t.min(), 1e-6);
        const double low = 90.0 + 2.0 * (seed % 7);
        const VImage sky = grey(t * (20.0 + seed % 5 * 4.0) + low + noise(0.8, 3));
        return (sky * std::vector<double>{0.92, 0.98, 1.08}).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::nightShot: {
        // Near black with the camera's noise and a few faint lights of its own.
        VImage night = black + 12.0 + noise(2.0, 4).gaussblur(1.0);
        // A comparison in libvips gives 255 where it holds and 0 elsewhere, so only the rare
        // pixels more than 3.2 deviations up become lights. The blur spreads each into a soft spot
        // and the factor dims it.
        const VImage lights = (noise(1.0, 5) > 3.2).gaussblur(2.0) * 0.6;
        return grey(night + lights).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::overexposed: {
        // Blown out to white but for a faint, blurred shade of what was there.
        VImage shade = noise(1.0, 6).gaussblur(10.0);
        shade = shade * (4.0 / std::max(shade.deviate(), 1e-6));
        return grey(black + 246.0 + shade).cast(VIPS_FORMAT_UCHAR);
    }
    case LowDetail::textPage: {
        // One page layout, lines of "words" (dark bars); each page writes other words in one
        // paragraph and leaves the rest of the page as it is.
        const VImage page = (black + 245.0).cast(VIPS_FORMAT_UCHAR).copy_memory();
        // Seeded alike for every page and not advanced while the page's own paragraph is drawn, so
        // the other 22 of the 24 lines come in the same sequence on each page.
        std::mt19937 layout(4242);
        std::mt19937 words(unsigned(seed) * 31 + 7);
        const int lineHeight = height / 30;
        const int paragraph = 8 + seed % 12;
        for (int line = 3; line < 27; ++line) {
            std::mt19937 &random = (line >= paragraph && line < paragraph + 2) ? words : layout;
            int x = width / 10;
            while (x < width * 9 / 10) {
                const int word = std::uniform_int_distribution<int>(width / 40, width / 12)(random);
                // The last word of a line is cut at the right margin: at width 640 the text runs
                // from 64 to 576, so a word of 40 starting at 560 is drawn 16 wide.
                const int w = std::min(word, width * 9 / 10 - x);
                page.draw_rect({40.0}, x, line * lineHeight, w, lineHeight * 3 / 5,
                               VImage::option()->set("fill", true));
                x += word + width / 60;
            }
        }
        return grey(page);
    }
    }
    return black;
}

} // namespace

// Lets Qt Test hold the enum in a data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LowDetail)

void SimilarFinderTest::initTestCase()
{
    // Qt Test runs none of the tests if this function fails, so no picture is drawn or read
    // without the image library started.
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
    // Recall has margins, but nothing may be grouped wrongly: no false group, a precision of
    // exactly 1 and, further down, no photo of a series marked.
    QCOMPARE(score.falseGroups, 0);
    QVERIFY2(score.precision() == 1.0, table.constData());
    QVERIFY2(score.keptOriginal >= score.groupsWithOriginal - 1, table.constData());
    QCOMPARE(score.seriesMarked, 0);
    QVERIFY2(score.burstsGrouped >= 4, table.constData());
}

void SimilarFinderTest::distinctLowDetailPicturesNeverGroup_data()
{
    QTest::addColumn<LowDetail>("kind");
    QTest::addRow("blurred noise") << LowDetail::blurredNoise;
    QTest::addRow("haze under lens falloff") << LowDetail::hazeUnderFalloff;
    QTest::addRow("flat tones") << LowDetail::flatTone;
    QTest::addRow("gradients") << LowDetail::gradient;
    QTest::addRow("night shots") << LowDetail::nightShot;
    QTest::addRow("overexposed") << LowDetail::overexposed;
    QTest::addRow("text pages") << LowDetail::textPage;
}

void SimilarFinderTest::distinctLowDetailPicturesNeverGroup()
{
    QFETCH(LowDetail, kind);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("lowdetail"));
    QStringList paths;
    // Twenty-four different pictures make 276 pairs, and not one of them may match.
    for (int seed = 0; seed < 24; ++seed) {
        const QString path = folder + QStringLiteral("/photo%1.jpg").arg(seed);
        lowDetailPicture(kind, seed, 640, 480)
            .jpegsave(QFile::encodeName(path).constData(), vips::VImage::option()->set("Q", 85));
        paths.append(path);
    }
    const SimilarScan scan = SimilarFinder::findSync(paths, {}, {}, {});
    // A photo that could not be read would join no group either, so without this line the test
    // could pass on unreadable files.
    QVERIFY(scan.skipped.isEmpty());
    QStringList grouped;
    for (const SimilarGroup &group : scan.groups) {
        QStringList names{QFileInfo(group.kept.path).fileName()};
        for (const SimilarMember &member : group.members) {
            names.append(QFileInfo(member.photo.path).fileName());
        }
        // One entry for each wrong group, kept photo first, such as "photo3.jpg photo4.jpg", so
        // that a failure names the pictures that were confused.
        grouped.append(names.join(QLatin1Char(' ')));
    }
    // Every one is a picture of its own: grouping any of them would offer a person's photo for
    // the Trash.
    QVERIFY2(scan.groups.isEmpty(), qPrintable(grouped.join(QStringLiteral("; "))));
}

// Flat tones, gradients and night shots are not listed, so the test makes no promise about copies
// of those.
void SimilarFinderTest::lowDetailCopiesStillGroup_data()
{
    QTest::addColumn<LowDetail>("kind");
    QTest::addRow("blurred noise") << LowDetail::blurredNoise;
    QTest::addRow("haze under lens falloff") << LowDetail::hazeUnderFalloff;
    QTest::addRow("overexposed") << LowDetail::overexposed;
    QTest::addRow("text page") << LowDetail::textPage;
}

void SimilarFinderTest::lowDetailCopiesStillGroup()
{
    QFETCH(LowDetail, kind);
    const QString folder = FixtureTree::freshFolder(QStringLiteral("lowdetailcopies"));
    // Rendered into memory once, so that all the copies are encoded from the same pixels without
    // drawing the picture again for each save.
    const vips::VImage picture = lowDetailPicture(kind, 3, 640, 480).copy_memory();
    const vips::VImage other = lowDetailPicture(kind, 4, 640, 480).copy_memory();
    auto path = [&](const char *name) { return folder + u'/' + QLatin1String(name); };
    picture.jpegsave(QFile::encodeName(path("original.jpg")).constData(),
                     vips::VImage::option()->set("Q", 92));
    picture.jpegsave(QFile::encodeName(path("resaved.jpg")).constData(),
                     vips::VImage::option()->set("Q", 60));
    picture.resize(0.5).jpegsave(QFile::encodeName(path("half.jpg")).constData(),
                                 vips::VImage::option()->set("Q", 85));
    picture.pngsave(QFile::encodeName(path("copy.png")).constData());
    other.jpegsave(QFile::encodeName(path("other.jpg")).constData(), vips::VImage::option()->set("Q", 92));
    const SimilarScan scan = SimilarFinder::findSync(
        {path("original.jpg"), path("resaved.jpg"), path("half.jpg"), path("copy.png"), path("other.jpg")},
        {}, {}, {});
    // The copies of a picture with little detail are still found, and the other picture of the
    // kind stays out.
    QCOMPARE(scan.groups.size(), 1);
    // The original leads by the order that SimilarRulesTest checks: half.jpg has fewer pixels,
    // copy.png is a PNG against a JPEG, and resaved.jpg, saved at Q 60 instead of 92, is the
    // smaller file.
    QCOMPARE(scan.groups[0].kept.path, path("original.jpg"));
    QStringList members;
    for (const SimilarMember &member : scan.groups[0].members) {
        members.append(QFileInfo(member.photo.path).fileName());
    }
    members.sort();
    QCOMPARE(members, QStringList({QStringLiteral("copy.png"), QStringLiteral("half.jpg"),
                                   QStringLiteral("resaved.jpg")}));
}

void SimilarFinderTest::sameGroupsOnAnyThreadCount_data()
{
    QTest::addColumn<int>("threads");
    // The library has six photos, so sixteen threads are more than there is work for. The order in
    // which results arrive must not show in the groups.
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
        // The copy is a PNG as well as smaller; the smaller size decides the label.
        QCOMPARE(group.members[0].match, SimilarMatch::resized);
        QVERIFY(group.members[0].marked);
    }
}

void SimilarFinderTest::rescanReadsNoPhoto()
{
    const QStringList paths = smallLibrary(m_folder + QStringLiteral("/rescan"));
    SimilarFinder::Settings settings;
    // Both scans share this open cache object, so the test shows that results are reused within
    // it, not that they survive closing and reopening the file.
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
    // Copying before removing means that both files exist at once, so the copy cannot be given the
    // old inode and has to be recognised by its bytes.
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
    // Puts another picture under the same path. The other five entries must stay valid, hence
    // exactly one decode.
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
        // A stopped check throws instead of returning a partial scan.
        cancelled = true;
    }
    QVERIFY(cancelled);
    QVERIFY(stoppedAt < 0.9);
    // What was read before the stop is kept; the next check reads only the rest.
    const SimilarScan resumed = SimilarFinder::findSync(paths, {}, {}, settings);
    // A fifth of 24 photos is 4.8, so at least four should have reached the cache before the stop.
    QVERIFY(resumed.cachedCount >= 4);
    QVERIFY(resumed.decodedCount < int(paths.size()));
    QCOMPARE(resumed.cachedCount + resumed.decodedCount, int(paths.size()));
}

void SimilarFinderTest::skipsWhatIsNoPhoto()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("nophoto"));
    const QString fifo = folder + QStringLiteral("/pipe.jpg");
    // Opening a pipe that has no writer blocks a reader, so the file type has to be looked at
    // before the file is opened; otherwise this test would hang.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString text = FixtureTree::writeFile(folder, QStringLiteral("notes.jpg"), "not a picture");
    const QString cut = HostilePhotos::cutJPEG(folder, 600);
    const QString lying = HostilePhotos::lyingJPEG(folder);
    const QString missing = folder + QStringLiteral("/missing.jpg");
    const QString good = TestMedia::writeImage(folder + QStringLiteral("/good.jpg"), 300, 200);
    const SimilarScan scan =
        SimilarFinder::findSync({fifo, text, cut, lying, missing, good, good}, {}, {}, {});
    QCOMPARE(scan.groups.size(), 0);
    // Files that are not regular come first and refused ones after, each in list order:
    // missing.jpg, fifth in the list, is reported before notes.jpg, the second. A path that does
    // not exist counts as not a regular file.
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
    // The refusal is stored by content digest, member first, and asked for the other way round on
    // the next line: the order of the pair must not matter.
    settings.cache->rememberNotSimilar(group.members[0].photo.digest, group.kept.digest);
    QVERIFY(settings.cache->notSimilar(group.kept.digest, group.members[0].photo.digest));
    const SimilarScan second = SimilarFinder::findSync(paths, {}, {}, settings);
    // The middle group held only these two photos, so without their match nothing is left of it.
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
    // The mask drops the file type bits and leaves the permissions: read and write for the owner
    // alone.
    QCOMPARE(status.st_mode & 0777, mode_t(0600));

    // Counts through a separate read-only connection, which in SQLite sees only committed rows. A
    // failed query gives -1, so it cannot pass for an empty table.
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
    // Stops one row short of a full batch. The rows differ only in the second value, and the row
    // numbered 5, looked up below, needs a batch of at least seven.
    for (int i = 0; i < SimilarCache::kBatch - 1; ++i) {
        cache.storeDigest({1, quint64(i), 10, 20}, digest);
    }
    // Queued rows are seen by the same cache before they are committed.
    QCOMPARE(cache.digestFor({1, 5, 10, 20}), std::optional<QByteArray>(digest));
    QCOMPARE(committedRows(), 0);
    // A key the loop has not used, so it adds the row that completes the batch and brings on the
    // commit.
    cache.storeDigest({1, 9999, 10, 20}, digest);
    QCOMPARE(committedRows(), SimilarCache::kBatch);
    // Another size or modification time is another file's state.
    QVERIFY(!cache.digestFor({1, 5, 11, 20}));
    QVERIFY(!cache.digestFor({1, 5, 10, 21}));
}
