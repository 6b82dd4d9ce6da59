#pragma once

#include "Phrase.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <stop_token>

// One queued PDF to merge.
struct PDFMergeSource
{
    QUuid id;
    QString url;
    // The name used in messages about this file.
    QString fileName;
};

// A queued PDF that could not be merged, with the sentence its row shows.
struct PDFMergeFailure
{
    QUuid id;
    Phrase message;

    friend bool operator==(const PDFMergeFailure &, const PDFMergeFailure &) = default;
};

struct PDFMergeResult
{
    // The written PDF; the fallback folder when nothing was written.
    QString outputURL;
    qint64 outputBytes = 0;
    // The files whose pages are in the result, in order.
    QList<QUuid> includedIDs;
    QList<PDFMergeFailure> failures;
};

// Merges PDFs, in the given order, into one new "Combined.pdf" with qpdf. Files that cannot be
// used are reported one by one while the others are still merged; a file that needs a password
// to be opened counts as locked. The result carries the document information (title, author,
// subject, keywords, dates) and the XMP metadata of the first file merged, and is written whole.
namespace PDFCombiner {

// The document's name before it is made unique.
inline constexpr char kDocumentName[] = "Combined.pdf";

using Progress = std::function<void(double)>;

// combineSync on the thread pool; a stop reaches the worker, which stops before the next file.
QCoro::Task<PDFMergeResult> combine(QList<PDFMergeSource> sources, std::optional<QString> outputDirectory,
                                    QString fallbackDirectory, Progress onProgress, std::stop_token stop,
                                    bool removeLocation = false);

// Throws ConversionError, SystemError or Cancelled. With `removeLocation` the carried XMP holds no
// location.
PDFMergeResult combineSync(const QList<PDFMergeSource> &sources,
                           const std::optional<QString> &outputDirectory, const QString &fallbackDirectory,
                           const Progress &onProgress, std::stop_token stop = {},
                           bool removeLocation = false);

} // namespace PDFCombiner
