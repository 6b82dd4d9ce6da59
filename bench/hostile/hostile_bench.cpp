// Converts one photo through the engine dispatch exactly as a row of the list does (the photo
// engine, and ffmpeg where the dispatch hands the photo on), and prints the row's outcome, so
// run.sh can watch the memory of the whole process tree while it runs.
//
//   hostile_bench make <folder>                  writes the hostile photos, one path a line
//   hostile_bench convert <photo> <format> <outputFolder>

#include "ConversionEngine.h"
#include "ConversionError.h"
#include "HostilePhotos.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <cstdio>
#include <exception>

namespace {

QCoro::Task<> settle(QCoro::Task<ConversionOutcome> task, QString &row, QEventLoop &loop)
{
    try {
        const ConversionOutcome outcome = co_await std::move(task);
        row = QStringLiteral("wrote %1 bytes").arg(outcome.outputBytes);
    } catch (const ConversionError &error) {
        row = error.errorDescription();
    } catch (const SystemError &error) {
        row = error.description();
    } catch (const std::exception &error) {
        row = QString::fromUtf8(error.what());
    }
    loop.quit();
}

int run(const QStringList &args)
{
    if (args.size() == 3 && args[1] == u"make") {
        QDir().mkpath(args[2]);
        for (const QString &path :
             {HostilePhotos::lyingJPEG(args[2]), HostilePhotos::lyingPNG(args[2]),
              HostilePhotos::lyingWebP(args[2]), HostilePhotos::oversizedGridHEIC(args[2]),
              HostilePhotos::blackPNG(args[2], 30000)}) {
            std::printf("%s\n", qPrintable(path));
        }
        return 0;
    }
    if (args.size() == 5 && args[1] == u"convert") {
        const std::optional<OutputFormat> format = OutputFormat::fromRawValue(args[3]);
        if (!format) {
            return 2;
        }
        MediaItem item;
        item.url = QFileInfo(args[2]).absoluteFilePath();
        item.displayPath = QFileInfo(args[2]).fileName();
        item.kind = MediaKind::photo;
        item.originalBytes = QFileInfo(args[2]).size();
        ConversionEngine engine;
        QEventLoop loop;
        QString row;
        auto waiting =
            settle(engine.convert(item, *format, args[4], std::nullopt, PhotoCrop::off, std::nullopt, {}, {}),
                   row, loop);
        if (row.isEmpty()) {
            loop.exec();
        }
        std::printf("%s\n", qPrintable(row));
        return 0;
    }
    std::fprintf(stderr, "usage: hostile_bench make <folder> | convert <photo> <format> <outputFolder>\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return run(app.arguments());
}
