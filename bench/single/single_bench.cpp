// Runs one photo through the session's whole run (AppState: intake, the run, the row, the notice)
// ROUNDS times and prints each run's milliseconds, for run.sh to set one build against another.
//
//   single_bench <photo> <output format, or "reduce"> <output folder> <rounds> [target kilobytes]

#include "../QuietDesktop.h"
#include "AppState.h"
#include "ConversionRun.h"
#include "ImageCodec.h"
#include "ItemQueue.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>

namespace {

// Adds one photo to a single AppState, chooses the task, then times the conversion of that same
// row again and again. The session lives through all rounds, so the row is put back to queued
// after each one, while the output folder is rebuilt before each clock starts. The first round
// that does not end in success stops the whole measurement with exit code 1.
QCoro::Task<int> bench(QString photo, QString job, QString output, int rounds, QString targetKilobytes)
{
    AppState state(std::make_shared<NoPanel>());
    state.run().setFileViewer(std::make_shared<NoViewer>());
    QCoro::Task<void> adding = state.ingest({photo});
    co_await adding;
    // The loop below reads the row with constFirst, which needs a list that is not empty.
    if (state.queue().items().size() != 1) {
        std::fprintf(stderr, "the photo was not added\n");
        co_return 1;
    }
    state.settings().saveOutputFolder(output);
    if (job == u"reduce") {
        state.openTask(WorkTask::reduceSize);
        state.options().setTargetSizeUnit(SizeUnit::kilobytes);
        state.options().setTargetSizeText(targetKilobytes);
    } else {
        // Dereferenced without a test because main has already turned away any job that is neither
        // "reduce" nor a known format.
        state.options().setSelectedFormat(*OutputFormat::fromRawValue(job));
        state.openTask(WorkTask::convert);
    }
    for (int round = 0; round < rounds; ++round) {
        QDir(output).removeRecursively();
        QDir().mkpath(output);
        QElapsedTimer timer;
        timer.start();
        QCoro::Task<bool> running = state.startConversion(true);
        const bool started = co_await running;
        // Counts whole milliseconds and drops the fraction, so 12.9 ms prints as 12.
        const qint64 elapsed = timer.elapsed();
        if (!started || state.queue().items().constFirst().status.state() != ItemStatus::Case::succeeded) {
            std::fprintf(stderr, "the run did not convert the photo\n");
            co_return 1;
        }
        std::printf("%lld ", static_cast<long long>(elapsed));
        // The next run converts the same row again.
        state.queue().setItemStatus(state.queue().items().constFirst().id, ItemStatus::queued());
    }
    std::printf("\n");
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList args = app.arguments();
    // The size test comes first, so args[2] is read only when it exists.
    const bool known = args.size() > 4 && (args[2] == u"reduce" || OutputFormat::fromRawValue(args[2]));
    if (!known) {
        std::fprintf(stderr, "usage: single_bench <photo> <output format, or reduce> <output folder> <rounds> [target kilobytes]\n");
        return 2;
    }
    ImageCodec::initialise();
    // Without a sixth argument the target text is "1000", so "reduce" then aims at 1000 kilobytes;
    // for a format the value is ignored.
    return QCoro::waitFor(bench(QFileInfo(args[1]).absoluteFilePath(), args[2], QDir(args[3]).absolutePath(),
                                args[4].toInt(), args.value(5, QStringLiteral("1000"))));
}
