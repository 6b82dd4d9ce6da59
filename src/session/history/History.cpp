/*
 * Caches the journal's entries and its latest undoable operation, and signals when either changes.
 * A run gets an id from beginOperation, passes it to moveToTrash for each file and closes it with
 * finishOperation; both ends reread the journal through refresh. An undo is a coroutine that hands
 * the file work to a worker thread and holds m_isUndoing until it returns, which turns a second
 * undo away. Journal errors become empty results or a refused report, except in moveToTrash, where
 * they reach the caller.
 */
#include "History.h"

#include "ConversionError.h"
#include "ConversionRun.h"
#include "JournalTexts.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "Publish.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

History::History(const SessionParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_undoText(JournalTexts::undoCommand(std::nullopt))
{}

History::~History() = default;

void History::setJournal(std::shared_ptr<Journal> journal)
{
    m_journal = std::move(journal);
    refresh();
}

void History::refresh()
{
    QList<JournalEntry> entries;
    std::optional<JournalEntry> latest;
    if (m_journal) {
        try {
            entries = m_journal->entries();
            latest = m_journal->latestUndoable();
        } catch (const SystemError &) {
            // The first read may have succeeded before the second threw, so both are emptied
            // rather than showing half a reading.
            entries.clear();
            latest.reset();
        }
    }
    if (entries != m_entries) {
        m_entries = std::move(entries);
        Q_EMIT entriesChanged();
    }
    const Phrase text = JournalTexts::undoCommand(latest);
    const bool can = latest.has_value();
    // m_latest is compared as well as the text, because undoOperation takes its id: a new
    // operation with the same wording must still replace it.
    if (text != m_undoText || can != m_canUndo || latest != m_latest) {
        m_undoText = text;
        m_canUndo = can;
        m_latest = latest;
        Q_EMIT undoTargetChanged();
    }
}

std::optional<qint64> History::beginOperation(const Journal::Operation &operation)
{
    if (!m_journal) {
        return std::nullopt;
    }
    try {
        const qint64 id = m_journal->begin(operation);
        refresh();
        return id;
    } catch (const SystemError &) {
        // A failing journal answers as a missing one does; passed on to moveToTrash, this result
        // makes the moves unrecorded.
        return std::nullopt;
    }
}

void History::moveToTrash(std::optional<qint64> operation, const QString &path)
{
    if (m_journal && operation) {
        m_journal->moveToTrash(*operation, path);
        return;
    }
    Journal::moveToTrashUnrecorded(QFile::encodeName(path));
}

std::optional<qint64> History::finishOperation(std::optional<qint64> operation, int items)
{
    if (!m_journal || !operation) {
        return std::nullopt;
    }
    std::optional<qint64> kept;
    try {
        m_journal->setItemCount(*operation, items);
        if (m_journal->finish(*operation)) {
            kept = operation;
        }
    } catch (const SystemError &) {
        kept.reset();
    }
    refresh();
    return kept;
}

void History::setUndoing(bool undoing)
{
    publish(this, m_isUndoing, undoing, &History::isUndoingChanged);
}

void History::undoLatest()
{
    // QCoro starts the coroutine at the call, and dropping the task does not cancel it, so the
    // undo continues on its own.
    QCoro::Task<std::optional<UndoReport>> undoing = undoOperation(std::nullopt);
}

void History::undo(const QString &id)
{
    bool ok = false;
    const qint64 value = id.toLongLong(&ok);
    if (ok) {
        QCoro::Task<std::optional<UndoReport>> undoing = undoOperation(value);
    }
}

QCoro::Task<std::optional<UndoReport>> History::undoOperation(std::optional<qint64> id,
                                                              Journal::PathFilter allowed)
{
    if (!m_journal) {
        co_return std::nullopt;
    }
    if (m_parts.run->isConverting() || m_isUndoing) {
        m_parts.notices->setNotice(NoticeTexts::waitForCurrentConversion());
        co_return std::nullopt;
    }
    if (!id) {
        // Rereads first, so that the id comes from the journal as it is now and not from an older
        // cache.
        refresh();
        if (!m_latest) {
            m_parts.notices->setNotice(JournalTexts::nothingToUndo());
            co_return std::nullopt;
        }
        id = m_latest->id;
    }
    const QPointer<History> self(this);
    setUndoing(true);
    // The moves flush the disk after every file: they run off the main thread, and the journal
    // they share with the run's writers keeps its own lock.
    const std::shared_ptr<Journal> journal = m_journal;
    // The worker gets copies and its own share of the journal, so it needs nothing from this
    // object, which may be destroyed meanwhile.
    const qint64 operation = *id;
    QFuture<UndoReport> undoing = QtConcurrent::run([journal, operation, allowed] {
        try {
            return journal->undo(operation, allowed);
        } catch (const SystemError &) {
            // An error that escaped here would skip the steps after co_await and leave m_isUndoing
            // set.
            UndoReport failed;
            failed.refusal = UndoReport::Refusal::unknown;
            return failed;
        }
    });
    const UndoReport report = co_await undoing;
    if (!self) {
        co_return report;
    }
    setUndoing(false);
    refresh();
    m_parts.notices->setNotice(JournalTexts::undoNotice(report), report.operation);
    co_return report;
}
