/*
 * Checks the rules behind the similar-photo check on values made in memory, with no picture files
 * and no finder. Textured grids are turned by inForm and hashed, which ties the forms of a
 * PhotoHash to real turns and mirrors. Signatures and capture times are checked for what they keep
 * and what they refuse. The remaining tests build photos from plain facts and pass them to
 * KeepRule, which decides what stays, and to SimilarGrouping, which turns given edges between
 * photos into groups.
 */
#include "SimilarRulesTest.h"

#include "KeepRule.h"
#include "PhotoHash.h"
#include "PhotoSignature.h"
#include "SimilarGrouping.h"

#include <QTest>
#include <QTimeZone>
#include <cmath>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(KeepRule::Facts)

namespace {

// A grid with structure at every scale, so that no coefficient sits near the median by accident.
std::vector<float> texturedGrid(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-20.0f, 20.0f);
    std::vector<float> grid(PhotoHash::kGridSide * PhotoHash::kGridSide);
    for (int y = 0; y < PhotoHash::kGridSide; ++y) {
        for (int x = 0; x < PhotoHash::kGridSide; ++x) {
            // The waves add at most 60 + 40 and the noise 20, so values stay between 8 and 248,
            // within the range of a grey level. Both waves run at a slant, differently in x and y,
            // so a turned or mirrored grid differs from the original; the test of the forms
            // depends on that.
            grid[size_t(y * PhotoHash::kGridSide + x)] = 128.0f + 60.0f * std::sin(x * 0.21f + y * 0.05f) +
                                                         40.0f * std::cos(y * 0.33f - x * 0.11f) +
                                                         noise(random);
        }
    }
    return grid;
}

// Each cell of the result fetches its value from the cell that sourceIndex names, so values are
// only moved, never blended. That lets inverseUndoesEveryForm compare floats exactly.
std::vector<float> inForm(const std::vector<float> &grid, int form)
{
    std::vector<float> out(grid.size());
    for (int y = 0; y < PhotoHash::kGridSide; ++y) {
        for (int x = 0; x < PhotoHash::kGridSide; ++x) {
            out[size_t(y * PhotoHash::kGridSide + x)] =
                grid[size_t(PhotoHash::sourceIndex(form, x, y, PhotoHash::kGridSide))];
        }
    }
    return out;
}

// The digest is taken from the path, so photos made with different paths get different digests.
// Capture time, file time and the camera flag keep their defaults; tests that need them set them
// on the result.
KeepRule::Facts facts(const QString &path, qint64 width, qint64 height, qint64 bytes, int order)
{
    KeepRule::Facts facts;
    facts.photo.path = path;
    facts.photo.pixelWidth = width;
    facts.photo.pixelHeight = height;
    facts.photo.fileBytes = bytes;
    facts.photo.format = QStringLiteral("JPEG");
    facts.photo.order = order;
    facts.photo.digest = path.toUtf8();
    return facts;
}

// Only the picture size is set in the signature, from the same facts so that the two agree. No
// hash is filled in: the grouping tests state likeness through their edges.
SimilarGrouping::Photo photo(const KeepRule::Facts &facts)
{
    SimilarGrouping::Photo photo;
    photo.facts = facts;
    auto signature = std::make_shared<PhotoSignature>();
    signature->pixelWidth = facts.photo.pixelWidth;
    signature->pixelHeight = facts.photo.pixelHeight;
    photo.signature = signature;
    return photo;
}

} // namespace

void SimilarRulesTest::formsAreTheHashesOfTheTurnedPicture_data()
{
    QTest::addColumn<int>("form");
    for (int form = 0; form < PhotoHash::kFormCount; ++form) {
        QTest::addRow("form %d", form) << form;
    }
}

void SimilarRulesTest::formsAreTheHashesOfTheTurnedPicture()
{
    QFETCH(int, form);
    const std::vector<float> grid = texturedGrid(7);
    const PhotoHash::Hashes original = PhotoHash::compute(grid);
    const PhotoHash::Hashes turned = PhotoHash::compute(inForm(grid, form));
    // Turning the picture and hashing it gives the form computed from the original's transform.
    QCOMPARE(PhotoHash::distance(turned.forms[0], original.forms[size_t(form)]), 0);
    // And every other form is far away, unless the picture happens to be symmetric.
    for (int other = 0; other < PhotoHash::kFormCount; ++other) {
        if (other != form) {
            // Without this check, a hash that came out alike for every picture would pass the
            // comparison above.
            QVERIFY2(PhotoHash::distance(turned.forms[0], original.forms[size_t(other)]) > 60,
                     qPrintable(QStringLiteral("form %1").arg(other)));
        }
    }
}

void SimilarRulesTest::inverseUndoesEveryForm()
{
    const std::vector<float> grid = texturedGrid(3);
    int mirrors = 0;
    for (int form = 0; form < PhotoHash::kFormCount; ++form) {
        // A quarter turn applied twice gives a half turn, not the original, so applying the same
        // form again instead of its inverse would fail here.
        QCOMPARE(inForm(inForm(grid, form), PhotoHash::inverse(form)), grid);
        mirrors += PhotoHash::isMirror(form) ? 1 : 0;
    }
    // Four turns (0°, 90°, 180°, 270°) and four mirrors.
    QCOMPARE(mirrors, 4);
    // Mirroring both axes is a half turn; a transposition alone is a mirror.
    QVERIFY(!PhotoHash::isMirror(3));
    QVERIFY(PhotoHash::isMirror(4));
}

void SimilarRulesTest::flatGridsScoreLowQuality()
{
    std::vector<float> flat(PhotoHash::kGridSide * PhotoHash::kGridSide, 90.0f);
    std::mt19937 random(1);
    for (float &value : flat) {
        // With at most half a grey level of noise on an even tone, the hash has only that noise to
        // go by, which the quality has to report.
        value += std::uniform_real_distribution<float>(-0.5f, 0.5f)(random);
    }
    QVERIFY(PhotoHash::compute(flat).quality < PhotoHash::kLowQuality);
    QVERIFY(PhotoHash::compute(texturedGrid(5)).quality >= PhotoHash::kLowQuality);
}

void SimilarRulesTest::signatureSurvivesTheCache()
{
    // Three bytes a pixel, 32400 in all. The size has to match the dimensions passed below, since
    // fromPixels gets a bare pointer.
    std::vector<std::uint8_t> rgb(120 * 90 * 3);
    std::mt19937 random(9);
    for (std::uint8_t &value : rgb) {
        value = std::uint8_t(random());
    }
    std::optional<PhotoSignature> signature = PhotoSignature::fromPixels(rgb.data(), 120, 90);
    QVERIFY(signature);
    // fromPixels sees only pixels, so these fields are filled by hand; one lost on the way through
    // the bytes would show up in the comparison.
    signature->cameraMake = QStringLiteral("Make");
    signature->cameraModel = QStringLiteral("Model");
    signature->capturedMs = 1234567;
    signature->format = PhotoFormat::heic;
    const QByteArray bytes = signature->serialise();
    QCOMPARE(PhotoSignature::deserialise(bytes), signature);
    // A cut or foreign row is no signature.
    QVERIFY(!PhotoSignature::deserialise(bytes.left(bytes.size() - 1)));
    // Only the first four bytes are replaced and the length stays the same, so the row must be
    // refused for its beginning and not for its size.
    QVERIFY(!PhotoSignature::deserialise(QByteArray("\\0\\0\\0\\x63", 4) + bytes.mid(4)));
}

void SimilarRulesTest::exifTimesReadAsMilliseconds_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("subSecond");
    QTest::addColumn<qint64>("expected");
    // Built in UTC, since the time strings here carry no zone: the expected values then do not
    // depend on the machine's own zone.
    const qint64 base = QDateTime(QDate(2021, 5, 3), QTime(10, 0, 1), QTimeZone::utc()).toMSecsSinceEpoch();
    QTest::addRow("whole seconds") << "2021:05:03 10:00:01"
                                   << "" << base;
    // The digits are a decimal fraction of a second: "5" is 500 ms, "25" is 250 ms, and "123456"
    // counts as 123 ms.
    QTest::addRow("tenths") << "2021:05:03 10:00:01"
                            << "5" << base + 500;
    QTest::addRow("hundredths") << "2021:05:03 10:00:01"
                                << "25" << base + 250;
    QTest::addRow("more digits than milliseconds") << "2021:05:03 10:00:01"
                                                   << "123456" << base + 123;
    QTest::addRow("no time") << ""
                             << "" << qint64(-1);
    QTest::addRow("blank camera clock") << "0000:00:00 00:00:00"
                                        << "" << qint64(-1);
}

void SimilarRulesTest::exifTimesReadAsMilliseconds()
{
    QFETCH(QString, time);
    QFETCH(QString, subSecond);
    QFETCH(qint64, expected);
    // An empty result becomes -1, the value the last two rows expect.
    QCOMPARE(exifTimeMs(time, subSecond).value_or(-1), expected);
}

void SimilarRulesTest::keepRuleOrder_data()
{
    QTest::addColumn<KeepRule::Facts>("stays");
    QTest::addColumn<KeepRule::Facts>("goes");
    // The rows vary copies of this photo, and in most of them the loser is given an advantage that
    // ranks lower, so a row fails if two rules swap places.
    const KeepRule::Facts base = facts(QStringLiteral("/p/IMG_0001.jpg"), 4000, 3000, 3000000, 1);

    KeepRule::Facts small = base;
    small.photo.pixelWidth = 2000;
    small.photo.pixelHeight = 1500;
    small.photo.cameraOriginal = true;
    // Three million pixels lose to twelve million, although this photo is a camera original and
    // three times as large a file.
    small.photo.fileBytes = 9000000;
    QTest::addRow("more pixels before a camera original") << base << small;

    KeepRule::Facts camera = base;
    camera.photo.cameraOriginal = true;
    camera.photo.fileBytes = 100;
    QTest::addRow("a camera original before a larger file") << camera << base;

    KeepRule::Facts png = base;
    png.photo.format = QStringLiteral("PNG");
    png.photo.fileBytes = 20000000;
    QTest::addRow("a JPEG before a larger PNG of the same size") << base << png;

    KeepRule::Facts heic = base;
    heic.photo.format = QStringLiteral("HEIC");
    KeepRule::Facts webp = base;
    webp.photo.format = QStringLiteral("WebP");
    // Equal in everything but the format, down to the place in the list, so only the format can
    // decide.
    QTest::addRow("a HEIC before a WebP") << heic << webp;

    KeepRule::Facts bigger = base;
    bigger.photo.fileBytes = base.photo.fileBytes + 1;
    bigger.photo.order = 9;
    QTest::addRow("the larger file") << bigger << base;

    KeepRule::Facts older = base;
    older.photo.captured = QDateTime(QDate(2019, 1, 1), QTime(12, 0), QTimeZone::utc());
    KeepRule::Facts newer = base;
    newer.photo.captured = QDateTime(QDate(2020, 1, 1), QTime(12, 0), QTimeZone::utc());
    newer.photo.order = 0;
    QTest::addRow("the older capture") << older << newer;

    KeepRule::Facts modifiedEarlier = base;
    modifiedEarlier.modified = QDateTime(QDate(2018, 1, 1), QTime(12, 0), QTimeZone::utc());
    // Neither photo has a capture time, so the file's own time decides, ahead of the place in the
    // list (5 against 1).
    modifiedEarlier.photo.order = 5;
    KeepRule::Facts modifiedLater = base;
    modifiedLater.modified = QDateTime(QDate(2022, 1, 1), QTime(12, 0), QTimeZone::utc());
    QTest::addRow("the older file where no camera time is known") << modifiedEarlier << modifiedLater;

    KeepRule::Facts copy = base;
    copy.photo.path = QStringLiteral("/p/IMG_0001 copy.jpg");
    copy.photo.order = 0;
    QTest::addRow("a name without copy") << base << copy;

    KeepRule::Facts numbered = base;
    numbered.photo.path = QStringLiteral("/p/IMG_0001 (2).jpg");
    numbered.photo.order = 0;
    QTest::addRow("a name without a number suffix") << base << numbered;

    KeepRule::Facts later = base;
    later.photo.order = 2;
    QTest::addRow("otherwise the earlier listed") << base << later;
}

void SimilarRulesTest::keepRuleOrder()
{
    QFETCH(KeepRule::Facts, stays);
    QFETCH(KeepRule::Facts, goes);
    QVERIFY(KeepRule::staysBefore(stays, goes));
    // Checked both ways, because a comparison that said yes in both directions would not give an
    // order.
    QVERIFY(!KeepRule::staysBefore(goes, stays));
}

void SimilarRulesTest::namesThatLookLikeCopies_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("copy");
    QTest::addRow("camera name") << "/p/IMG_1234.jpg" << false;
    // Four digits after a dash are taken for a camera's numbering, while the single digit of
    // holiday-1 below is taken for a copy's.
    QTest::addRow("camera name with four digits after a dash") << "/p/DSC-0001.jpg" << false;
    QTest::addRow("copy") << "/p/IMG_1234 copy.jpg" << true;
    QTest::addRow("Copy of") << "/p/Copy of holiday.heic" << true;
    QTest::addRow("number in brackets") << "/p/holiday (3).jpg" << true;
    QTest::addRow("space and number") << "/p/holiday 2.jpg" << true;
    QTest::addRow("dash and number") << "/p/holiday-1.png" << true;
    QTest::addRow("a folder named copy is not the name") << "/copy/holiday.jpg" << false;
}

void SimilarRulesTest::namesThatLookLikeCopies()
{
    QFETCH(QString, path);
    QFETCH(bool, copy);
    QCOMPARE(KeepRule::looksLikeCopy(path), copy);
}

void SimilarRulesTest::keepingAnotherPhotoSwapsRoles()
{
    SimilarGroup group;
    group.kept = facts(QStringLiteral("/p/a.jpg"), 100, 100, 10, 0).photo;
    group.members = {
        {facts(QStringLiteral("/p/b.jpg"), 50, 50, 5, 1).photo, SimilarMatch::resized, 4, true},
        {facts(QStringLiteral("/p/c.jpg"), 100, 100, 8, 2).photo, SimilarMatch::mirrored, 2, true}};
    // Unmarks b, which leaves only c, with its 8 bytes, in the count and the sum.
    QVERIFY(KeepRule::mark(group, QStringLiteral("/p/b.jpg"), false));
    QCOMPARE(group.markedCount(), 1);
    QCOMPARE(group.markedBytes(), qint64(8));
    // c changes places with a. The badge tells how a member relates to the kept photo, and a is
    // mirrored against c just as c was against a, so c's badge passes to a.
    QVERIFY(KeepRule::keep(group, QStringLiteral("/p/c.jpg")));
    QCOMPARE(group.kept.path, QStringLiteral("/p/c.jpg"));
    QCOMPARE(group.members.size(), 2);
    // The photo kept before is now a marked member in list order, with the chosen photo's badge.
    QCOMPARE(group.members[0].photo.path, QStringLiteral("/p/a.jpg"));
    QCOMPARE(group.members[0].match, SimilarMatch::mirrored);
    QVERIFY(group.members[0].marked);
    QCOMPARE(group.members[1].photo.path, QStringLiteral("/p/b.jpg"));
    // The choice made for b before the swap is not undone by it.
    QVERIFY(!group.members[1].marked);
    QVERIFY(!KeepRule::keep(group, QStringLiteral("/p/elsewhere.jpg")));
    // c is the kept photo by now, so it can no longer be marked or unmarked as a member.
    QVERIFY(!KeepRule::mark(group, QStringLiteral("/p/c.jpg"), false));
}

void SimilarRulesTest::groupsAreStarsWithoutChains()
{
    // a looks like b, b like c, c like d, but a not like c: a keeps b; c keeps d.
    std::vector<SimilarGrouping::Photo> photos{photo(facts(QStringLiteral("/p/a.jpg"), 400, 300, 40, 0)),
                                               photo(facts(QStringLiteral("/p/b.jpg"), 300, 200, 30, 1)),
                                               photo(facts(QStringLiteral("/p/c.jpg"), 200, 150, 20, 2)),
                                               photo(facts(QStringLiteral("/p/d.jpg"), 100, 75, 10, 3))};
    // The first two numbers are indices into photos. Nothing joins 0 and 2, so c must not reach
    // a's group by way of b.
    const std::vector<SimilarGrouping::Edge> edges{{0, 1, {0, 4, false, false}, false},
                                                   {1, 2, {0, 4, false, false}, false},
                                                   {2, 3, {0, 4, false, false}, false}};
    const std::vector<SimilarGroup> groups = SimilarGrouping::group(photos, edges);
    QCOMPARE(groups.size(), size_t(2));
    QCOMPARE(groups[0].kept.path, QStringLiteral("/p/a.jpg"));
    QCOMPARE(groups[0].members.size(), 1);
    QCOMPARE(groups[0].members[0].photo.path, QStringLiteral("/p/b.jpg"));
    QCOMPARE(groups[0].members[0].match, SimilarMatch::resized);
    // b already belongs to a, so the largest photo left is c, and its edge to d makes the second
    // group.
    QCOMPARE(groups[1].kept.path, QStringLiteral("/p/c.jpg"));
    QCOMPARE(groups[1].members[0].photo.path, QStringLiteral("/p/d.jpg"));
    // The same photos make the same group identifiers whichever of them is kept.
    QCOMPARE(SimilarGrouping::group(photos, edges)[0].id, groups[0].id);
    QVERIFY(groups[0].id != groups[1].id);
}

void SimilarRulesTest::burstsFormSeriesNeverMarked()
{
    std::vector<SimilarGrouping::Photo> photos{
        photo(facts(QStringLiteral("/p/1.jpg"), 400, 300, 40, 0)),
        photo(facts(QStringLiteral("/p/2.jpg"), 400, 300, 41, 1)),
        photo(facts(QStringLiteral("/p/3.jpg"), 400, 300, 42, 2)),
        photo(facts(QStringLiteral("/p/1 small.jpg"), 200, 150, 5, 3))};
    // Mirrored: the member shows form 1 of the kept photo.
    const std::vector<SimilarGrouping::Edge> edges{{0, 1, {0, 30, false, true}, true},
                                                   {0, 2, {0, 35, false, true}, true},
                                                   {1, 2, {0, 20, false, true}, true},
                                                   {0, 3, {1, 2, false, false}, false}};
    // The last value of an edge is true for the burst pairs and false for the copy. 1.jpg has both
    // sorts of edge and ends up with its copy, not in the series.
    const std::vector<SimilarGroup> groups = SimilarGrouping::group(photos, edges);
    QCOMPARE(groups.size(), size_t(2));
    // Copies come first: the mirrored small copy joins its photo, and the burst's other photos make
    // a series around the largest of them.
    const SimilarGroup &copies = groups[0];
    QCOMPARE(copies.kept.path, QStringLiteral("/p/1.jpg"));
    QVERIFY(!copies.series);
    QCOMPARE(copies.members.size(), 1);
    // The copy is also reduced, from 400 by 300 to 200 by 150, but the mirror decides the badge.
    QCOMPARE(copies.members[0].match, SimilarMatch::mirrored);
    QVERIFY(copies.members[0].marked);
    const SimilarGroup &series = groups[1];
    QVERIFY(series.series);
    // With 1.jpg taken, the edge between indices 1 and 2 remains: 3.jpg, at 42 bytes, is kept over
    // 2.jpg, at 41.
    QCOMPARE(series.kept.path, QStringLiteral("/p/3.jpg"));
    QCOMPARE(series.members.size(), 1);
    QCOMPARE(series.members[0].match, SimilarMatch::series);
    QVERIFY(!series.members[0].marked);
    QCOMPARE(series.markedCount(), 0);
}
