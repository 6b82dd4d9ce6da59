// Converts the same small photos to PNG twice over: through the session's run (AppState, with its
// rows, progress hops and engine dispatch) and through PhotoConverter called directly in a loop,
// and prints what the run adds per item.
//
//   run_bench <folder> [photos] [rounds]
//
// The folder receives the photos and the outputs; run.sh points the preferences into it too.

#include "../QuietDesktop.h"
#include "AppState.h"
#include "ConversionRun.h"
#include "ItemQueue.h"
#include "SettingsStore.h"
#include "TaskOptions.h"
#include "FolderPicker.h"
#include "ImageCodec.h"
#include "OutputNaming.h"
#include "PhotoConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {

// Writes small generated JPEGs, then in each round converts them first with direct and then with
// throughSession, and compares the medians of the two. The rounds share nothing but the photo
// list: both sides empty their own output folder before their clock starts, and the session side
// builds a new AppState. Each step is awaited before the next begins, so the two never compete for
// the machine. A failed session run comes back as a negative time, which bench turns into exit
// code 1.
QStringList makePhotos(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    constexpr int kSide = 32;
    for (int n = 0; n < count; ++n) {
        QByteArray pixels(kSide * kSide * 3, '\0');
        for (int i = 0; i < pixels.size(); ++i) {
            // The photo number shifts the pattern, so neighbouring files differ: photo 1 starts
            // with the bytes 13, 20, 27. The mask makes the pattern repeat after 256 photos.
            pixels[i] = char((i * 7 + n * 13) & 0xff);
        }
        // The last argument is the row stride, 32 * 3 = 96 bytes, as the rows are packed without
        // padding.
        const std::optional<DecodedImage> image = DecodedImage::fromPixels(
            reinterpret_cast<const uchar *>(pixels.constData()), kSide, kSide, 3, kSide * 3);
        const std::optional<QByteArray> jpeg =
            image ? ImageCodec::encode(*image, ImageType::jpeg, 0.9) : std::nullopt;
        // Pads to four digits, so number 7 becomes photo-0007.jpg; from 10000 on the names just
        // grow longer.
        const QString path = folder + QStringLiteral("/photo-%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        QFile file(path);
        // An empty list signals the failure. The caller asks for at least one photo, so its size
        // check cannot take this for success.
        if (!jpeg || !file.open(QIODevice::WriteOnly) || file.write(*jpeg) != jpeg->size()) {
            return {};
        }
        paths.append(path);
    }
    return paths;
}

// Takes its arguments by value, so the coroutine frame owns them while it is suspended. Photos are
// converted strictly one after another.
QCoro::Task<double> direct(QStringList photos, QString output)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    QElapsedTimer timer;
    timer.start();
    for (const QString &path : photos) {
        // Building the item and choosing the output name lie inside the timed stretch, so they
        // count towards the direct time.
        MediaItem item;
        item.url = path;
        item.displayPath = QFileInfo(path).fileName();
        item.originalBytes = QFileInfo(path).size();
        const QString target = OutputNaming::uniqueURL(
            output, OutputNaming::deletingPathExtension(item.displayPath) + QStringLiteral(".png"));
        QCoro::Task<ConversionOutcome> converting =
            PhotoConverter::convert(item, OutputFormat::png, target, std::nullopt, PhotoCrop::off, {}, {});
        co_await converting;
    }
    co_return double(timer.nsecsElapsed()) / 1e6;
}

// Returns milliseconds, or -1 unless every photo succeeded. Intake and the choice of settings,
// format and task come before the clock starts, so only startConversion is measured.
QCoro::Task<double> throughSession(QStringList photos, QString output)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    AppState state(std::make_shared<NoPanel>());
    state.run().setFileViewer(std::make_shared<NoViewer>());
    QCoro::Task<void> adding = state.ingest(photos);
    co_await adding;
    state.settings().saveOutputFolder(output);
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    QElapsedTimer timer;
    timer.start();
    QCoro::Task<bool> running = state.startConversion(true);
    const bool started = co_await running;
    // Read before the rows are counted, to keep the check out of the measured time.
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    const qsizetype done =
        std::count_if(state.queue().items().cbegin(), state.queue().items().cend(), [](const MediaItem &item) {
            return item.status.state() == ItemStatus::Case::succeeded;
        });
    // A run that started can still leave rows unconverted, and its time would then cover fewer
    // photos than the direct one.
    if (!started || done != photos.size()) {
        std::fprintf(stderr, "the run converted %lld of %lld photos\n", static_cast<long long>(done),
                     static_cast<long long>(photos.size()));
        co_return -1.0;
    }
    co_return elapsed;
}

// Sorts its own copy, leaving the caller's list in round order. With an even number of values it
// takes the upper of the middle two: index 2 of 4.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0.0 : values.at(values.size() / 2);
}

QCoro::Task<int> bench(QString folder, int count, int rounds)
{
    const QStringList photos = makePhotos(folder + QStringLiteral("/photos"), count);
    if (photos.size() != count) {
        std::fprintf(stderr, "could not make the photos\n");
        co_return 1;
    }
    QList<double> directTimes;
    QList<double> sessionTimes;
    for (int round = 0; round < rounds; ++round) {
        QCoro::Task<double> plain = direct(photos, folder + QStringLiteral("/direct"));
        directTimes.append(co_await plain);
        QCoro::Task<double> run = throughSession(photos, folder + QStringLiteral("/session"));
        const double session = co_await run;
        if (session < 0) {
            co_return 1;
        }
        sessionTimes.append(session);
        std::printf("round %d: direct %.1f ms, session %.1f ms\n", round + 1, directTimes.last(), session);
    }
    const double plainMs = median(directTimes);
    const double sessionMs = median(sessionTimes);
    std::printf(
        "%d photos, median of %d rounds: direct %.1f ms (%.3f ms/item), session %.1f ms (%.3f ms/item)\n",
        count, rounds, plainMs, plainMs / count, sessionMs, sessionMs / count);
    // With 1000 photos and medians of 2000 and 4500 ms this prints 2.500. The count is at least 1,
    // so the division holds.
    std::printf("run overhead: %.3f ms per item (goal: under 3 ms)\n", (sessionMs - plainMs) / count);
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Qt derives default settings and data locations from these names, so they are set before any
    // AppState exists.
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: run_bench <folder> [photos] [rounds]\n");
        return 2;
    }
    ImageCodec::initialise();
    const int count = args.size() > 2 ? args[2].toInt() : 1000;
    const int rounds = args.size() > 3 ? args[3].toInt() : 3;
    // Text that is not a number reads as 0, and max lifts that to one photo or one round.
    return QCoro::waitFor(bench(QDir(args[1]).absolutePath(), std::max(count, 1), std::max(rounds, 1)));
}
