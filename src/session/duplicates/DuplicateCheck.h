#pragma once

#include "DuplicateListGroup.h"
#include "DuplicateScan.h"
#include "MediaItem.h"
#include "SessionParts.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <stop_token>

// The duplicate check of the list while that task is open, what the window shows of it, and the
// removal run that moves the copies to the Trash. Ids are UUID texts without braces; the summary
// is empty for none.
class DuplicateCheck : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFinding READ isFinding NOTIFY isFindingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool removalFinished READ removalFinished NOTIFY removalFinishedChanged)
    // The line beside the check's progress, a phrase the window says in its language.
    Q_PROPERTY(QVariant summary READ summaryVariant NOTIFY summaryChanged)
    // Item id to the grey note under its row, a phrase.
    Q_PROPERTY(QVariantMap notes READ notesVariant NOTIFY notesChanged)
    // Maps with "id", "items" (item ids, the file that stays first) and "copyIDs".
    Q_PROPERTY(QVariantList listGroups READ listGroupsVariant NOTIFY listGroupsChanged)
    // Item ids drawn after the groups; empty while there is no group.
    Q_PROPERTY(QStringList ungroupedItems READ ungroupedItemsVariant NOTIFY ungroupedItemsChanged)

public:
    // Moves the item at a path (a symbolic link itself, not its target) to the Trash. Throws
    // SystemError with the system's description when the item could not be moved.
    using TrashFile = std::function<void(const QString &path)>;

    explicit DuplicateCheck(const SessionParts &parts, QObject *parent = nullptr);
    ~DuplicateCheck() override;

    // The desktop's Trash, with nothing recorded.
    static void moveToTrash(const QString &path);
    // Replaces the journaled move into the Trash that the removal makes by default; for tests.
    void setTrashFile(TrashFile trash);

    // Starts a new check of the list; stops the running one and forgets its result.
    void find();
    void stop();
    // The result of the last check that finished and is still current; none while there is none.
    const std::optional<DuplicateScan> &scan() const { return m_scan; }
    bool isFinding() const { return m_isFinding; }
    double progress() const { return m_progress; }
    // A removal run ended and no later check has found copies since.
    bool removalFinished() const { return m_removalFinished; }
    // Whether the present scan found at least one copy to remove.
    bool scanHasCopies() const;
    // Identifies the current check; its progress and result carry it, others are dropped.
    const QUuid &token() const { return m_token; }
    // A progress report of the check that carries `token`.
    void applyProgress(double value, const QUuid &token);
    // The grey note under each row of a set or of a file the check could not read, by item id.
    QHash<QUuid, Phrase> notes() const;
    QList<DuplicateListGroup> listGroups() const;
    // The rows drawn after the groups; empty when there is no group to draw.
    QList<MediaItem> ungroupedItems() const;
    // The status line of the controls bar while the task is open.
    std::optional<Phrase> summary() const;

    // The removal run: moves every copy of `scan` to the Trash, once fresh fingerprints show that
    // neither the copy nor the file that stays changed since the check. A stop requested through
    // `stop` is seen between copies, never during a move.
    QCoro::Task<void> runRemoval(DuplicateScan scan, std::stop_token stop = {});
    // The notice after a removal run, or none when there is nothing to say.
    static std::optional<Phrase> removalNotice(qsizetype removed, qint64 freed, qsizetype changed,
                                               qsizetype failed, bool stopped);
    // Recomputes the texts and groups the window reads and announces those that changed.
    void refreshViews();

Q_SIGNALS:
    void scanChanged();
    void isFindingChanged();
    void progressChanged();
    void removalFinishedChanged();
    void summaryChanged();
    void notesChanged();
    void listGroupsChanged();
    void ungroupedItemsChanged();

private:
    void setScan(std::optional<DuplicateScan> scan);
    void setFinding(bool finding);
    void setProgress(double progress);
    void setRemovalFinished(bool finished);
    // Asks a running check to stop and forgets it.
    void cancelTask();
    // The check itself: runs the finder off the main thread and takes its result when the check
    // is still current.
    QCoro::Task<void> check(QList<DuplicateCandidate> candidates, QUuid token, std::stop_token stop);
    // Writes one row's status and error message; an unknown id is ignored.
    void setItemOutcome(const QUuid &id, const ItemStatus &status, const std::optional<Phrase> &errorMessage);
    QVariant summaryVariant() const
    {
        return m_summary.isEmpty() ? QVariant() : QVariant::fromValue(m_summary);
    }
    QVariantMap notesVariant() const { return m_notesVariant; }
    QVariantList listGroupsVariant() const { return m_listGroupsVariant; }
    QStringList ungroupedItemsVariant() const { return m_ungroupedItemsVariant; }

    const SessionParts &m_parts;
    std::optional<DuplicateScan> m_scan;
    bool m_isFinding = false;
    double m_progress = 0.0;
    bool m_removalFinished = false;
    // The running check's stop source; none while no check runs.
    std::optional<std::stop_source> m_task;
    QUuid m_token = QUuid::createUuid();
    // Empty for the journaled move of the session's history.
    TrashFile m_trashFile;
    // What the window was last told, so a recomputation announces only real changes.
    Phrase m_summary;
    QVariantMap m_notesVariant;
    QVariantList m_listGroupsVariant;
    QStringList m_ungroupedItemsVariant;
};
