/*
 * Runs the command for similar photos as a separate process on pictures made with libvips, then
 * checks its output, its exit status and what is left in the folder. Qt Test calls initTestCase
 * first, which writes one master folder; the tests that need photos work on their own copy, so
 * moving files in one cannot disturb another. The listing test also runs the finder in this
 * process and expects both to agree. The trash test shares one state folder between its runs, so
 * that undo finds the change made before.
 */
#include "SimilarCommandTest.h"

#include "AppState.h"
#include "CommandProcess.h"
#include "FixtureTree.h"
#include "ItemQueue.h"
#include "RunFixture.h"
#include "SessionFixture.h"
#include "SimilarFinder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QStandardPaths>
#include <QCoro/QCoroTask>
#include <QTest>
#include <filesystem>
#include <stop_token>
#include <vips/vips8>

namespace {

// A textured picture of its own for each seed: blurred noise in three bands, as a camera never
// takes it but as rich in detail as the check needs to tell pictures apart.
vips::VImage picture(int seed, int width, int height)
{
    // The seeds are seed * 7 + band: picture 1 uses 7 to 9, picture 2 uses 14 to 16 and picture 3
    // uses 21 to 23. No two pictures share a band, and every run makes the same ones.
    std::vector<vips::VImage> bands;
    for (int band = 0; band < 3; ++band) {
        // The blur turns single-pixel noise into patches several pixels wide, which can outlast
        // halving and lossy compression. Without it, the smaller copy would have little in common
        // with its source.
        bands.push_back(vips::VImage::gaussnoise(width, height,
                                                 vips::VImage::option()
                                                     ->set("sigma", 60.0)
                                                     ->set("mean", 110.0 + 10 * band)
                                                     ->set("seed", seed * 7 + band))
                            .gaussblur(4.0)
                            .cast(VIPS_FORMAT_UCHAR));
    }
    // Joined bands do not say by themselves that they are red, green and blue. This sets the label
    // and leaves the pixels alone.
    return vips::VImage::bandjoin(bands).copy(
        vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Hidden files count too, so anything left behind by a run changes the result. The plain sort
// gives the order in which QMap keeps its keys, which the trash test relies on when it compares
// the two.
QStringList namesIn(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// The home trash of the freedesktop.org layout, with the trashed files themselves under "files".
// The child process inherits this environment and has to arrive at the same folder, or the count
// of trashed files would look in the wrong place.
QString trashFiles()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Trash/files");
}

// Copies the files directly inside the master and no subfolders, and gives the path of the new
// folder.
QString copyOfMaster(const QString &master, const QString &name)
{
    const QString folder = FixtureTree::freshFolder(name);
    for (const QString &file : namesIn(master)) {
        QFile::copy(master + u'/' + file, folder + u'/' + file);
    }
    return folder;
}

} // namespace

void SimilarCommandTest::initTestCase()
{
    // The pictures make two groups and a loner: three versions of the first, two of the second and
    // one of the third. The counts expected in the tests below follow from this set.
    m_master = FixtureTree::freshFolder(QStringLiteral("similar-master"));
    const vips::VImage first = picture(1, 640, 480);
    first.jpegsave(qPrintable(m_master + QStringLiteral("/first.jpg")), vips::VImage::option()->set("Q", 92));
    first.resize(0.5).jpegsave(qPrintable(m_master + QStringLiteral("/first small.jpg")),
                               vips::VImage::option()->set("Q", 85));
    // Turning keeps the number of pixels: 480 by 640 and 640 by 480 are both 307,200. So this one
    // ties with first.jpg in size, and the number of pixels cannot decide which of them stays.
    first.rot90().pngsave(qPrintable(m_master + QStringLiteral("/first turned.png")));
    const vips::VImage second = picture(2, 600, 600);
    second.jpegsave(qPrintable(m_master + QStringLiteral("/second.jpg")),
                    vips::VImage::option()->set("Q", 92));
    second.webpsave(qPrintable(m_master + QStringLiteral("/second.webp")),
                    vips::VImage::option()->set("Q", 90));
    picture(3, 500, 400).jpegsave(qPrintable(m_master + QStringLiteral("/alone.jpg")));
    QVERIFY(QFile::exists(m_master + QStringLiteral("/alone.jpg")));
}

void SimilarCommandTest::listsTheChecksGroups()
{
    const QString folder = copyOfMaster(m_master, QStringLiteral("similar-listed"));
    // The name lets it through the intake as a photo, and only reading it fails. The text file
    // next to it is already turned away by the intake, so the two take different ways out.
    FixtureTree::writeFile(folder, QStringLiteral("broken.jpg"), QByteArray(4096, 'z'));
    FixtureTree::writeFile(folder, QStringLiteral("notes.txt"), "not a photo");
    const CommandProcess listed = CommandProcess::run(
        folder, {QStringLiteral("similar"), QStringLiteral("--json"), QStringLiteral(".")});
    // The photo that cannot be read fails; every other one was checked.
    QCOMPARE(listed.exitStatus, 1);

    // Keyed by the name relative to the folder and sorted by character code. A space comes before
    // a full stop, so "first small.jpg" stands ahead of "first.jpg" in the list expected below.
    QMap<QString, QJsonObject> lines;
    for (const QJsonObject &line : listed.objects) {
        // The summary line has no path and would otherwise end up in the map under a false name.
        if (!line.contains(QStringLiteral("summary"))) {
            lines.insert(QDir(folder).relativeFilePath(line[QStringLiteral("path")].toString()), line);
        }
    }
    // A file in a folder that is no photo is passed over as a drop passes it, in the intake's notice.
    QCOMPARE(lines.keys(), (QStringList{QStringLiteral("alone.jpg"), QStringLiteral("broken.jpg"),
                                        QStringLiteral("first small.jpg"), QStringLiteral("first turned.png"),
                                        QStringLiteral("first.jpg"), QStringLiteral("second.jpg"),
                                        QStringLiteral("second.webp")}));
    QCOMPARE(lines[QStringLiteral("broken.jpg")][QStringLiteral("status")].toString(),
             QStringLiteral("failed"));
    QCOMPARE(lines[QStringLiteral("alone.jpg")][QStringLiteral("status")].toString(),
             QStringLiteral("unique"));

    // The groups are the check's own, run on the same photos in the same order: the list's, as a
    // drop of the folder makes it.
    QStringList photos;
    {
        SessionFixture::forgetPreferences();
        AppState state(nullptr);
        // Blocks until the intake is done, so the queue is complete when it is read.
        QCoro::waitFor(state.ingest({folder}));
        for (const MediaItem &item : state.queue().items()) {
            photos.append(item.url);
        }
    }
    // The six pictures and broken.jpg; notes.txt never reaches the queue.
    QCOMPARE(photos.size(), 7);
    const SimilarScan scan = SimilarFinder::findSync(photos, {}, std::stop_token(), {});
    QCOMPARE(scan.groups.size(), 2);
    for (const SimilarGroup &group : scan.groups) {
        // A photo without a line gives an empty object here, so the comparison of the status fails
        // instead of the test stopping on a missing key.
        const QJsonObject kept = lines.value(QDir(folder).relativeFilePath(group.kept.path));
        QCOMPARE(kept[QStringLiteral("status")].toString(), QStringLiteral("kept"));
        // The child process worked its ID out separately, so the two can only match if the ID
        // follows from the photos. A random one would differ between the processes.
        const QString id = group.id.toString(QUuid::WithoutBraces);
        QCOMPARE(kept[QStringLiteral("group")].toString(), id);
        for (const SimilarMember &member : group.members) {
            const QJsonObject line = lines.value(QDir(folder).relativeFilePath(member.photo.path));
            QCOMPARE(line[QStringLiteral("status")].toString(),
                     member.marked ? QStringLiteral("marked") : QStringLiteral("unmarked"));
            QCOMPARE(line[QStringLiteral("group")].toString(), id);
            // Each member points at the photo that stays, not at its neighbour in the group, and
            // does so with the full path.
            QCOMPARE(line[QStringLiteral("similarTo")].toString(), group.kept.path);
            QCOMPARE(line[QStringLiteral("match")].toString(), matchName(member.match));
            QCOMPARE(line[QStringLiteral("distance")].toInt(), member.distance);
            QCOMPARE(line[QStringLiteral("bytes")].toInteger(), member.photo.fileBytes);
        }
    }
    // The photo with the most pixels stays, and a JPEG stays before a WebP of its size.
    QCOMPARE(lines[QStringLiteral("first.jpg")][QStringLiteral("status")].toString(), QStringLiteral("kept"));
    // 320 by 240 is 76,800 pixels, a quarter of what first.jpg has, so this copy is the one to
    // give way.
    QCOMPARE(lines[QStringLiteral("first small.jpg")][QStringLiteral("match")].toString(),
             QStringLiteral("resized"));
    QCOMPARE(lines[QStringLiteral("first turned.png")][QStringLiteral("match")].toString(),
             QStringLiteral("turned"));
    QCOMPARE(lines[QStringLiteral("second.jpg")][QStringLiteral("status")].toString(),
             QStringLiteral("kept"));
    QCOMPARE(lines[QStringLiteral("second.webp")][QStringLiteral("match")].toString(),
             QStringLiteral("otherFormat"));

    // The summary is the last line written, after those of the photos.
    const QJsonObject summary = listed.objects.last()[QStringLiteral("summary")].toObject();
    QCOMPARE(summary[QStringLiteral("command")].toString(), QStringLiteral("similar"));
    QCOMPARE(summary[QStringLiteral("groups")].toInt(), 2);
    // Two from the first group and one from the second. With the 2 kept, 1 unique and 1 failed,
    // that makes the 7 items checked below.
    QCOMPARE(summary[QStringLiteral("marked")].toInt(), 3);
    QCOMPARE(summary[QStringLiteral("markedBytes")].toInteger(), scan.markedBytes());
    QCOMPARE(summary[QStringLiteral("unique")].toInt(), 1);
    QCOMPARE(summary[QStringLiteral("failed")].toInt(), 1);
    QCOMPARE(summary[QStringLiteral("items")].toInt(), 7);
    QCOMPARE(summary[QStringLiteral("intakeNotice")].toString(), QStringLiteral("1 unsupported file ignored"));
    QVERIFY2(summary[QStringLiteral("notice")].toString().startsWith(
                 QStringLiteral("2 groups of similar photos, 3 photos marked (")),
             qPrintable(summary[QStringLiteral("notice")].toString()));
    // Listing moves nothing.
    QCOMPARE(namesIn(folder).size(), 8);
}

void SimilarCommandTest::linesForPeople()
{
    const QString folder = copyOfMaster(m_master, QStringLiteral("similar-people"));
    const CommandProcess listed =
        CommandProcess::run(folder, {QStringLiteral("similar"), QStringLiteral(".")});
    // Without the broken file nothing fails, so the status is 0 here where the listing above ends
    // with 1.
    QCOMPARE(listed.exitStatus, 0);
    const QStringList lines = listed.out.split(u'\n', Qt::SkipEmptyParts);
    // One line for each picture. The summary for people is not among them, as it goes to the other
    // stream.
    QCOMPARE(lines.size(), 6);
    // Each group's photo that stays comes first, then the others of its group.
    QVERIFY2(lines.at(0).startsWith(QStringLiteral("kept      ") + folder +
                                    QStringLiteral("/first.jpg \u00b7 stays, 3 photos")),
             qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("marked    ") + folder +
                                    QStringLiteral("/first small.jpg \u00b7 resized, like ")),
             qPrintable(lines.at(1)));
    // alone.jpg comes first by name, yet it is listed last: the groups go before the photos
    // without a match. The status word is padded to ten columns in all three kinds of line.
    QVERIFY2(lines.last().startsWith(QStringLiteral("unique    ") + folder + QStringLiteral("/alone.jpg")),
             qPrintable(lines.last()));
    // The notice goes to standard error, with nothing else there.
    QVERIFY2(listed.err.startsWith(QStringLiteral("2 groups of similar photos, 3 photos marked (")),
             qPrintable(listed.err));
    QCOMPARE(listed.err.count(u'\n'), 1);
}

void SimilarCommandTest::trashMovesTheMarkedAndUndoBringsThemBack()
{
    std::error_code ignored;
    // Removes the whole Trash folder, one level above "files", so that the count below starts from
    // nothing. The error code keeps a missing folder from throwing. Whatever the data location of
    // this environment holds in its trash is gone afterwards, so the tests need a data location of
    // their own.
    std::filesystem::remove_all(QFile::encodeName(QFileInfo(trashFiles()).path()).toStdString(), ignored);
    const QString folder = copyOfMaster(m_master, QStringLiteral("similar-trashed"));
    // A fresh journal shared by the three runs below. It makes the move to the trash the newest
    // change, which is the one that undo takes when no ID is given.
    const QString stateHome = FixtureTree::freshFolder(QStringLiteral("similar-state"));
    // The contents are kept in memory before anything moves, to compare with what undo brings
    // back.
    QMap<QString, QByteArray> before;
    for (const QString &name : namesIn(folder)) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before.insert(name, file.readAll());
    }

    const CommandProcess trashed = CommandProcess::run(
        folder,
        {QStringLiteral("similar"), QStringLiteral("--trash"), QStringLiteral("--json"), QStringLiteral(".")},
        stateHome);
    QCOMPARE(trashed.exitStatus, 0);
    QCOMPARE(namesIn(folder), (QStringList{QStringLiteral("alone.jpg"), QStringLiteral("first.jpg"),
                                           QStringLiteral("second.jpg")}));
    QCOMPARE(namesIn(trashFiles()).size(), 3);
    QSet<QString> statuses;
    for (const QJsonObject &line : trashed.objects) {
        statuses.insert(line[QStringLiteral("status")].toString());
    }
    // "marked" is missing because each marked photo was moved and now says "trashed". The empty
    // string comes from the summary line, which has no status at its top level.
    QCOMPARE(statuses, (QSet<QString>{QStringLiteral("kept"), QStringLiteral("trashed"),
                                      QStringLiteral("unique"), QString()}));
    const QJsonObject summary = trashed.objects.last()[QStringLiteral("summary")].toObject();
    QCOMPARE(summary[QStringLiteral("trashed")].toInt(), 3);
    // Only the moved photos count as succeeded; the three that stay do not.
    QCOMPARE(summary[QStringLiteral("succeeded")].toInt(), 3);
    QVERIFY2(summary[QStringLiteral("notice")].toString().startsWith(
                 QStringLiteral("Moved 3 copies to the Trash, freeing ")),
             qPrintable(summary[QStringLiteral("notice")].toString()));

    // One change of the history, which the newest undo takes back byte for byte.
    const CommandProcess listed = CommandProcess::run(
        folder, {QStringLiteral("undo"), QStringLiteral("--list"), QStringLiteral("--json")}, stateHome);
    // The three files form a single entry in the history, so one undo is enough for all of them.
    QCOMPARE(listed.objects.first()[QStringLiteral("what")].toString(),
             QStringLiteral("Move 3 copies to the Trash"));
    const CommandProcess undone =
        CommandProcess::run(folder, {QStringLiteral("undo"), QStringLiteral("--json")}, stateHome);
    QCOMPARE(undone.exitStatus, 0);
    QCOMPARE(undone.objects.last()[QStringLiteral("summary")][QStringLiteral("notice")].toString(),
             QStringLiteral("Restored 3 files from the Trash."));
    // All six names must be back and no others, so a file restored under a changed name would fail
    // here.
    QCOMPARE(namesIn(folder), before.keys());
    for (const QString &name : before.keys()) {
        QFile file(folder + u'/' + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compared as a plain condition, so that a failure prints the name of the photo and not
        // its bytes.
        QVERIFY2(file.readAll() == before.value(name), qPrintable(name));
    }
}

void SimilarCommandTest::refusesOtherKinds()
{
    const QString folder = FixtureTree::freshFolder(QStringLiteral("similar-videos"));
    // An empty result means that the clip could not be made, and then the refusal below would
    // prove nothing.
    QVERIFY(!RunFixture::video(folder, QStringLiteral("clip.mp4")).isEmpty());
    const CommandProcess refused = CommandProcess::run(
        folder, {QStringLiteral("similar"), QStringLiteral("--json"), QStringLiteral("clip.mp4")});
    // 2 stands for a command refused as a whole, where 1 above meant that it ran and some item
    // failed.
    QCOMPARE(refused.exitStatus, 2);
    QCOMPARE(refused.refusal(), QStringLiteral("Find similar photos is not available for videos."));
    // Even with --json, a refusal writes nothing to standard output, so a script reading that
    // stream gets no half-finished list.
    QCOMPARE(refused.out, QString());

    // Without a path the command does not fall back to the folder it runs in, which matters most
    // with --trash, as that would move files nobody named.
    const CommandProcess nothing =
        CommandProcess::run(folder, {QStringLiteral("similar"), QStringLiteral("--trash")});
    QCOMPARE(nothing.exitStatus, 2);
    QCOMPARE(nothing.refusal(),
             QStringLiteral("similar needs files or folders to work on, or --files-from FILE."));
}
