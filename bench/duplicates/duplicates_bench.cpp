// Times the duplicate check over a folder tree and generates such trees. Usage:
//   duplicates_bench generate DIR NAME   writes the tree NAME ("library" or "album", see `mixNamed`)
//   duplicates_bench find DIR              prints "files N groups N copies N copyBytes N unreadable N
//                                          progress P ms T"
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
#include <optional>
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

// The make-up of a generated tree: how many originals of each kind, how many copies of them.
struct Mix
{
    // Photos of 40 to 360 kB; one in ten shares one of `sharedSizes` sizes with others.
    int small;
    int sharedSizes;
    // Panoramas of 1.1 to 2.8 MiB, unique, and in pairs of equal size whose first MiB is equal and
    // which differ after it.
    int largeUnique;
    int largePairs;
    // Videos of `videoLow` to `videoHigh` MiB, unique, and in pairs like the panoramas'.
    int videoUnique;
    int videoPairs;
    qint64 videoLow;
    qint64 videoHigh;
    // Copies written anew under other names in other folders; an original may get several.
    int smallCopies;
    int largeCopies;
    int videoCopies;
};

// "library": 36,240 files of about 13.7 GB, a photo library of mostly small photos with
// panoramas and a few videos, a quarter of the files copies. "album": 1,100 files of about
// 2.2 GB, a phone album of larger photos and a few videos, one in twenty a copy.
std::optional<Mix> mixNamed(const QString &name)
{
    if (name == QLatin1String("library")) {
        return Mix{25'110, 180, 700, 600, 24, 3, 8, 40, 8'200, 980, 20};
    }
    if (name == QLatin1String("album")) {
        return Mix{80, 4, 880, 40, 3, 1, 16, 48, 5, 50, 0};
    }
    return std::nullopt;
}

// Writes the tree `mix` describes into `folder`, in year and event folders of a hundred files,
// like a photo library. Every file is named as a photo, the videos' content too, since the
// application takes a session of one kind of media only and the check reads bytes, not names.
int generate(const QString &folder, const Mix &mix)
{
    std::mt19937_64 random(20240601);
    auto uniform = [&random](qint64 low, qint64 high) {
        return std::uniform_int_distribution<qint64>(low, high)(random);
    };
    constexpr qint64 kMiB = 1048576;
    std::uint64_t nextSeed = 1;
    std::vector<Original> small;
    std::vector<Original> large;
    std::vector<Original> videos;
    std::vector<qint64> sharedSizes;
    for (int i = 0; i < mix.sharedSizes; ++i) {
        sharedSizes.push_back(uniform(40'000, 360'000));
    }
    for (int i = 0; i < mix.small; ++i) {
        const qint64 bytes =
            i % 10 == 0 ? sharedSizes[size_t(i / 10) % sharedSizes.size()] : uniform(40'000, 360'000);
        small.push_back({nextSeed++, bytes});
    }
    // Twins: equal size, equal first MiB, one byte flipped somewhere after it.
    auto addTwins = [&](std::vector<Original> &into, int pairs, qint64 low, qint64 high) {
        for (int i = 0; i < pairs; ++i) {
            const qint64 bytes = uniform(low, high);
            const std::uint64_t seed = nextSeed++;
            into.push_back({seed, bytes});
            into.push_back({seed, bytes, uniform(kMiB, bytes - 1)});
        }
    };
    addTwins(large, mix.largePairs, kMiB + kMiB / 10, kMiB * 28 / 10);
    for (int i = 0; i < mix.largeUnique; ++i) {
        large.push_back({nextSeed++, uniform(kMiB + kMiB / 10, kMiB * 28 / 10)});
    }
    addTwins(videos, mix.videoPairs, mix.videoLow * kMiB, mix.videoHigh * kMiB);
    for (int i = 0; i < mix.videoUnique; ++i) {
        videos.push_back({nextSeed++, uniform(mix.videoLow * kMiB, mix.videoHigh * kMiB)});
    }

    std::vector<std::pair<Original, QString>> files;
    auto addOriginals = [&files](const std::vector<Original> &originals, const QString &prefix) {
        for (size_t i = 0; i < originals.size(); ++i) {
            files.emplace_back(originals[i], QStringLiteral("%1_%2.jpg").arg(prefix).arg(i, 5, 10, QLatin1Char('0')));
        }
    };
    addOriginals(small, QStringLiteral("IMG"));
    addOriginals(large, QStringLiteral("PANO"));
    addOriginals(videos, QStringLiteral("WIDE"));
    auto addCopies = [&](const std::vector<Original> &originals, const QString &prefix, int count) {
        for (int i = 0; i < count && !originals.empty(); ++i) {
            const size_t index = size_t(uniform(0, qint64(originals.size()) - 1));
            files.emplace_back(originals[index], QStringLiteral("%1_%2 copy %3.jpg")
                                                     .arg(prefix)
                                                     .arg(index, 5, 10, QLatin1Char('0'))
                                                     .arg(i));
        }
    };
    addCopies(small, QStringLiteral("IMG"), mix.smallCopies);
    addCopies(large, QStringLiteral("PANO"), mix.largeCopies);
    addCopies(videos, QStringLiteral("WIDE"), mix.videoCopies);
    // Copies land in other folders than their originals.
    std::shuffle(files.begin(), files.end(), random);

    int written = 0;
    qint64 total = 0;
    for (const auto &[original, name] : files) {
        const int folderIndex = written / 100;
        const QString path =
            QStringLiteral("%1/%2/event %3").arg(folder).arg(2010 + folderIndex / 8).arg(folderIndex % 8);
        ++written;
        if (!QDir().mkpath(path) || !write(path + u'/' + name, bytesOf(original))) {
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
    if (arguments.size() == 4 && arguments.at(1) == QStringLiteral("generate")) {
        if (const std::optional<Mix> mix = mixNamed(arguments.at(3))) {
            return generate(arguments.at(2), *mix);
        }
    }
    std::fprintf(stderr, "usage: duplicates_bench find DIR | generate DIR library|album\n");
    return 2;
}
