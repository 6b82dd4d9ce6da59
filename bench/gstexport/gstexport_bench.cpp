// Exports one video through VideoTranscoder at HighestQuality and prints the wall time in
// seconds and the output's size in bytes, for run.sh to set beside ffmpeg's.
// Usage: gstexport_bench <input> <output.mp4|.mov|.m4v>

#include "ConversionError.h"
#include "VideoTranscoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: gstexport_bench <input> <output>\n");
        return 2;
    }
    MediaItem item;
    item.url = QFileInfo(arguments[1]).absoluteFilePath();
    item.displayPath = QFileInfo(item.url).fileName();
    item.kind = MediaKind::video;
    item.originalBytes = QFileInfo(item.url).size();
    const QString output = QFileInfo(arguments[2]).absoluteFilePath();
    const auto format = OutputFormat::matching(output);
    if (!format) {
        std::fprintf(stderr, "unknown output type\n");
        return 2;
    }

    QElapsedTimer timer;
    timer.start();
    try {
        const ConversionOutcome outcome =
            VideoTranscoder::convertBlocking(item, *format, output, std::nullopt, {}, {});
        std::printf("%.3f %lld\n", timer.elapsed() / 1000.0, static_cast<long long>(outcome.outputBytes));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "export failed: %s\n", error.what());
        return 1;
    }
    return 0;
}
