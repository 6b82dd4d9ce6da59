// Times the folder walk of intake, sorting included, over a directory tree, and generates such
// trees. Usage:
//   intake_bench scan DIR              prints "items N ignored N skipped N ms T"
//   intake_bench generate DIR COUNT    writes COUNT small files in nested folders under DIR
#include "FileScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

int scan(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    const ScanResult result = FileScanner::scanSync({folder}, std::nullopt);
    const double milliseconds = timer.nsecsElapsed() / 1e6;
    std::printf("items %lld ignored %d skipped %d ms %.1f\n", static_cast<long long>(result.items.size()),
                result.ignoredCount, result.skippedOtherKind, milliseconds);
    return 0;
}

// A spread like a real photo library: mostly photos, some videos and PDFs, and the side files
// that cameras and editors leave next to them.
const char *extensionFor(int index)
{
    static const char *const extensions[] = {"jpg", "jpg", "jpg", "JPG", "png", "heic", "jpeg",
                                             "tif", "jpg", "png", "mp4", "mov", "mkv",  "pdf",
                                             "pdf", "xmp", "txt", "srt", "aae", "jpg"};
    return extensions[index % (sizeof(extensions) / sizeof(extensions[0]))];
}

int generate(const QString &folder, int count)
{
    // Three levels of folders (years, months, events), a hundred files per event folder.
    constexpr int kFilesPerFolder = 100;
    int written = 0;
    for (int folderIndex = 0; written < count; ++folderIndex) {
        const QString path = QStringLiteral("%1/%2/%3/event %4")
                                 .arg(folder)
                                 .arg(2000 + folderIndex / 120)
                                 .arg(folderIndex / 10 % 12 + 1, 2, 10, QLatin1Char('0'))
                                 .arg(folderIndex % 10);
        if (!QDir().mkpath(path)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        for (int fileIndex = 0; fileIndex < kFilesPerFolder && written < count; ++fileIndex, ++written) {
            QFile file(QStringLiteral("%1/IMG_%2.%3")
                           .arg(path)
                           .arg(written, 6, 10, QLatin1Char('0'))
                           .arg(QLatin1String(extensionFor(written))));
            if (!file.open(QIODevice::WriteOnly) || file.write("kestrava bench", 14) != 14) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("scan")) {
        return scan(arguments.at(2));
    }
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("generate")) {
        return generate(arguments.at(2), arguments.at(3).toInt());
    }
    std::fprintf(stderr, "usage: intake_bench scan DIR | intake_bench generate DIR COUNT\n");
    return 2;
}
