// The main window over a real session and the real thumbnail loader, measured from inside:
//   ui_bench scroll <folder> <count>      reads the folder (timing the longest stall of the event
//                                         loop meanwhile), then scrolls the list from end to end
//                                         a page per frame, then a stretch at a steady pace, and
//                                         prints the frame intervals and the peak memory
//   ui_bench thumbnails <folder> <count>  time from handing the folder to the session until every
//                                         row in view shows its thumbnail
//   ui_bench duplicates <folder> <count>  lists the folder, opens the duplicate check and times it:
//                                         from the check's result to the cards on screen, the
//                                         longest stall of the event loop and the longest wait of
//                                         a status request from another thread meanwhile, then
//                                         the frame intervals of scrolling the cards
// Every result is one "key value" line on standard output.
#include "AppDelegate.h"
#include "AppState.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "MCPStatusReport.h"
#include "QFileDialogPresenter.h"
#include "WindowSetup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

Q_IMPORT_QML_PLUGIN(KestravaPlugin)

namespace {

// Runs the event loop until `done` holds or the time is up; returns whether it holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) {
            return false;
        }
        QEventLoop loop;
        QTimer::singleShot(2, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Records when each frame was swapped, and the longest wait between two turns of the event loop.
class Watch : public QObject
{
public:
    explicit Watch(QQuickWindow *window)
    {
        m_clock.start();
        connect(window, &QQuickWindow::frameSwapped, this,
                [this] { m_frames.push_back(m_clock.nsecsElapsed()); });
        m_tick.setInterval(1);
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longestStall = std::max(m_longestStall, now - m_lastTick);
            m_lastTick = now;
        });
    }

    void startStallWatch()
    {
        m_longestStall = 0;
        m_lastTick = m_clock.nsecsElapsed();
        m_tick.start();
    }
    double stopStallWatchMs()
    {
        m_tick.stop();
        return static_cast<double>(m_longestStall) / 1.0e6;
    }
    std::size_t frameCount() const { return m_frames.size(); }
    // The intervals between the frames swapped since frame number `from`, in milliseconds.
    std::vector<double> intervalsSince(std::size_t from) const
    {
        std::vector<double> intervals;
        for (std::size_t i = from + 1; i < m_frames.size(); ++i) {
            intervals.push_back(static_cast<double>(m_frames[i] - m_frames[i - 1]) / 1.0e6);
        }
        return intervals;
    }

private:
    QElapsedTimer m_clock;
    QTimer m_tick;
    std::vector<qint64> m_frames;
    qint64 m_lastTick = 0;
    qint64 m_longestStall = 0;
};

void printIntervals(const char *name, std::vector<double> intervals)
{
    if (intervals.empty()) {
        std::printf("%s_frames 0\n", name);
        return;
    }
    std::sort(intervals.begin(), intervals.end());
    const auto at = [&intervals](double share) {
        return intervals[std::min(intervals.size() - 1,
                                  static_cast<std::size_t>(share * static_cast<double>(intervals.size())))];
    };
    std::printf("%s_frames %zu\n%s_median_ms %.2f\n%s_p95_ms %.2f\n%s_worst_ms %.2f\n", name,
                intervals.size(), name, at(0.5), name, at(0.95), name, intervals.back());
}

long peakRSSKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Draws one frame and waits until it is on screen.
bool drawFrame(QQuickWindow *window, Watch &watch)
{
    const std::size_t before = watch.frameCount();
    window->update();
    return waitUntil([&] { return watch.frameCount() > before; }, 2000);
}

// Scrolls `list` from end to end and back a page per frame (every frame shows rows not seen
// before), then steadily from the middle, 24 points a frame, as a flick or the wheel moves it, and
// prints the frame intervals of both under names starting with `prefix`.
void scrollThrough(QQuickItem *list, QQuickWindow *window, Watch &watch, const std::string &prefix)
{
    const double page = list->height();
    std::size_t from = watch.frameCount();
    while (!list->property("atYEnd").toBool()) {
        list->setProperty("contentY", list->property("contentY").toDouble() + page);
        drawFrame(window, watch);
    }
    while (!list->property("atYBeginning").toBool()) {
        list->setProperty("contentY", std::max(0.0, list->property("contentY").toDouble() - page));
        drawFrame(window, watch);
    }
    printIntervals((prefix + "page_scroll").c_str(), watch.intervalsSince(from));

    list->setProperty("contentY", list->property("contentHeight").toDouble() / 2);
    drawFrame(window, watch);
    from = watch.frameCount();
    for (int i = 0; i < 600; ++i) {
        list->setProperty("contentY", list->property("contentY").toDouble() + 24);
        drawFrame(window, watch);
    }
    printIntervals((prefix + "steady_scroll").c_str(), watch.intervalsSince(from));
}

QQuickItem *listContent(QQuickItem *list)
{
    return list->property("contentItem").value<QQuickItem *>();
}

void collectImages(QQuickItem *item, QList<QQuickItem *> &images)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits("QQuickImage") &&
            child->property("source").toUrl().scheme() == QLatin1String("image")) {
            images.append(child);
        }
        collectImages(child, images);
    }
}

// Whether every row in the list's view shows its thumbnail; `rows` receives how many are in view.
bool visibleRowsHaveThumbnails(QQuickItem *list, int &rows)
{
    const double top = list->property("contentY").toDouble();
    const double bottom = top + list->height();
    rows = 0;
    int ready = 0;
    for (QQuickItem *row : listContent(list)->childItems()) {
        if (row->objectName() != QLatin1String("queueRow") || !row->isVisible() ||
            row->y() + row->height() <= top || row->y() >= bottom) {
            continue;
        }
        ++rows;
        QList<QQuickItem *> images;
        collectImages(row, images);
        // Image.Ready is 1.
        if (!images.isEmpty() && images.constFirst()->property("status").toInt() == 1) {
            ++ready;
        }
    }
    return rows > 0 && ready == rows;
}

struct Window
{
    std::shared_ptr<QFileDialogPresenter> presenter = std::make_shared<QFileDialogPresenter>();
    AppState session{presenter};
    AppDelegate delegate;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    bool load()
    {
        WindowSetup::prepare(engine, session, delegate);
        engine.load(QUrl(QStringLiteral("qrc:/Kestrava/Main.qml")));
        if (engine.rootObjects().isEmpty()) {
            return false;
        }
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        if (window == nullptr || !waitUntil([this] { return window->isExposed(); }, 10000)) {
            return false;
        }
        watch = std::make_unique<Watch>(window);
        return drawFrame(window, *watch);
    }
    // Hands the folder to the session as a drop does and waits until all `count` files are listed.
    bool addFolder(const QString &folder, int count)
    {
        session.addPaths({folder});
        if (waitUntil([&] { return !session.queue().isScanning() && session.queue().itemCount() == count; }, 600000)) {
            return true;
        }
        std::printf("error not all %d files were listed (%d)\n", count, session.queue().itemCount());
        return false;
    }

    std::unique_ptr<Watch> watch;
};

int scroll(const QString &folder, int count)
{
    Window w;
    if (!w.load()) {
        return 1;
    }
    Watch &watch = *w.watch;

    // Reading the folder: how long it takes, and the longest the window could not answer.
    const std::size_t framesBeforeScan = watch.frameCount();
    QElapsedTimer clock;
    clock.start();
    watch.startStallWatch();
    if (!w.addFolder(folder, count)) {
        return 1;
    }
    std::printf("scan_ms %lld\nscan_longest_stall_ms %.1f\n", static_cast<long long>(clock.elapsed()),
                watch.stopStallWatchMs());
    std::printf("scan_frames %zu\n", watch.frameCount() - framesBeforeScan);
    drawFrame(w.window, watch);

    auto *list = w.window->findChild<QQuickItem *>(QStringLiteral("queueList"));
    if (list == nullptr) {
        std::printf("error no list\n");
        return 1;
    }
    clock.restart();
    scrollThrough(list, w.window, watch, "");
    std::printf("page_scroll_s %.1f\n", static_cast<double>(clock.elapsed()) / 1000.0);

    // Let the thumbnails asked for on the way finish before the last look at memory.
    waitUntil([] { return false; }, 2000);
    std::printf("peak_rss_kib %ld\n", peakRSSKiB());
    return 0;
}

int thumbnails(const QString &folder, int count)
{
    Window w;
    if (!w.load()) {
        return 1;
    }
    Watch &watch = *w.watch;

    QElapsedTimer clock;
    clock.start();
    watch.startStallWatch();
    if (!w.addFolder(folder, count)) {
        return 1;
    }
    const qint64 listedMs = clock.elapsed();
    auto *list = w.window->findChild<QQuickItem *>(QStringLiteral("queueList"));
    int rows = 0;
    if (list == nullptr || !waitUntil([&] { return visibleRowsHaveThumbnails(list, rows); }, 600000)) {
        std::printf("error the thumbnails never all arrived\n");
        return 1;
    }
    const qint64 readyMs = clock.elapsed();
    drawFrame(w.window, watch);
    std::printf("listed_ms %lld\nvisible_rows %d\nthumbnails_ready_ms %lld\nthumbnails_shown_ms %lld\n",
                static_cast<long long>(listedMs), rows, static_cast<long long>(readyMs),
                static_cast<long long>(clock.elapsed()));
    std::printf("longest_stall_ms %.1f\npeak_rss_kib %ld\n", watch.stopStallWatchMs(), peakRSSKiB());
    return 0;
}

// Asks the main thread for the status report from a thread of its own every 20 ms, as the
// assistant endpoint does, and keeps the longest time a request waited for its answer.
class StatusPoller
{
public:
    explicit StatusPoller(const AppState &session)
        : m_thread([this, &session](std::stop_token stop) {
            while (!stop.stop_requested()) {
                const auto asked = std::chrono::steady_clock::now();
                QMetaObject::invokeMethod(
                    qApp, [&session] { MCPStatusReport::payload(session.parts()); }, Qt::BlockingQueuedConnection);
                const auto waited = std::chrono::steady_clock::now() - asked;
                m_longestNs = std::max<qint64>(
                    m_longestNs, std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count());
                ++m_requests;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            m_done = true;
        })
    {}
    // Stops asking; the event loop turns meanwhile, so a request in flight is answered.
    void stop()
    {
        m_thread.request_stop();
        waitUntil([this] { return m_done.load(); }, 5000);
        m_thread.join();
    }
    double longestMs() const { return static_cast<double>(m_longestNs.load()) / 1.0e6; }
    int requests() const { return m_requests; }

private:
    std::atomic<qint64> m_longestNs = 0;
    std::atomic<int> m_requests = 0;
    std::atomic<bool> m_done = false;
    std::jthread m_thread;
};

int duplicates(const QString &folder, int count)
{
    Window w;
    if (!w.load()) {
        return 1;
    }
    Watch &watch = *w.watch;
    if (!w.addFolder(folder, count)) {
        return 1;
    }
    drawFrame(w.window, watch);
    auto *cards = w.window->findChild<QQuickItem *>(QStringLiteral("duplicateCards"));
    if (cards == nullptr) {
        std::printf("error no duplicate cards\n");
        return 1;
    }

    QElapsedTimer clock;
    qint64 resultNs = -1;
    // The result arrives after the check is marked finished, as the scan the window reads.
    QObject::connect(&w.session.duplicates(), &DuplicateCheck::scanChanged, &w.session, [&] {
        if (resultNs < 0 && w.session.duplicates().scan()) {
            resultNs = clock.nsecsElapsed();
        }
    });
    const std::size_t framesBefore = watch.frameCount();
    StatusPoller poller(w.session);
    watch.startStallWatch();
    clock.start();
    w.session.openTask(WorkTask::removeDuplicates);
    const auto shown = [&] {
        return resultNs >= 0 && cards->isVisible() && cards->property("count").toInt() > 0;
    };
    if (!waitUntil(shown, 600000)) {
        std::printf("error the cards never appeared\n");
        return 1;
    }
    drawFrame(w.window, watch);
    const qint64 shownNs = clock.nsecsElapsed();
    const double stallMs = watch.stopStallWatchMs();
    poller.stop();
    std::vector<double> checkFrames = watch.intervalsSince(framesBefore);
    const DuplicateScan &scan = *w.session.duplicates().scan();
    std::printf("groups %lld\ncopies %lld\ncheck_ms %.1f\ncards_shown_after_result_ms %.1f\n",
                static_cast<long long>(scan.groups.size()), static_cast<long long>(scan.copyCount()),
                static_cast<double>(resultNs) / 1.0e6, static_cast<double>(shownNs - resultNs) / 1.0e6);
    std::printf("check_longest_stall_ms %.1f\ncheck_longest_frame_gap_ms %.1f\n", stallMs,
                checkFrames.empty() ? 0.0 : *std::max_element(checkFrames.begin(), checkFrames.end()));
    std::printf("status_requests %d\nstatus_longest_wait_ms %.1f\n", poller.requests(), poller.longestMs());

    scrollThrough(cards, w.window, watch, "cards_");
    std::printf("peak_rss_kib %ld\n", peakRSSKiB());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: ui_bench scroll|thumbnails|duplicates <folder> <count>\n");
        return 2;
    }
    const int count = args.at(3).toInt();
    if (args.at(1) == QLatin1String("scroll")) {
        return scroll(args.at(2), count);
    }
    if (args.at(1) == QLatin1String("thumbnails")) {
        return thumbnails(args.at(2), count);
    }
    if (args.at(1) == QLatin1String("duplicates")) {
        return duplicates(args.at(2), count);
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(args.at(1)));
    return 2;
}
