#include "QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the handler writes into: [0] is read on the main thread, [1] written by the handler.
std::array<int, 2> g_pipe = {-1, -1};
std::atomic<bool> g_quitting = false;
QuitSignals *g_instance = nullptr;

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls here: write(2), signal(2) and raise(3).
extern "C" void onQuitSignal(int signalNumber)
{
    if (g_quitting.exchange(true)) {
        // The orderly quit is already under way and someone insists: the default action ends the
        // process now.
        std::signal(signalNumber, SIG_DFL);
        std::raise(signalNumber);
        return;
    }
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals()
{
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);
}

QuitSignals::~QuitSignals()
{
    g_instance = nullptr;
}

QuitSignals *QuitSignals::instance()
{
    return g_instance;
}

void QuitSignals::install(std::function<void(int)> onSignal)
{
    if (g_instance != nullptr) {
        return;
    }
    if (::pipe2(g_pipe.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_quitting = false;
    // Parented to the application, so it goes with it.
    g_instance = new QuitSignals();
    g_instance->setParent(QCoreApplication::instance());
    g_instance->m_onSignal = std::move(onSignal);

    struct sigaction action
    {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume, so no other code needs to expect EINTR because of us.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kSignals) {
        sigaction(signalNumber, &action, nullptr);
    }
}

void QuitSignals::readPending()
{
    unsigned char byte = 0;
    int last = 0;
    while (::read(g_pipe[0], &byte, 1) == 1) {
        last = byte;
    }
    if (last != 0) {
        Q_EMIT received(last);
        if (m_onSignal) {
            m_onSignal(last);
        } else {
            QCoreApplication::quit();
        }
    }
}
