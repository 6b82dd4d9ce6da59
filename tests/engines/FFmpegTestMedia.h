#pragma once

#include "ConversionError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Small helpers the ffmpeg engine tests share: tiny media made with ffmpeg's lavfi sources,
// executable shell programs, and checks that nothing is left behind.
namespace FFmpegTestMedia {

// Runs `work` and returns the ConversionError it throws, or none when it throws nothing.
template<typename Work>
std::optional<ConversionError> conversionErrorOf(Work work)
{
    try {
        work();
    } catch (const ConversionError &error) {
        return error;
    }
    return std::nullopt;
}

// Whether the system ffmpeg and ffprobe are installed.
bool haveFFmpeg();
// Runs "ffmpeg -v error -nostdin -y ARGS"; fails the calling test when ffmpeg fails.
bool make(const QStringList &arguments);
// Writes an executable program (a shell script, shebang included in `body`) and returns its path.
QString writeProgram(const QString &path, const QByteArray &body);
// A stand-in program that notes each start in a file beside it, then runs `then` (shell lines;
// the program's arguments are "$@").
struct CountedProgram
{
    QString path;
    QString startsFile;
    // How often it has been started so far.
    int starts() const;
};
CountedProgram writeCountedProgram(const QString &path, const QByteArray &then);
// The names in the temporary folder that start with "brevlin-".
QStringList temporaryLeftovers();
// Ids of this process's children running the program `name`, from pgrep.
QStringList childProcesses(const QString &name);
// ffprobe's codec names of a file's streams by stream type ("video", "audio", "subtitle"), in order.
QHash<QString, QStringList> streamCodecs(const QString &path);

} // namespace FFmpegTestMedia
