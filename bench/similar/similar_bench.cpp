// The similar-photo check measured: recall and precision on the labelled set, speed on many large
// JPEGs, the rescan from the cache, and memory. Driven by run.sh; each command prints its figures.
#include "ImageCodec.h"
#include "LabelledSet.h"
#include "PairCheck.h"
#include "PhotoSignature.h"
#include "SimilarCache.h"
#include "SimilarFinder.h"
#include "SimilarIndex.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <thread>
#include <vips/vips8>

namespace {

// Holds the printed text in a buffer; the commands write here and main flushes it once the command
// has returned.
QTextStream out(stdout);

// The high-water mark of the whole process so far, in KiB on Linux. It never falls, so a figure
// taken after a step also covers everything that ran before it.
long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writer and reader both go through this, so a later run finds the set that an earlier one
// generated.
QString manifestPath(const QString &folder)
{
    return folder + QStringLiteral("/labels.tsv");
}

// Writes one line per photo with three tab-separated fields: family, kind as a number, path.
// readManifest depends on this order, and a path must hold no tab or line break. Because the kind
// is stored as a number, renumbering LabelledSet::Kind changes what an existing manifest says.
void writeManifest(const QString &folder, const QList<LabelledSet::Photo> &photos)
{
    QFile file(manifestPath(folder));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QTextStream stream(&file);
    for (const LabelledSet::Photo &photo : photos) {
        stream << photo.family << '\t' << int(photo.kind) << '\t' << photo.path << '\n';
    }
}

// A manifest that can't be opened gives an empty list, which labelled takes as the sign that the
// set has yet to be generated.
QList<LabelledSet::Photo> readManifest(const QString &folder)
{
    QList<LabelledSet::Photo> photos;
    QFile file(manifestPath(folder));
    if (!file.open(QIODevice::ReadOnly)) {
        return photos;
    }
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        const QStringList fields = stream.readLine().split(QLatin1Char('\t'));
        // Lines without exactly three fields are passed over. Photo is filled in the order path,
        // family, kind, so the fields are picked as 2, 0, 1.
        if (fields.size() == 3) {
            photos.append({fields[2], fields[0].toInt(), LabelledSet::Kind(fields[1].toInt())});
        }
    }
    return photos;
}

// Strips the labels: the finder gets bare paths, and family and kind are used only for scoring
// afterwards.
QStringList pathsOf(const QList<LabelledSet::Photo> &photos)
{
    QStringList paths;
    for (const LabelledSet::Photo &photo : photos) {
        paths.append(photo.path);
    }
    return paths;
}

// labelled FOLDER [bases bursts distractors side]: generates the set once, then checks it.
int labelled(const QStringList &given)
{
    // The switch may stand anywhere among the arguments. It is taken out before the others are
    // read by position; otherwise "--misses" given first would be taken for the folder.
    const bool misses = given.contains(QStringLiteral("--misses"));
    QStringList args = given;
    args.removeAll(QStringLiteral("--misses"));
    const QString folder = args.value(0);
    QList<LabelledSet::Photo> photos = readManifest(folder);
    // The sizes on the command line count only when the set is made. With a manifest in the folder
    // they are ignored, so another mix of photos needs another folder.
    if (photos.isEmpty()) {
        LabelledSet::Options options;
        options.bases = args.value(1, QStringLiteral("60")).toInt();
        options.bursts = args.value(2, QStringLiteral("20")).toInt();
        options.distractors = args.value(3, QStringLiteral("1000")).toInt();
        options.side = args.value(4, QStringLiteral("1600")).toInt();
        options.packageFolder = QStringLiteral("/usr/share/backgrounds/gnome");
        // Each generating thread holds several full-size float pictures at once.
        options.threads = std::min(6, int(std::thread::hardware_concurrency()));
        photos = LabelledSet::generate(folder, options);
        writeManifest(folder, photos);
    }
    // Started after the set has been read or generated, so the seconds cover the check alone.
    QElapsedTimer timer;
    timer.start();
    SimilarFinder::Settings settings;
    const SimilarScan scan = SimilarFinder::findSync(pathsOf(photos), {}, {}, settings);
    const double seconds = double(timer.elapsed()) / 1000.0;
    const LabelledSet::Score score = LabelledSet::score(photos, scan);
    out << "photos: " << photos.size() << ", groups: " << scan.groups.size()
        << ", skipped: " << scan.skipped.size() << ", " << seconds << " s\n"
        << score.table();
    for (const SimilarSkipped &skipped : scan.skipped) {
        out << "skipped: " << skipped.path << "\n";
    }
    // Explains the score photo by photo: first the copies that did not end up with their original,
    // then the groups that mix families. Signatures are read afresh here, after the timing has
    // ended.
    if (misses) {
        QHash<QString, LabelledSet::Photo> byPath;
        QHash<int, QString> originals;
        for (const LabelledSet::Photo &photo : photos) {
            byPath.insert(photo.path, photo);
            if (photo.kind == LabelledSet::Kind::original) {
                originals.insert(photo.family, photo.path);
            }
        }
        // Maps the kept photo and the members alike to the index of their group; a photo in no
        // group has no entry.
        QHash<QString, int> groupOf;
        for (int g = 0; g < scan.groups.size(); ++g) {
            groupOf.insert(scan.groups[g].kept.path, g);
            for (const SimilarMember &member : scan.groups[g].members) {
                groupOf.insert(member.photo.path, g);
            }
        }
        for (const LabelledSet::Photo &photo : photos) {
            // Only the remaining kinds are held against the original of their family.
            if (photo.kind == LabelledSet::Kind::original || photo.kind == LabelledSet::Kind::distractor ||
                photo.kind == LabelledSet::Kind::burst) {
                continue;
            }
            const QString original = originals.value(photo.family);
            // The two defaults differ on purpose. A copy in group 3 whose original is in no group
            // compares 3 with -2 and counts as missed; -2 can't equal a real group index.
            if (groupOf.value(photo.path, -1) == -1 ||
                groupOf.value(photo.path, -1) != groupOf.value(original, -2)) {
                const std::optional<PhotoSignature> a = readSignature(original);
                const std::optional<PhotoSignature> b = readSignature(photo.path);
                // Stays at 256 when either signature could not be read, in which case the quality
                // of the unread photo prints as -1.
                int best = 256;
                int form = 0;
                // Tries the eight forms of the original against form 0 of the copy and remembers
                // the closest. The measures below need that form as well as the distance, and on a
                // tie the lowest form number stays.
                for (int f = 0; f < 8 && a && b; ++f) {
                    const int d = PhotoHash::distance(a->hashes.forms[size_t(f)], b->hashes.forms[0]);
                    if (d < best) {
                        best = d;
                        form = f;
                    }
                }
                out << "missed " << LabelledSet::kindName(photo.kind) << " " << photo.path << " distance "
                    << best << " form " << form << " quality " << (a ? a->hashes.quality : -1) << "/"
                    << (b ? b->hashes.quality : -1);
                if (a && b) {
                    const PairCheck::Measures m = PairCheck::measure(*a, *b, form);
                    // The smallest distance from a window of the original to a form of the copy.
                    // It looks one way only, from the original's windows; distances tries both
                    // ways.
                    int window = 256;
                    for (int f = 0; f < 8; ++f) {
                        for (const auto &hash : a->windows) {
                            window = std::min(window, PhotoHash::distance(hash, b->hashes.forms[size_t(f)]));
                        }
                    }
                    out << " crop " << window;
                    out << " colour " << m.colour << " shape " << m.shape << " layout " << m.layout
                        << " detail " << m.detail << " window " << m.windowLayout << "/" << m.windowDetail
                        << " brightness " << m.brightness;
                }
                out << "\n";
            }
        }
        for (const SimilarGroup &group : scan.groups) {
            // Starts with the kept photo's family, so a single member from another family brings
            // the set to two and marks the group as false.
            QSet<int> families{byPath.value(group.kept.path).family};
            for (const SimilarMember &member : group.members) {
                families.insert(byPath.value(member.photo.path).family);
            }
            if (families.size() > 1) {
                out << "false group around " << group.kept.path << ":";
                const std::optional<PhotoSignature> a = readSignature(group.kept.path);
                for (const SimilarMember &member : group.members) {
                    out << " " << member.photo.path << " (" << matchName(member.match) << ", "
                        << member.distance << ")";
                    const std::optional<PhotoSignature> b = readSignature(member.photo.path);
                    if (a && b) {
                        // The form is worked back from the distance: the first one that gives
                        // exactly the member's distance is taken. If none does, form 0 is
                        // measured.
                        int form = 0;
                        for (int f = 0; f < 8; ++f) {
                            if (PhotoHash::distance(a->hashes.forms[size_t(f)], b->hashes.forms[0]) ==
                                member.distance) {
                                form = f;
                                break;
                            }
                        }
                        const PairCheck::Measures m = PairCheck::measure(*a, *b, form);
                        out << " [colour " << m.colour << " layout " << m.layout << " detail " << m.detail
                            << " window " << m.windowLayout << "/" << m.windowDetail << " q "
                            << a->hashes.quality << "/" << b->hashes.quality << "]";
                    }
                }
                out << "\n";
            }
        }
    }
    return 0;
}

// distances FOLDER: the hash distances of labelled pairs against those of unrelated ones.
int distances(const QStringList &args)
{
    const QList<LabelledSet::Photo> photos = readManifest(args.value(0));
    // Sized in full before the workers start. Each worker writes only the slots whose index it
    // drew, so the vector never moves and needs no lock.
    std::vector<std::optional<PhotoSignature>> signatures(size_t(photos.size()));
    std::atomic<size_t> next = 0;
    {
        // The inner block is what waits: leaving it destroys the jthreads, which joins them, so
        // every signature is in place before the pairs are compared.
        std::vector<std::jthread> workers;
        for (unsigned t = 0; t < std::thread::hardware_concurrency(); ++t) {
            workers.emplace_back([&] {
                // The atomic counter hands out each index once, so a worker that meets slow photos
                // simply takes fewer. It runs past the end, since each worker draws one index too
                // many before it stops.
                for (size_t i = next++; i < signatures.size(); i = next++) {
                    signatures[i] = readSignature(photos[qsizetype(i)].path);
                }
                ImageCodec::releaseThread();
            });
        }
    }
    QMap<QString, std::vector<int>> positives;
    // Histograms with one slot for each distance from 0 to 256 inclusive, hence 257. Unrelated
    // pairs are far too numerous to keep one by one: 1000 photos already make 499,500 pairs.
    std::vector<int> negatives(257, 0);
    std::vector<int> cropNegatives(257, 0);
    QMap<QString, std::vector<int>> cropPositives;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a photo with itself.
        for (qsizetype j = i + 1; j < photos.size(); ++j) {
            const auto &a = signatures[size_t(i)];
            const auto &b = signatures[size_t(j)];
            if (!a || !b) {
                continue;
            }
            int best = 256;
            int crop = 256;
            for (int f = 0; f < 8; ++f) {
                best = std::min(best, PhotoHash::distance(a->hashes.forms[size_t(f)], b->hashes.forms[0]));
                // Windows are tried in both directions, because either photo of the pair may be
                // the one that shows only a part of the other.
                for (int k = 0; k < PhotoSignature::kWindowCount; ++k) {
                    crop = std::min(crop,
                                    PhotoHash::distance(a->windows[size_t(k)], b->hashes.forms[size_t(f)]));
                    crop = std::min(crop,
                                    PhotoHash::distance(b->windows[size_t(k)], a->hashes.forms[size_t(f)]));
                }
            }
            if (photos[i].family == photos[j].family) {
                // A related pair counts only when the earlier photo in the manifest is an original
                // or a burst shot, and it is filed under the kind of the later one. The result
                // therefore depends on the manifest's order; other pairs within a family are left
                // out.
                if (photos[i].kind == LabelledSet::Kind::original ||
                    photos[i].kind == LabelledSet::Kind::burst) {
                    positives[LabelledSet::kindName(photos[j].kind)].push_back(best);
                    cropPositives[LabelledSet::kindName(photos[j].kind)].push_back(crop);
                }
            } else if (!a->lowTexture() && !b->lowTexture()) {
                // Reached only when both photos have enough texture; a pair with a low-texture
                // photo enters neither histogram.
                ++negatives[size_t(best)];
                ++cropNegatives[size_t(crop)];
            }
        }
    }
    for (auto it = positives.begin(); it != positives.end(); ++it) {
        std::vector<int> &values = it.value();
        std::sort(values.begin(), values.end());
        // Picks a value by rank from the sorted list: with 4 values the median is index 2, with 10
        // values the 90 % mark is index 9. A list comes into being with its first value, so size()
        // - 1 can't wrap around.
        auto at = [&](double q) {
            return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
        };
        out << it.key() << ": median " << at(0.5) << ", 90 % " << at(0.9) << ", 99 % " << at(0.99) << ", max "
            << values.back() << "\n";
    }
    for (auto *map : {&cropPositives}) {
        out << "crop windows\n";
        for (auto it = map->begin(); it != map->end(); ++it) {
            std::vector<int> &values = it.value();
            std::sort(values.begin(), values.end());
            auto at = [&](double q) {
                return values[std::min(values.size() - 1, size_t(q * double(values.size())))];
            };
            out << "  " << it.key() << ": median " << at(0.5) << ", 90 % " << at(0.9) << ", 99 % " << at(0.99)
                << ", max " << values.back() << "\n";
        }
    }
    qint64 cumulative = 0;
    qint64 cumulativeCrop = 0;
    for (int d = 0; d <= 256; ++d) {
        cumulative += negatives[size_t(d)];
        cumulativeCrop += cropNegatives[size_t(d)];
        // Prints the running totals at 7, 15, 23 and so on up to 127. A pair at distance 40 is
        // first counted in the line for 47 and in all later ones.
        if (d % 8 == 7 && d < 130) {
            out << "unrelated pairs within " << d << ": " << cumulative << ", crop windows " << cumulativeCrop
                << "\n";
        }
    }
    return 0;
}

// generate-large FOLDER COUNT: COUNT distinct 12 MP JPEGs (4000 × 3000) of moderate detail, about
// 2 MB each at quality 80: smooth shapes from their own seed under a fine grain that each worker
// makes once and shifts for every photo.
int generateLarge(const QStringList &args)
{
    const QString folder = args.value(0);
    const int count = args.value(1).toInt();
    QDir().mkpath(folder);
    std::atomic<int> next = 0;
    // Declared after the counter and the arguments, which the workers use by reference. Locals are
    // destroyed in reverse order, so the return joins the threads while those still exist.
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::thread::hardware_concurrency(); ++t) {
        // The thread number is captured by value, as the loop goes on changing its own t while the
        // worker runs.
        workers.emplace_back([&, t] {
            using vips::VImage;
            // 64 pixels larger than a photo each way, which leaves room for offsets from 0 to 63.
            // copy_memory computes the noise once; without it each photo would generate the grain
            // again. The seed belongs to the worker, so the grain a photo gets depends on which
            // thread draws its number.
            const VImage grain =
                VImage::gaussnoise(
                    4064, 3064,
                    VImage::option()->set("sigma", 6.0)->set("mean", 0.0)->set("seed", int(t) + 1))
                    .copy_memory();
            for (int i = next++; i < count; i = next++) {
                const QString path = folder + QStringLiteral("/large-%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
                // Photos already there are kept, so a second run with a higher COUNT adds only the
                // new numbers.
                if (QFile::exists(path)) {
                    continue;
                }
                std::vector<VImage> bands;
                for (int band = 0; band < 3; ++band) {
                    // Each band has a seed of its own: photo 0 uses 1 to 3, photo 1 uses 4 to 6,
                    // so no two photos share a band. Enlarged 32 times, 127 × 96 becomes 4064 ×
                    // 3072, from which 4000 × 3000 is cut 16 pixels in from the top left corner.
                    bands.push_back(VImage::gaussnoise(127, 96,
                                                       VImage::option()
                                                           ->set("sigma", 45.0)
                                                           ->set("mean", 128.0)
                                                           ->set("seed", i * 3 + band + 1)));
                }
                VImage picture = VImage::bandjoin(bands)
                                     .resize(32.0, VImage::option()->set("kernel", VIPS_KERNEL_CUBIC))
                                     .extract_area(16, 16, 4000, 3000);
                // Photo 10 takes its grain from offset (6, 2). Both factors are odd, so the
                // offsets repeat only after 64 photos.
                const VImage shifted = grain.extract_area((i * 7) % 64, (i * 13) % 64, 4000, 3000);
                // The same grain goes into all three bands, so it changes brightness rather than
                // colour. The sum can leave the range 0 to 255, and the cast clips it.
                picture = (picture + VImage::bandjoin(std::vector<VImage>{shifted, shifted, shifted}))
                              .cast(VIPS_FORMAT_UCHAR);
                // vips works lazily: the enlarging, cutting and adding above are computed here,
                // while the file is written.
                picture.jpegsave(QFile::encodeName(path).constData(), VImage::option()->set("Q", 80));
            }
            // Frees what vips keeps for each thread. It has to run on the worker itself, before it
            // ends, because vips did not create these threads.
            vips_thread_shutdown();
        });
    }
    return 0;
}

QStringList photosIn(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths.append(it.next());
    }
    // The directory iterator promises no order. Sorting makes "the first count photos" the same
    // photos on every run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

// check FOLDER CACHE [threads [count]]: one check of every JPEG under FOLDER (the first `count`
// of them) with the cache at CACHE ("-" for none).
int check(const QStringList &args)
{
    QStringList paths = photosIn(args.value(0));
    // Without a count all photos are checked, which is why the number of arguments is tested
    // instead of using a default.
    if (args.size() > 3) {
        paths = paths.mid(0, args.value(3).toInt());
    }
    SimilarFinder::Settings settings;
    if (args.value(1) != QLatin1String("-")) {
        settings.cache = std::make_shared<SimilarCache>(args.value(1));
    }
    settings.threads = args.value(2, QStringLiteral("0")).toInt();
    QElapsedTimer timer;
    timer.start();
    // Running the command twice with the same cache path measures the rescan; the decoded and
    // cached counts show how much of the work the cache took over.
    const SimilarScan scan = SimilarFinder::findSync(paths, {}, {}, settings);
    out << "photos " << paths.size() << " seconds " << double(timer.elapsed()) / 1000.0 << " decoded "
        << scan.decodedCount << " cached " << scan.cachedCount << " groups " << scan.groups.size()
        << " skipped " << scan.skipped.size() << " peakMiB " << peakKiB() / 1024 << "\n";
    return 0;
}

// generate-small FOLDER COUNT: COUNT small distinct photos, for the memory figure at scale.
int generateSmall(const QStringList &args)
{
    const QString folder = args.value(0);
    const int count = args.value(1).toInt();
    std::atomic<int> next = 0;
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::thread::hardware_concurrency(); ++t) {
        workers.emplace_back([&] {
            for (int i = next++; i < count; i = next++) {
                // A thousand photos to a folder: number 12345 becomes 012/small-012345.jpg.
                // photosIn looks into subfolders, so check finds them all.
                const QString sub = folder + QStringLiteral("/%1").arg(i / 1000, 3, 10, QLatin1Char('0'));
                QDir().mkpath(sub);
                const QString path = sub + QStringLiteral("/small-%1.jpg").arg(i, 6, 10, QLatin1Char('0'));
                if (QFile::exists(path)) {
                    continue;
                }
                // One small noise picture serves all three bands: as it is, turned by 180 degrees
                // and mirrored. Both keep the size of 12 × 9, which joining the bands needs;
                // enlarged 8 times, the photo is 96 × 72. The seed is the photo's number plus one,
                // so its content doesn't depend on the thread.
                const vips::VImage noise = vips::VImage::gaussnoise(
                    12, 9, vips::VImage::option()->set("sigma", 50.0)->set("seed", i + 1));
                const vips::VImage picture =
                    vips::VImage::bandjoin(std::vector<vips::VImage>{noise, noise.rot(VIPS_ANGLE_D180),
                                                                     noise.flip(VIPS_DIRECTION_HORIZONTAL)})
                        .resize(8.0, vips::VImage::option()->set("kernel", VIPS_KERNEL_CUBIC))
                        .cast(VIPS_FORMAT_UCHAR);
                picture.jpegsave(QFile::encodeName(path).constData(), vips::VImage::option()->set("Q", 75));
            }
            vips_thread_shutdown();
        });
    }
    return 0;
}

// index COUNT [threads [scan|multi]]: the pair search alone over COUNT random hashes, by the
// scan, multi-index hashing or both.
int index(const QStringList &args)
{
    const int count = args.value(0).toInt();
    const int threads = args.value(1, QStringLiteral("0")).toInt();
    // The fixed seed gives the same hashes on every run, so timings and pair counts can be
    // compared between runs.
    std::mt19937_64 random(1);
    std::vector<SimilarIndex::Forms> forms(static_cast<size_t>(count));
    for (auto &photo : forms) {
        for (auto &hash : photo.forms) {
            for (auto &word : hash.words) {
                word = random();
            }
        }
        for (auto &hash : photo.windows) {
            for (auto &word : hash.words) {
                word = random();
            }
        }
    }
    // Zero, the default, means one worker per hardware thread.
    const int workers = threads > 0 ? threads : int(std::thread::hardware_concurrency());
    const QString method = args.value(2);
    for (const bool scan : {true, false}) {
        // No method runs both searches, the scan first. "scan" skips the second turn, and any
        // other word skips the first, leaving multi-index hashing.
        if (!method.isEmpty() && (method == QLatin1String("scan")) != scan) {
            continue;
        }
        QElapsedTimer timer;
        timer.start();
        // Both searches get the same hashes, numbers and workers, so their pair counts can be set
        // side by side. Filling the hashes is outside the timing.
        const auto found = scan ? SimilarIndex::scanAllPairs(forms, 96, 44, workers, {})
                                : SimilarIndex::multiIndex(forms, 96, 44, workers, {});
        out << (scan ? "scan " : "multi-index ") << count << " hashes, " << workers
            << " threads: " << double(timer.elapsed()) / 1000.0 << " s, " << found.size() << " pairs\n";
    }
    return 0;
}

// profile FOLDER COUNT: where one thread's time goes per photo: the decode, the signature.
int profile(const QStringList &args)
{
    const QStringList paths = photosIn(args.value(0)).mid(0, args.value(1).toInt());
    qint64 decodeNs = 0;
    qint64 signatureNs = 0;
    for (const QString &path : paths) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<ImageSource> source = ImageCodec::open(path);
        // A photo that can't be opened or decoded gives no picture. The time spent trying still
        // counts as decoding, and the photo still counts in the average.
        const std::optional<SignaturePicture> picture = source ? source->signaturePicture(512) : std::nullopt;
        decodeNs += timer.nsecsElapsed();
        timer.restart();
        if (picture) {
            // The signature is thrown away; only the time it takes matters here.
            PhotoSignature::fromPicture(*picture);
        }
        signatureNs += timer.nsecsElapsed();
    }
    // At least 1, so an empty folder prints zeros instead of dividing by zero.
    const double count = std::max<double>(1, paths.size());
    out << "per photo: decode " << double(decodeNs) / count / 1e6 << " ms, signature "
        << double(signatureNs) / count / 1e6 << " ms\n";
    return 0;
}

// pair A B: what the check measures of two photos.
int pair(const QStringList &args)
{
    const std::optional<PhotoSignature> a = readSignature(args.value(0));
    const std::optional<PhotoSignature> b = readSignature(args.value(1));
    // Nothing can be measured with one signature missing, so the command ends with exit code 1.
    if (!a || !b) {
        out << "unreadable\n";
        return 1;
    }
    int best = 256;
    int form = 0;
    // The same search as for the misses in labelled: the forms of A against form 0 of B, the first
    // of equal distances winning. A and B are therefore not treated alike.
    for (int f = 0; f < 8; ++f) {
        const int d = PhotoHash::distance(a->hashes.forms[size_t(f)], b->hashes.forms[0]);
        if (d < best) {
            best = d;
            form = f;
        }
    }
    const PairCheck::Measures m = PairCheck::measure(*a, *b, form);
    // A capture time of -1 means that the photo has none.
    out << "distance " << best << " form " << form << " quality " << a->hashes.quality << "/"
        << b->hashes.quality << " colour " << m.colour << " shape " << m.shape << " layout " << m.layout
        << " detail " << m.detail << " brightness " << m.brightness << " local " << m.localChange
        << " flatLocal " << m.flatLocalChange << " series " << PairCheck::inSeries(*a, *b) << " seriesMatch "
        << PairCheck::seriesMatch(*a, *b, form, best) << " camera " << a->cameraMake << "/" << a->cameraModel
        << " " << a->capturedMs.value_or(-1) << " " << b->capturedMs.value_or(-1) << "\n";
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Comes before any command, so no worker thread starts ahead of it.
    ImageCodec::initialise();
    QStringList args = app.arguments().mid(1);
    // Takes the command's name off the list, so that in each command value(0) is the first
    // argument of its own.
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    // Stays 2 when the command is unknown or missing. The usage text goes to stderr, which keeps
    // stdout for the figures.
    int result = 2;
    if (command == QLatin1String("labelled")) {
        result = labelled(args);
    } else if (command == QLatin1String("distances")) {
        result = distances(args);
    } else if (command == QLatin1String("generate-large")) {
        result = generateLarge(args);
    } else if (command == QLatin1String("generate-small")) {
        result = generateSmall(args);
    } else if (command == QLatin1String("check")) {
        result = check(args);
    } else if (command == QLatin1String("profile")) {
        result = profile(args);
    } else if (command == QLatin1String("pair")) {
        result = pair(args);
    } else if (command == QLatin1String("index")) {
        result = index(args);
    } else {
        std::fprintf(
            stderr,
            "usage: similar_bench labelled|distances|generate-large|generate-small|check|index ...\n");
    }
    out.flush();
    return result;
}
