/*
 * Picks the ffmpeg and ffprobe programs to run. Candidate paths are paired up in order, and the
 * first pair whose ffmpeg matches this process's machine type wins, with the first pair of all as
 * fallback. The match compares ELF headers, so no candidate is started for it. Only when the
 * caller asks for the version is the chosen ffmpeg run, which blocks until it exits.
 */
#include "FFmpegLocator.h"

#include "AppPaths.h"
#include "ChildProcess.h"
#include "ConversionError.h"
#include "SandboxIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace FFmpegLocator {

namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// The machine field of an ELF header, or none for a file that is not ELF.
std::optional<quint16> elfMachine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    // The machine field sits in bytes 18 and 19, so 20 bytes are enough and a shorter file is
    // rejected before they are indexed.
    const QByteArray header = file.read(20);
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    if (header.size() < 20 || !header.startsWith("\x7f"
                                                 "ELF")) {
        return std::nullopt;
    }
    const auto low = static_cast<quint8>(header[18]);
    const auto high = static_cast<quint8>(header[19]);
    // Byte 5 gives the byte order of the field: bytes 3E 00 mean 0x003E when little-endian, but
    // 0x3E00 when big-endian.
    switch (header[5]) {
    case 1: // little-endian
        return static_cast<quint16>(low | (high << 8));
    case 2: // big-endian
        return static_cast<quint16>(high | (low << 8));
    default:
        return std::nullopt;
    }
}

} // namespace

Candidates defaultCandidates()
{
    Candidates candidates{AppPaths::bundledHelperCandidates(QStringLiteral("ffmpeg")),
                          AppPaths::bundledHelperCandidates(QStringLiteral("ffprobe"))};
    // In a sandbox only the bundled ffmpeg paths are offered.
    if (!SandboxIO::isSandboxed()) {
        candidates.ffmpeg += AppPaths::systemHelperCandidates(QStringLiteral("ffmpeg"));
    }
    return candidates;
}

std::optional<FFmpegTools> locate(Version version)
{
    return locate(defaultCandidates(), version);
}

std::optional<FFmpegTools> locate(const Candidates &candidates, Version version)
{
    QList<FFmpegTools> pairs;
    QSet<QString> seen;
    for (const QString &ffmpeg : candidates.ffmpeg) {
        if (!isExecutableFile(ffmpeg) || seen.contains(ffmpeg)) {
            continue;
        }
        // The ffprobe beside this ffmpeg is tried before the shared candidates, so /usr/bin/ffmpeg
        // prefers /usr/bin/ffprobe. An ffmpeg with no ffprobe at all is skipped.
        const QStringList probes =
            QStringList{QDir(QFileInfo(ffmpeg).path()).filePath(QStringLiteral("ffprobe"))} +
            candidates.ffprobe;
        const QString ffprobe = AppPaths::firstExecutable(probes);
        if (ffprobe.isEmpty()) {
            continue;
        }
        seen.insert(ffmpeg);
        pairs.append(FFmpegTools{ffmpeg, ffprobe, {}});
    }
    if (pairs.isEmpty()) {
        return std::nullopt;
    }
    FFmpegTools chosen = pairs.constFirst();
    for (const FFmpegTools &pair : std::as_const(pairs)) {
        if (isNativeBinary(pair.ffmpeg)) {
            chosen = pair;
            break;
        }
    }
    if (version == Version::read) {
        // A version that cannot be read does not reject the pair; the plain name stands in for it.
        chosen.version = probeVersion(chosen.ffmpeg).value_or(QStringLiteral("FFmpeg"));
    }
    return chosen;
}

bool isNativeBinary(const QString &path)
{
    const std::optional<quint16> own = elfMachine(QStringLiteral("/proc/self/exe"));
    const std::optional<quint16> theirs = elfMachine(path);
    // False when either header cannot be read, so a wrapper script never counts as native, though
    // locate() can still fall back to it.
    return own && theirs && *own == *theirs;
}

std::optional<QString> probeVersion(const QString &path)
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    ChildProcess process(path, {QStringLiteral("-version")});
    process.setStandardOutput(fds[1]);
    QByteArray output;
    try {
        process.launch();
    } catch (const SystemError &) {
        ::close(fds[0]);
        return std::nullopt;
    }
    // The pipe is drained to its end before waiting for the exit; waiting first could hang both
    // sides if the output filled the pipe. A read interrupted by a signal is retried.
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        output.append(buffer, count);
    }
    ::close(fds[0]);
    process.waitUntilExited();
    process.reap();
    const QStringList lines = QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty()) {
        return std::nullopt;
    }
    return lines.constFirst();
}

} // namespace FFmpegLocator
