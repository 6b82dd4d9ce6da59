#pragma once

#include <QString>
#include <exception>
#include <stop_token>

// The scratch space of one ffmpeg conversion: the work folder it runs in, the temporary files it
// writes, and the checks every step repeats. Each holder removes what it owns when it goes out of
// scope, so a failure or a stop at any point leaves nothing behind in the temporary folder.
namespace FFmpegWorkspace {

// A folder "brevlin-<UUID>" in the temporary folder, removed with its contents at the end.
class WorkFolder
{
public:
    // Throws SystemError when the folder cannot be made.
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder &) = delete;
    WorkFolder &operator=(const WorkFolder &) = delete;
    const QString &path() const { return m_path; }

private:
    QString m_path;
};

// Removes a file at the end unless it was released (failures ignored).
class FileGuard
{
public:
    explicit FileGuard(QString path = {})
        : m_path(std::move(path))
    {}
    ~FileGuard();
    FileGuard(const FileGuard &) = delete;
    FileGuard &operator=(const FileGuard &) = delete;
    const QString &path() const { return m_path; }
    // Removes the file now and forgets it.
    void reset(QString path = {});
    // Keeps the file and forgets it.
    QString release();

private:
    QString m_path;
};

// A photo path ffmpeg reads literally. ffmpeg's image reader takes "%d" and its kind in a file
// name as a numbered image sequence, so a path holding "%" is handed over as a symbolic link
// "brevlin-<UUID>.<ext>" in the temporary folder instead.
class LiteralInput
{
public:
    // Throws SystemError when the link cannot be made.
    explicit LiteralInput(const QString &source);
    const QString &path() const { return m_path; }

private:
    QString m_path;
    FileGuard m_link;
};

// An output path ffmpeg writes literally. ffmpeg's image writer expands "%d" in the whole path,
// and outputs are written into their destination folder, whose name may hold "%"; such a folder is
// then reached through a symbolic link "brevlin-<UUID>" in the temporary folder, so the file still
// lands beside its final name.
class LiteralOutput
{
public:
    // Throws SystemError when the link cannot be made.
    explicit LiteralOutput(const QString &output);
    const QString &path() const { return m_path; }

private:
    QString m_path;
    FileGuard m_link;
};

// Throws Cancelled when a stop was requested.
void checkStop(const std::stop_token &stop);
// Creates the folder that will hold `path`; throws SystemError when it cannot.
void makeFolderFor(const QString &path);
// The absolute, cleaned form, so no path handed to ffmpeg can start with "-".
QString absolutePath(const QString &path);
bool isReadableFile(const QString &path);
QString lastPathComponent(const QString &path);
// A stop: the Cancelled signal or ConversionError::cancelled.
bool isCancellation(const std::exception_ptr &failure);

} // namespace FFmpegWorkspace
