#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Subtitle files come in whatever encoding the editor that saved them chose: UTF-8 with or without
// a byte-order mark, UTF-16 or UTF-32 from Windows editors, and legacy 8-bit code pages from older
// tools. ffmpeg is handed every one of them as UTF-8.
namespace SubtitleText {

// Files larger than this are no subtitles; they are refused rather than read whole.
inline constexpr qint64 kMaxFileBytes = 64LL * 1024 * 1024;

// The text as UTF-8 without a byte-order mark; none when its encoding cannot be told or the bytes
// do not decode in it. A byte-order mark decides the encoding; text that is valid UTF-8 is UTF-8;
// anything else is given the 8-bit encoding that the detector finds most likely.
std::optional<QByteArray> toUtf8(const QByteArray &bytes);

// The file's text as UTF-8, written as `fileName` into `folder`; the path of the copy, or none
// when the file cannot be read or decoded.
std::optional<QString> utf8Copy(const QString &path, const QString &folder);

} // namespace SubtitleText
