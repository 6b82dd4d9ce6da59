#pragma once

#include "MediaItem.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QtGlobal>
#include <coroutine>
#include <optional>

// How many items of a run are converted side by side, and how much memory they may hold
// together. Photos and the pages of PDFs use one core each, so a run starts as many as the
// machine has cores, but never more than the memory budget allows; a PDF may take several
// workers, one for each page it converts at the same time.
struct PoolLimits
{
    // Items converting at the same time; 1 is a run of one item after another.
    int workers = 1;
    // The memory the items in flight may hold together, by their estimates.
    qint64 budgetBytes = 0;

    // The limits of this machine at this moment: one worker per core, and a budget of half the
    // memory that is available now, at least kBudgetFloor and at most twice the bound of one photo.
    static PoolLimits forMachine();
};

namespace PhotoPool {

// The smallest budget: on a machine that is short of memory, phone photos still go two at a
// time, and anything larger runs alone.
inline constexpr qint64 kBudgetFloor = 512LL * 1024 * 1024;

// A photo in flight holds its decoded picture, the decoder's own buffers and the encoder's working
// copy: about three times the decoded size.
inline constexpr int kWorkingSetFactor = 3;

// A page of a PDF is drawn at most 4096 pixels on a side, as RGBA, and then encoded.
inline constexpr qint64 kPDFPageBytes = 4096LL * 4096 * 4 * kWorkingSetFactor;

// The budget for a machine with `available` bytes of memory free now, where one photo may take
// `photoBound`: half of what is available, at least kBudgetFloor, at most twice the photo bound.
qint64 budgetFor(qint64 available, qint64 photoBound);

// MemAvailable of /proc/meminfo in bytes; 0 when it cannot be read.
qint64 availableMemory();

// What converting the item is expected to hold, from its header alone: width × height × bands ×
// bytes per band of the decoded picture, times kWorkingSetFactor; for a PDF, one page at the
// largest size it is drawn. None when the header cannot be read, and then the item runs alone.
// Reads the file's opening bytes: call it off the main thread.
std::optional<qint64> estimatedBytes(const MediaItem &item);

// The pages of the item's PDF; 0 when it cannot be opened. Reads the file: call it off the main
// thread.
int pageCount(const MediaItem &item);

// The output names an item's conversion into `extension` could take: the names OutputNaming
// looks at, in its folder, from the preferred one up to the first that is free on disk now. Two
// items whose names meet could each change the other's name, so they never convert at the same
// time, and each one picks its name exactly as in a run of one item after another. Names are
// lowercased, so names that differ only in case count as meeting too.
QSet<QString> candidateNames(const MediaItem &item, const std::optional<QString> &outputRoot,
                             const QString &extension);

// For a PDF, whose pages are named only once it is open: its folder and base name without the
// "-<number>" endings that unique names add, lowercased. "doc.pdf", "doc-1.pdf" and "doc-1-2.pdf"
// share one.
QSet<QString> nameFamily(const MediaItem &item, const std::optional<QString> &outputRoot);

} // namespace PhotoPool

// Decides when the next item of a run may start. Items are admitted in list order: the next one
// waits until a worker is free, its estimate fits the budget beside those in flight, and no item
// in flight could take one of its names. An item with no estimate, or one larger than the whole budget,
// runs alone, and so does an item that asks to. An item that can use several workers (a PDF's
// pages) gets as many lanes as the free workers and the budget left allow, each lane counted as
// one worker holding the item's estimate.
class PoolAdmission
{
public:
    explicit PoolAdmission(PoolLimits limits);

    // Whether an item may start now with one lane. `estimate` none means alone.
    bool admits(std::optional<qint64> estimate, const QSet<QString> &names) const;
    // The lanes an admitted item that could use `wanted` of them gets now, at least one.
    int lanesFor(std::optional<qint64> estimate, int wanted) const;
    void start(const QUuid &id, std::optional<qint64> estimate, const QSet<QString> &names, int lanes = 1);
    void finish(const QUuid &id);
    bool idle() const { return m_inFlight.isEmpty(); }
    int inFlight() const { return int(m_inFlight.size()); }
    // The workers the items in flight take, a lane each.
    int busyWorkers() const { return m_busyWorkers; }
    // The most the estimates of items in flight ever added up to.
    qint64 peakBytes() const { return m_peakBytes; }

private:
    struct Running
    {
        qint64 bytes = 0;
        int lanes = 1;
        bool alone = false;
        QSet<QString> names;
    };

    PoolLimits m_limits;
    QHash<QUuid, Running> m_inFlight;
    qint64 m_bytes = 0;
    int m_busyWorkers = 0;
    qint64 m_peakBytes = 0;
};

// Wakes a run's loop when an item in flight has finished: the loop awaits next(), and post()
// resumes it from the event loop, so it never resumes inside the code that finished the item. A
// post while the loop awaits something else wakes nothing; the loop looks at the pool again after
// every wait anyway.
class PoolWake : public QObject
{
public:
    struct Awaiter
    {
        PoolWake &wake;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) noexcept { wake.m_waiter = waiter; }
        void await_resume() const noexcept {}
    };

    Awaiter next() { return Awaiter{*this}; }
    void post();

private:
    std::coroutine_handle<> m_waiter;
};
