// Runs one engine operation on real files, the way the application would, so run.sh can time it
// whole and read its peak memory beside the anchor tools.
//
//   photopdf_bench convert <input> <output> <format> [targetBytes]
//   photopdf_bench pdf <outputFolder> <photo>…
//   photopdf_bench combine <outputFolder> <pdf>…
//   photopdf_bench pages <outputFolder> <pdf> <format>

#include "ConversionError.h"
#include "ImagePDFBuilder.h"
#include "PDFCombiner.h"
#include "PDFImageConverter.h"
#include "PhotoConverter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

// Picks an engine call from the first argument, feeds it items or sources built from the given
// paths and prints the size of the output. Photo conversion and the two PDF builders block until
// finished; page export is a coroutine, so run drives it with a local event loop while settle
// carries back its result or exception. Standard exceptions end in main as exit code 1, while bad
// arguments give 2.
MediaItem itemFor(const QString &path, MediaKind kind)
{
    MediaItem item;
    item.url = QFileInfo(path).absoluteFilePath();
    item.displayPath = QFileInfo(path).fileName();
    item.kind = kind;
    item.originalBytes = QFileInfo(path).size();
    return item;
}

// Stores the result through references, so the caller's variables and loop must outlive the wait.
// An exception is kept instead of thrown, because the caller drops the returned task and would not
// see it.
QCoro::Task<> settle(QCoro::Task<ConversionOutcome> task, ConversionOutcome &outcome, std::exception_ptr &error,
                     bool &done, QEventLoop &loop)
{
    try {
        outcome = co_await std::move(task);
    } catch (...) {
        error = std::current_exception();
    }
    // Set before quit, because quitting a loop that has not started has no effect; the caller
    // reads this flag to decide whether to start it.
    done = true;
    loop.quit();
}

int usage()
{
    std::fprintf(stderr, "usage: photopdf_bench convert|pdf|combine|pages …\n");
    return 2;
}

int run(const QStringList &args)
{
    if (args.size() < 3) {
        return usage();
    }
    const QString command = args[1];
    if (command == u"convert" && args.size() >= 5) {
        const std::optional<OutputFormat> format = OutputFormat::fromRawValue(args[4]);
        if (!format) {
            return usage();
        }
        const std::optional<qint64> target = args.size() > 5 ? std::optional(args[5].toLongLong()) : std::nullopt;
        const ConversionOutcome outcome = PhotoConverter::convertSync(itemFor(args[2], MediaKind::photo), *format,
                                                                      QFileInfo(args[3]).absoluteFilePath(), target,
                                                                      PhotoCrop::off, {});
        std::printf("%lld\n", static_cast<long long>(outcome.outputBytes));
        return 0;
    }
    // Both lists are filled from the same paths, and the command decides which one is used. With
    // only a folder given, args.mid(3) is empty and the builder gets an empty list.
    if (command == u"pdf" || command == u"combine") {
        QList<ImagePDFSource> photos;
        QList<PDFMergeSource> pdfs;
        for (const QString &path : args.mid(3)) {
            const QString absolute = QFileInfo(path).absoluteFilePath();
            photos.append({QUuid::createUuid(), absolute, QFileInfo(path).fileName()});
            pdfs.append({QUuid::createUuid(), absolute, QFileInfo(path).fileName()});
        }
        const qint64 bytes =
            command == u"pdf"
                ? ImagePDFBuilder::buildSync(photos, args[2], args[2], std::nullopt, {}, {}).outputBytes
                : PDFCombiner::combineSync(pdfs, args[2], args[2], {}).outputBytes;
        std::printf("%lld\n", static_cast<long long>(bytes));
        return 0;
    }
    if (command == u"pages" && args.size() >= 5) {
        const std::optional<OutputFormat> format = OutputFormat::fromRawValue(args[4]);
        if (!format) {
            return usage();
        }
        QEventLoop loop;
        ConversionOutcome outcome;
        std::exception_ptr error;
        bool done = false;
        // As many pages side by side as a run on this machine would give a PDF alone.
        settle(PDFImageConverter::convert(itemFor(args[3], MediaKind::pdf), *format, args[2], std::nullopt, {}, {},
                                          {}, std::max(1, QThread::idealThreadCount())),
               outcome, error, done, loop);
        // A conversion that finished without suspending has already called quit, so exec would
        // wait for good. Otherwise exec holds this function, and the locals settle refers to,
        // until the result is in.
        if (!done) {
            loop.exec();
        }
        // Raised again here so that main reports it like a failure of the blocking commands.
        if (error) {
            std::rethrow_exception(error);
        }
        std::printf("%lld bytes in %lld pages\n", static_cast<long long>(outcome.outputBytes),
                    static_cast<long long>(outcome.outputURLs.size()));
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app.arguments());
    } catch (const std::exception &error) {
        std::fprintf(stderr, "failed: %s\n", error.what());
        return 1;
    }
}
