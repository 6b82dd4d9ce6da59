/*
 * Estimates what an item will hold in memory and which output names it could take, then keeps the
 * books that decide when it may start. The machine's cores and free memory set the limits. The
 * expected order is admits(), lanesFor(), start() and, once the item has ended, finish(), which
 * gives back exactly what start() recorded. PoolWake brings a suspended loop back through the
 * event loop, so that it can ask again.
 */
#include "PhotoPool.h"

#include "ImageCodec.h"
#include "MemoryBound.h"
#include "OutputNaming.h"
#include "PDFPageRenderer.h"
#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <limits>
#include <utility>

PoolLimits PoolLimits::forMachine()
{
    PoolLimits limits;
    limits.workers = std::max(1, QThread::idealThreadCount());
    limits.budgetBytes = PhotoPool::budgetFor(PhotoPool::availableMemory(), MemoryBound::photoBytes());
    return limits;
}

namespace PhotoPool {

qint64 budgetFor(qint64 available, qint64 photoBound)
{
    // The ceiling never falls below the floor, because std::clamp needs its bounds in order. With
    // 16 GiB available and a photo bound of 3 GiB, half is 8 GiB and the ceiling cuts it to 6 GiB;
    // with 0 available the floor applies.
    const qint64 ceiling = std::max(kBudgetFloor, 2 * photoBound);
    return std::clamp(available / 2, kBudgetFloor, ceiling);
}

qint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // The file reports a size of 0, so it is read whole rather than up to its size.
    // "MemAvailable:   23912345 kB"
    const QList<QByteArray> lines = meminfo.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("MemAvailable:")) {
            // simplified() folds the run of spaces, so the number is always field 1: 23912345 kB
            // becomes 24486241280 bytes.
            const QList<QByteArray> fields = line.simplified().split(' ');
            bool ok = false;
            const qint64 kibibytes = fields.size() >= 2 ? fields.at(1).toLongLong(&ok) : 0;
            return ok && kibibytes > 0 ? kibibytes * 1024 : 0;
        }
    }
    return 0;
}

std::optional<qint64> estimatedBytes(const MediaItem &item)
{
    if (item.kind == MediaKind::pdf) {
        return kPDFPageBytes;
    }
    if (item.kind != MediaKind::photo) {
        return std::nullopt;
    }
    const std::optional<qint64> declared = ImageCodec::declaredBytes(item.url);
    if (!declared || *declared <= 0) {
        return std::nullopt;
    }
    // A header may declare any size; the product saturates instead of wrapping.
    if (*declared > std::numeric_limits<qint64>::max() / kWorkingSetFactor) {
        return std::numeric_limits<qint64>::max();
    }
    return *declared * kWorkingSetFactor;
}

int pageCount(const MediaItem &item)
{
    // Poppler would wait in its open() for ever on a FIFO under a PDF's name.
    if (item.kind != MediaKind::pdf || !RegularFile::isRegular(item.url)) {
        return 0;
    }
    try {
        return PDFPageRenderer(item.url).pageCount();
    } catch (...) {
        // The conversion opens the file again and gives the row its sentence.
        return 0;
    }
}

namespace {

// Two spellings of one folder (a link, a "..") are one folder.
QString folderKey(const QString &folder)
{
    // canonicalFilePath() is empty for a folder that does not exist yet; the cleaned path then
    // stands in for it.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return (canonical.isEmpty() ? QDir::cleanPath(folder) : canonical) + u'/';
}

// More taken names than anyone keeps: the item then waits for everything of its base name.
constexpr int kMostCandidates = 10000;

} // namespace

QSet<QString> candidateNames(const MediaItem &item, const std::optional<QString> &outputRoot,
                             const QString &extension)
{
    const QString folder = OutputNaming::destinationFolderPath(item, outputRoot);
    const QString key = folderKey(folder);
    const QString base = OutputNaming::outputBaseName(item);
    const QString suffix = extension.isEmpty() ? QString() : u'.' + extension;
    QSet<QString> names;
    for (int n = 0; n < kMostCandidates; ++n) {
        const QString name = n == 0 ? base + suffix : base + u'-' + QString::number(n) + suffix;
        // Inserted before the check, so the first free name belongs to the set too. With "a.jpg"
        // and "a-1.jpg" on disk, the set holds those two and "a-2.jpg".
        names.insert(key + name.toLower());
        if (!OutputNaming::isTaken(folder + u'/' + name)) {
            return names;
        }
    }
    return nameFamily(item, outputRoot);
}

QSet<QString> nameFamily(const MediaItem &item, const std::optional<QString> &outputRoot)
{
    QString base = OutputNaming::outputBaseName(item);
    static const QRegularExpression numberedEnding(QStringLiteral("(-[0-9]+)+$"));
    base.remove(numberedEnding);
    // Marked so it never equals a name of candidateNames.
    return {folderKey(OutputNaming::destinationFolderPath(item, outputRoot)) + base.toLower() +
            QStringLiteral("/*")};
}

} // namespace PhotoPool

PoolAdmission::PoolAdmission(PoolLimits limits)
    : m_limits(limits)
{
    m_limits.workers = std::max(1, m_limits.workers);
}

bool PoolAdmission::admits(std::optional<qint64> estimate, const QSet<QString> &names) const
{
    // An empty pool takes anything. Without this, an item with no estimate or one above the budget
    // would never start.
    if (m_inFlight.isEmpty()) {
        return true;
    }
    // Compared by subtraction because an estimate can be the largest qint64, and adding m_bytes to
    // it would overflow.
    if (!estimate || m_busyWorkers >= m_limits.workers || *estimate > m_limits.budgetBytes - m_bytes) {
        return false;
    }
    for (const Running &running : m_inFlight) {
        if (running.alone || running.names.intersects(names)) {
            return false;
        }
    }
    return true;
}

int PoolAdmission::lanesFor(std::optional<qint64> estimate, int wanted) const
{
    if (!estimate || *estimate <= 0 || *estimate > m_limits.budgetBytes || wanted <= 1) {
        return 1;
    }
    const qint64 freeWorkers = m_limits.workers - m_busyWorkers;
    // With a budget of 1 GiB, 256 MiB in use and 192 MiB a lane, 4 lanes are affordable; if 5
    // workers are free and 10 are wanted, the item gets 4.
    const qint64 affordable = (m_limits.budgetBytes - m_bytes) / *estimate;
    return int(std::clamp<qint64>(std::min({qint64(wanted), freeWorkers, affordable}), 1, wanted));
}

void PoolAdmission::start(const QUuid &id, std::optional<qint64> estimate, const QSet<QString> &names,
                          int lanes)
{
    Running running;
    running.alone = !estimate || *estimate > m_limits.budgetBytes;
    running.lanes = running.alone ? 1 : std::max(1, lanes);
    // An item that runs alone is charged at most the whole budget, which also keeps m_bytes from
    // overflowing on a saturated estimate.
    running.bytes =
        estimate ? std::min(*estimate * running.lanes, m_limits.budgetBytes) : m_limits.budgetBytes;
    running.names = names;
    m_inFlight.insert(id, running);
    m_bytes += running.bytes;
    m_busyWorkers += running.lanes;
    m_peakBytes = std::max(m_peakBytes, m_bytes);
}

void PoolAdmission::finish(const QUuid &id)
{
    const auto found = m_inFlight.constFind(id);
    // An unknown or already finished id changes nothing, so the totals cannot be reduced twice for
    // one item.
    if (found == m_inFlight.cend()) {
        return;
    }
    m_bytes -= found->bytes;
    m_busyWorkers -= found->lanes;
    m_inFlight.erase(found);
}

void PoolWake::post()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The handle is cleared before resuming, because the resumed loop may await next()
            // again at once and store a new one.
            if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {})) {
                waiter.resume();
            }
        },
        Qt::QueuedConnection);
}
