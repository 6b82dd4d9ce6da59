// Times FFmpegConverter against plain ffmpeg started with the same argument list, on one clip:
// an MP4 with a size goal (a full encode) and a stream copy into MOV. The converter's own work
// around ffmpeg is the ffprobe run, the work folder, the runner's reading threads, the progress
// parsing and the promotion of the temporary file; the table shows it against ffmpeg alone and
// against ffprobe plus ffmpeg. It also records when progress reports arrive during the encode.
//
// Usage: ffmpeg_bench CLIP WORKDIR [RUNS]

#include "ConversionError.h"
#include "FFmpegConverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    // A steady clock never steps backwards, so a change of the system time during a long encode
    // cannot distort a measurement.
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Takes its own copy, so the sort leaves the caller's order alone. An even count gives the mean of
// the two middle values: 1, 2, 4, 10 yields 3. The list must not be empty, since the even branch
// reads the element before the middle.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs a program the way a shell would, output discarded, and returns the wall time.
double timeProgram(const QString &program, const QStringList &arguments)
{
    // Started before the process object exists, so the cost of creating the child counts as part
    // of the program's time.
    const Clock::time_point start = Clock::now();
    ChildProcess process(program, arguments);
    process.launch();
    const ProcessExit exit = process.waitUntilExited();
    process.reap();
    // One failed program ends the whole benchmark, because its time would spoil the median. The
    // local `exit` hides the C function of that name, so the call needs its std:: prefix.
    if (exit.signalled || exit.status != 0) {
        std::fprintf(stderr, "%s failed with status %d\n", qPrintable(program), exit.status);
        std::exit(1);
    }
    return secondsSince(start);
}

// One row of the table. A case without targetBytes has no size goal, and its progress is not
// recorded either.
struct Case
{
    const char *name;
    OutputFormat format;
    std::optional<qint64> targetBytes;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIP WORKDIR [RUNS]\n", argv[0]);
        return 2;
    }
    const QString clip = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString work = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    // atoi gives 0 for text that is no number, so "abc", "0" and "-2" all mean one run. At least
    // one run is needed for the medians to have a value.
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    QDir().mkpath(work);

    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    if (!tools) {
        std::fprintf(stderr, "no ffmpeg found\n");
        return 1;
    }
    const FFmpegConverter converter(*tools, std::make_shared<ProcessRunner>());
    // Probed once outside the timed sections, to describe the clip and to build the plain argument
    // list. convert is not handed this result.
    const FFmpegProbe::Result probe = converter.probeMedia(clip);
    MediaItem item;
    item.url = clip;
    item.displayPath = QFileInfo(clip).fileName();
    item.kind = MediaKind::video;

    std::printf("clip: %s, %.1f s, %s/%s, %.1f MB; %s; %d runs per variant, median shown\n\n",
                qPrintable(QFileInfo(clip).fileName()), probe.duration,
                qPrintable(probe.videoCodec.value_or("?")), qPrintable(probe.audioCodec.value_or("?")),
                QFileInfo(clip).size() / 1e6, qPrintable(tools->version), runs);

    // ffprobe alone, the step the converter adds before ffmpeg.
    const QStringList probeArguments = FFmpegConverter::probeArguments(clip);
    // Five runs whatever RUNS says; the odd count makes the median a time that was really
    // measured.
    std::vector<double> probeTimes;
    for (int i = 0; i < 5; ++i) {
        probeTimes.push_back(timeProgram(tools->ffprobe, probeArguments));
    }
    const double probeTime = median(probeTimes);

    const std::vector<Case> cases = {
        {"mp4, size goal 4 MB (encode)", OutputFormat::mp4, 4'000'000},
        {"mov, stream copy", OutputFormat::mov, std::nullopt},
    };
    std::vector<double> progressTimes;
    // Guards progressTimes inside the callback. The report at the end reads the list without the
    // lock, so it relies on no callback arriving after convert has returned.
    std::mutex progressMutex;

    std::printf("%-30s %12s %14s %16s %11s %15s\n", "case", "ffmpeg s", "ffprobe+ffmpeg", "FFmpegConverter",
                "vs ffmpeg", "vs probe+ffmpeg");
    for (const Case &c : cases) {
        // Plain ffmpeg gets only the first argument list, which must exist. The columns compare
        // the same work as long as the converter succeeds with that one too.
        const QStringList attempt =
            FFmpegConverter::videoAttempts(clip, c.format, probe, c.targetBytes).constFirst();
        const QString plainOutput = work + QStringLiteral("/plain.") + c.format.fileExtension();
        // -nostdin keeps ffmpeg off the terminal, -y overwrites without a question, and -progress
        // makes the plain run write progress reports as well. The output path comes last because
        // ffmpeg applies options to the file that follows them.
        const QStringList plainArguments =
            QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                        QStringLiteral("-progress"), QStringLiteral("pipe:1")} +
            attempt + QStringList{plainOutput};
        std::vector<double> plain;
        std::vector<double> ours;
        qint64 plainBytes = 0;
        qint64 ourBytes = 0;
        for (int run = 0; run < runs; ++run) {
            // Alternate the order, so a drift in machine load does not favour one side.
            auto runPlain = [&] {
                // The time is taken before the size is read and the file removed, so neither
                // counts. Removal also lets the next run start without an old output.
                plain.push_back(timeProgram(tools->ffmpeg, plainArguments));
                plainBytes = QFileInfo(plainOutput).size();
                QFile::remove(plainOutput);
            };
            auto runOurs = [&] {
                const QString output = work + QStringLiteral("/ours.") + c.format.fileExtension();
                // Only the first encode with a size goal is recorded, so all times in
                // progressTimes share one start and the intervals between them make sense.
                const bool record = c.targetBytes && run == 0;
                const Clock::time_point start = Clock::now();
                const ConversionOutcome outcome =
                    converter.convert(item, c.format, output, c.targetBytes, PhotoCrop::off, std::nullopt,
                                      [&](double fraction) {
                                          // Reports of completion are left out, so the intervals
                                          // describe the encode while it is under way.
                                          if (record && fraction < 1.0) {
                                              const std::lock_guard lock(progressMutex);
                                              progressTimes.push_back(secondsSince(start));
                                          }
                                      });
                ours.push_back(secondsSince(start));
                ourBytes = outcome.outputBytes;
                QFile::remove(output);
            };
            if (run % 2 == 0) {
                runOurs();
                runPlain();
            } else {
                runPlain();
                runOurs();
            }
        }
        const double p = median(plain);
        const double o = median(ours);
        // The second column adds two medians and is not timed as a pair. With p = 2.0, probeTime =
        // 0.1 and o = 2.2, the row shows +10.0% against ffmpeg and +4.8% against both.
        std::printf("%-30s %12.3f %14.3f %16.3f %+10.1f%% %+14.1f%%\n", c.name, p, p + probeTime, o,
                    (o / p - 1) * 100, (o / (p + probeTime) - 1) * 100);
        std::printf("%-30s output %lld bytes (plain ffmpeg %lld bytes)\n", "",
                    static_cast<long long>(ourBytes), static_cast<long long>(plainBytes));
    }
    std::printf("\nffprobe alone: median %.3f s\n", probeTime);

    std::printf("\nprogress during the first converter encode: %zu reports\n", progressTimes.size());
    // A single report has no interval, and median and max_element below need at least one.
    if (progressTimes.size() >= 2) {
        std::vector<double> intervals;
        for (size_t i = 1; i < progressTimes.size(); ++i) {
            intervals.push_back(progressTimes[i] - progressTimes[i - 1]);
        }
        std::printf("first report after %.3f s, last at %.3f s\n", progressTimes.front(),
                    progressTimes.back());
        std::printf("intervals (s):");
        for (size_t i = 0; i < intervals.size(); ++i) {
            std::printf("%s%.3f", i % 12 == 0 ? "\n  " : " ", intervals[i]);
        }
        const double longest = *std::max_element(intervals.begin(), intervals.end());
        // The rate counts intervals, not reports: five reports from 0.5 s to 2.5 s give 4 / 2 =
        // 2.00. The verdict looks only at gaps between reports, not at the wait before the first
        // or after the last.
        std::printf("\nmedian interval %.3f s, longest %.3f s, %.2f reports per second: %s\n",
                    median(intervals), longest,
                    (progressTimes.size() - 1) / (progressTimes.back() - progressTimes.front()),
                    longest <= 1.0 ? "at least one report every second" : "GAP LONGER THAN ONE SECOND");
    }
    return 0;
}
