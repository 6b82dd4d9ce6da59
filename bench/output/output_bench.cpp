// Writes one output the way the application does, once, so that hyperfine can time it beside
// the anchor tools on the same warm file:
//
//   output_bench convert IN OUT   FFmpegConverter stream-copies IN into OUT (format from OUT)
//   output_bench run IN FOLDER    the whole run (AppState) converts IN to MP4 into FOLDER
//   output_bench rename IN OUT    a renamed copy of IN at OUT, as the rename task writes it
//
// OUT is removed first, so every invocation writes a new file under the same name.

#include "../QuietDesktop.h"
#include "AppState.h"
#include "ConversionRun.h"
#include "ItemQueue.h"
#include "SettingsStore.h"
#include "TaskOptions.h"
#include "ConversionError.h"
#include "FFmpegConverter.h"
#include "FileViewer.h"
#include "OutputIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

MediaItem videoItem(const QString &path)
{
    MediaItem item;
    item.url = path;
    item.displayPath = QFileInfo(path).fileName();
    item.kind = MediaKind::video;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

int convert(const QString &input, const QString &output)
{
    const std::optional<FFmpegTools> tools = FFmpegLocator::locate();
    if (!tools) {
        std::fprintf(stderr, "no ffmpeg found\n");
        return 1;
    }
    QFile::remove(output);
    const FFmpegConverter converter(*tools, std::make_shared<ProcessRunner>());
    const std::optional<OutputFormat> format = OutputFormat::matching(output);
    if (!format) {
        std::fprintf(stderr, "no format for %s\n", qPrintable(output));
        return 2;
    }
    const ConversionOutcome outcome =
        converter.convert(videoItem(input), *format, output, std::nullopt, PhotoCrop::off, std::nullopt, {});
    return outcome.outputURL == output ? 0 : 1;
}

QCoro::Task<int> run(QString input, QString folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    AppState state(std::make_shared<NoPanel>());
    state.run().setFileViewer(std::make_shared<NoViewer>());
    QCoro::Task<void> adding = state.ingest({input});
    co_await adding;
    state.settings().saveOutputFolder(folder);
    state.options().setSelectedFormat(OutputFormat::mp4);
    state.openTask(WorkTask::convert);
    QCoro::Task<bool> running = state.startConversion(true);
    const bool started = co_await running;
    const bool done = started && !state.queue().items().isEmpty() &&
                      state.queue().items().constFirst().status.state() == ItemStatus::Case::succeeded;
    co_return done ? 0 : 1;
}

int rename(const QString &input, const QString &output)
{
    QFile::remove(output);
    return OutputIO::placeCopyBlocking(input, output, {}) == output ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    app.setOrganizationName(QStringLiteral("Kestrava"));
    app.setApplicationName(QStringLiteral("Kestrava Media Converter"));
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: output_bench convert|run|rename IN OUT\n");
        return 2;
    }
    const QString input = QFileInfo(args[2]).absoluteFilePath();
    const QString output = QFileInfo(args[3]).absoluteFilePath();
    try {
        if (args[1] == u"convert") {
            return convert(input, output);
        }
        if (args[1] == u"run") {
            return QCoro::waitFor(run(input, output));
        }
        if (args[1] == u"rename") {
            return rename(input, output);
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(args[1]));
    return 2;
}
