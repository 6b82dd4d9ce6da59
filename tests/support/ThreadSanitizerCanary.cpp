// Built with the ThreadSanitizer tests only: shows that the build sees a race through the
// hand-overs it is taught (tests/support/ThreadSanitizerHooks.cpp), and that those hand-overs
// order only what Qt orders.
//
//   tsan-canary handOver   main thread to pool task to queued call back: must stay silent
//   tsan-canary race       two pool tasks write one counter at the same time: must be reported

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

int handOver(QCoreApplication &app)
{
    int before = 41;
    int after = 0;
    QFuture<void> task = QtConcurrent::run([&] {
        after = before + 1;
        QMetaObject::invokeMethod(
            &app, [&] { app.exit(after == 42 ? 0 : 1); }, Qt::QueuedConnection);
    });
    const int status = app.exec();
    task.waitForFinished();
    return status;
}

int race()
{
    // Plain counting from two tasks that are known to run at once; the start line is a relaxed
    // atomic, which orders nothing.
    int counter = 0;
    std::atomic<int> running{0};
    const auto count = [&] {
        running.fetch_add(1, std::memory_order_relaxed);
        while (running.load(std::memory_order_relaxed) < 2) {
        }
        for (int i = 0; i < 1000; ++i) {
            counter = counter + 1;
        }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    QFuture<void> first = QtConcurrent::run(&pool, count);
    QFuture<void> second = QtConcurrent::run(&pool, count);
    first.waitForFinished();
    second.waitForFinished();
    return counter > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "handOver") == 0) {
        return handOver(app);
    }
    if (argc == 2 && std::strcmp(argv[1], "race") == 0) {
        return race();
    }
    std::fprintf(stderr, "usage: tsan-canary handOver|race\n");
    return 2;
}
