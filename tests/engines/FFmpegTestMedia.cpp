/*
 * Runs the system's ffmpeg, ffprobe and pgrep for the tests, and writes small executable scripts
 * that can take a program's place. The media helpers use fixed paths in /usr/bin, so callers check
 * haveFFmpeg first.
 */
#include "FFmpegTestMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace FFmpegTestMedia {

namespace {

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits a minute at most. A program that fails to start gives an empty string, which callers
    // see as an empty list.
    process.waitForFinished(60'000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

bool haveFFmpeg()
{
    return QFileInfo(QStringLiteral("/usr/bin/ffmpeg")).isExecutable() &&
           QFileInfo(QStringLiteral("/usr/bin/ffprobe")).isExecutable();
}

bool make(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/ffmpeg"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
                              QStringLiteral("-y")} +
                      arguments);
    // waitForFinished is also false when the program never started, so that case is reported here
    // too.
    if (!process.waitForFinished(120'000) || process.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg failed:" << arguments.join(u' ') << process.readAllStandardError();
        return false;
    }
    return true;
}

QString writeProgram(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return {};
    }
    file.write(body);
    // Closed before the file can be run, since Linux refuses to execute a file still open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

int CountedProgram::starts() const
{
    QFile file(startsFile);
    // Each start appends one line, so newlines are starts; no file yet means zero.
    return file.open(QIODevice::ReadOnly) ? int(file.readAll().count('\n')) : 0;
}

CountedProgram writeCountedProgram(const QString &path, const QByteArray &then)
{
    const QString starts = path + QStringLiteral("-starts");
    // The start is recorded ahead of the given body, so it counts even if the body fails or hangs.
    return {writeProgram(path, "#!/bin/sh\necho started >> '" + starts.toUtf8() + "'\n" + then), starts};
}

QStringList temporaryLeftovers()
{
    return QDir(QDir::tempPath()).entryList({QStringLiteral("brevlin-*")}, QDir::AllEntries | QDir::Hidden);
}

QStringList childProcesses(const QString &name)
{
    // Matches only direct children of this process with exactly this name, and yields their
    // process ids.
    return output(QStringLiteral("/usr/bin/pgrep"),
                  {QStringLiteral("-P"), QString::number(QCoreApplication::applicationPid()),
                   QStringLiteral("-x"), name})
        .split(u'\n', Qt::SkipEmptyParts);
}

QHash<QString, QStringList> streamCodecs(const QString &path)
{
    const QStringList lines =
        output(QStringLiteral("/usr/bin/ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                QStringLiteral("stream=codec_type,codec_name"), QStringLiteral("-of"),
                QStringLiteral("default=nw=1"), path})
            .split(u'\n', Qt::SkipEmptyParts);
    QHash<QString, QStringList> codecs;
    // ffprobe prints a stream's codec_name before its codec_type, so the name is held until the
    // type arrives. The lines codec_name=h264 and codec_type=video add h264 under video; both
    // prefixes are 11 characters long.
    QString name;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("codec_name="))) {
            name = line.mid(11);
        } else if (line.startsWith(QStringLiteral("codec_type="))) {
            codecs[line.mid(11)].append(name);
        }
    }
    return codecs;
}

} // namespace FFmpegTestMedia
