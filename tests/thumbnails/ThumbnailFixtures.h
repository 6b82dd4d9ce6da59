#pragma once

#include "FFmpegLocator.h"
#include "MediaThumbnailLoader.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

// Tiny media and stand-in programs for the thumbnail tests.
namespace ThumbnailFixtures {

// A 2-second 160 × 120 video that is red for its first second and blue after it, so a frame
// tells which moment (and so which way) it was taken.
QString writeRedThenBlueVideo(const QString &path);

// A two-page PDF with landscape A4 pages (842 × 595 points): page 1 red, page 2 blue.
QString writeLandscapePDF(const QString &path);

// Puts a solid green picture into the desktop's thumbnail cache for `original`, under
// $XDG_CACHE_HOME/thumbnails/<folder>/<MD5 of its file URI>.png, with `modifiedTime` as its
// Thumb::MTime text (none when empty).
void writeCachedThumbnail(const QString &original, const QString &folder, const QString &modifiedTime);

// The file's modification time in whole seconds, as the cache writes it.
QString modifiedTimeText(const QString &path);

// A stand-in ffmpeg: a shell program with `body` after the shebang. It is found as the ffmpeg of
// the returned tools.
FFmpegTools fakeFFmpeg(const QString &path, const QByteArray &body);

// The system's ffmpeg, or none when it is not installed.
std::optional<FFmpegTools> systemFFmpeg();

// Loader options that find `tools` (or no ffmpeg at all).
MediaThumbnailLoader::Options optionsWith(std::optional<FFmpegTools> tools);

// The picture's colour in its middle, named "red", "green", "blue" or "other".
QString middleColour(const QImage &picture);

// Which corner of the picture is darkest: "top left", "top right", "bottom left", "bottom right".
QString darkestCorner(const QImage &picture);

// Whether a process with that id is still alive (a zombie counts as alive).
bool processExists(qint64 pid);

// The number of lines of a text file; 0 when it does not exist.
int lineCount(const QString &path);

// The result of a loader request, waited for without an event loop.
std::optional<QImage> resultOf(QFuture<std::optional<QImage>> future);

} // namespace ThumbnailFixtures
