// The one-file steps of a run: all waiting photos into one PDF, and all waiting PDFs combined
// into one. The writers run on the thread pool; the items are marked here, on the main thread.

#include "ConversionError.h"
#include "ConversionRun.h"
#include "ImagePDFBuilder.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "OutputIO.h"
#include "OutputNaming.h"
#include "PDFCombiner.h"
#include "Publish.h"
#include "RunFailure.h"
#include "SettingsStore.h"
#include "TaskOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace {

// Each value a writer reports from its worker reaches the list through its own queued call, and
// is dropped there when the session has gone.
std::function<void(double)> batchProgress(QPointer<ConversionRun> self, QList<QUuid> ids)
{
    return [self, ids](double progress) {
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

// Waits for a writer and gathers its result, or what it threw, in one shape for both writers.
template<typename Result>
QCoro::Task<ConversionRun::OneFileOutcome> outcomeOf(QCoro::Task<Result> writing)
{
    ConversionRun::OneFileOutcome outcome;
    try {
        const Result result = co_await writing;
        outcome.outputURL = result.outputURL;
        outcome.outputBytes = result.outputBytes;
        outcome.includedIDs = result.includedIDs;
        for (const auto &failure : result.failures) {
            outcome.failures.insert(failure.id, failure.message);
        }
    } catch (...) {
        outcome.thrown = std::current_exception();
    }
    co_return outcome;
}

QString fallbackFolder(const QList<MediaItem> &work)
{
    return QFileInfo(work.first().url).absolutePath();
}

} // namespace

QCoro::Task<ConversionRun::OneFileWrite>
ConversionRun::buildCombinedPDF(QList<MediaItem> work, std::optional<QString> output,
                                std::optional<qint64> targetBytes, std::stop_token stop, bool removeLocation)
{
    if (work.isEmpty()) {
        co_return OneFileWrite{};
    }
    const QPointer<ConversionRun> self(this);
    markBatchConverting(work);
    QCoro::Task<ImagePDFBuildResult> building = ImagePDFBuilder::build(
        sourcesOf<ImagePDFSource>(work), output, fallbackFolder(work), targetBytes,
        batchProgress(self, idsOf(work)), stop, CarryOptions{.removeLocation = removeLocation});
    QCoro::Task<OneFileOutcome> settling = outcomeOf(std::move(building));
    const OneFileOutcome outcome = co_await settling;
    if (!self) {
        co_return OneFileWrite{};
    }
    co_return applyOneFileOutcome(work, outcome);
}

QCoro::Task<ConversionRun::OneFileWrite> ConversionRun::mergeQueuedPDFs(QList<MediaItem> work,
                                                                        std::optional<QString> output,
                                                                        std::stop_token stop,
                                                                        bool removeLocation)
{
    if (work.isEmpty()) {
        co_return OneFileWrite{};
    }
    const QPointer<ConversionRun> self(this);
    markBatchConverting(work);
    QCoro::Task<PDFMergeResult> merging =
        PDFCombiner::combine(sourcesOf<PDFMergeSource>(work), output, fallbackFolder(work),
                             batchProgress(self, idsOf(work)), stop, removeLocation);
    QCoro::Task<OneFileOutcome> settling = outcomeOf(std::move(merging));
    const OneFileOutcome outcome = co_await settling;
    if (!self) {
        co_return OneFileWrite{};
    }
    co_return applyOneFileOutcome(work, outcome);
}

void ConversionRun::markBatchConverting(const QList<MediaItem> &work)
{
    m_parts.queue->changeItems(idsOf(work), [](MediaItem &item) {
        item.status = ItemStatus::converting(0.0);
        item.errorMessage.reset();
        item.outputBytes.reset();
        item.outputURL.reset();
    });
}

ConversionRun::OneFileWrite ConversionRun::applyOneFileOutcome(const QList<MediaItem> &work,
                                                               const OneFileOutcome &outcome)
{
    if (outcome.thrown) {
        if (RunFailure::isCancellation(outcome.thrown)) {
            resetConvertingToQueued(work);
            return OneFileWrite{false, true};
        }
        const Phrase text = RunFailure::text(outcome.thrown);
        QList<QUuid> busy;
        for (const MediaItem &worked : work) {
            if (m_parts.queue->isBusy(worked.id)) {
                busy.append(worked.id);
            }
        }
        m_parts.queue->changeItems(busy, [&text](MediaItem &item) {
            item.status = ItemStatus::failed(text);
            item.errorMessage = text;
        });
        return OneFileWrite{false, false};
    }
    const QHash<QUuid, Phrase> &failures = outcome.failures;
    if (outcome.includedIDs.isEmpty()) {
        for (auto failure = failures.cbegin(); failure != failures.cend(); ++failure) {
            const Phrase message = failure.value();
            m_parts.queue->changeItems({failure.key()}, [&message](MediaItem &item) {
                item.status = ItemStatus::failed(message);
                item.errorMessage = message;
            });
        }
        return OneFileWrite{false, false};
    }

    const QSet<QUuid> included(outcome.includedIDs.cbegin(), outcome.includedIDs.cend());
    // The document's size is counted once, on the first row that became part of it.
    bool sizeCounted = false;
    QList<MediaItem> changed = m_parts.queue->items();
    for (const MediaItem &worked : work) {
        const qsizetype row = m_parts.queue->rowOf(worked.id);
        if (row < 0) {
            continue;
        }
        MediaItem &item = changed[row];
        if (included.contains(item.id)) {
            item.status = ItemStatus::succeeded();
            item.outputURL = outcome.outputURL;
            item.errorMessage.reset();
            if (sizeCounted) {
                item.outputBytes.reset();
            } else {
                item.outputBytes = outcome.outputBytes;
                sizeCounted = true;
            }
        } else if (const auto message = failures.constFind(item.id); message != failures.cend()) {
            item.status = ItemStatus::failed(*message);
            item.errorMessage = *message;
            item.outputBytes.reset();
            item.outputURL.reset();
        }
    }
    m_parts.queue->setItems(std::move(changed));
    setOverallProgress(1.0);
    return OneFileWrite{true, false};
}

QCoro::Task<ConversionOutcome> ConversionRun::copyForRename(MediaItem item, QString fileName,
                                                            std::optional<QString> outputRoot,
                                                            std::stop_token stop)
{
    // Renamed copies go straight into the output folder, without the dropped folder's structure.
    const QString folder = outputRoot ? *outputRoot : QFileInfo(item.url).absolutePath();
    if (!QDir().mkpath(folder)) {
        throw ConversionError::outputNotWritable();
    }
    const QString preferred = OutputNaming::uniqueURL(folder, fileName);

    // The copy is written under a hidden name beside its final one and renamed into place, so
    // the final name never shows a partial copy. A failure to read the original and a failure to
    // write the copy are told apart: only the first is the original's fault.
    QString destination;
    try {
        QCoro::Task<QString> copying = OutputIO::placeCopy(item.url, preferred, stop);
        destination = co_await copying;
    } catch (const Cancelled &) {
        throw ConversionError::cancelled();
    } catch (const ConversionError &) {
        throw;
    } catch (const SystemError &) {
        throw ConversionError::unreadableFile(QFileInfo(item.url).fileName());
    }

    const QFileInfo written(destination);
    const qint64 size = written.exists() ? written.size() : 0;
    if (size <= 0) {
        //: %1 is the name a renamed copy was to have.
        throw ConversionError::encodeFailed(
            Phrase::text("ConversionError", QT_TRANSLATE_NOOP("ConversionError", "Could not save %1."))
                .arg(fileName));
    }
    co_return ConversionOutcome{destination, size, {}};
}
