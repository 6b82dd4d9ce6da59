#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, `kill`, a service manager, Ctrl-C in a terminal)
// into the application's ordinary quit, so they end it the way the Quit command does: the run
// stops, child programs end, temporary files go and the connection record is removed. The signal
// handler only writes one byte into a pipe; the quit itself happens on the main thread when the
// event loop reads it. A second signal while the quit is under way ends the process at once, as
// a person pressing Ctrl-C twice expects.
class QuitSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers for the application's lifetime; call once, after the application
    // object exists. With `onSignal` a signal calls it (on the main thread, with the signal's
    // number) in place of quitting: the command line first stops its run, then ends with the
    // status a stopped run has.
    static void install(std::function<void(int)> onSignal = {});

    // The one instance, once installed; for tests.
    static QuitSignals *instance();

    ~QuitSignals() override;

Q_SIGNALS:
    // Emitted on the main thread before the quit is requested; for tests.
    void received(int signalNumber);

private:
    QuitSignals();
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
    std::function<void(int)> m_onSignal;
};
