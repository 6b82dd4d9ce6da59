#include "MediaThumbnailLoaderTest.h"

#include "FFmpegTestMedia.h"
#include "FixtureTree.h"
#include "HostilePhotos.h"
#include "MediaThumbnailLoader.h"
#include "TestMedia.h"
#include "ThumbnailFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <stop_token>

// Writes one hostile photo into a folder and returns its path.
using HostileMaker = QString (*)(const QString &);
// Lets a data column hold the function pointer, so a row can name the maker and the test can fetch
// and call it.
Q_DECLARE_METATYPE(HostileMaker)

using namespace ThumbnailFixtures;

namespace {

// A stand-in ffmpeg that notes each start in a log and then does the real work.
QByteArray loggingFFmpeg(const QString &log, const QString &pause = QStringLiteral("0"))
{
    // One line is appended per start, so lineCount(log) equals the number of grabs. The pause
    // keeps a grab running long enough for other requests to arrive meanwhile. "$@" passes the
    // loader's arguments on unchanged, and exec lets ffmpeg take over the shell's process, so a
    // kill reaches ffmpeg itself.
    return QStringLiteral("echo run >> '%1'\nsleep %2\nexec /usr/bin/ffmpeg \"$@\"\n")
        .arg(log, pause)
        .toUtf8();
}

// A stand-in ffmpeg that writes its id and an empty output file, then hangs.
QByteArray hangingFFmpeg(const QString &pidFile)
{
    // The empty loop walks through the arguments and leaves the last one, the output path, in
    // "last". Creating that file gives the loader something to clean up. Because of exec, the
    // sleep keeps the id already written to pidFile, so a test that checks this id checks the
    // hanging process and not a finished shell.
    return QStringLiteral("echo $$ > '%1'\nfor last; do :; done\n: > \"$last\"\nexec sleep 300\n")
        .arg(pidFile)
        .toUtf8();
}

// Gives 0 when the file is missing, still empty or not a number, so callers can poll for a value
// above 1 while the script is starting.
qint64 readPid(const QString &pidFile)
{
    QFile file(pidFile);
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

} // namespace

// A skip in initTestCase() skips the whole class, also the photo and PDF tests.
void MediaThumbnailLoaderTest::initTestCase()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        QSKIP("ffmpeg is not installed");
    }
}

// Runs before every data row. Rows reuse the same file paths, and a cache entry is found by path,
// so one left by an earlier row could answer for the next. XDG_CACHE_HOME has to name a test
// folder, since its thumbnails folder is deleted with all it holds.
void MediaThumbnailLoaderTest::init()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("thumbnails"));
    QDir(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/thumbnails")).removeRecursively();
}

void MediaThumbnailLoaderTest::desktopCacheHit_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("fileName");
    QTest::addRow("large") << "large"
                           << "photo.jpg";
    QTest::addRow("normal") << "normal"
                            << "photo.jpg";
    QTest::addRow("name that needs escaping") << "large"
                                              << "summer #2 (é).jpg";
}

// The photo has to exist before the entry is written, because the entry carries the photo's
// modification time. Green proves that the entry was used and the photo not decoded. The expected
// size keeps the photo's proportions at 144 wide: 120 × 144 / 160 = 108.
void MediaThumbnailLoaderTest::desktopCacheHit()
{
    QFETCH(QString, folder);
    QFETCH(QString, fileName);
    const QString photo = TestMedia::writeImage(m_folder + u'/' + fileName, 160, 120);
    writeCachedThumbnail(photo, folder, modifiedTimeText(photo));

    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(photo, MediaKind::photo));
    QVERIFY(picture);
    QCOMPARE(middleColour(*picture), QStringLiteral("green"));
    QCOMPARE(picture->size(), QSize(144, 108));
}

void MediaThumbnailLoaderTest::staleDesktopCacheIgnored_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<bool>("withTime");
    QTest::addRow("older version of the file") << qint64(-1) << true;
    QTest::addRow("newer time than the file") << qint64(1) << true;
    QTest::addRow("no Thumb::MTime") << qint64(0) << false;
}

// An entry counts only when its time equals the file's. One second older and one second newer are
// both refused, so a check for "at least as new" would fail the second row. The third row passes a
// null string as the time, which leaves offset without effect. The size check shows that a refused
// entry still ends in a picture, made from the photo itself.
void MediaThumbnailLoaderTest::staleDesktopCacheIgnored()
{
    QFETCH(qint64, offset);
    QFETCH(bool, withTime);
    const QString photo = TestMedia::writeImage(m_folder + QStringLiteral("/photo.jpg"), 160, 120);
    const qint64 modified = modifiedTimeText(photo).toLongLong();
    writeCachedThumbnail(photo, QStringLiteral("large"),
                         withTime ? QString::number(modified + offset) : QString());

    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(photo, MediaKind::photo));
    QVERIFY(picture);
    QVERIFY(middleColour(*picture) != QStringLiteral("green"));
    QCOMPARE(picture->size(), QSize(144, 108));
}

// The limit is inclusive: a video of exactly kLargeVideoBytes still uses the cache, and the first
// larger size does not.
void MediaThumbnailLoaderTest::largeVideoSkipsCacheAndMediaFramework_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("expectPicture");
    QTest::addRow("exactly 80 MiB uses the cache") << MediaThumbnailLoader::kLargeVideoBytes << true;
    QTest::addRow("one byte more goes to ffmpeg alone")
        << MediaThumbnailLoader::kLargeVideoBytes + 1 << false;
}

void MediaThumbnailLoaderTest::largeVideoSkipsCacheAndMediaFramework()
{
    QFETCH(qint64, size);
    QFETCH(bool, expectPicture);
    // A playable video padded (sparsely) to the size; without ffmpeg only the cache could help.
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/large.mp4"));
    QVERIFY(!video.isEmpty());
    QFile file(video);
    // Resizing changes the modification time, so it must come before the cache entry is written;
    // the other way round the entry would be stale and the first row would fail.
    QVERIFY(file.resize(size));
    writeCachedThumbnail(video, QStringLiteral("large"), modifiedTimeText(video));

    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(video, MediaKind::video));
    // One byte above the limit, the matching cache entry and the media framework are both passed
    // over, and without ffmpeg nothing is left to make a picture.
    QCOMPARE(picture.has_value(), expectPicture);
    if (picture) {
        QCOMPARE(middleColour(*picture), QStringLiteral("green"));
    }
}

// The stored photo is 400 × 200, which fits a side of 144 as 144 × 72. Orientations 6 and 8 are
// quarter turns, so width and height swap to 72 × 144; 3 is a half turn and keeps them.
void MediaThumbnailLoaderTest::photoTurnedUpright_data()
{
    // The test picture is darkest where it was stored at the top left; the orientation tag says
    // where that corner belongs when the photo is shown upright.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("corner");
    QTest::addRow("no tag") << 1 << QSize(144, 72) << "top left";
    QTest::addRow("upside down") << 3 << QSize(144, 72) << "bottom right";
    QTest::addRow("turned right") << 6 << QSize(72, 144) << "top right";
    QTest::addRow("turned left") << 8 << QSize(72, 144) << "bottom left";
}

// Size and corner are both needed: the size alone can't tell 6 from 8, or an upside-down photo
// from an untagged one.
void MediaThumbnailLoaderTest::photoTurnedUpright()
{
    QFETCH(int, orientation);
    QFETCH(QSize, size);
    QFETCH(QString, corner);
    TestMedia::ImageOptions options;
    options.orientation = orientation;
    const QString photo = TestMedia::writeImage(m_folder + QStringLiteral("/tagged.jpg"), 400, 200, options);

    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(photo, MediaKind::photo));
    QVERIFY(picture);
    QCOMPARE(picture->size(), size);
    QCOMPARE(darkestCorner(*picture), corner);
}

void MediaThumbnailLoaderTest::profiledPhotoShowsItsColours_data()
{
    QTest::addColumn<TestMedia::Profile>("profile");
    QTest::addColumn<QString>("name");
    QTest::addRow("display p3") << TestMedia::Profile::displayP3 << "p3.jpg";
    QTest::addRow("adobe rgb") << TestMedia::Profile::adobeRGB << "adobe.jpg";
    QTest::addRow("cmyk") << TestMedia::Profile::cmyk << "cmyk.jpg";
    QTest::addRow("grey") << TestMedia::Profile::grey << "grey.jpg";
    QTest::addRow("16-bit") << TestMedia::Profile::displayP3SixteenBit << "p3-16.png";
}

// The photo itself is the reference, not kQuarterColours, so the grey row is judged by the greys a
// viewer would show for it. The two files may differ in size because colourDifference() samples at
// fractions of width and height. Saving as PNG loses nothing, which leaves the tolerance of 8 for
// decoding, conversion and shrinking.
void MediaThumbnailLoaderTest::profiledPhotoShowsItsColours()
{
    QFETCH(TestMedia::Profile, profile);
    QFETCH(QString, name);
    // Large enough that the photo is shrunk while it loads, as a camera's photo is.
    const QString photo = TestMedia::writeProfiledImage(m_folder + u'/' + name, 640, 400, profile);
    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(photo, MediaKind::photo));
    QVERIFY(picture);
    // The queue shows the picture as sRGB, without colour management of its own.
    const QString shown = m_folder + QStringLiteral("/shown.png");
    QVERIFY(picture->save(shown, "PNG"));
    const QString difference = TestMedia::colourDifference(photo, shown, 8);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void MediaThumbnailLoaderTest::pdfFirstPage()
{
    const QString pdf = writeLandscapePDF(m_folder + QStringLiteral("/pages.pdf"));
    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(pdf, MediaKind::pdf));
    QVERIFY(picture);
    // 842 × 595 points at 144 / 842 pixels per point: 144 × 101.8.
    QCOMPARE(picture->width(), 144);
    // Accepts 101 to 103, so it doesn't matter which way the 101.8 is rounded.
    QVERIFY2(qAbs(picture->height() - 102) <= 1, qPrintable(QString::number(picture->height())));
    QCOMPARE(middleColour(*picture), QStringLiteral("red"));
}

// The video changes colour between the media framework's grab point and ffmpeg's, so blue also
// proves that the picture didn't come from the fallback. By the time the result is there, the
// temporary output must be gone.
void MediaThumbnailLoaderTest::videoFrameFromFFmpeg()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    MediaThumbnailLoader loader(optionsWith(systemFFmpeg()));
    const std::optional<QImage> picture = resultOf(loader.image(video, MediaKind::video));
    QVERIFY(picture);
    // ffmpeg takes the frame at one second, which is blue, 144 pixels wide.
    QCOMPARE(middleColour(*picture), QStringLiteral("blue"));
    QCOMPARE(picture->size(), QSize(144, 108));
    QCOMPARE(FFmpegTestMedia::temporaryLeftovers(), QStringList());
}

void MediaThumbnailLoaderTest::ffmpegMissingGivesMediaFrameworkFrame()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    MediaThumbnailLoader loader(optionsWith(std::nullopt));
    const std::optional<QImage> picture = resultOf(loader.image(video, MediaKind::video));
    QVERIFY(picture);
    // The media framework looks near 0.2 seconds, where the video is still red.
    QCOMPARE(middleColour(*picture), QStringLiteral("red"));
    QCOMPARE(picture->size(), QSize(144, 108));
}

// The script never ends by itself, so a result can only come after the loader gives up on it. Red
// shows that the media framework then stepped in, and that the empty output file was not taken for
// a picture.
void MediaThumbnailLoaderTest::hungFFmpegIsKilledByWatchdog()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString pidFile = m_folder + QStringLiteral("/ffmpeg.pid");
    MediaThumbnailLoader loader(
        optionsWith(fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), hangingFFmpeg(pidFile))));

    const std::optional<QImage> picture = resultOf(loader.image(video, MediaKind::video));
    QVERIFY(picture);
    QCOMPARE(middleColour(*picture), QStringLiteral("red"));
    const qint64 pid = readPid(pidFile);
    // An id above 1 proves that the script did start; without this check, a loader that never ran
    // ffmpeg would pass too.
    QVERIFY(pid > 1);
    // Checked once, without polling: the process has to be gone before the picture is handed out.
    QVERIFY(!processExists(pid));
    QCOMPARE(FFmpegTestMedia::temporaryLeftovers(), QStringList());
}

// All eight requests are made before the first result is awaited, and the pause of 0.3 seconds
// keeps the grab open while they join it. Even rows ask for "/./clip.mp4" and odd rows for
// "/clip.mp4", so the loader has to recognise both spellings as one file to stay at a single run.
void MediaThumbnailLoaderTest::concurrentRequestsGenerateOnce()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString log = m_folder + QStringLiteral("/runs.log");
    MediaThumbnailLoader loader(optionsWith(
        fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), loggingFFmpeg(log, QStringLiteral("0.3")))));

    QList<QFuture<std::optional<QImage>>> requests;
    for (int row = 0; row < 8; ++row) {
        // The same file under two spellings of its path.
        requests.append(
            loader.image(row % 2 ? video : m_folder + QStringLiteral("/./clip.mp4"), MediaKind::video));
    }
    for (const QFuture<std::optional<QImage>> &request : std::as_const(requests)) {
        const std::optional<QImage> picture = resultOf(request);
        QVERIFY(picture);
        QCOMPARE(middleColour(*picture), QStringLiteral("blue"));
    }
    QCOMPARE(lineCount(log), 1);

    // A later row gets the kept picture without a new grab.
    QFuture<std::optional<QImage>> later = loader.image(video, MediaKind::video);
    // Has to come before resultOf(), which waits: a kept picture must arrive in a future that is
    // already finished.
    QVERIFY(later.isFinished());
    QVERIFY(resultOf(later));
    QCOMPARE(lineCount(log), 1);
}

// With a budget of 0 bytes no picture fits, so the second request needs a second run; with the
// default budget it is served from memory and the log stays at one line.
void MediaThumbnailLoaderTest::keptPicturesStayWithinBudget_data()
{
    QTest::addColumn<qint64>("cacheBytes");
    QTest::addColumn<int>("runs");
    QTest::addRow("room for the picture") << MediaThumbnailLoader::kDefaultCacheBytes << 1;
    QTest::addRow("no room: made again") << qint64(0) << 2;
}

void MediaThumbnailLoaderTest::keptPicturesStayWithinBudget()
{
    QFETCH(qint64, cacheBytes);
    QFETCH(int, runs);
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString log = m_folder + QStringLiteral("/runs.log");
    MediaThumbnailLoader::Options options =
        optionsWith(fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), loggingFFmpeg(log)));
    options.cacheBytes = cacheBytes;
    MediaThumbnailLoader loader(options);

    // The first result is awaited before the second request. Made together, the two would share
    // one grab, and the row without room would count one run, not two.
    QVERIFY(resultOf(loader.image(video, MediaKind::video)));
    QVERIFY(resultOf(loader.image(video, MediaKind::video)));
    QCOMPARE(lineCount(log), runs);
}

void MediaThumbnailLoaderTest::brokenFileGivesNoPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<MediaKind::Value>("kind");
    QTest::addColumn<QByteArray>("contents");
    QTest::addRow("photo that is text") << "photo.jpg" << MediaKind::photo << QByteArray("not a picture");
    // The length is given because the data holds a zero byte: without it QByteArray would stop
    // after the first 4 of the 10 bytes.
    QTest::addRow("JPEG cut after its header")
        << "cut.jpg" << MediaKind::photo << QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF", 10);
    QTest::addRow("PDF that is text") << "doc.pdf" << MediaKind::pdf << QByteArray("%PDF-1.4 nothing");
    QTest::addRow("video that is text") << "clip.mp4" << MediaKind::video << QByteArray("no frames");
    QTest::addRow("empty video") << "empty.mov" << MediaKind::video << QByteArray();
    // An empty name means that no file is written and the test asks for a path that doesn't exist.
    QTest::addRow("missing file") << "" << MediaKind::photo << QByteArray();
}

// ffmpeg is available here, so the video rows fail in ffmpeg and in the media framework before the
// loader gives up. A failed grab must clean up its temporary files just as a successful one does.
void MediaThumbnailLoaderTest::brokenFileGivesNoPicture()
{
    QFETCH(QString, fileName);
    QFETCH(MediaKind::Value, kind);
    QFETCH(QByteArray, contents);
    const QString path = fileName.isEmpty() ? m_folder + QStringLiteral("/gone.jpg")
                                            : FixtureTree::writeFile(m_folder, fileName, contents);
    MediaThumbnailLoader loader(optionsWith(systemFFmpeg()));
    QCOMPARE(resultOf(loader.image(path, kind)), std::nullopt);
    QCOMPARE(FFmpegTestMedia::temporaryLeftovers(), QStringList());
}

void MediaThumbnailLoaderTest::hostilePhotoGivesNoPictureFast_data()
{
    QTest::addColumn<HostileMaker>("make");
    QTest::addRow("lying JPEG") << HostileMaker(&HostilePhotos::lyingJPEG);
    QTest::addRow("lying PNG") << HostileMaker(&HostilePhotos::lyingPNG);
    QTest::addRow("lying WebP") << HostileMaker(&HostilePhotos::lyingWebP);
    QTest::addRow("oversized HEIC grid") << HostileMaker(&HostilePhotos::oversizedGridHEIC);
}

// The timer starts after the photo has been written and the loader built, so only the loading is
// measured. The right answer alone isn't enough: a loader that reached it slowly, by working
// through the sizes a file claims, would fail here.
void MediaThumbnailLoaderTest::hostilePhotoGivesNoPictureFast()
{
    QFETCH(HostileMaker, make);
    const QString path = make(FixtureTree::freshFolder(QStringLiteral("hostile")));
    MediaThumbnailLoader loader(optionsWith(systemFFmpeg()));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(resultOf(loader.image(path, MediaKind::photo)), std::nullopt);
    // Well under this; the margin only guards against a hang.
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed())));
}

// Pictures are kept but failures are not. The same loader serves both requests, so a remembered
// failure would answer the second with nothing and leave the log at one line.
void MediaThumbnailLoaderTest::failedGenerationIsTriedAgain()
{
    const QString video = FixtureTree::writeFile(m_folder, QStringLiteral("clip.mp4"), "no frames");
    const QString log = m_folder + QStringLiteral("/runs.log");
    MediaThumbnailLoader loader(
        optionsWith(fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), loggingFFmpeg(log))));
    QCOMPARE(resultOf(loader.image(video, MediaKind::video)), std::nullopt);
    QCOMPARE(lineCount(log), 1);

    // The file is replaced by a real video: the next request makes its picture.
    QVERIFY(QFile::remove(video));
    QVERIFY(!writeRedThenBlueVideo(video).isEmpty());
    const std::optional<QImage> picture = resultOf(loader.image(video, MediaKind::video));
    QVERIFY(picture);
    QCOMPARE(lineCount(log), 2);
}

// The order matters: the grab must be seen running before the stop, or the test would only show
// that a request can be cancelled before it starts.
void MediaThumbnailLoaderTest::cancelledRequestStopsTheGrab()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString pidFile = m_folder + QStringLiteral("/ffmpeg.pid");
    MediaThumbnailLoader::Options options =
        optionsWith(fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), hangingFFmpeg(pidFile)));
    // Only the cancellation can end this grab.
    options.ffmpegWatchdog = std::chrono::hours(1);
    MediaThumbnailLoader loader(options);

    std::stop_source stop;
    QFuture<std::optional<QImage>> request = loader.image(video, MediaKind::video, stop.get_token());
    // The script writes its id some time after image() returns, hence the polling; the id is read
    // again once it is known to be complete enough to use.
    QTRY_VERIFY_WITH_TIMEOUT(readPid(pidFile) > 1, 60'000);
    const qint64 pid = readPid(pidFile);
    QVERIFY(!request.isFinished());
    stop.request_stop();
    QCOMPARE(resultOf(request), std::nullopt);
    // The future may finish before the process has ended and its files are removed, so these two
    // checks poll, unlike the watchdog test.
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), 60'000);
    QTRY_COMPARE_WITH_TIMEOUT(FFmpegTestMedia::temporaryLeftovers(), QStringList(), 60'000);
}

// Both requests share one grab, which the first one starts. Cancelling that one must finish its
// own future with nothing, yet leave ffmpeg running for the second. The pause of 0.5 seconds keeps
// the grab open while the stop arrives, and the single log line shows that it wasn't stopped and
// started anew.
void MediaThumbnailLoaderTest::cancellingOneWaiterKeepsTheOther()
{
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString log = m_folder + QStringLiteral("/runs.log");
    MediaThumbnailLoader loader(optionsWith(
        fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"), loggingFFmpeg(log, QStringLiteral("0.5")))));

    std::stop_source stop;
    QFuture<std::optional<QImage>> scrolledAway = loader.image(video, MediaKind::video, stop.get_token());
    QFuture<std::optional<QImage>> stillShown = loader.image(video, MediaKind::video);
    stop.request_stop();
    QCOMPARE(resultOf(scrolledAway), std::nullopt);
    const std::optional<QImage> picture = resultOf(stillShown);
    QVERIFY(picture);
    QCOMPARE(middleColour(*picture), QStringLiteral("blue"));
    QCOMPARE(lineCount(log), 1);
}
