#pragma once

#include "Journal.h"
#include "JournalEntry.h"
#include "Phrase.h"
#include "SessionParts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

// The session's side of the journal: the operations the history view lists, the Edit menu's Undo
// and the undo of one operation, for the window and the assistant alike. Runs and removals open an
// operation here, move files to the Trash through it and close it; the notice at their end offers
// its undo. Without a journal (a session in a test that asks for none) moves still go to the
// Trash, but nothing is recorded and nothing can be undone.
class History : public QObject
{
    Q_OBJECT
    // The Edit menu's command, such as "Undo “Convert 12 photos to PNG”".
    // The Edit menu's Undo command, a phrase the window says in its language.
    Q_PROPERTY(QVariant undoText READ undoTextVariant NOTIFY undoTargetChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoTargetChanged)
    // An undo is under way; another cannot start, nor can a run.
    Q_PROPERTY(bool isUndoing READ isUndoing NOTIFY isUndoingChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY entriesChanged)

public:
    explicit History(const SessionParts &parts, QObject *parent = nullptr);
    ~History() override;

    // The journal this session records into; the application opens it at start.
    void setJournal(std::shared_ptr<Journal> journal);
    Journal *journal() const { return m_journal.get(); }

    // The operations kept, newest first, as last read.
    const QList<JournalEntry> &entries() const { return m_entries; }
    int entryCount() const { return int(m_entries.size()); }
    // Reads the operations again and announces what changed.
    void refresh();

    // A run or a removal: opens its operation (none without a journal), moves one file to the
    // Trash as a step of it (throws SystemError), and closes it with the count of items it
    // handled. Closing gives the operation when it changed something, for the notice's Undo.
    std::optional<qint64> beginOperation(const Journal::Operation &operation);
    void moveToTrash(std::optional<qint64> operation, const QString &path);
    std::optional<qint64> finishOperation(std::optional<qint64> operation, int items);

    // Undoes the newest operation that can be undone (Ctrl+Z), or the one with this id (the
    // toast's and the history's Undo). The notice says what was restored or moved.
    Q_INVOKABLE void undoLatest();
    Q_INVOKABLE void undo(const QString &id);
    // The same, awaited; `allowed` limits the paths it may touch. Refusals set the notice too and
    // give their report. None when there is no journal.
    QCoro::Task<std::optional<UndoReport>> undoOperation(std::optional<qint64> id,
                                                         Journal::PathFilter allowed = {});

    QString undoText() const { return m_undoText.english(); }
    QVariant undoTextVariant() const { return QVariant::fromValue(m_undoText); }
    bool canUndo() const { return m_canUndo; }
    bool isUndoing() const { return m_isUndoing; }

Q_SIGNALS:
    void entriesChanged();
    void undoTargetChanged();
    void isUndoingChanged();

private:
    void setUndoing(bool undoing);

    const SessionParts &m_parts;
    std::shared_ptr<Journal> m_journal;
    QList<JournalEntry> m_entries;
    std::optional<JournalEntry> m_latest;
    Phrase m_undoText;
    bool m_canUndo = false;
    bool m_isUndoing = false;
};
