#include "ChildProcess.h"

#include "ConversionError.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// Frees the spawn attributes and file actions on every way out of launch().
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;

    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup &) = delete;
    SpawnSetup &operator=(const SpawnSetup &) = delete;
};

// util-linux's prlimit sets a limit on itself and then executes the program, so the limit holds
// before the program runs a single instruction. posix_spawn has no attribute for limits, and
// setting one on the child from here after the spawn would race with the child's first
// allocations.
constexpr const char *kLimitProgram = "/usr/bin/prlimit";

void closeQuietly(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

} // namespace

ChildProcess::ChildProcess(QString executable, QStringList arguments, std::optional<QString> currentDirectory)
    : m_executable(std::move(executable))
    , m_arguments(std::move(arguments))
    , m_currentDirectory(std::move(currentDirectory))
{}

ChildProcess::~ChildProcess()
{
    closeOutputs();
    if (m_launched) {
        bool reaped = false;
        {
            std::lock_guard lock(m_mutex);
            reaped = m_reaped;
        }
        if (!reaped) {
            kill();
            reap();
        }
    }
}

void ChildProcess::setStandardOutput(int fd)
{
    closeQuietly(m_stdout);
    m_stdout = fd;
}

void ChildProcess::setStandardError(int fd)
{
    closeQuietly(m_stderr);
    m_stderr = fd;
}

void ChildProcess::setDataLimit(qint64 bytes)
{
    m_dataLimit = bytes > 0 ? std::optional<qint64>(bytes) : std::nullopt;
}

void ChildProcess::closeOutputs()
{
    closeQuietly(m_stdout);
    closeQuietly(m_stderr);
}

void ChildProcess::launch()
{
    QByteArray path = QFile::encodeName(m_executable);
    std::vector<QByteArray> encoded;
    encoded.reserve(m_arguments.size() + 4);
    const bool throughLimitProgram = m_dataLimit && ::access(kLimitProgram, X_OK) == 0;
    if (throughLimitProgram) {
        // The wrapper would report a missing program as its own exit status; it is a launch
        // failure like any other.
        if (::access(path.constData(), X_OK) != 0) {
            const int error = errno;
            closeOutputs();
            throw SystemError(QStringLiteral("Could not start %1: %2.")
                                  .arg(m_executable, QString::fromLocal8Bit(std::strerror(error))));
        }
        encoded.push_back(kLimitProgram);
        encoded.push_back("--data=" + QByteArray::number(*m_dataLimit));
        encoded.push_back("--");
    }
    encoded.push_back(path);
    if (throughLimitProgram) {
        path = kLimitProgram;
    }
    for (const QString &argument : m_arguments) {
        encoded.push_back(argument.toUtf8());
    }
    std::vector<char *> argv;
    for (QByteArray &argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (m_stdout >= 0) {
        posix_spawn_file_actions_adddup2(&setup.actions, m_stdout, STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (m_stderr >= 0) {
        posix_spawn_file_actions_adddup2(&setup.actions, m_stderr, STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    QByteArray folder;
    if (m_currentDirectory) {
        folder = QFile::encodeName(*m_currentDirectory);
        posix_spawn_file_actions_addchdir_np(&setup.actions, folder.constData());
    }

    // The child starts with default signal handling and nothing blocked, whatever this process
    // (or the test harness) changed for itself.
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    // The child leads a process group of its own, so a stop reaches whatever it started in turn
    // (a wrapper script's programs, say), and none of them is left holding the output pipes open
    // after the child itself is gone.
    posix_spawnattr_setpgroup(&setup.attributes, 0);
    posix_spawnattr_setflags(&setup.attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    pid_t pid = 0;
    const int error =
        posix_spawn(&pid, path.constData(), &setup.actions, &setup.attributes, argv.data(), environ);
    closeOutputs();
    if (error != 0) {
        throw SystemError(QStringLiteral("Could not start %1: %2.")
                              .arg(m_executable, QString::fromLocal8Bit(std::strerror(error))));
    }
    m_pid = pid;
    m_launched = true;
    if (m_dataLimit && !throughLimitProgram) {
        // Without the wrapper the limit arrives a moment after the start: later than it should,
        // but still long before a decoder has read enough to allocate a frame.
        const rlimit limit{rlim_t(*m_dataLimit), rlim_t(*m_dataLimit)};
        ::prlimit(pid, RLIMIT_DATA, &limit, nullptr);
    }
}

ProcessExit ChildProcess::waitUntilExited()
{
    siginfo_t info{};
    int result = 0;
    do {
        result = waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOWAIT);
    } while (result != 0 && errno == EINTR);
    m_exited = true;
    if (result != 0) {
        return ProcessExit{-1, false};
    }
    if (info.si_code == CLD_EXITED) {
        return ProcessExit{info.si_status, false};
    }
    return ProcessExit{info.si_status, true};
}

void ChildProcess::reap()
{
    std::lock_guard lock(m_mutex);
    if (m_reaped || !m_launched) {
        return;
    }
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_reaped = true;
    m_exited = true;
}

void ChildProcess::sendUnlessReaped(int signalNumber)
{
    std::lock_guard lock(m_mutex);
    if (m_launched && !m_reaped && m_pid > 1) {
        ::kill(-m_pid, signalNumber);
    }
}

void ChildProcess::terminate()
{
    sendUnlessReaped(SIGTERM);
}

void ChildProcess::kill()
{
    sendUnlessReaped(SIGKILL);
}
