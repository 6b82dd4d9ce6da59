#include "DuplicateFinderTest.h"

#include "ConversionError.h"
#include "DuplicateFinder.h"
#include "DuplicateFinderDigest.h"
#include "FixtureTree.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <span>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <xxhash.h>

namespace {

// The boundary that many tests sit on. A file of exactly this size is settled by its head alone;
// one byte more needs a full read once the heads agree.
constexpr qint64 kMiB = DuplicateFinder::kHeadBytes;

// Content of `size` bytes that is the same for every file made with the same arguments.
QByteArray content(qint64 size, char fill = 'k')
{
    return QByteArray(static_cast<qsizetype>(size), fill);
}

QByteArray contentDifferingAt(qint64 size, qint64 index)
{
    QByteArray bytes = content(size);
    // The index must lie inside the content. 'z' is not the default fill, so exactly one byte
    // differs from content(size).
    bytes[static_cast<qsizetype>(index)] = 'z';
    return bytes;
}

// Appends a candidate under a fresh ID. The order of calls is the order of the list, which
// expected groups rely on, and adding one path twice gives two IDs.
QUuid add(QList<DuplicateCandidate> &candidates, const QString &path)
{
    const QUuid id = QUuid::createUuid();
    candidates.append({id, path});
    return id;
}

// Makes a symbolic link and returns its own path. The target need not exist, which is how dangling
// links are made. A failure ends the program, as the test would otherwise check something else
// than it says.
QString link(const QString &target, const QString &path)
{
    if (::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0) {
        qFatal("could not link %s", qPrintable(path));
    }
    return path;
}

// Gives an existing file a second name. Both names then share one inode, so the data stays on disk
// until the last name is gone.
QString hardLink(const QString &target, const QString &path)
{
    if (::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) != 0) {
        qFatal("could not hard-link %s", qPrintable(path));
    }
    return path;
}

void setModified(const QString &path, const QDateTime &date)
{
    QFile file(path);
    // ReadWrite opens the file without emptying it, so the content stays. Only the modification
    // time is set; a birth time stays as it is, which is why tests about age also make their files
    // in order.
    if (!file.open(QIODevice::ReadWrite) || !file.setFileTime(date, QFileDevice::FileModificationTime)) {
        qFatal("could not date %s", qPrintable(path));
    }
}

// Makes something in `folder` that is not a readable regular file and returns its path:
// "folder", "device", "missing", "dangling" (link), "fifo" or "unreadable" (no read permission).
QString makeSubject(const QString &folder, const QString &what)
{
    // For "missing" none of the branches below runs, so this path is returned with nothing behind
    // it.
    const QString path = QDir(folder).filePath(QStringLiteral("subject"));
    if (what == QLatin1String("folder")) {
        QDir().mkpath(path);
    } else if (what == QLatin1String("device")) {
        // Not /dev/null: sandboxes sometimes leave a plain file in its place.
        return QStringLiteral("/dev/zero");
    } else if (what == QLatin1String("dangling")) {
        // Nothing creates "gone", so the link leads nowhere.
        link(QDir(folder).filePath(QStringLiteral("gone")), path);
    } else if (what == QLatin1String("fifo")) {
        // The owner may read and write the pipe, so a refusal must come from its type and not from
        // its permissions.
        if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
            qFatal("could not make a pipe %s", qPrintable(path));
        }
    } else if (what == QLatin1String("unreadable")) {
        FixtureTree::writeFile(folder, QStringLiteral("subject"), "content");
        // Leaves the owner write permission alone, so opening the file for reading fails, except
        // for the superuser.
        QFile::setPermissions(path, QFileDevice::WriteOwner);
    }
    return path;
}

// Runs the search with its standard hash and without a stop request. Pass a list to collect the
// progress reports, or nothing to ignore them.
DuplicateScan check(const QList<DuplicateCandidate> &candidates, QList<double> *progress = nullptr)
{
    return DuplicateFinder::findSync(candidates,
                                     [progress](double value) {
                                         if (progress) {
                                             progress->append(value);
                                         }
                                     },
                                     {});
}

// The XXH3-128 of `bytes` in one call of the library, in canonical form: a reference that shares
// nothing with the check's chunked reading.
QByteArray xxh3(const QByteArray &bytes)
{
    XXH128_canonical_t canonical;
    // The canonical form has a fixed byte order, so the result is the same on every machine and
    // can be compared with published hex values.
    XXH128_canonicalFromHash(&canonical, XXH3_128bits(bytes.constData(), static_cast<size_t>(bytes.size())));
    return QByteArray(reinterpret_cast<const char *>(canonical.digest), sizeof canonical.digest);
}

// A content hash under which every file collides with every other.
class CollidingHash final : public DuplicateFinder::ContentHash
{
public:
    // Ignores the bytes, so an object has no state and copy can simply hand out a new one.
    void add(std::span<const unsigned char>) override {}
    std::unique_ptr<DuplicateFinder::ContentHash> copy() const override
    {
        return std::make_unique<CollidingHash>();
    }
    // Head and full digests are alike too, so nothing but a comparison of the bytes can tell files
    // apart.
    QByteArray value() const override { return QByteArrayLiteral("always the same"); }
};

// Files made in list order from `contents`, so that the first listed of equal files is also the
// oldest.
QList<DuplicateCandidate> writeAll(const QString &folder, const QList<QByteArray> &contents)
{
    QList<DuplicateCandidate> candidates;
    for (qsizetype i = 0; i < contents.size(); ++i) {
        // Each file gets a folder of its own, f0, f1 and so on, while the file name stays the
        // same.
        add(candidates, FixtureTree::writeFile(folder, QStringLiteral("f%1/file.bin").arg(i), contents.at(i)));
    }
    return candidates;
}

// The groups expected from lists of positions, the kept file's first.
QList<DuplicateGroup> groupsAt(const QList<DuplicateCandidate> &candidates, const QList<QList<int>> &positions)
{
    QList<DuplicateGroup> groups;
    for (const QList<int> &group : positions) {
        // Each list needs at least one position, since its first one names the kept file. {0, 2}
        // becomes candidate 0 with candidate 2 as its copy.
        DuplicateGroup expected{candidates.at(group.first()).id, {}};
        for (qsizetype i = 1; i < group.size(); ++i) {
            expected.copyIDs.append(candidates.at(group.at(i)).id);
        }
        groups.append(expected);
    }
    return groups;
}

// Whether the asynchronous check ended with Cancelled; awaited here so that the exception stays
// inside a coroutine.
QCoro::Task<bool> endsCancelled(QList<DuplicateCandidate> candidates,
                                DuplicateFinder::ProgressHandler onProgress, std::stop_token stop)
{
    try {
        // The arguments were taken by value, so the coroutine's frame owns them while it is
        // suspended. An exception other than Cancelled passes through to the caller.
        co_await DuplicateFinder::find(std::move(candidates), std::move(onProgress), std::move(stop));
    } catch (const Cancelled &) {
        co_return true;
    }
    co_return false;
}


// What the check fed its content hashes, counted from whichever threads read.
struct HashCounts
{
    std::atomic<int> started = 0;
    std::atomic<qint64> chunks = 0;
    std::atomic<qint64> bytes = 0;
};

// XXH3-128, counting what it is fed.
class CountingHash final : public DuplicateFinder::ContentHash
{
public:
    CountingHash(HashCounts &counts, std::unique_ptr<DuplicateFinder::ContentHash> inner)
        : m_counts(counts)
        , m_inner(std::move(inner))
    {}
    void add(std::span<const unsigned char> bytes) override
    {
        ++m_counts.chunks;
        m_counts.bytes += static_cast<qint64>(bytes.size());
        m_inner->add(bytes);
    }
    std::unique_ptr<DuplicateFinder::ContentHash> copy() const override
    {
        return std::make_unique<CountingHash>(m_counts, m_inner->copy());
    }
    QByteArray value() const override { return m_inner->value(); }

private:
    HashCounts &m_counts;
    std::unique_ptr<DuplicateFinder::ContentHash> m_inner;
};

DuplicateFinder::ContentHashMaker countingHash(HashCounts &counts)
{
    return [&counts] {
        ++counts.started;
        return std::make_unique<CountingHash>(counts, DuplicateFinder::newXXH3Hash());
    };
}

// Writes the file's pages to the disc and drops them from the page cache, so that the next read
// has to wait for the disc. Does nothing to what is not a regular file.
void dropFromCache(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)) {
        ::fdatasync(file.handle());
        ::posix_fadvise(file.handle(), 0, 0, POSIX_FADV_DONTNEED);
    }
}

DuplicateFinder::CheckOptions onThreads(int threads)
{
    DuplicateFinder::CheckOptions options;
    options.threads = threads;
    return options;
}

// Items of a list made by `writeList` that are not readable regular files, and one that is removed
// once the check has surveyed it.
const QByteArray kFolder = QByteArrayLiteral("<folder>");
const QByteArray kPipe = QByteArrayLiteral("<pipe>");
const QByteArray kMissing = QByteArrayLiteral("<missing>");
const QByteArray kVanishing = QByteArrayLiteral("<vanishing>");

bool isMarker(const QByteArray &spec)
{
    return spec == kFolder || spec == kPipe || spec == kMissing || spec == kVanishing;
}

// Makes one item per entry of `specs`, in list order: a file of those bytes or what a marker
// names; a vanishing item is a file of 4,096 bytes until the caller removes it.
QList<DuplicateCandidate> writeList(const QString &folder, const QList<QByteArray> &specs)
{
    QList<DuplicateCandidate> candidates;
    for (qsizetype i = 0; i < specs.size(); ++i) {
        const QString name = QStringLiteral("f%1/item.jpg").arg(i);
        const QString path = QDir(folder).filePath(name);
        const QByteArray &spec = specs.at(i);
        if (spec == kFolder) {
            QDir().mkpath(path);
        } else if (spec == kPipe) {
            QDir().mkpath(QFileInfo(path).path());
            if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
                qFatal("could not make a pipe %s", qPrintable(path));
            }
        } else if (spec == kVanishing) {
            FixtureTree::writeFile(folder, name, content(4096, 'v'));
        } else if (spec != kMissing) {
            FixtureTree::writeFile(folder, name, spec);
        }
        add(candidates, path);
    }
    return candidates;
}

// The sets of equal files of at least a byte among `specs`, as positions in list order, the sets
// in the order of their first files: the groups of a check when every file was made in list order.
QList<QList<int>> equalFiles(const QList<QByteArray> &specs)
{
    QList<QList<int>> sets;
    QHash<QByteArray, qsizetype> setOf;
    for (int i = 0; i < specs.size(); ++i) {
        const QByteArray &spec = specs.at(i);
        if (isMarker(spec) || spec.isEmpty()) {
            continue;
        }
        const auto found = setOf.constFind(spec);
        if (found == setOf.cend()) {
            setOf.insert(spec, sets.size());
            sets.append(QList<int>{i});
        } else {
            sets[*found].append(i);
        }
    }
    sets.removeIf([](const QList<int> &set) { return set.size() < 2; });
    return sets;
}

QByteArray filled(qint64 size, char fill, qint64 differAt = -1)
{
    QByteArray bytes = content(size, fill);
    if (differAt >= 0) {
        bytes[static_cast<qsizetype>(differAt)] = char(~fill);
    }
    return bytes;
}

// A list with every kind of thing the check meets: sets of small and larger files, larger files
// whose heads match in twos (compared at once) and in fours (hashed in full first), twins that
// differ only after the head, files that share only their size, empty and unique files, items
// that cannot be read, and many small sets of one size whose comparisons run side by side.
QList<QByteArray> mixedList()
{
    const QByteArray smallA = filled(1000, 'a');
    const QByteArray smallB = filled(1000, 'b');
    const QByteArray large = filled(kMiB * 2 + 7, 'l');
    const QByteArray largeTwin = filled(kMiB * 2 + 7, 'l', kMiB + 100);
    const QByteArray pair = filled(kMiB * 3, 'p');
    const QByteArray twin = filled(kMiB * 3 / 2, 'q');
    const QByteArray twinOther = filled(kMiB * 3 / 2, 'q', kMiB * 3 / 2 - 1);
    QList<QByteArray> specs{smallA, kFolder,  smallB, smallA, large,   largeTwin,       kVanishing, smallA,
                            large,  kPipe,    large,  pair,   pair,    twin,            twinOther,  smallB,
                            {},     kMissing, {},     twin,   smallA + smallA, filled(777, 'u')};
    for (int i = 0; i < 48; ++i) {
        specs.append(filled(4096, char('A' + (i * 7) % 24)));
    }
    return specs;
}

} // namespace

void DuplicateFinderTest::init()
{
    // Qt Test calls init before every test and every data row, so rows can use the same file names
    // again.
    m_folder = FixtureTree::freshFolder(QStringLiteral("duplicates"));
}

void DuplicateFinderTest::emptyListReportsZeroThenOne()
{
    QList<double> progress;
    QCOMPARE(check({}, &progress), DuplicateScan{});
    // With nothing to read there are no credits in between, but the start and the end are still
    // reported.
    QCOMPARE(progress, (QList<double>{0.0, 1.0}));
}

void DuplicateFinderTest::identicalFilesInDifferentFolders()
{
    QList<DuplicateCandidate> candidates;
    const QUuid first =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a/photo.jpg"), "same bytes"));
    // Ten bytes like the other two, so the size cannot rule this file out and its content has to.
    const QUuid other =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("c/other.jpg"), "other byte"));
    const QUuid second =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("b/photo.jpg"), "same bytes"));

    const DuplicateScan scan = check(candidates);
    // The file made first is kept, and the group lists the remaining one as its copy.
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{first, {second}}}));
    QCOMPARE(scan.fingerprints.size(), 3);
    QCOMPARE(scan.fingerprints.value(other).bytes, 10);
    QVERIFY(scan.unreadableIDs.isEmpty());
    QVERIFY(scan.linkedIDs.isEmpty());
    // The count and the bytes cover copies only, not the kept file: one copy of 10 bytes.
    QCOMPARE(scan.copyCount(), 1);
    QCOMPARE(scan.copyBytes(), 10);
}

void DuplicateFinderTest::contentDecides_data()
{
    QTest::addColumn<qint64>("size");
    // The byte in which the second file differs; -1 for identical files.
    QTest::addColumn<qint64>("differAt");
    QTest::addColumn<bool>("duplicates");
    // How often progress is reported: 0, one report per MiB the two files are compared, one for
    // what the second file's share still holds when a file over 1 MiB is compared (its head was
    // never read apart), one for the first file, which needed no comparison, then 1.
    QTest::addColumn<int>("reports");

    QTest::addRow("one byte, identical") << qint64(1) << qint64(-1) << true << 4;
    QTest::addRow("one byte, differing") << qint64(1) << qint64(0) << false << 4;
    QTest::addRow("exactly 1 MiB, identical: one chunk decides") << kMiB << qint64(-1) << true << 4;
    QTest::addRow("exactly 1 MiB, differing in the last byte") << kMiB << kMiB - 1 << false << 4;
    QTest::addRow("1 MiB + 1, identical: read in full") << kMiB + 1 << qint64(-1) << true << 6;
    QTest::addRow("1 MiB + 1, differing only in the last byte") << kMiB + 1 << kMiB << false << 6;
    QTest::addRow("1 MiB + 1, differing in the first byte: never read in full")
        << kMiB + 1 << qint64(0) << false << 5;
    QTest::addRow("2.5 MiB, differing near the end: read up to the difference")
        << kMiB * 5 / 2 << kMiB * 2 << false << 7;
    QTest::addRow("2.5 MiB, differing inside the head: never read in full")
        << kMiB * 5 / 2 << kMiB / 2 << false << 5;
}

void DuplicateFinderTest::contentDecides()
{
    QFETCH(qint64, size);
    QFETCH(qint64, differAt);
    QFETCH(bool, duplicates);
    QFETCH(int, reports);

    QList<DuplicateCandidate> candidates;
    const QUuid first =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("one/file.bin"), content(size)));
    // Written second, so this is the copy when the contents agree.
    const QUuid second =
        add(candidates,
            FixtureTree::writeFile(m_folder, QStringLiteral("two/file.bin"),
                                   differAt < 0 ? content(size) : contentDifferingAt(size, differAt)));

    QList<double> progress;
    const DuplicateScan scan = check(candidates, &progress);
    const QList<DuplicateGroup> expected =
        duplicates ? QList<DuplicateGroup>{{first, {second}}} : QList<DuplicateGroup>{};
    // Groups alone would not show needless reading; the number of reports below does.
    QCOMPARE(scan.groups, expected);
    QVERIFY(scan.unreadableIDs.isEmpty());
    QCOMPARE(progress.size(), reports);
}

void DuplicateFinderTest::collidingDigestsNeedEqualBytes_data()
{
    QTest::addColumn<QList<QByteArray>>("contents");
    // Positions in the list, the kept file first.
    QTest::addColumn<QList<QList<int>>>("groups");

    const QByteArray small = "0123456789";
    // As long as the other and different in the last digit only, so neither size nor the colliding
    // digest separates them.
    const QByteArray smallOther = "0123456780";
    QTest::addRow("small files of other bytes") << QList<QByteArray>{small, smallOther} << QList<QList<int>>{};
    QTest::addRow("larger files differing after the head")
        << QList<QByteArray>{content(kMiB + 5), contentDifferingAt(kMiB + 5, kMiB + 2)} << QList<QList<int>>{};
    // The colliding digest hides that the heads differ, so a comparison that covered only the
    // bytes after the head would pair these files.
    QTest::addRow("larger files differing inside the head")
        << QList<QByteArray>{content(kMiB + 5), contentDifferingAt(kMiB + 5, 0)} << QList<QList<int>>{};
    QTest::addRow("equal files still form a set") << QList<QByteArray>{small, small} << QList<QList<int>>{{0, 1}};
    // Comparing each file with the first one alone would miss this pair.
    QTest::addRow("the first file differs from two equal ones")
        << QList<QByteArray>{smallOther, small, small} << QList<QList<int>>{{1, 2}};
    // One digest has to split into two groups here: positions 0 and 2 hold one content, 1 and 3
    // the other.
    QTest::addRow("two sets under one digest, interleaved")
        << QList<QByteArray>{small, smallOther, small, smallOther} << QList<QList<int>>{{0, 2}, {1, 3}};
    // The same split for files above the head size, which differ in the first byte after the head.
    QTest::addRow("larger: two sets under one digest")
        << QList<QByteArray>{content(kMiB + 5), contentDifferingAt(kMiB + 5, kMiB), content(kMiB + 5),
                             contentDifferingAt(kMiB + 5, kMiB)}
        << QList<QList<int>>{{0, 2}, {1, 3}};
}

void DuplicateFinderTest::collidingDigestsNeedEqualBytes()
{
    QFETCH(QList<QByteArray>, contents);
    QFETCH(QList<QList<int>>, groups);

    const QList<DuplicateCandidate> candidates = writeAll(m_folder, contents);
    QList<double> progress;
    // The fourth argument makes the hash objects, which lets this test replace the real hash with
    // the colliding one.
    const DuplicateScan scan = DuplicateFinder::findSync(
        candidates, [&](double value) { progress.append(value); }, {},
        [] { return std::make_unique<CollidingHash>(); });
    QCOMPARE(scan.groups, groupsAt(candidates, groups));
    QVERIFY(scan.unreadableIDs.isEmpty());
    // However the comparisons went, every share of the work is credited once and the last credit
    // reaches the end.
    QCOMPARE(progress.at(progress.size() - 2), 1.0);
    QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
}

void DuplicateFinderTest::fileChangesBeforeComparison_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QList<QList<int>>>("groups");

    // The bytes are equal again after the rewrite, yet no group is expected: a file that changed
    // after it was surveyed is dropped whatever it holds now.
    QTest::addRow("the copy rewritten with the same bytes")
        << 2 << QStringLiteral("rewrite") << 1 << QList<QList<int>>{};
    QTest::addRow("the copy removed") << 2 << QStringLiteral("remove") << 1 << QList<QList<int>>{};
    QTest::addRow("the copy replaced by a named pipe") << 2 << QStringLiteral("fifo") << 1 << QList<QList<int>>{};
    // Three equal files with the first one dropped leave positions 1 and 2, and the older of those
    // is kept.
    QTest::addRow("the first file rewritten: the next one stands in for it")
        << 3 << QStringLiteral("rewrite") << 0 << QList<QList<int>>{{1, 2}};
    QTest::addRow("larger files: the copy rewritten")
        << -2 << QStringLiteral("rewrite") << 1 << QList<QList<int>>{};
}

void DuplicateFinderTest::fileChangesBeforeComparison()
{
    QFETCH(int, count);
    QFETCH(QString, change);
    QFETCH(int, changed);
    QFETCH(QList<QList<int>>, groups);

    // A negative count asks for files larger than the head.
    const QByteArray bytes = count < 0 ? content(kMiB * 2) : QByteArray("same bytes");
    // The sign only selects the content, so -2 means two files, each of 2 MiB.
    const QList<DuplicateCandidate> candidates = writeAll(m_folder, QList<QByteArray>(std::abs(count), bytes));
    const QString path = candidates.at(changed).url;
    // The first credit comes after the first file's reads and before the first comparison; the
    // file changed then was surveyed before it.
    bool done = false;
    const auto onProgress = [&](double value) {
        // Skips the opening report of 0, which comes before any file is read, and anything after
        // the change, so the file is changed once.
        if (done || value <= 0) {
            return;
        }
        done = true;
        // The status-change time moves on in steps of the kernel's clock tick.
        QThread::msleep(20);
        if (change == QLatin1String("rewrite")) {
            // writeFile takes a folder and a name relative to it, so the absolute path is turned
            // back into a relative one.
            FixtureTree::writeFile(m_folder, QDir(m_folder).relativeFilePath(path), bytes);
        } else {
            QFile::remove(path);
            // For "remove" the name stays empty. For "fifo" a pipe takes it, and a plain open for
            // reading would wait there for a writer, so the search must notice the new type
            // without hanging.
            if (change == QLatin1String("fifo") && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
                qFatal("could not make a pipe %s", qPrintable(path));
            }
        }
    };
    const DuplicateScan scan = DuplicateFinder::findSync(candidates, onProgress, {});
    // Without this, a search that never made a credit would leave the file unchanged and the test
    // would not reach its case.
    QVERIFY(done);
    QCOMPARE(scan.groups, groupsAt(candidates, groups));
    // Only the changed file is reported; the others must not be blamed for it.
    QCOMPARE(scan.unreadableIDs, QList<QUuid>{candidates.at(changed).id});
}

void DuplicateFinderTest::fileChangesBetweenDigestAndComparison_data()
{
    // How many threads read, as in each row's name.
    QTest::addColumn<int>("threads");
    // A negative count asks for files larger than the head.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QList<QList<int>>>("groups");

    for (const int threads : {1, 16}) {
        QTest::addRow("the copy rewritten with the same bytes, on %d", threads)
            << threads << 2 << QStringLiteral("rewrite") << 1 << QList<QList<int>>{};
        QTest::addRow("the copy replaced by a named pipe, on %d", threads)
            << threads << 2 << QStringLiteral("fifo") << 1 << QList<QList<int>>{};
        QTest::addRow("the first file rewritten: the next one stands in, on %d", threads)
            << threads << 3 << QStringLiteral("rewrite") << 0 << QList<QList<int>>{{1, 2}};
        QTest::addRow("two larger files: the copy rewritten, on %d", threads)
            << threads << -2 << QStringLiteral("rewrite") << 1 << QList<QList<int>>{};
        QTest::addRow("three larger files: one copy rewritten, on %d", threads)
            << threads << -3 << QStringLiteral("rewrite") << 2 << QList<QList<int>>{{0, 1}};
        QTest::addRow("three larger files: the first one removed, on %d", threads)
            << threads << -3 << QStringLiteral("remove") << 0 << QList<QList<int>>{{1, 2}};
    }
}

void DuplicateFinderTest::fileChangesBetweenDigestAndComparison()
{
    QFETCH(int, threads);
    QFETCH(int, count);
    QFETCH(QString, change);
    QFETCH(int, changed);
    QFETCH(QList<QList<int>>, groups);

    const QByteArray bytes = count < 0 ? content(kMiB * 2) : QByteArray("same bytes");
    const QList<DuplicateCandidate> candidates = writeAll(m_folder, QList<QByteArray>(std::abs(count), bytes));
    const QString path = candidates.at(changed).url;
    DuplicateFinder::CheckOptions options = onThreads(threads);
    bool done = false;
    options.beforeComparisons = [&] {
        done = true;
        // The status-change time moves on in steps of the kernel's clock tick.
        QThread::msleep(20);
        if (change == QLatin1String("rewrite")) {
            FixtureTree::writeFile(m_folder, QDir(m_folder).relativeFilePath(path), bytes);
            return;
        }
        QFile::remove(path);
        if (change == QLatin1String("fifo") && ::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
            qFatal("could not make a pipe %s", qPrintable(path));
        }
    };
    const DuplicateScan scan = DuplicateFinder::findSync(candidates, {}, {}, options);
    QVERIFY(done);
    QCOMPARE(scan.groups, groupsAt(candidates, groups));
    QCOMPARE(scan.unreadableIDs, QList<QUuid>{candidates.at(changed).id});
}

void DuplicateFinderTest::sameResultOnAnyNumberOfThreads_data()
{
    // How many threads read, as in each row's name.
    QTest::addColumn<int>("threads");
    // Whether the files are taken to lie on a spinning disc and are read from the disc, not the
    // page cache, so that the reads take turns.
    QTest::addColumn<bool>("spinning");

    QTest::addRow("on 1") << 1 << false;
    QTest::addRow("on 2") << 2 << false;
    QTest::addRow("on 16") << 16 << false;
    QTest::addRow("on 1, from a spinning disc") << 1 << true;
    QTest::addRow("on 16, from a spinning disc") << 16 << true;
}

void DuplicateFinderTest::sameResultOnAnyNumberOfThreads()
{
    QFETCH(int, threads);
    QFETCH(bool, spinning);

    const QList<QByteArray> specs = mixedList();
    const QList<QList<int>> expected = equalFiles(specs);
    QList<QUuid> unreadable;
    // Files are made in list order, so each set's first file is also its oldest.
    const QList<DuplicateCandidate> candidates = writeList(m_folder, specs);
    for (qsizetype i = 0; i < specs.size(); ++i) {
        if (isMarker(specs.at(i))) {
            unreadable.append(candidates.at(i).id);
        }
    }
    const QString vanishing = candidates.at(specs.indexOf(kVanishing)).url;

    // Reads finish in another order each time on many threads; the result must not follow them.
    for (int round = 0; round < 3; ++round) {
        if (round > 0) {
            FixtureTree::writeFile(m_folder, QDir(m_folder).relativeFilePath(vanishing), content(4096, 'v'));
        }
        QList<double> progress;
        // The first report comes after the survey and before any file is read.
        const auto onProgress = [&](double value) {
            if (progress.isEmpty()) {
                QFile::remove(vanishing);
            }
            progress.append(value);
        };
        DuplicateFinder::CheckOptions options = onThreads(threads);
        if (spinning) {
            options.spinning = true;
            for (const DuplicateCandidate &candidate : candidates) {
                dropFromCache(candidate.url);
            }
        }
        const DuplicateScan scan = DuplicateFinder::findSync(candidates, onProgress, {}, options);
        QCOMPARE(scan.groups, groupsAt(candidates, expected));
        QCOMPARE(scan.unreadableIDs, unreadable);
        QCOMPARE(scan.fingerprints.size(), candidates.size() - 3);
        QVERIFY(scan.linkedIDs.isEmpty());
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
        QCOMPARE(progress.at(progress.size() - 2), 1.0);
    }
}

void DuplicateFinderTest::whatIsHashed_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("size");
    // Where the last file differs from the others; -1 when it does not.
    QTest::addColumn<qint64>("differAt");
    QTest::addColumn<qint64>("hashed");
    // Hashes started, one per file whose head is read.
    QTest::addColumn<int>("hashes");
    QTest::addColumn<int>("copies");

    QTest::addRow("two small files alone at their size: compared, never hashed")
        << 2 << kMiB / 4 << qint64(-1) << qint64(0) << 0 << 1;
    QTest::addRow("two larger files alone at their size: compared, never hashed")
        << 2 << kMiB * 5 / 2 << qint64(-1) << qint64(0) << 0 << 1;
    QTest::addRow("two larger files differing after the head: compared, never hashed")
        << 2 << kMiB * 5 / 2 << kMiB * 2 << qint64(0) << 0 << 0;
    QTest::addRow("three small files: the heads are the whole files")
        << 3 << kMiB / 4 << qint64(-1) << kMiB * 3 / 4 << 3 << 2;
    QTest::addRow("three larger files: hashed in full before the comparisons")
        << 3 << kMiB * 5 / 2 << qint64(-1) << kMiB * 15 / 2 << 3 << 2;
    QTest::addRow("three larger files, one differing in the head: the other two are compared at once")
        << 3 << kMiB * 5 / 2 << qint64(0) << kMiB * 3 << 3 << 1;
}

void DuplicateFinderTest::whatIsHashed()
{
    QFETCH(int, count);
    QFETCH(qint64, size);
    QFETCH(qint64, differAt);
    QFETCH(qint64, hashed);
    QFETCH(int, hashes);
    QFETCH(int, copies);

    QList<QByteArray> contents(count, content(size));
    if (differAt >= 0) {
        contents.last() = contentDifferingAt(size, differAt);
    }
    const QList<DuplicateCandidate> candidates = writeAll(m_folder, contents);
    HashCounts counts;
    DuplicateFinder::CheckOptions options;
    options.newHash = countingHash(counts);
    const DuplicateScan scan = DuplicateFinder::findSync(candidates, {}, {}, options);
    QCOMPARE(scan.copyCount(), copies);
    QCOMPARE(counts.bytes.load(), hashed);
    // A file read in full carries on from its head's hash.
    QCOMPARE(counts.started.load(), hashes);
}

void DuplicateFinderTest::emptyFilesAreNeverDuplicates()
{
    QList<DuplicateCandidate> candidates;
    // Both files have the same content, none at all, so their size alone has to keep them from
    // forming a group.
    const QUuid a = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a.png"), {}));
    const QUuid b = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("b.png"), {}));

    QList<double> progress;
    const DuplicateScan scan = check(candidates, &progress);
    QVERIFY(scan.groups.isEmpty());
    QVERIFY(scan.unreadableIDs.isEmpty());
    QCOMPARE(scan.fingerprints.value(a).bytes, 0);
    QCOMPARE(scan.fingerprints.value(b).bytes, 0);
    // Empty files are not read, so no credit comes between the start and the end.
    QCOMPARE(progress, (QList<double>{0.0, 1.0}));
}

void DuplicateFinderTest::samePathListedTwice()
{
    const QString path = FixtureTree::writeFile(m_folder, QStringLiteral("twice.jpg"), "content");
    QList<DuplicateCandidate> candidates;
    const QUuid first = add(candidates, path);
    // The same path under a second ID. Reported as a copy, it would have the only file behind both
    // entries removed.
    const QUuid again = add(candidates, path);
    const QUuid twin =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("twin.jpg"), "content"));

    const DuplicateScan scan = check(candidates);
    // Three candidates but two files, so the group has one copy and the repeated entry is in no
    // group.
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{first, {twin}}}));
    QVERIFY(scan.unreadableIDs.isEmpty());
    // The repeated entry still gets a fingerprint and, having neither a symbolic link nor a second
    // name on disk, does not count as linked.
    QVERIFY(scan.fingerprints.contains(again));
    QVERIFY(scan.linkedIDs.isEmpty());
}

void DuplicateFinderTest::symbolicLinkBesideItsTarget()
{
    const QString target = FixtureTree::writeFile(m_folder, QStringLiteral("target.jpg"), "content");
    QList<DuplicateCandidate> candidates;
    const QUuid targetID = add(candidates, target);
    const QUuid linkID = add(candidates, link(target, QDir(m_folder).filePath(QStringLiteral("link.jpg"))));

    const DuplicateScan scan = check(candidates);
    // The link leads to the file already listed, so there is one file and nothing to group.
    QVERIFY(scan.groups.isEmpty());
    QVERIFY(scan.unreadableIDs.isEmpty());
    QCOMPARE(scan.linkedIDs, QSet<QUuid>{linkID});
    // Fingerprints follow the link, so both IDs describe the target.
    QCOMPARE(scan.fingerprints.value(linkID), scan.fingerprints.value(targetID));
}

void DuplicateFinderTest::symbolicLinkAsACopyFreesNothing()
{
    QList<DuplicateCandidate> candidates;
    const QUuid original =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("original.jpg"), "0123456789"));
    // Made first and dated early, this file is the oldest by birth time as well as by modification
    // time.
    setModified(candidates.last().url, QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC));
    QThread::msleep(20);
    // The link's target is not a candidate itself, so the link is the only entry that leads to
    // this file.
    const QString twin = FixtureTree::writeFile(m_folder, QStringLiteral("elsewhere/twin.jpg"), "0123456789");
    const QUuid linkID = add(candidates, link(twin, QDir(m_folder).filePath(QStringLiteral("link.jpg"))));
    const QUuid copy =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("copy.jpg"), "0123456789"));

    const DuplicateScan scan = check(candidates);
    // A link to a separate file with equal content does count as a copy, unlike a link to a file
    // already in the list.
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{original, {linkID, copy}}}));
    QCOMPARE(scan.linkedIDs, QSet<QUuid>{linkID});
    QCOMPARE(scan.copyCount(), 2);
    // Two copies but 10 bytes: removing the link frees nothing, and copy.jpg frees its ten.
    QCOMPARE(scan.copyBytes(), 10);
}

void DuplicateFinderTest::hardLinks()
{
    const QString original = FixtureTree::writeFile(m_folder, QStringLiteral("original.jpg"), "0123456789");
    QList<DuplicateCandidate> candidates;
    const QUuid originalID = add(candidates, original);
    // Another name for the first candidate's inode, so it is the same file and not a copy of it.
    const QUuid twinID =
        add(candidates, hardLink(original, QDir(m_folder).filePath(QStringLiteral("twin.jpg"))));
    // An identical file with a second name outside the list: removing it from the list's folder
    // would leave its data on disk.
    const QString copy = FixtureTree::writeFile(m_folder, QStringLiteral("copy.jpg"), "0123456789");
    hardLink(copy, QDir(m_folder).filePath(QStringLiteral("outside.jpg")));
    const QUuid copyID = add(candidates, copy);
    const QUuid plainID =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("plain.jpg"), "0123456789"));

    const DuplicateScan scan = check(candidates);
    // twin.jpg is missing from the group, while the separate files copy.jpg and plain.jpg are both
    // copies.
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{originalID, {copyID, plainID}}}));
    // Each file with more than one name is marked, even where the other name is not in the list,
    // as with copy.jpg. plain.jpg has one name and is not.
    QCOMPARE(scan.linkedIDs, (QSet<QUuid>{originalID, twinID, copyID}));
    QVERIFY(scan.unreadableIDs.isEmpty());
    QCOMPARE(scan.copyCount(), 2);
    // Only plain.jpg frees its ten bytes; the data of copy.jpg lives on under its outside name.
    QCOMPARE(scan.copyBytes(), 10);
}

void DuplicateFinderTest::unreadableCandidates_data()
{
    QTest::addColumn<QString>("what");

    QTest::addRow("a folder") << QStringLiteral("folder");
    QTest::addRow("a device file") << QStringLiteral("device");
    QTest::addRow("a missing file") << QStringLiteral("missing");
    QTest::addRow("a dangling symbolic link") << QStringLiteral("dangling");
    QTest::addRow("a named pipe") << QStringLiteral("fifo");
    QTest::addRow("a file without read permission") << QStringLiteral("unreadable");
}

void DuplicateFinderTest::unreadableCandidates()
{
    QFETCH(QString, what);

    // Permissions do not hold back the superuser, so the subject would be read and grouped with
    // the good file.
    if (what == QLatin1String("unreadable") && ::geteuid() == 0) {
        QSKIP("the superuser reads every file");
    }
    const QString path = makeSubject(m_folder, what);
    QList<DuplicateCandidate> candidates;
    const QUuid subject = add(candidates, path);
    // Holds the same content as the file without read permission, so reading that one after all
    // would show up as a group.
    const QUuid good =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("good.jpg"), "content"));

    const DuplicateScan scan = check(candidates);
    QCOMPARE(scan.unreadableIDs, QList<QUuid>{subject});
    // A candidate that fails in the survey has no fingerprint, unlike one that vanishes after it.
    QVERIFY(!scan.fingerprints.contains(subject));
    QVERIFY(scan.fingerprints.contains(good));
    QVERIFY(scan.groups.isEmpty());
}

void DuplicateFinderTest::fileVanishesBeforeHashing()
{
    QList<DuplicateCandidate> candidates;
    // Three equal files, so that two are left to form a group once the middle one is gone.
    const QUuid first = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("1.jpg"), "content"));
    const QUuid vanishing =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("2.jpg"), "content"));
    const QUuid third = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("3.jpg"), "content"));

    // The first report comes after the sizes are grouped and before any file is read.
    bool removed = false;
    const QString vanishingPath = candidates.at(1).url;
    const DuplicateScan scan = DuplicateFinder::findSync(candidates,
                                                         [&](double) {
                                                             if (!removed) {
                                                                 // The flag takes the result of the removal, so a
                                                                 // later report does not try again once it has
                                                                 // succeeded.
                                                                 removed = QFile::remove(vanishingPath);
                                                             }
                                                         },
                                                         {});
    QVERIFY(removed);
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{first, {third}}}));
    QCOMPARE(scan.unreadableIDs, QList<QUuid>{vanishing});
    // The file was surveyed before it vanished, so it has a fingerprint and is listed as
    // unreadable as well.
    QVERIFY(scan.fingerprints.contains(vanishing));
}

void DuplicateFinderTest::oldestFileStays()
{
    // Made first: whether the file system records birth times or the check falls back to the
    // modification time, this one is the oldest.
    const QString older = FixtureTree::writeFile(m_folder, QStringLiteral("older.jpg"), "content");
    setModified(older, QDateTime(QDate(2019, 1, 1), QTime(0, 0), Qt::UTC));
    // Keeps the birth times apart on file systems that record them.
    QThread::msleep(20);
    const QString newer = FixtureTree::writeFile(m_folder, QStringLiteral("newer.jpg"), "content");
    setModified(newer, QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));

    QList<DuplicateCandidate> candidates;
    // The newer file is listed first, so a search that simply kept the first entry would fail
    // here.
    const QUuid newerID = add(candidates, newer);
    const QUuid olderID = add(candidates, older);

    const DuplicateScan scan = check(candidates);
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{olderID, {newerID}}}));
    QCOMPARE(scan.fingerprints.value(newerID).modified, QDateTime(QDate(2021, 1, 1), QTime(0, 0), Qt::UTC));
}

void DuplicateFinderTest::groupsFollowTheKeptFilesPosition()
{
    // Made in list order, so the first listed file of each set is also the oldest. The larger
    // files come first in the list, the smaller ones are compared first.
    QList<DuplicateCandidate> candidates;
    const QUuid big1 =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("big1"), "bigger file"));
    const QUuid small1 = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("small1"), "small"));
    const QUuid big2 =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("big2"), "bigger file"));
    const QUuid small2 = add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("small2"), "small"));

    const DuplicateScan scan = check(candidates);
    // Groups are ordered by where their kept file stands in the list: big1 at position 0, small1
    // at position 1.
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{big1, {big2}}, {small1, {small2}}}));
}

void DuplicateFinderTest::progressRisesToOne()
{
    QList<DuplicateCandidate> candidates;
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a"), content(kMiB * 2)));
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("b"), content(kMiB * 2)));
    // Its head differs, so it needs no full read, but the share set aside for that read must still
    // be credited for progress to reach 1.
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("c"), contentDifferingAt(kMiB * 2, 0)));
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("d"), "small"));
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("e"), "small"));
    // No other file has this size, so its content does not need comparing.
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("f"), "unique size"));

    QList<double> progress;
    const DuplicateScan scan = check(candidates, &progress);
    // The copies are b and e.
    QCOMPARE(scan.copyCount(), 2);
    QVERIFY(progress.size() > 3);
    QCOMPARE(progress.first(), 0.0);
    QCOMPARE(progress.last(), 1.0);
    for (qsizetype i = 1; i < progress.size(); ++i) {
        // Equal neighbours are allowed; progress may stand still but not fall.
        QVERIFY2(progress.at(i - 1) <= progress.at(i),
                 qPrintable(QStringLiteral("report %1 went down").arg(i)));
        QVERIFY(progress.at(i) <= 1.0);
    }
    // Every byte of work is credited exactly once: the last credit already reaches 1.
    QCOMPARE(progress.at(progress.size() - 2), 1.0);
}

void DuplicateFinderTest::stopBeforeStarting()
{
    QList<DuplicateCandidate> candidates;
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a"), "content"));
    std::stop_source stop;
    stop.request_stop();
    QList<double> progress;
    QVERIFY_THROWS_EXCEPTION(
        Cancelled, DuplicateFinder::findSync(
                       candidates, [&](double value) { progress.append(value); }, stop.get_token()));
    // A stop requested beforehand suppresses even the opening report of 0.
    QVERIFY(progress.isEmpty());
}

void DuplicateFinderTest::stopMidway_data()
{
    QTest::addColumn<double>("stopAt");

    // Three identical 3 MiB files, 7 MiB of work each: 3 MiB of heads, then the first file's full
    // read (6 MiB with the comparison it does not need), then two comparisons of 6 MiB each.
    QTest::addRow("among the heads") << 2.5 / 21;
    QTest::addRow("during the first full read") << 4.5 / 21;
    QTest::addRow("during a comparison") << 12.0 / 21;
    // Two identical files alone at their size are compared at once: 2 MiB a chunk of 14 MiB.
    QTest::addRow("two files, during their comparison") << -5.0 / 14;
}

void DuplicateFinderTest::stopMidway()
{
    QFETCH(double, stopAt);

    // A negative fraction asks for two files.
    const QList<DuplicateCandidate> candidates =
        writeAll(m_folder, QList<QByteArray>(stopAt < 0 ? 2 : 3, content(kMiB * 3)));
    std::stop_source stop;
    int reportsAfterStop = 0;
    const auto onProgress = [&](double value) {
        if (stop.stop_requested()) {
            ++reportsAfterStop;
        } else if (value >= std::abs(stopAt)) {
            stop.request_stop();
        }
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled, DuplicateFinder::findSync(candidates, onProgress, stop.get_token()));
    QVERIFY(stop.stop_requested());
    // Nothing is reported once the stop is asked for.
    QCOMPARE(reportsAfterStop, 0);
}

void DuplicateFinderTest::stopWhileReadingSideBySide_data()
{
    // How many threads read, as in each row's name.
    QTest::addColumn<int>("threads");
    QTest::addColumn<double>("stopAt");

    for (const int threads : {1, 16}) {
        QTest::addRow("among the heads, on %d", threads) << threads << 0.05;
        QTest::addRow("halfway, on %d", threads) << threads << 0.5;
        QTest::addRow("near the end, on %d", threads) << threads << 0.9;
    }
}

void DuplicateFinderTest::stopWhileReadingSideBySide()
{
    QFETCH(int, threads);
    QFETCH(double, stopAt);

    // Pairs of larger files (compared at once), triples (hashed in full first) and small pairs.
    QList<QByteArray> contents;
    for (int i = 0; i < 6; ++i) {
        contents.append({filled(kMiB * 5 / 4, char('a' + i)), filled(kMiB * 5 / 4, char('a' + i))});
        contents.append(QList<QByteArray>(3, filled(kMiB * 3 / 2, char('A' + i))));
    }
    for (int i = 0; i < 24; ++i) {
        contents.append({filled(65536, char('0' + i)), filled(65536, char('0' + i))});
    }
    const QList<DuplicateCandidate> candidates = writeAll(m_folder, contents);

    HashCounts counts;
    DuplicateFinder::CheckOptions options = onThreads(threads);
    options.newHash = countingHash(counts);
    std::stop_source stop;
    int startedAtStop = 0;
    qint64 chunksAtStop = 0;
    int reportsAfterStop = 0;
    const auto onProgress = [&](double value) {
        if (stop.stop_requested()) {
            ++reportsAfterStop;
        } else if (value >= stopAt) {
            startedAtStop = counts.started.load();
            chunksAtStop = counts.chunks.load();
            stop.request_stop();
        }
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             DuplicateFinder::findSync(candidates, onProgress, stop.get_token(), options));
    QVERIFY(stop.stop_requested());
    QCOMPARE(reportsAfterStop, 0);
    // Each thread ends the chunk it is reading, and starts nothing new.
    QVERIFY(counts.started.load() - startedAtStop <= threads);
    QVERIFY(counts.chunks.load() - chunksAtStop <= threads);
}

void DuplicateFinderTest::discTurnsOneAtATimeInOrder()
{
    DuplicateFinder::DiscTurns turns({1});
    QVERIFY(turns.spinning(1));
    QVERIFY(!turns.spinning(2));

    // While one thread holds the turn, the others ask for it one after another, and get it in
    // that order, one at a time.
    turns.take();
    QMutex mutex;
    QList<int> served;
    std::atomic<int> holding = 0;
    std::atomic<int> mostHolding = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&, i] {
            turns.take();
            mostHolding = std::max(mostHolding.load(), ++holding);
            {
                const QMutexLocker locker(&mutex);
                served.append(i);
            }
            --holding;
            turns.give();
        });
        // The next thread asks only once this one waits.
        while (turns.asked() < std::uint64_t(i) + 2) {
            std::this_thread::yield();
        }
    }
    turns.give();
    for (std::thread &thread : threads) {
        thread.join();
    }
    QCOMPARE(served, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(mostHolding.load(), 1);
}

void DuplicateFinderTest::findRunsOnThePool()
{
    QList<DuplicateCandidate> candidates;
    const QUuid a =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a/x.pdf"), content(kMiB + 10)));
    const QUuid b =
        add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("b/x.pdf"), content(kMiB + 10)));

    // The callback runs on other threads, so the lists it fills are guarded. They are read below
    // without the lock, after the search has finished.
    QMutex mutex;
    QList<QThread *> threads;
    QList<double> progress;
    // Waits until the task has ended, which keeps the locals captured by reference alive for every
    // report.
    const DuplicateScan scan =
        QCoro::waitFor(DuplicateFinder::find(candidates,
                                             [&](double value) {
                                                 const QMutexLocker locker(&mutex);
                                                 threads.append(QThread::currentThread());
                                                 progress.append(value);
                                             },
                                             {}));
    // The asynchronous search must give the same whole result as the synchronous one, fingerprints
    // included, so the files must not change in between.
    QCOMPARE(scan, check(candidates));
    QCOMPARE(scan.groups, (QList<DuplicateGroup>{{a, {b}}}));
    QVERIFY(!threads.isEmpty());
    // No report may come from the test's own thread, which shows that the work was moved off it.
    QVERIFY(!threads.contains(QThread::currentThread()));
    QCOMPARE(progress.last(), 1.0);
}

void DuplicateFinderTest::findStopped()
{
    QList<DuplicateCandidate> candidates;
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("a"), content(kMiB * 2)));
    add(candidates, FixtureTree::writeFile(m_folder, QStringLiteral("b"), content(kMiB * 2)));

    std::stop_source stop;
    // The first report is the opening 0, so the stop falls before any file is read.
    const auto stopAtFirstReport = [&stop](double) { stop.request_stop(); };
    QVERIFY(QCoro::waitFor(endsCancelled(candidates, stopAtFirstReport, stop.get_token())));
    // The source stays stopped, so this second search starts with the request already made and
    // must end the same way.
    QVERIFY(QCoro::waitFor(endsCancelled(candidates, {}, stop.get_token())));
}

void DuplicateFinderTest::digestOfKnownContent_data()
{
    QTest::addColumn<QByteArray>("contents");
    // No value means the whole file; a value caps the number of bytes hashed.
    QTest::addColumn<std::optional<qint64>>("limit");
    QTest::addColumn<QByteArray>("expected");

    // The XXH3-128 test values of the empty input and of "abc", as the reference tool prints them.
    const QByteArray empty = QByteArray::fromHex("99aa06d3014798d86001c324468d497f");
    const QByteArray abc = QByteArray::fromHex("06b05ab6733a618578af5f94892f3950");
    QTest::addRow("empty file") << QByteArray() << std::optional<qint64>() << empty;
    QTest::addRow("abc") << QByteArray("abc") << std::optional<qint64>() << abc;
    QTest::addRow("limit cuts the content") << QByteArray("abcdef") << std::optional<qint64>(3) << abc;
    QTest::addRow("limit beyond the end") << QByteArray("abc") << std::optional<qint64>(kMiB) << abc;
    // A limit of zero is not the same as no limit: it hashes nothing and gives the digest of empty
    // input.
    QTest::addRow("limit of nothing") << QByteArray("abc") << std::optional<qint64>(0) << empty;
    // The differing byte is the first one past the limit, so the digest must equal that of plain
    // content of 1 MiB.
    QTest::addRow("head of a larger file")
        << contentDifferingAt(kMiB + 3, kMiB) << std::optional<qint64>(kMiB) << xxh3(content(kMiB));
    // Two full chunks and three more bytes, so hashing in pieces must match hashing in one call.
    QTest::addRow("whole larger file")
        << contentDifferingAt(kMiB * 2 + 3, kMiB * 2) << std::optional<qint64>()
        << xxh3(contentDifferingAt(kMiB * 2 + 3, kMiB * 2));
}

void DuplicateFinderTest::digestOfKnownContent()
{
    QFETCH(QByteArray, contents);
    QFETCH(std::optional<qint64>, limit);
    QFETCH(QByteArray, expected);

    const QString path = FixtureTree::writeFile(m_folder, QStringLiteral("file"), contents);
    // Compared as hex so that a failure prints readable digests.
    QCOMPARE(DuplicateFinder::digest(path, limit).toHex(), expected.toHex());
}

void DuplicateFinderTest::digestReadsInChunks()
{
    const QString path = FixtureTree::writeFile(m_folder, QStringLiteral("file"), content(kMiB * 5 / 2));
    QList<qint64> chunks;
    DuplicateFinder::digest(path, std::nullopt, [&](qint64 count) { chunks.append(count); });
    // The callback gets the size of each chunk, not a running total: 2.5 MiB arrives as 1, 1 and a
    // half.
    QCOMPARE(chunks, (QList<qint64>{kMiB, kMiB, kMiB / 2}));

    chunks.clear();
    DuplicateFinder::digest(path, kMiB + 7, [&](qint64 count) { chunks.append(count); });
    // The limit also shortens the last chunk: 1 MiB + 7 is one full chunk and then 7 bytes.
    QCOMPARE(chunks, (QList<qint64>{kMiB, 7}));

    std::stop_source stop;
    chunks.clear();
    // Asks for the stop from inside the callback, so it takes effect between two chunks.
    const auto stopAfterFirst = [&](qint64 count) {
        chunks.append(count);
        stop.request_stop();
    };
    QVERIFY_THROWS_EXCEPTION(Cancelled,
                             DuplicateFinder::digest(path, std::nullopt, stopAfterFirst, stop.get_token()));
    // The second chunk is not reported any more.
    QCOMPARE(chunks.size(), 1);
}

void DuplicateFinderTest::digestOfWhatCannotBeRead_data()
{
    QTest::addColumn<QString>("what");

    QTest::addRow("a missing file") << QStringLiteral("missing");
    QTest::addRow("a folder") << QStringLiteral("folder");
    QTest::addRow("a named pipe") << QStringLiteral("fifo");
}

void DuplicateFinderTest::digestOfWhatCannotBeRead()
{
    QFETCH(QString, what);

    // Opening a pipe nobody writes to must not hang the check.
    const QString path = makeSubject(m_folder, what);
    // Failure arrives as an exception, never as a digest that could match another file's.
    QVERIFY_THROWS_EXCEPTION(SystemError, DuplicateFinder::digest(path, kMiB));
}

void DuplicateFinderTest::fingerprintAndFreedSpace()
{
    // The 890 milliseconds show that a fingerprint keeps fractions of a second.
    const QDateTime date(QDate(2022, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    const QString plain = FixtureTree::writeFile(m_folder, QStringLiteral("plain.jpg"), "0123456789");
    setModified(plain, date);
    const QString symbolic = link(plain, QDir(m_folder).filePath(QStringLiteral("link.jpg")));
    const QString missing = QDir(m_folder).filePath(QStringLiteral("missing.jpg"));
    const QString dangling = link(missing, QDir(m_folder).filePath(QStringLiteral("dangling.jpg")));

    const std::optional<FileFingerprint> before = DuplicateFinder::fingerprint(plain);
    QVERIFY(before);
    QCOMPARE(before->bytes, 10);
    QCOMPARE(before->modified, date);
    QVERIFY(before->inode != 0 && before->statusChanged);
    // A fingerprint describes the file a link leads to, so both paths give equal values.
    QCOMPARE(DuplicateFinder::fingerprint(symbolic), before);
    QCOMPARE(DuplicateFinder::fingerprint(missing), std::nullopt);
    QCOMPARE(DuplicateFinder::fingerprint(dangling), std::nullopt);

    QVERIFY(DuplicateFinder::freesSpaceWhenRemoved(plain));
    // This question looks at the link itself, whose removal leaves the target's data in place.
    QVERIFY(!DuplicateFinder::freesSpaceWhenRemoved(symbolic));
    QVERIFY(!DuplicateFinder::freesSpaceWhenRemoved(dangling));
    // A path with nothing behind it also answers true, so the answer does not show that a file
    // exists.
    QVERIFY(DuplicateFinder::freesSpaceWhenRemoved(missing));
    const QString second = hardLink(plain, QDir(m_folder).filePath(QStringLiteral("second.jpg")));
    // The second name changes the answer for the first one too, since either can go without
    // freeing the data.
    QVERIFY(!DuplicateFinder::freesSpaceWhenRemoved(plain));
    QVERIFY(!DuplicateFinder::freesSpaceWhenRemoved(second));
    QFile::remove(second);
    QVERIFY(DuplicateFinder::freesSpaceWhenRemoved(plain));

    // A modification is seen even when the size stays.
    const std::optional<FileFingerprint> unchanged = DuplicateFinder::fingerprint(plain);
    setModified(plain, date.addSecs(1));
    QVERIFY(DuplicateFinder::fingerprint(plain) != unchanged);

    // So is a rewrite in place of the same size with the modification time set back, which only
    // the status-change time shows; and a file put in the old one's place under its name.
    const std::optional<FileFingerprint> settled = DuplicateFinder::fingerprint(plain);
    // Gives the clock time to move on, so that the rewrite gets a later status-change time.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    FixtureTree::writeFile(m_folder, QStringLiteral("plain.jpg"), "9876543210");
    // Sets the same date as before the rewrite, which leaves size and modification time as they
    // were.
    setModified(plain, date.addSecs(1));
    const std::optional<FileFingerprint> rewritten = DuplicateFinder::fingerprint(plain);
    QCOMPARE(rewritten->modified, settled->modified);
    QCOMPARE(rewritten->bytes, settled->bytes);
    QVERIFY(rewritten != settled);
    QFile::remove(plain);
    FixtureTree::writeFile(m_folder, QStringLiteral("plain.jpg"), "9876543210");
    setModified(plain, date.addSecs(1));
    // Name, size, content and date all match the file before it, so the difference has to come
    // from the inode or the status-change time.
    QVERIFY(DuplicateFinder::fingerprint(plain) != rewritten);
}
