/*
 * Makes the inputs for the thumbnail tests and reads back what a request produced. The media
 * writers paint in pure red, green or blue, so middleColour() can tell from one pixel whether a
 * thumbnail shows the first or second half of the video, a PDF page or the cached picture. The
 * tools from fakeFFmpeg() or systemFFmpeg() go into optionsWith(), whose loader options return
 * them as the result of the ffmpeg lookup.
 */
#include "ThumbnailFixtures.h"

#include "FFmpegTestMedia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QUrl>
#include <csignal>
#include <sys/types.h>

namespace ThumbnailFixtures {

QString writeRedThenBlueVideo(const QString &path)
{
    // Two seconds at 10 frames a second give 20 frames; from t = 1, which is frame 10, the box
    // covers the whole picture in blue. The limit of 10 frames between keyframes keeps one near
    // the start of each colour for seeking.
    const bool made = FFmpegTestMedia::make(
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=red:s=160x120:r=10:d=2"), QStringLiteral("-vf"),
         QStringLiteral("drawbox=x=0:y=0:w=iw:h=ih:color=blue:t=fill:enable='gte(t,1)'"),
         QStringLiteral("-g"), QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), path});
    return made ? path : QString();
}

QString writeLandscapePDF(const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF()));
    writer.setResolution(72);
    QPainter painter(&writer);
    const QRect page = painter.viewport();
    painter.fillRect(page, Qt::red);
    writer.newPage();
    painter.fillRect(page, Qt::blue);
    painter.end();
    return path;
}

void writeCachedThumbnail(const QString &original, const QString &folder, const QString &modifiedTime)
{
    // The cache name is a hash of the encoded URI, so a single character escaped differently, such
    // as a space not written as %20, would give another file name.
    const QByteArray uri = QUrl::fromLocalFile(original).toEncoded();
    const QString name = QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex());
    const QDir cache(qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/thumbnails/") + folder);
    QDir().mkpath(cache.path());
    QImage picture(256, 192, QImage::Format_RGB32);
    picture.fill(Qt::green);
    if (!modifiedTime.isEmpty()) {
        picture.setText(QStringLiteral("Thumb::MTime"), modifiedTime);
    }
    // QVERIFY returns from this helper only, so the calling test is marked as failed but runs on.
    QVERIFY(picture.save(cache.filePath(name + QStringLiteral(".png")), "png"));
}

QString modifiedTimeText(const QString &path)
{
    return QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch());
}

FFmpegTools fakeFFmpeg(const QString &path, const QByteArray &body)
{
    FFmpegTestMedia::writeProgram(path, "#!/bin/sh\n" + body);
    return FFmpegTools{path, QStringLiteral("/usr/bin/ffprobe"), QStringLiteral("fake")};
}

std::optional<FFmpegTools> systemFFmpeg()
{
    if (!FFmpegTestMedia::haveFFmpeg()) {
        return std::nullopt;
    }
    return FFmpegTools{QStringLiteral("/usr/bin/ffmpeg"), QStringLiteral("/usr/bin/ffprobe"),
                       QStringLiteral("system")};
}

MediaThumbnailLoader::Options optionsWith(std::optional<FFmpegTools> tools)
{
    MediaThumbnailLoader::Options options;
    options.locateFFmpeg = [tools] { return tools; };
    return options;
}

QString middleColour(const QImage &picture)
{
    const QColor colour = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    // The limits leave room for the shifts of lossy YUV coding: 254, 0, 0 still counts as red.
    // Values from 90 to 180 are neither strong nor weak and lead to "other".
    const auto strong = [](int value) { return value > 180; };
    const auto weak = [](int value) { return value < 90; };
    if (strong(colour.red()) && weak(colour.green()) && weak(colour.blue())) {
        return QStringLiteral("red");
    }
    if (weak(colour.red()) && strong(colour.green()) && weak(colour.blue())) {
        return QStringLiteral("green");
    }
    if (weak(colour.red()) && weak(colour.green()) && strong(colour.blue())) {
        return QStringLiteral("blue");
    }
    return QStringLiteral("other");
}

QString darkestCorner(const QImage &picture)
{
    const int right = picture.width() - 1;
    const int bottom = picture.height() - 1;
    const QList<std::pair<QString, QPoint>> corners{{QStringLiteral("top left"), {0, 0}},
                                                    {QStringLiteral("top right"), {right, 0}},
                                                    {QStringLiteral("bottom left"), {0, bottom}},
                                                    {QStringLiteral("bottom right"), {right, bottom}}};
    QString darkest;
    // Starts at 768, above the largest possible sum of 765, so even a white corner is taken. On
    // equal sums the earlier corner stays.
    int lowest = 256 * 3;
    for (const auto &[name, point] : corners) {
        const QColor colour = picture.pixelColor(point);
        const int sum = colour.red() + colour.green() + colour.blue();
        if (sum < lowest) {
            lowest = sum;
            darkest = name;
        }
    }
    return darkest;
}

bool processExists(qint64 pid)
{
    // Signal 0 sends nothing and only asks whether the process could be signalled. The guard
    // matters because kill() takes 0 and negative numbers as groups of processes.
    return pid > 1 && ::kill(pid_t(pid), 0) == 0;
}

int lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return int(file.readAll().count('\n'));
}

std::optional<QImage> resultOf(QFuture<std::optional<QImage>> future)
{
    future.waitForFinished();
    // A finished future can be without a result, and result() must not be called then, so these
    // cases become nullopt.
    if (future.isCanceled() || future.resultCount() == 0) {
        return std::nullopt;
    }
    return future.result();
}

} // namespace ThumbnailFixtures
