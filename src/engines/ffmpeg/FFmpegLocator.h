#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// A usable pair of ffmpeg and ffprobe, with the version text shown for it.
struct FFmpegTools
{
    QString ffmpeg;
    QString ffprobe;
    // The first line of "ffmpeg -version", or "FFmpeg" when none could be read; empty when the
    // search was told to skip it.
    QString version;

    friend bool operator==(const FFmpegTools &, const FFmpegTools &) = default;
};

// Finds the ffmpeg and ffprobe programs: the installed helper copies first, then (outside a
// sandbox) the system's. Starts programs, so it blocks for a moment: call it off the main thread.
namespace FFmpegLocator {

// Where the search looks. Tests pass their own lists to stand for other machines.
struct Candidates
{
    // ffmpeg paths, in order of preference.
    QStringList ffmpeg;
    // ffprobe paths tried after the ffprobe next to a found ffmpeg.
    QStringList ffprobe;
};

// The helper folders of the installation and, outside a sandbox, /usr/local/bin and /usr/bin.
Candidates defaultCandidates();

// Whether the search asks the chosen ffmpeg for its version text. ffmpeg loads every codec library
// it is linked with before it can answer, 0.1 to 0.2 s, so the engines, which only need the paths,
// skip it: only the engine label in the settings shows the text.
enum class Version { read, skip };

std::optional<FFmpegTools> locate(Version version = Version::read);
// The first collected pair whose ffmpeg is built for this machine, else the first pair; none when
// no ffmpeg has an executable ffprobe beside it or among the ffprobe candidates.
std::optional<FFmpegTools> locate(const Candidates &candidates, Version version = Version::read);

// Whether the file is an ELF program for the same machine as the running executable. Anything
// that is not ELF (a script, for instance) is not native.
bool isNativeBinary(const QString &path);
// The first non-empty line that "PATH -version" prints on standard output; none when the program
// cannot start or prints nothing.
std::optional<QString> probeVersion(const QString &path);

} // namespace FFmpegLocator
