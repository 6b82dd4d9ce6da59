// Times the duplicate check over a folder tree and generates such trees. Usage:
//   duplicates_bench generate DIR   writes the photo-library-like tree described at `generate`
//   duplicates_bench find DIR       prints "files N groups N copies N copyBytes N unreadable N ms T"
#include "DuplicateFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

int find(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths.append(it.next());
    }
    paths.sort();
    QList<DuplicateCandidate> candidates;
    candidates.reserve(paths.size());
    for (const QString &path : paths) {
        candidates.append(DuplicateCandidate{QUuid::createUuid(), path});
    }
    double lastProgress = 0;
    const DuplicateScan scan =
        DuplicateFinder::findSync(candidates, [&lastProgress](double value) { lastProgress = value; }, {});
    const double milliseconds = double(timer.nsecsElapsed()) / 1e6;
    std::printf("files %lld groups %lld copies %lld copyBytes %lld unreadable %lld progress %.2f ms %.1f\n",
                static_cast<long long>(candidates.size()), static_cast<long long>(scan.groups.size()),
                static_cast<long long>(scan.copyCount()), static_cast<long long>(scan.copyBytes()),
                static_cast<long long>(scan.unreadableIDs.size()), lastProgress, milliseconds);
    return 0;
}

// Incompressible content that a seed reproduces, so a copy is written anew rather than linked.
QByteArray content(std::uint64_t seed, qint64 bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ULL + 1;
    auto *words = reinterpret_cast<unsigned char *>(data.data());
    for (qint64 offset = 0; offset < bytes; offset += 8) {
        // splitmix64
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        std::memcpy(words + offset, &z, size_t(std::min<qint64>(8, bytes - offset)));
    }
    return data;
}

struct Original
{
    std::uint64_t seed;
    qint64 bytes;
    // A byte past the first MiB flipped: same size and head as its twin, other content.
    qint64 flipAt = -1;
};

QByteArray bytesOf(const Original &original)
{
    QByteArray data = content(original.seed, original.bytes);
    if (original.flipAt >= 0) {
        data[original.flipAt] = char(~data[original.flipAt]);
    }
    return data;
}

bool write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// 4,000 files of about 1.5 GB in year and event folders, like a photo library:
//   2,700 small originals of 40 to 360 kB, a tenth of them sharing one of 20 sizes;
//   300 originals of 1.1 to 2.8 MiB, 200 of them in pairs of equal size whose first MiB is equal
//   and which differ after it;
//   1,000 copies (a quarter of the files), 900 of small originals and 100 of large ones, written
//   under other names in other folders.
// Every file is named as a photo (the large ones as panoramas), so the application takes the
// whole tree into one session, which holds one kind of media only.
int generate(const QString &folder)
{
    std::mt19937_64 random(20240601);
    auto uniform = [&random](qint64 low, qint64 high) {
        return std::uniform_int_distribution<qint64>(low, high)(random);
    };
    std::vector<Original> small;
    std::vector<Original> large;
    std::uint64_t nextSeed = 1;
    std::vector<qint64> sharedSizes;
    for (int i = 0; i < 20; ++i) {
        sharedSizes.push_back(uniform(40'000, 360'000));
    }
    for (int i = 0; i < 2700; ++i) {
        const qint64 bytes =
            i % 10 == 0 ? sharedSizes[size_t(i / 10) % sharedSizes.size()] : uniform(40'000, 360'000);
        small.push_back({nextSeed++, bytes});
    }
    constexpr qint64 kMiB = 1048576;
    for (int i = 0; i < 100; ++i) {
        const qint64 bytes = uniform(kMiB + kMiB / 10, kMiB * 28 / 10);
        const std::uint64_t seed = nextSeed++;
        large.push_back({seed, bytes});
        large.push_back({seed, bytes, uniform(kMiB, bytes - 1)});
    }
    for (int i = 0; i < 100; ++i) {
        large.push_back({nextSeed++, uniform(kMiB + kMiB / 10, kMiB * 28 / 10)});
    }

    int written = 0;
    auto place = [&](const Original &original, const QString &name) {
        const int folderIndex = written / 100;
        const QString path =
            QStringLiteral("%1/%2/event %3").arg(folder).arg(2010 + folderIndex / 8).arg(folderIndex % 8);
        ++written;
        return QDir().mkpath(path) && write(path + u'/' + name, bytesOf(original));
    };
    std::vector<std::pair<Original, QString>> files;
    for (size_t i = 0; i < small.size(); ++i) {
        files.emplace_back(small[i], QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    }
    for (size_t i = 0; i < large.size(); ++i) {
        files.emplace_back(large[i], QStringLiteral("PANO_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
    }
    for (int i = 0; i < 900; ++i) {
        const size_t index = size_t(uniform(0, qint64(small.size()) - 1));
        files.emplace_back(small[index],
                           QStringLiteral("IMG_%1 copy %2.jpg").arg(index, 5, 10, QLatin1Char('0')).arg(i));
    }
    for (int i = 0; i < 100; ++i) {
        const size_t index = size_t(uniform(0, qint64(large.size()) - 1));
        files.emplace_back(large[index],
                           QStringLiteral("PANO_%1 copy %2.jpg").arg(index, 5, 10, QLatin1Char('0')).arg(i));
    }
    // Copies land in other folders than their originals.
    std::shuffle(files.begin(), files.end(), random);
    qint64 total = 0;
    for (const auto &[original, name] : files) {
        if (!place(original, name)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
            return 1;
        }
        total += original.bytes;
    }
    std::printf("files %d bytes %lld\n", written, static_cast<long long>(total));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("find")) {
        return find(arguments.at(2));
    }
    if (arguments.size() == 3 && arguments.at(1) == QStringLiteral("generate")) {
        return generate(arguments.at(2));
    }
    std::fprintf(stderr, "usage: duplicates_bench find DIR | generate DIR\n");
    return 2;
}
