/*
 * Checks the text side of thumbnails: how a path becomes a file URI, which cached files that URI
 * leads to, and which arguments a video grab passes to ffmpeg. The tests compare returned values
 * with literals, so no media file or ffmpeg is needed.
 */
#include "DesktopThumbnailCacheTest.h"

#include "DesktopThumbnailCache.h"
#include "MediaThumbnailLoader.h"

#include <QTest>

void DesktopThumbnailCacheTest::fileURI_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");
    QTest::addRow("plain") << "/home/jens/photos/me.png" << QByteArray("file:///home/jens/photos/me.png");
    QTest::addRow("space") << "/tmp/a b.jpg" << QByteArray("file:///tmp/a%20b.jpg");
    QTest::addRow("non-ASCII as UTF-8 bytes") << "/x/é.png" << QByteArray("file:///x/%C3%A9.png");
    // The percent sign must itself become %25, or a name holding "%20" would share its URI with a
    // name holding a space.
    QTest::addRow("delimiters escaped")
        << "/x/a#b?c;d%e[f].jpg" << QByteArray("file:///x/a%23b%3Fc%3Bd%25e%5Bf%5D.jpg");
    QTest::addRow("sub-delimiters kept")
        << "/x/!$&'()*+,=:@~-_.jpg" << QByteArray("file:///x/!$&'()*+,=:@~-_.jpg");
}

void DesktopThumbnailCacheTest::fileURI()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QCOMPARE(DesktopThumbnailCache::fileURI(path), uri);
}

// The file name is the MD5 of the URI in hex, so a change in escaping changes the name and misses
// the cache. The list order counts too: large comes before normal.
void DesktopThumbnailCacheTest::candidatePathsAreNamedAfterTheURI()
{
    // The example of the thumbnail cache's own documentation.
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    QCOMPARE(
        DesktopThumbnailCache::candidatePaths(QStringLiteral("/home/jens/photos/me.png")),
        QStringList({cache + QStringLiteral("/thumbnails/large/c6ee772d9e49320e97ec29a7eb5b1697.png"),
                     cache + QStringLiteral("/thumbnails/normal/c6ee772d9e49320e97ec29a7eb5b1697.png")}));
}

void DesktopThumbnailCacheTest::ffmpegGrabArguments()
{
    // With -ss ahead of -i, ffmpeg seeks in the input before decoding. The -1 in the scale filter
    // derives the height from the width of 144, keeping the proportions.
    QCOMPARE(MediaThumbnailLoader::ffmpegThumbnailArguments(QStringLiteral("/v/clip.mp4"),
                                                            QStringLiteral("/t/o.png")),
             QStringList({"-hide_banner", "-loglevel", "error", "-nostdin", "-y", "-ss", "1", "-i",
                          "/v/clip.mp4", "-frames:v", "1", "-vf", "scale=144:-1", "/t/o.png"}));
}
