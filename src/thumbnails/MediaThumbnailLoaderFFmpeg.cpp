#include "ChildProcess.h"
#include "MediaThumbnailLoader.h"
#include "MemoryBound.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <condition_variable>
#include <exception>
#include <thread>

namespace {

// Waits for the grab to end. A watchdog thread ends the program (SIGTERM, then SIGKILL at once)
// when it outlives `limit` or when `stop` is requested, so a slow or broken video cannot hold up
// the pictures of the rest. True only when the program ended by itself with status 0.
bool waitForGrab(ChildProcess &child, std::chrono::milliseconds limit, std::stop_token stop)
{
    std::mutex mutex;
    std::condition_variable_any condition;
    bool ended = false;
    bool killed = false;
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!condition.wait_for(lock, stop, limit, [&] { return ended; })) {
            killed = true;
            child.terminate();
            child.kill();
        }
    });
    const ProcessExit exit = child.waitUntilExited();
    {
        const std::lock_guard lock(mutex);
        ended = true;
    }
    condition.notify_all();
    watchdog.join();
    // Only now may the id be released: the watchdog has no more signals to send.
    child.reap();
    return !killed && !exit.signalled && exit.status == 0;
}

} // namespace

QStringList MediaThumbnailLoader::ffmpegThumbnailArguments(const QString &url, const QString &outputPath)
{
    return {QStringLiteral("-hide_banner"),
            QStringLiteral("-loglevel"),
            QStringLiteral("error"),
            QStringLiteral("-nostdin"),
            QStringLiteral("-y"),
            QStringLiteral("-ss"),
            QStringLiteral("1"),
            QStringLiteral("-i"),
            url,
            QStringLiteral("-frames:v"),
            QStringLiteral("1"),
            QStringLiteral("-vf"),
            QStringLiteral("scale=%1:-1").arg(kMaxPixelSize),
            outputPath};
}

std::optional<QImage> MediaThumbnailLoader::ffmpegThumbnail(const QString &url, std::stop_token stop) const
{
    if (!m_options.locateFFmpeg || stop.stop_requested()) {
        return std::nullopt;
    }
    const std::optional<FFmpegTools> tools = m_options.locateFFmpeg();
    if (!tools) {
        return std::nullopt;
    }
    const QString output =
        QDir(QDir::tempPath())
            .filePath(QStringLiteral("brevlin-thumb-") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                      QStringLiteral(".png"));
    bool succeeded = false;
    {
        ChildProcess child(tools->ffmpeg, ffmpegThumbnailArguments(url, output));
        // A frame grab runs under the same memory limit as every other ffmpeg child.
        child.setDataLimit(MemoryBound::childDataBytes());
        try {
            child.launch();
            succeeded = waitForGrab(child, m_options.ffmpegWatchdog, stop);
        } catch (const std::exception &) {
            succeeded = false;
        }
    }
    std::optional<QImage> picture;
    if (succeeded) {
        QImage loaded(output, "png");
        if (!loaded.isNull()) {
            picture = std::move(loaded);
        }
    }
    QFile::remove(output);
    return picture;
}
