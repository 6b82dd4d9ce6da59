/*
 * Tests the image provider from the URL up to a QML Image. imageSource() turns a path into an
 * image URL, the engine's id is derived from that URL, and the provider turns the id back into a
 * path and answers through an asynchronous response. Most tests play the engine's part by way of
 * request(); the last one uses a real QML engine. Responses finish through the event loop, so the
 * tests wait on signals or poll.
 */
#include "MediaThumbnailProviderTest.h"

#include "FFmpegTestMedia.h"
#include "FixtureTree.h"
#include "MediaThumbnailProvider.h"
#include "TestMedia.h"
#include "ThumbnailFixtures.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTest>

using namespace ThumbnailFixtures;

namespace {

// The id the QML engine hands a provider for an image URL: the URL's path, partly decoded,
// without its leading slash.
QString engineIdFor(const QUrl &source)
{
    return source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

// A failed load shows as a null picture together with a text in error.
struct Answer
{
    QImage picture;
    QString error;
};

// Asks the provider the way the engine does and waits for the response to finish.
Answer request(MediaThumbnailProvider &provider, const QString &path, QSize requestedSize)
{
    // The caller owns the response. The engine would normally delete it, so here the unique_ptr
    // does.
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(engineIdFor(MediaThumbnailProvider::imageSource(path)), requestedSize));
    // The spy can only be attached once the response has been returned, so finished must not be
    // emitted inside requestImageResponse(); a signal sent that early would be missed and the wait
    // would run out.
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    if (!finished.wait(60'000)) {
        return {QImage(), QStringLiteral("no answer")};
    }
    Answer answer{QImage(), response->errorString()};
    // The texture factory belongs to the caller as well. When there is none, the picture stays
    // null.
    if (const std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory()); texture) {
        answer.picture = texture->image();
    }
    return answer;
}

} // namespace

void MediaThumbnailProviderTest::init()
{
    m_folder = FixtureTree::freshFolder(QStringLiteral("provider"));
}

void MediaThumbnailProviderTest::imageSourceNamesThePath_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addRow("plain") << "photo.jpg";
    QTest::addRow("spaces and accents") << "Été à la mer.jpg";
    QTest::addRow("URL delimiters") << "a#b?c%d&e+f;g.jpg";
    QTest::addRow("escape lookalike") << "100%20sure.jpg";
}

// Going from path to URL to id and back must give the same path. The row "100%20sure.jpg" catches
// decoding once too often, which would turn its literal "%20" into a space.
void MediaThumbnailProviderTest::imageSourceNamesThePath()
{
    QFETCH(QString, fileName);
    const QString path = m_folder + u'/' + fileName;
    const QUrl source = MediaThumbnailProvider::imageSource(path);
    QCOMPARE(source.scheme(), QStringLiteral("image"));
    QCOMPARE(source.host(), QStringLiteral("thumbnail"));
    QCOMPARE(MediaThumbnailProvider::pathFromId(engineIdFor(source)), path);
}

// The photo is 4:3. A side given as 0 follows from the other: 96 wide gives 96 × 3 / 4 = 72 high,
// and 54 high gives 54 × 4 / 3 = 72 wide. With both sides given, the picture has exactly that
// size, so 40 × 40 doesn't come back as 40 × 30. No size at all gives the loader's own 144 × 108.
void MediaThumbnailProviderTest::pictureHasRequestedSize_data()
{
    QTest::addColumn<QSize>("requested");
    QTest::addColumn<QSize>("expected");
    QTest::addRow("row frame") << QSize(48, 36) << QSize(48, 36);
    QTest::addRow("row frame at twice the density") << QSize(96, 72) << QSize(96, 72);
    QTest::addRow("other aspect ratio is filled") << QSize(40, 40) << QSize(40, 40);
    QTest::addRow("width only") << QSize(96, 0) << QSize(96, 72);
    QTest::addRow("height only") << QSize(0, 54) << QSize(72, 54);
    QTest::addRow("no size") << QSize() << QSize(144, 108);
}

void MediaThumbnailProviderTest::pictureHasRequestedSize()
{
    QFETCH(QSize, requested);
    QFETCH(QSize, expected);
    const QString photo = TestMedia::writeImage(m_folder + QStringLiteral("/photo.jpg"), 160, 120);
    MediaThumbnailProvider provider(std::make_shared<MediaThumbnailLoader>(optionsWith(std::nullopt)));
    const Answer answer = request(provider, photo, requested);
    QCOMPARE(answer.error, QString());
    QCOMPARE(answer.picture.size(), expected);
}

void MediaThumbnailProviderTest::brokenFileFinishesWithError_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("contents");
    QTest::addRow("unreadable photo") << "broken.png" << QByteArray("not a picture");
    QTest::addRow("missing file") << "" << QByteArray();
    // This file exists and can be read; it fails because its type is none the provider makes
    // pictures for.
    QTest::addRow("no media kind") << "notes.txt" << QByteArray("text");
}

void MediaThumbnailProviderTest::brokenFileFinishesWithError()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, contents);
    const QString path = fileName.isEmpty() ? m_folder + QStringLiteral("/gone.jpg")
                                            : FixtureTree::writeFile(m_folder, fileName, contents);
    MediaThumbnailProvider provider(std::make_shared<MediaThumbnailLoader>(optionsWith(std::nullopt)));
    const Answer answer = request(provider, path, QSize(48, 36));
    QVERIFY(answer.picture.isNull());
    QVERIFY(!answer.error.isEmpty());
}

// Cancelling must still lead to finished, exactly once, and must end the ffmpeg process. The skip
// sits here and not in init(), because the other tests use photos and pass no ffmpeg to the
// loader.
void MediaThumbnailProviderTest::cancelFinishesAndStopsTheGrab()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        QSKIP("ffmpeg is not installed");
    }
    const QString video = writeRedThenBlueVideo(m_folder + QStringLiteral("/clip.mp4"));
    QVERIFY(!video.isEmpty());
    const QString pidFile = m_folder + QStringLiteral("/ffmpeg.pid");
    MediaThumbnailLoader::Options options =
        optionsWith(fakeFFmpeg(m_folder + QStringLiteral("/ffmpeg"),
                               QStringLiteral("echo $$ > '%1'\nexec sleep 300\n").arg(pidFile).toUtf8()));
    // Keeps the watchdog out of the way, so that only cancel() can end the process.
    options.ffmpegWatchdog = std::chrono::hours(1);
    MediaThumbnailProvider provider(std::make_shared<MediaThumbnailLoader>(options));

    std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(
        engineIdFor(MediaThumbnailProvider::imageSource(video)), QSize(48, 36)));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    // The shell creates the file before echo fills it, so its existence alone doesn't mean that
    // the id is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pidFile) && QFile(pidFile).size() > 0, 60'000);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const qint64 pid = file.readAll().trimmed().toLongLong();
    QCOMPARE(finished.count(), 0);

    response->cancel();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), 60'000);
    // Gives a second finished signal, for example one from the stopped grab, time to arrive before
    // the count is checked again.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

void MediaThumbnailProviderTest::qmlImageShowsThePicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("readable");
    QTest::addRow("photo") << "photo.jpg" << true;
    QTest::addRow("name with URL delimiters") << "Été #1 50%.jpg" << true;
    QTest::addRow("unreadable photo") << "broken.jpg" << false;
}

void MediaThumbnailProviderTest::qmlImageShowsThePicture()
{
    QFETCH(QString, fileName);
    QFETCH(bool, readable);
    const QString path = readable ? TestMedia::writeImage(m_folder + u'/' + fileName, 160, 120)
                                  : FixtureTree::writeFile(m_folder, fileName, "not a picture");
    if (!readable) {
        // Has to be set up before the image loads. It also makes the test fail when the warning
        // doesn't come, so the provider's error text is part of what is tested.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("No preview picture could be made")));
    }
    QQmlEngine engine;
    // The engine takes ownership of the provider, hence the bare new. The engine is declared
    // before the component and the image, so it is destroyed after them.
    engine.addImageProvider(
        MediaThumbnailProvider::providerId(),
        new MediaThumbnailProvider(std::make_shared<MediaThumbnailLoader>(optionsWith(std::nullopt))));
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nImage { asynchronous: true; sourceSize.width: 48; sourceSize.height: 36 }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    QVERIFY2(image, qPrintable(component.errorString()));
    // Set from C++ as a QUrl and not written into the QML text, so the file name needs no quoting
    // there.
    image->setProperty("source", MediaThumbnailProvider::imageSource(path));

    // Image.Ready is 1, Image.Error is 3.
    QTRY_VERIFY_WITH_TIMEOUT(image->property("status").toInt() != 2, 60'000);
    QCOMPARE(image->property("status").toInt(), readable ? 1 : 3);
    if (readable) {
        // The implicit size follows the loaded picture: the 160 × 120 photo at the requested 48 ×
        // 36.
        QCOMPARE(image->property("implicitWidth").toReal(), 48.0);
        QCOMPARE(image->property("implicitHeight").toReal(), 36.0);
    }
}
