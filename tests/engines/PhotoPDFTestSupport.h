#pragma once

#include "ImagePDFBuilder.h"
#include "MediaItem.h"
#include "OutputFormat.h"
#include "PhotoCrop.h"

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QList>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

Q_DECLARE_METATYPE(OutputFormat)
Q_DECLARE_METATYPE(PhotoCrop)

// Helpers shared by the photo and PDF engine tests: real peers (qpdf, Poppler) judge what the
// engines write, and fixtures are made at test time.
namespace PhotoPDFTestSupport {

// A queued item for a file, as intake would make it.
MediaItem itemFor(const QString &path, MediaKind kind);

// Files named "brevlin-…" left in the temporary folder.
QStringList leftovers();

// Runs qpdf with the arguments; returns its exit code and fills `output` with what it printed.
int qpdf(const QStringList &arguments, QString *output = nullptr);

// Whether `qpdf --check` accepts the file.
bool passesQpdfCheck(const QString &path, QString *output = nullptr);

// The page sizes Poppler reads back, in points (rounded); empty when it cannot open the file.
QList<QSize> popplerPageSizes(const QString &path);

// The colour Poppler draws at the centre of page `index` at 72 dpi, as 0xRRGGBB; -1 on failure.
int popplerCentreColour(const QString &path, int index);

// Page `index` as Poppler draws it at 72 dpi, saved as a PNG at `png`; empty on failure.
QString popplerPagePNG(const QString &path, int index, const QString &png);

// A PDF from our own writer with one flat grey page per size (the page is size.width() ×
// size.height() points).
QString writePDF(const QString &path, const QList<QSize> &pageSizes);

// A PDF that opens only with the user password "secret".
QString writeLockedPDF(const QString &source, const QString &path);

namespace detail {
template<typename T>
QCoro::Task<> settle(QCoro::Task<T> task, std::optional<T> &result, std::exception_ptr &error, bool &done,
                     QEventLoop &loop)
{
    try {
        result.emplace(co_await std::move(task));
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

// Runs a task to its end in a nested event loop and returns its value or rethrows its failure
// (QCoro::waitFor would wait forever for a task that throws).
template<typename T>
T await(QCoro::Task<T> &&task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    detail::settle(std::move(task), result, error, done, loop);
    if (!done) {
        loop.exec();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    return std::move(*result);
}

} // namespace PhotoPDFTestSupport
