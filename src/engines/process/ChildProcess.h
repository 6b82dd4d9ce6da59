#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <optional>
#include <sys/types.h>

// How a program ended: its exit status, or the uncaught signal that ended it.
struct ProcessExit
{
    int status = 0;
    bool signalled = false;

    friend bool operator==(const ProcessExit &, const ProcessExit &) = default;
};

// One outside program started with posix_spawn: an explicit argument list, no shell, standard
// input from the null device. Its id stays reserved until reap(), so terminate() can never hit an
// unrelated process that reuses the id.
class ChildProcess
{
public:
    ChildProcess(QString executable, QStringList arguments, std::optional<QString> currentDirectory = {});
    // A launched program that was never reaped is killed and reaped here, so none is left behind.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Where the program writes; the child process takes over the descriptor, which this object
    // closes after the launch. Without one, the stream goes to the null device.
    void setStandardOutput(int fd);
    void setStandardError(int fd);

    // Caps the program's private writable memory (RLIMIT_DATA) at `bytes` from its first
    // instruction: an allocation beyond it fails inside the program instead of taking the machine.
    // The data limit rather than the address-space one, because threads reserve far more address
    // space than they ever fill.
    void setDataLimit(qint64 bytes);

    // Starts the program. Throws SystemError with the system's reason when it cannot start.
    void launch();
    pid_t pid() const { return m_pid; }
    bool isRunning() const { return m_launched && !m_exited; }

    // Blocks until the program has ended, leaving it unreaped.
    ProcessExit waitUntilExited();
    // Collects the ended program; its id is free for reuse afterwards.
    void reap();
    // Sends SIGTERM while the program has not been reaped.
    void terminate();
    void kill();

private:
    void closeOutputs();
    void sendUnlessReaped(int signalNumber);

    QString m_executable;
    QStringList m_arguments;
    std::optional<QString> m_currentDirectory;
    std::optional<qint64> m_dataLimit;
    int m_stdout = -1;
    int m_stderr = -1;
    pid_t m_pid = 0;
    std::atomic<bool> m_launched = false;
    std::atomic<bool> m_exited = false;
    // Guards m_reaped and every signal sent to m_pid.
    std::mutex m_mutex;
    bool m_reaped = false;
};
