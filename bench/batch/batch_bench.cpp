// Converts every file of a folder through the session's whole run (AppState: intake, the run's
// pool, rows, progress, notice) and prints the run's time, its pool limits and the process's peak
// memory. batch/run.sh sets photos against `xargs -P$(nproc) vips copy` on the same files,
// streamcopy/run.sh a film against ffmpeg's own stream copy, pdfpages/run.sh a manual's pages
// against pdftoppm, combine/run.sh the combining of PDFs against qpdf and targetsize/run.sh a
// clip reduced to a size against ffmpeg.
//
//   batch_bench <folder> <job> <output folder>
//
// The job is an output format (jpeg, png, webp, heic, mp4, …) for the convert task, "combine" for
// combining the folder's PDFs into one, or "reduce=<megabytes>" for reducing each file to that size.
//
// Prints one line: "<milliseconds> <workers> <budget bytes> <peak estimate bytes> <peak RSS KiB>".
// BATCH_BENCH_PAUSE_MS: milliseconds between opening the task and starting the run, as a person
// takes to press Convert (0 unless given); the time printed starts at the press.

#include "../QuietDesktop.h"
#include "AppState.h"
#include "ConversionRun.h"
#include "ImageCodec.h"
#include "ItemQueue.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

// What the run is asked to do: a conversion into a format, a combine, or a reduction to a size.
struct Job
{
    WorkTask task = WorkTask::convert;
    std::optional<OutputFormat> format;
    QString megabytes;
};

std::optional<Job> jobFrom(const QString &text)
{
    if (text == u"combine") {
        return Job{WorkTask::combinePDFs, std::nullopt, {}};
    }
    if (text.startsWith(u"reduce=")) {
        return Job{WorkTask::reduceSize, std::nullopt, text.mid(7)};
    }
    const std::optional<OutputFormat> format = OutputFormat::matching(QStringLiteral("x.") + text);
    if (!format) {
        return std::nullopt;
    }
    return Job{WorkTask::convert, format, {}};
}

QCoro::Task<int> bench(QString photos, Job job, QString output)
{
    QDir(output).removeRecursively();
    QDir().mkpath(output);
    AppState state(std::make_shared<NoPanel>());
    state.run().setFileViewer(std::make_shared<NoViewer>());
    QStringList paths;
    for (const QString &name : QDir(photos).entryList(QDir::Files, QDir::Name)) {
        paths.append(photos + u'/' + name);
    }
    QCoro::Task<void> adding = state.ingest(paths);
    co_await adding;
    state.settings().saveOutputFolder(output);
    if (job.format) {
        state.options().setSelectedFormat(*job.format);
    }
    state.openTask(job.task);
    if (job.task == WorkTask::reduceSize) {
        state.options().setTargetSizeUnit(SizeUnit::megabytes);
        state.options().setTargetSizeText(job.megabytes);
    }
    if (const int pause = qEnvironmentVariableIntValue("BATCH_BENCH_PAUSE_MS"); pause > 0) {
        QCoro::Task<void> pressing = QCoro::sleepFor(std::chrono::milliseconds(pause));
        co_await pressing;
    }

    QElapsedTimer timer;
    timer.start();
    QCoro::Task<bool> running = state.startConversion(true);
    const bool started = co_await running;
    const qint64 elapsed = timer.elapsed();

    const qsizetype done = std::count_if(state.queue().items().cbegin(), state.queue().items().cend(), [](const MediaItem &item) {
        return item.status.state() == ItemStatus::Case::succeeded;
    });
    // Combining gives one row the document; the others succeed along with it.
    if (!started || done != paths.size()) {
        std::fprintf(stderr, "the run converted %lld of %lld files\n", static_cast<long long>(done),
                     static_cast<long long>(paths.size()));
        for (const MediaItem &item : state.queue().items()) {
            std::fprintf(
                stderr, "%s (state %d): %s\n", qPrintable(item.displayPath), int(item.status.state()),
                qPrintable(item.errorMessage.value_or(started ? QStringLiteral("not converted")
                                                              : QStringLiteral("the run did not start"))));
        }
        co_return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const PoolLimits &limits = state.run().lastPoolLimits();
    std::printf("%lld %d %lld %lld %ld\n", static_cast<long long>(elapsed), limits.workers,
                static_cast<long long>(limits.budgetBytes),
                static_cast<long long>(state.run().lastPeakEstimate()), usage.ru_maxrss);
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList args = app.arguments();
    const std::optional<Job> job = args.size() > 2 ? jobFrom(args[2]) : std::nullopt;
    if (args.size() < 4 || !job) {
        std::fprintf(
            stderr,
            "usage: batch_bench <folder> <output format | combine | reduce=<megabytes>> <output folder>\n");
        return 2;
    }
    ImageCodec::initialise();
    return QCoro::waitFor(bench(QDir(args[1]).absolutePath(), *job, QDir(args[3]).absolutePath()));
}
