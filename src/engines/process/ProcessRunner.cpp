#include "ProcessRunner.h"

#include "AppPaths.h"
#include "ConversionError.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Text of one stream or chunk; bytes that are not valid UTF-8 count as no text at all.
QString strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return {};
    }
    return text;
}

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString trimmedOfSpacesAndTabs(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) {
        --end;
    }
    return text.sliced(begin, end - begin).toString();
}

// A pipe whose two ends are closed in other children this process starts, so no other program
// keeps one of our streams open.
std::pair<int, int> makePipe()
{
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC) != 0) {
        throw SystemError(
            QStringLiteral("Could not create a pipe: %1.").arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {fds[0], fds[1]};
}

} // namespace

// LockedPID

pid_t LockedPID::pid() const
{
    std::lock_guard lock(m_mutex);
    return m_pid;
}

void LockedPID::setPid(pid_t pid)
{
    std::lock_guard lock(m_mutex);
    m_pid = pid;
}

void LockedPID::clear(pid_t pid)
{
    std::lock_guard lock(m_mutex);
    if (m_pid == pid) {
        m_pid = 0;
    }
}

void LockedPID::send(int signalNumber) const
{
    std::lock_guard lock(m_mutex);
    if (m_pid > 1) {
        ::kill(-m_pid, signalNumber);
    }
}

void LockedPID::signal()
{
    pid_t target = 0;
    {
        std::lock_guard lock(m_mutex);
        target = m_pid;
        if (target < 2) {
            return;
        }
        ::kill(-target, SIGTERM);
    }
    std::weak_ptr<LockedPID> weak = weak_from_this();
    if (weak.expired()) {
        return;
    }
    std::thread([weak, target] {
        std::this_thread::sleep_for(600ms);
        if (const std::shared_ptr<LockedPID> box = weak.lock()) {
            std::lock_guard lock(box->m_mutex);
            if (box->m_pid == target) {
                ::kill(-target, SIGKILL);
            }
        }
    }).detach();
}

// LockedFlag

bool LockedFlag::value() const
{
    std::lock_guard lock(m_mutex);
    return m_value;
}

void LockedFlag::set(bool value)
{
    std::lock_guard lock(m_mutex);
    m_value = value;
}

// LockedData

void LockedData::append(const QByteArray &chunk)
{
    std::lock_guard lock(m_mutex);
    m_data.append(chunk);
}

QByteArray LockedData::data() const
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

// ResumeGate

bool ResumeGate::resume(Outcome outcome)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_finished) {
            return false;
        }
        m_finished = true;
        m_outcome = std::move(outcome);
    }
    m_condition.notify_all();
    return true;
}

ResumeGate::Outcome ResumeGate::wait()
{
    std::unique_lock lock(m_mutex);
    m_condition.wait(lock, [this] { return m_finished; });
    return *m_outcome;
}

QString lastUsefulLine(const QString &text)
{
    QStringList useful;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isLineBreak(text[i])) {
            QString line = trimmedOfSpacesAndTabs(QStringView(text).sliced(start, i - start));
            if (!line.isEmpty()) {
                useful.append(std::move(line));
            }
            start = i + 1;
        }
    }
    if (useful.size() > 3) {
        useful = useful.mid(useful.size() - 3);
    }
    return useful.join(u' ');
}

bool mentionsMemoryExhaustion(const QString &text)
{
    static const QStringList phrases = {
        QStringLiteral("Cannot allocate memory"),
        QStringLiteral("out of memory"),
        QStringLiteral("malloc of size"),
        QStringLiteral("failed to allocate"),
        QStringLiteral("bad_alloc"),
    };
    for (const QString &phrase : phrases) {
        if (text.contains(phrase, Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// ProcessRunner

ProcessRunner::ProcessRunner(std::optional<qint64> dataLimit)
    : m_livePID(std::make_shared<LockedPID>())
    , m_dataLimit(dataLimit)
{}

ProcessRunner::~ProcessRunner() = default;

QString ProcessRunner::run(const QString &executable, const QStringList &arguments,
                           const std::optional<QString> &currentDirectory,
                           const ProgressHandler &progressHandler, std::stop_token stopToken)
{
    if (stopToken.stop_requested()) {
        throw Cancelled();
    }
    stopPrevious();
    m_cancelFlag.set(false);
    if (stopToken.stop_requested()) {
        throw Cancelled();
    }

    const auto [outRead, outWrite] = makePipe();
    std::pair<int, int> errPipe;
    try {
        errPipe = makePipe();
    } catch (...) {
        ::close(outRead);
        ::close(outWrite);
        throw;
    }
    const auto [errRead, errWrite] = errPipe;
    auto child = std::make_shared<ChildProcess>(executable, arguments, currentDirectory);
    if (m_dataLimit) {
        child->setDataLimit(*m_dataLimit);
    }
    child->setStandardOutput(outWrite);
    child->setStandardError(errWrite);
    {
        std::lock_guard lock(m_mutex);
        m_process = child;
    }

    // Plain threads rather than the pool: the caller itself usually occupies a pool thread, and
    // the readers must never wait for a free one while the program blocks on a full pipe.
    LockedData outData;
    LockedData errData;
    QByteArray outBytes;
    QByteArray errBytes;
    std::thread outReader([&] { outBytes = drain(outRead, outData, progressHandler); });
    std::thread errReader([&] { errBytes = drain(errRead, errData, progressHandler); });

    std::optional<ProcessExit> exit;
    std::exception_ptr launchFailure;
    {
        const std::stop_callback onStop(stopToken, [this] { stop(); });
        try {
            exit = waitForExit(child, *m_livePID, m_cancelFlag);
        } catch (...) {
            launchFailure = std::current_exception();
        }
    }
    // A program that never started closed its write ends in launch(), so both readers see the
    // end of their stream here as well.
    outReader.join();
    errReader.join();
    ::close(outRead);
    ::close(errRead);
    {
        std::lock_guard lock(m_mutex);
        if (m_process == child) {
            m_process.reset();
        }
    }
    if (launchFailure) {
        std::rethrow_exception(launchFailure);
    }

    const QString outText = strictUtf8(outBytes);
    const QString errText = strictUtf8(errBytes);
    if (exit->signalled || m_cancelFlag.value()) {
        throw ConversionError::cancelled();
    }
    if (exit->status == 0) {
        return outText.isEmpty() ? outText + errText : outText;
    }
    const QString combined = (outText + errText).trimmed();
    const QString useful = lastUsefulLine(combined);
    throw ConversionError::programFailed(useful, m_dataLimit && mentionsMemoryExhaustion(combined));
}

void ProcessRunner::stop()
{
    m_cancelFlag.set(true);
    m_livePID->signal();
    std::shared_ptr<ChildProcess> current;
    {
        std::lock_guard lock(m_mutex);
        current = m_process;
    }
    if (current && current->isRunning()) {
        current->terminate();
    }
}

void ProcessRunner::stopPrevious()
{
    stop();
    std::shared_ptr<ChildProcess> previous;
    {
        std::lock_guard lock(m_mutex);
        previous = m_process;
    }
    for (int i = 0; i < 20 && previous && previous->isRunning(); ++i) {
        std::this_thread::sleep_for(50ms);
    }
    if (previous && previous->isRunning()) {
        // The previous program's own record, not only the shared live id: that id may not yet hold
        // a program that was stopped the moment it started.
        previous->kill();
        m_livePID->send(SIGKILL);
        std::this_thread::sleep_for(80ms);
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_process == previous) {
            m_process.reset();
        }
    }
    m_cancelFlag.set(false);
}

ProcessExit ProcessRunner::waitForExit(const std::shared_ptr<ChildProcess> &child, LockedPID &pidBox,
                                       const LockedFlag &cancelFlag)
{
    auto gate = std::make_shared<ResumeGate>();
    std::thread watcher;
    try {
        child->launch();
        pidBox.setPid(child->pid());
        // The exit watcher clears the id before it reaps the program, so no signal sent through
        // the box can reach a process that later reuses the id.
        watcher = std::thread([child, &pidBox, gate] {
            const ProcessExit exit = child->waitUntilExited();
            pidBox.clear(child->pid());
            child->reap();
            gate->resume(exit);
        });
        if (cancelFlag.value()) {
            // A stop arrived between preparation and launch.
            pidBox.signal();
            if (child->isRunning()) {
                child->terminate();
            }
        }
    } catch (...) {
        gate->resume(std::current_exception());
    }
    const ResumeGate::Outcome outcome = gate->wait();
    if (watcher.joinable()) {
        watcher.join();
    }
    if (const auto *failure = std::get_if<std::exception_ptr>(&outcome)) {
        std::rethrow_exception(*failure);
    }
    return std::get<ProcessExit>(outcome);
}

QByteArray ProcessRunner::drain(int fd, LockedData &buffer, const ProgressHandler &progress)
{
    constexpr qsizetype kChunkSize = 65536;
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    for (;;) {
        const ssize_t count = ::read(fd, chunk.data(), kChunkSize);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        const QByteArray piece(chunk.constData(), count);
        buffer.append(piece);
        if (progress) {
            const QString text = strictUtf8(piece);
            if (!text.isEmpty()) {
                progress(text);
            }
        }
    }
    return buffer.data();
}

// FFmpegReaper

namespace FFmpegReaper {

QString extendedRegexEscaped(const QString &text)
{
    static const QString special = QStringLiteral("\\.^$|?*+()[]{}");
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (special.contains(c)) {
            escaped.append(u'\\');
        }
        escaped.append(c);
    }
    return escaped;
}

QStringList ownedPatterns()
{
    // ffmpeg writes every output under a hidden name beside its final one, in whatever folder
    // that is, so the output's own name marks the process as this application's.
    return {
        extendedRegexEscaped(AppPaths::bundledHelperCandidates(QStringLiteral("ffmpeg")).constFirst()),
        QStringLiteral("/\\.brevlin-[0-9A-Fa-f-]{36}\\.(mp4|mov|mkv|webm|avi|m4v|mpg|wmv|mp3)"),
    };
}

namespace {

// A whole command line is read up to this much; ffmpeg names its output last, well inside it.
constexpr qsizetype kMostCommandLineBytes = 256 * 1024;
// More entries than a machine's process table holds, so a strange /proc never keeps a start busy.
constexpr int kMostProcesses = 4 * 1024 * 1024;
// Deeper than any real chain of parents; a strange /proc never keeps the walk going.
constexpr qsizetype kMostAncestors = 4096;

// The whole of a small file under /proc, up to `limit` bytes; empty when it cannot be read.
QByteArray readProcFile(const QByteArray &path, qsizetype limit)
{
    QByteArray contents;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return contents;
    }
    char chunk[4096];
    while (contents.size() < limit) {
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        contents.append(chunk, qsizetype(count));
    }
    ::close(fd);
    return contents.left(limit);
}

// The real user id from /proc/PID/status; none when it cannot be read.
std::optional<uid_t> realUser(const QByteArray &folder)
{
    const QByteArray status = readProcFile(folder + "/status", 64 * 1024);
    for (const QByteArray &line : status.split('\n')) {
        if (line.startsWith("Uid:")) {
            bool ok = false;
            const uint uid = line.mid(4).simplified().split(' ').value(0).toUInt(&ok);
            return ok ? std::optional<uid_t>(uid_t(uid)) : std::nullopt;
        }
    }
    return std::nullopt;
}

// The parent and the start time (in clock ticks after boot) from /proc/PID/stat; the program's
// name in it may hold spaces and parentheses, so fields are counted after the last ")".
struct ProcessStat
{
    pid_t parent = 0;
    QByteArray startTime;
};

std::optional<ProcessStat> processStat(const QByteArray &folder)
{
    const QByteArray stat = readProcFile(folder + "/stat", 4096);
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // After the name: state, parent, … the start time is the 20th field.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20) {
        return std::nullopt;
    }
    bool ok = false;
    const int parent = fields[1].toInt(&ok);
    if (!ok) {
        return std::nullopt;
    }
    return ProcessStat{pid_t(parent), fields[19]};
}

// The program a process runs, as the kernel names it; a program replaced on disk since it
// started is still the same program. Empty when the link cannot be read (another user's process,
// or one that is gone).
QByteArray executableOf(const QByteArray &folder)
{
    char target[4096];
    const ssize_t length = ::readlink((folder + "/exe").constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target) {
        return {};
    }
    QByteArray path(target, qsizetype(length));
    static const QByteArray deleted = " (deleted)";
    if (path.endsWith(deleted)) {
        path.chop(deleted.size());
    }
    return path;
}

// The command line as `pkill -f` reads it: the arguments joined by spaces.
QString commandLine(const QByteArray &folder)
{
    QByteArray line = readProcFile(folder + "/cmdline", kMostCommandLineBytes);
    while (line.endsWith('\0')) {
        line.chop(1);
    }
    line.replace('\0', ' ');
    return QString::fromUtf8(line);
}

// Sends SIGKILL to `pid` only while it is still the process that was judged: a process descriptor
// holds on to it, and its start time must be the one read before.
void killIfSame(pid_t pid, const QByteArray &folder, const QByteArray &startTime)
{
    const int descriptor = int(::syscall(SYS_pidfd_open, pid, 0));
    if (descriptor < 0) {
        const bool unsupported = errno == ENOSYS;
        // Kernels before 5.3 have no process descriptors: the start time is checked once more just
        // before the signal instead.
        const std::optional<ProcessStat> again = processStat(folder);
        if (unsupported && again && again->startTime == startTime) {
            ::kill(pid, SIGKILL);
        }
        return;
    }
    const std::optional<ProcessStat> again = processStat(folder);
    if (again && again->startTime == startTime) {
        ::syscall(SYS_pidfd_send_signal, descriptor, SIGKILL, nullptr, 0);
    }
    ::close(descriptor);
}

} // namespace

QList<pid_t> strays(pid_t leaving)
{
    QList<QRegularExpression> patterns;
    for (const QString &pattern : ownedPatterns()) {
        patterns.append(QRegularExpression(pattern));
    }
    const QByteArray ownExecutable = executableOf("/proc/self");
    const uid_t user = ::getuid();
    const pid_t self = ::getpid();
    // This process's parent, its parent, and so on up to the first process.
    QSet<pid_t> ancestors;
    for (pid_t up = ::getppid(); up > 1 && ancestors.size() < kMostAncestors && !ancestors.contains(up);) {
        ancestors.insert(up);
        const std::optional<ProcessStat> stat = processStat("/proc/" + QByteArray::number(up));
        if (!stat) {
            break;
        }
        up = stat->parent;
    }

    QList<pid_t> found;
    DIR *proc = ::opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    int seen = 0;
    while (const dirent *entry = ::readdir(proc)) {
        if (++seen > kMostProcesses) {
            break;
        }
        bool numeric = false;
        const pid_t pid = pid_t(QByteArray(entry->d_name).toInt(&numeric));
        if (!numeric || pid <= 1 || pid == self) {
            continue;
        }
        const QByteArray folder = "/proc/" + QByteArray(entry->d_name);
        // Never another user's process, whatever it runs; as root a loose pattern would otherwise
        // reach every account on the machine.
        if (realUser(folder) != user) {
            continue;
        }
        const QString line = commandLine(folder);
        const bool matches =
            std::any_of(patterns.cbegin(), patterns.cend(), [&line](const QRegularExpression &pattern) {
                return pattern.match(line).hasMatch();
            });
        if (!matches) {
            continue;
        }
        const std::optional<ProcessStat> stat = processStat(folder);
        if (!stat) {
            continue;
        }
        // While its parent runs, a conversion is that parent's: a window, a command-line job,
        // another program. What a vanished instance left behind has been handed to the process
        // that adopts orphans: the first process or a subreaper, which is one of this instance's
        // own ancestors too. What the quitting instance started is a stray as well.
        const bool orphaned = stat->parent <= 1 || ancestors.contains(stat->parent);
        const QByteArray parentFolder = "/proc/" + QByteArray::number(stat->parent);
        const bool parentIsInstance = !ownExecutable.isEmpty() && executableOf(parentFolder) == ownExecutable;
        if (stat->parent == leaving || (orphaned && !parentIsInstance)) {
            found.append(pid);
        }
    }
    ::closedir(proc);
    return found;
}

void terminateOwnedProcesses(pid_t leaving)
{
    for (const pid_t pid : strays(leaving)) {
        const QByteArray folder = "/proc/" + QByteArray::number(pid);
        if (const std::optional<ProcessStat> stat = processStat(folder)) {
            killIfSame(pid, folder, stat->startTime);
        }
    }
}

} // namespace FFmpegReaper
