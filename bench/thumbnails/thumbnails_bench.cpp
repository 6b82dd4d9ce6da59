// Asks the thumbnail loader for the pictures of every file named, all at once, the way a list
// that has just been filled would, and reports how long it took until every request had its
// answer.
//
//   thumbnails_bench <photo>…

#include "MediaThumbnailLoader.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList paths = app.arguments().mid(1);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "usage: thumbnails_bench <photo>…\n");
        return 2;
    }
    MediaThumbnailLoader loader;
    QElapsedTimer timer;
    timer.start();
    QList<QFuture<std::optional<QImage>>> requests;
    requests.reserve(paths.size());
    for (const QString &path : paths) {
        requests.append(loader.image(QFileInfo(path).absoluteFilePath(), MediaKind::photo));
    }
    qsizetype made = 0;
    for (QFuture<std::optional<QImage>> &request : requests) {
        request.waitForFinished();
        if (request.resultCount() > 0 && request.result()) {
            ++made;
        }
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%lld of %lld pictures in %.3f s\n", static_cast<long long>(made),
                static_cast<long long>(paths.size()), seconds);
    return made == paths.size() ? 0 : 1;
}
