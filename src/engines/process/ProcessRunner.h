#pragma once

#include "ChildProcess.h"
#include "MemoryBound.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <sys/types.h>
#include <variant>

// The id of the live child program. The exit path clears it before the child is reaped, and
// every signal is sent while the lock is held, so a signal can never reach a process that has
// taken over a reaped child's id.
class LockedPID : public std::enable_shared_from_this<LockedPID>
{
public:
    pid_t pid() const;
    void setPid(pid_t pid);
    // Clears the id only while it still names `pid`, so the end of an older program never wipes
    // the id of a newer one.
    void clear(pid_t pid);
    // Sends `signalNumber` to the recorded program when there is one (an id above 1).
    void send(int signalNumber) const;
    // The two-stage kill: SIGTERM now and, 0.6 seconds later, SIGKILL when the same program is
    // still recorded. The delayed check holds the box only weakly.
    void signal();

private:
    mutable std::mutex m_mutex;
    pid_t m_pid = 0;
};

// A stop was requested for the current program.
class LockedFlag
{
public:
    bool value() const;
    void set(bool value);

private:
    mutable std::mutex m_mutex;
    bool m_value = false;
};

// The bytes read so far from one output stream.
class LockedData
{
public:
    void append(const QByteArray &chunk);
    QByteArray data() const;

private:
    mutable std::mutex m_mutex;
    QByteArray m_data;
};

// Hands the waiting caller exactly one outcome, whichever of the exit watcher and the launch
// failure comes first.
class ResumeGate
{
public:
    using Outcome = std::variant<ProcessExit, std::exception_ptr>;
    // Returns false when the gate was already finished and this outcome was dropped.
    bool resume(Outcome outcome);
    Outcome wait();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_finished = false;
    std::optional<Outcome> m_outcome;
};

// The short failure text made from a program's output: its last three non-empty lines, trimmed
// of spaces and tabs, joined by single spaces.
QString lastUsefulLine(const QString &text);

// Starts one outside program at a time, without a shell, collects both output streams, streams
// them to a progress handler, and turns the program's end into text or a ConversionError.
// Starting a program first stops the one before it, so a runner never has two children alive.
//
// run() blocks its calling thread until the program ends: call it from the thread pool, never from
// the main thread. A stop can come from stop() on any thread or from the stop token passed to run().
class ProcessRunner
{
public:
    // Receives text chunks from either stream, on the runner's reading threads.
    using ProgressHandler = std::function<void(const QString &chunk)>;

    // Every program runs with its private memory capped at `dataLimit` bytes (none: uncapped).
    explicit ProcessRunner(std::optional<qint64> dataLimit = MemoryBound::childDataBytes());
    ~ProcessRunner();
    ProcessRunner(const ProcessRunner &) = delete;
    ProcessRunner &operator=(const ProcessRunner &) = delete;

    // Runs the program at `executable` with `arguments` and returns its standard output, or its
    // standard error when the output is empty. Throws Cancelled when the stop token is already
    // set, the launch failure (SystemError) when the program cannot start,
    // ConversionError::cancelled when it was stopped or died of a signal, and
    // ConversionError::encodeFailed with the last useful lines on a non-zero exit status (made by
    // ConversionError::programFailed, marked as running out of memory when the output says an
    // allocation failed under the limit).
    QString run(const QString &executable, const QStringList &arguments,
                const std::optional<QString> &currentDirectory = std::nullopt,
                const ProgressHandler &progressHandler = {}, std::stop_token stopToken = {});

    // Asks the current program to stop: SIGTERM at once, SIGKILL 0.6 seconds later if it is still
    // there. Returns at once; the run waiting for that program ends as cancelled.
    void stop();

    // Launches a prepared program and blocks until it ends. When `cancelFlag` is already set (a
    // stop arrived between preparation and launch), the program is signalled right after launch.
    // Throws the launch failure.
    static ProcessExit waitForExit(const std::shared_ptr<ChildProcess> &child, LockedPID &pidBox,
                                   const LockedFlag &cancelFlag);

private:
    void stopPrevious();
    static QByteArray drain(int fd, LockedData &buffer, const ProgressHandler &progress);

    // Guards m_process only; never held while waiting for a program.
    std::mutex m_mutex;
    std::shared_ptr<ChildProcess> m_process;
    std::shared_ptr<LockedPID> m_livePID;
    LockedFlag m_cancelFlag;
    std::optional<qint64> m_dataLimit;
};

// Whether a failed program's output says that an allocation failed: the words ffmpeg, its
// libraries and the C++ runtime use when memory runs out.
bool mentionsMemoryExhaustion(const QString &text);

// Ends stray ffmpeg processes: those started from the bundled ffmpeg, and those writing one of
// the application's temporary outputs, whose parent is gone. A window, a command-line job or
// another program of the same user may be converting at this moment, and their programs are left
// alone while they run.
namespace FFmpegReaper {
// The regular expressions matched against whole command lines, the arguments joined by spaces.
QStringList ownedPatterns();
// `text` with a backslash before each of \ . ^ $ | ? * + ( ) [ ] { }.
QString extendedRegexEscaped(const QString &text);
// This user's processes (never another's, never this process) whose command line matches a
// pattern and that were orphaned: adopted by the first process or by one of this process's
// ancestors (a subreaper), unless that adopter runs this same executable. The children of
// `leaving`, an instance that is quitting, count as strays too. Reads /proc only.
QList<pid_t> strays(pid_t leaving = 0);
// Sends SIGKILL to every stray, each only while it is still the process that was judged (held by
// a process descriptor). Failures are ignored.
void terminateOwnedProcesses(pid_t leaving = 0);
} // namespace FFmpegReaper
