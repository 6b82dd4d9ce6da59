// The one-file steps of a run: all waiting photos into one PDF, and all waiting PDFs combined
// into one. The writers run on the thread pool; the items are marked here, on the main thread.

#include "AppState.h"
#include "ImagePDFBuilder.h"
#include "PDFCombiner.h"
#include "RunFailure.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace {

// Each value a writer reports from its worker reaches the list through its own queued call, and
// is dropped there when the session has gone.
std::function<void(double)> batchProgress(QPointer<AppState> self, QList<QUuid> ids)
{
    return [self, ids](double progress) {
        // The call is posted to the application object, not to the session, because the session
        // may be destroyed while the worker is still reporting. The pointer is then tested on the
        // main thread, where the update itself takes place.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ids, progress] {
                if (self) {
                    self->updateBatchProgress(ids, progress);
                }
            },
            Qt::QueuedConnection);
    };
}

QList<QUuid> idsOf(const QList<MediaItem> &work)
{
    QList<QUuid> ids;
    ids.reserve(work.size());
    for (const MediaItem &item : work) {
        ids.append(item.id);
    }
    return ids;
}

// Fills the source by position, so a type used here must start with the id, the path and the file
// name in that order.
template<typename Source>
QList<Source> sourcesOf(const QList<MediaItem> &work)
{
    QList<Source> sources;
    sources.reserve(work.size());
    for (const MediaItem &item : work) {
        sources.append(Source{item.id, item.url, QFileInfo(item.url).fileName()});
    }
    return sources;
}

// Works for any failure type with an id and a message. If an id comes twice, the later message
// replaces the earlier one.
template<typename Failure>
QHash<QUuid, QString> messagesOf(const QList<Failure> &failures)
{
    QHash<QUuid, QString> messages;
    for (const Failure &failure : failures) {
        messages.insert(failure.id, failure.message);
    }
    return messages;
}

} // namespace

// Marks the rows, waits for the builder, then writes the outcome back to the rows by id. The
// arguments are taken by value because they must last through the wait. In the result the first
// flag means a document was made and the second that the run was cancelled.
QCoro::Task<AppState::OneFileWrite> AppState::buildCombinedPDF(QList<MediaItem> work,
                                                               std::optional<QString> output,
                                                               std::optional<qint64> targetBytes,
                                                               std::stop_token stop)
{
    // Also guards the use of the first file below, which needs at least one entry.
    if (work.isEmpty()) {
        co_return OneFileWrite{};
    }
    const QPointer<AppState> self(this);
    const QList<ImagePDFSource> sources = sourcesOf<ImagePDFSource>(work);
    markBatchConverting(work);
    // The first file's folder goes to the builder beside the chosen output, which may be empty.
    const QString fallback = QFileInfo(work.first().url).absolutePath();

    std::optional<ImagePDFBuildResult> result;
    std::exception_ptr failure;
    // An error is kept instead of handled in the catch, so that success and failure both pass the
    // session test below before any member is touched.
    try {
        QCoro::Task<ImagePDFBuildResult> building = ImagePDFBuilder::build(
            sources, output, fallback, targetBytes, batchProgress(self, idsOf(work)), stop);
        result = co_await building;
    } catch (...) {
        failure = std::current_exception();
    }
    // The wait may have outlived the session. Everything after this line changes its items, so it
    // has to stop here.
    if (!self) {
        co_return OneFileWrite{};
    }
    if (!result) {
        co_return applyOneFileFailure(work, failure);
    }
    co_return applyOneFileResult(work, result->outputURL, result->outputBytes, result->includedIDs,
                                 messagesOf(result->failures));
}

// Follows the same steps as buildCombinedPDF, with the PDF combiner as the writer and no target
// size. A change to the order of steps in one usually belongs in the other.
QCoro::Task<AppState::OneFileWrite>
AppState::mergeQueuedPDFs(QList<MediaItem> work, std::optional<QString> output, std::stop_token stop)
{
    if (work.isEmpty()) {
        co_return OneFileWrite{};
    }
    const QPointer<AppState> self(this);
    const QList<PDFMergeSource> sources = sourcesOf<PDFMergeSource>(work);
    markBatchConverting(work);
    const QString fallback = QFileInfo(work.first().url).absolutePath();

    std::optional<PDFMergeResult> result;
    std::exception_ptr failure;
    try {
        QCoro::Task<PDFMergeResult> merging =
            PDFCombiner::combine(sources, output, fallback, batchProgress(self, idsOf(work)), stop);
        result = co_await merging;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return OneFileWrite{};
    }
    if (!result) {
        co_return applyOneFileFailure(work, failure);
    }
    co_return applyOneFileResult(work, result->outputURL, result->outputBytes, result->includedIDs,
                                 messagesOf(result->failures));
}

// Clears what an earlier run left on these rows. applyOneFileFailure does not reset outputs
// itself, so without this a failed row could still point to an old file.
void AppState::markBatchConverting(const QList<MediaItem> &work)
{
    changeItems(idsOf(work), [](MediaItem &item) {
        item.status = ItemStatus::converting(0.0);
        item.errorMessage.reset();
        item.outputBytes.reset();
        item.outputURL.reset();
    });
}

AppState::OneFileWrite AppState::applyOneFileResult(const QList<MediaItem> &work, const QString &outputURL,
                                                    qint64 outputBytes, const QList<QUuid> &includedIDs,
                                                    const QHash<QUuid, QString> &failures)
{
    // No file became part of a document, so there is no output to record. Rows with a reported
    // failure get their message, and the overall progress is not moved to complete.
    if (includedIDs.isEmpty()) {
        for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure) {
            const QString message = failure.value();
            changeItems({failure.key()}, [&message](MediaItem &item) {
                item.status = ItemStatus::failed(message);
                item.errorMessage = message;
            });
        }
        return OneFileWrite{false, false};
    }

    const QSet<QUuid> included(includedIDs.cbegin(), includedIDs.cend());
    // The document's size is counted once, on the first row that became part of it.
    bool sizeCounted = false;
    // All rows are changed in one copy and set once, so the list is replaced a single time. The
    // copy has the same order as m_items, which is why a row number from rowOf fits it.
    QList<MediaItem> changed = m_items;
    for (const MediaItem &worked : work) {
        const qsizetype row = rowOf(worked.id);
        // The row is no longer in the list, so there is nothing to mark.
        if (row < 0) {
            continue;
        }
        MediaItem &item = changed[row];
        // Being part of the document wins: an id that is in both the included list and the
        // failures is marked as succeeded.
        if (included.contains(item.id)) {
            item.status = ItemStatus::succeeded();
            item.outputURL = outputURL;
            item.errorMessage.reset();
            // For three photos in a 6 MB PDF the first row gets 6 MB and the other two none, so
            // adding up the rows gives 6 MB and not 18.
            if (sizeCounted) {
                item.outputBytes.reset();
            } else {
                item.outputBytes = outputBytes;
                sizeCounted = true;
            }
        } else if (const auto message = failures.constFind(item.id); message != failures.cend()) {
            item.status = ItemStatus::failed(*message);
            item.errorMessage = *message;
            item.outputBytes.reset();
            item.outputURL.reset();
        }
    }
    setItems(std::move(changed));
    setOverallProgress(1.0);
    return OneFileWrite{true, false};
}

// Handles a writer that threw and so gave no result. A cancelled run puts its converting rows back
// in the queue, ready for the next start, and is not shown as an error.
AppState::OneFileWrite AppState::applyOneFileFailure(const QList<MediaItem> &work,
                                                     const std::exception_ptr &failure)
{
    if (RunFailure::isCancellation(failure)) {
        resetConvertingToQueued(work);
        return OneFileWrite{false, true};
    }
    const QString text = RunFailure::text(failure);
    QList<QUuid> busy;
    for (const MediaItem &worked : work) {
        const qsizetype row = rowOf(worked.id);
        // Rows removed meanwhile or no longer busy are passed over, so the error text does not
        // overwrite a state they have already reached.
        if (row >= 0 && m_items.at(row).status.isBusy()) {
            busy.append(worked.id);
        }
    }
    changeItems(busy, [&text](MediaItem &item) {
        item.status = ItemStatus::failed(text);
        item.errorMessage = text;
    });
    return OneFileWrite{false, false};
}
