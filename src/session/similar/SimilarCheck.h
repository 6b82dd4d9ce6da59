#pragma once

#include "MediaItem.h"
#include "SessionParts.h"
#include "SimilarScan.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

class SimilarCache;

// The similar-photo check of the list while that task is open, the choices a person makes in its
// groups, and the removal run that moves the marked photos to the Trash. The check runs
// SimilarFinder off the main thread under a stop of its own; its progress and result come back
// carrying a token, so a superseded check is ignored. The signature cache under $XDG_CACHE_HOME is
// opened at the first check and shared by every later one for the session's life.
//
// The window, the assistant and the command line drive it alike: opening the task starts a check
// (`find`), `result()` waits for it, `keep`, `mark` and `notSimilar` change the choices, and the
// session's start runs `runRemoval` on the present scan. Choices are remembered by path while the
// task stays open, so a check made again after the list changed keeps them where it can.
class SimilarCheck : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isFinding READ isFinding NOTIFY isFindingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool removalFinished READ removalFinished NOTIFY removalFinishedChanged)
    // The status line of the controls bar; empty for none.
    Q_PROPERTY(QString summary READ summaryText NOTIFY summaryChanged)
    Q_PROPERTY(int groupCount READ groupCount NOTIFY countsChanged)
    Q_PROPERTY(int markedCount READ markedCount NOTIFY countsChanged)
    Q_PROPERTY(double markedBytes READ markedBytesValue NOTIFY countsChanged)
    // The photos the check could not read, as a sentence; empty when it read them all.
    Q_PROPERTY(QString skippedText READ skippedText NOTIFY scanChanged)

public:
    // Moves the item at a path (a symbolic link itself, not its target) to the Trash. Throws
    // SystemError with the system's description when the item could not be moved.
    using TrashFile = std::function<void(const QString &path)>;

    explicit SimilarCheck(const SessionParts &parts, QObject *parent = nullptr);
    ~SimilarCheck() override;

    // The cache the checks share; by default the one under $XDG_CACHE_HOME, opened at the first
    // check. Tests hand in their own, or none to decode every photo every time.
    void setCache(std::shared_ptr<SimilarCache> cache);
    std::shared_ptr<SimilarCache> cache() const { return m_cache; }
    // Threads that decode and compare; 0 (the default) for one per core.
    void setThreads(int threads) { m_threads = threads; }
    // Replaces the journaled move into the Trash that the removal makes by default; for tests.
    void setTrashFile(TrashFile trash);

    // Starts a new check of the list; stops the running one and forgets its result.
    void find();
    // Stops any check and forgets its result and every choice made in it.
    void stop();
    // Waits for the running check, if any, and gives the present scan: none when no check is
    // possible, or when the check was stopped or superseded by one that is still running.
    QCoro::Task<std::optional<SimilarScan>> result();

    // The result of the last check that finished and is still current, with the person's choices
    // applied; none while there is none.
    const std::optional<SimilarScan> &scan() const { return m_scan; }
    bool isFinding() const { return m_isFinding; }
    double progress() const { return m_progress; }
    // A removal run ended and no later check has found similar photos since.
    bool removalFinished() const { return m_removalFinished; }
    int groupCount() const { return m_scan ? int(m_scan->groups.size()) : 0; }
    int markedCount() const { return m_scan ? int(m_scan->markedCount()) : 0; }
    qint64 markedBytes() const { return m_scan ? m_scan->markedBytes() : 0; }
    // Identifies the current check; its progress and result carry it, others are dropped.
    const QUuid &token() const { return m_token; }
    void applyProgress(double value, const QUuid &token);

    // The group that holds the photo at `path` (as kept or as member), by its place in the scan;
    // -1 when none does.
    int groupIndexOf(const QString &path) const;
    int groupIndexOf(const QUuid &groupID) const;

    // Keeps the photo at `path` in the group instead of the photo kept so far, which is marked in
    // its place (unless the group is a series). False when the group has no such member.
    bool keep(const QUuid &groupID, const QString &path);
    Q_INVOKABLE bool keep(const QString &groupID, const QString &path);
    // Marks or unmarks a member of any group; false when no group has that member (the photo a
    // group keeps is never marked).
    Q_INVOKABLE bool mark(const QString &path, bool marked);
    // The person says the member at `path` is not like the photo its group keeps: the pair is
    // remembered in the cache and never offered again, and the member leaves the group (a group
    // left without members leaves the scan).
    bool notSimilar(const QUuid &groupID, const QString &path);
    Q_INVOKABLE bool notSimilar(const QString &groupID, const QString &path);

    // The status line of the controls bar while the task is open.
    std::optional<QString> summary() const;

    // The removal run: moves every marked photo of `scan` to the Trash through the session's
    // history, once fresh looks show that neither the photo nor the one its group keeps changed
    // since the check. A stop requested through `stop` is seen between photos, never during a move.
    QCoro::Task<void> runRemoval(SimilarScan scan, std::stop_token stop = {});
    // The notice after a removal run, or none when there is nothing to say.
    static std::optional<QString> removalNotice(qsizetype removed, qint64 freed, qsizetype changed,
                                                qsizetype failed, bool stopped);

Q_SIGNALS:
    // The whole scan was replaced (or went).
    void scanChanged();
    // One group's kept photo or marks changed, or it lost a member.
    void groupChanged(int index);
    // One group left the scan.
    void groupRemoved(int index);
    void countsChanged();
    void isFindingChanged();
    void progressChanged();
    void removalFinishedChanged();
    void summaryChanged();
    // A check ended (with a result or not); `result()` waits for it.
    void checkEnded();

private:
    void setScan(std::optional<SimilarScan> scan);
    void setFinding(bool finding);
    void setProgress(double progress);
    void setRemovalFinished(bool finished);
    void cancelTask();
    void refreshSummary();
    void indexPaths();
    // Lays the person's remembered choices over a fresh result.
    void applyChoices(SimilarScan &scan) const;
    QCoro::Task<void> check(QStringList paths, QUuid token, std::stop_token stop);
    void setItemOutcome(const QUuid &id, const ItemStatus &status,
                        const std::optional<QString> &errorMessage);
    QString summaryText() const { return m_summaryText; }
    double markedBytesValue() const { return double(markedBytes()); }
    QString skippedText() const;

    const SessionParts &m_parts;
    std::shared_ptr<SimilarCache> m_cache;
    bool m_cacheOpened = false;
    int m_threads = 0;
    std::optional<SimilarScan> m_scan;
    // The group that holds each photo of the scan, by path.
    QHash<QString, int> m_groupOfPath;
    bool m_isFinding = false;
    double m_progress = 0.0;
    bool m_removalFinished = false;
    std::optional<std::stop_source> m_task;
    QUuid m_token = QUuid::createUuid();
    TrashFile m_trashFile;
    // The person's choices while the task is open: photos chosen to stay, and marks by path.
    QSet<QString> m_keptChoices;
    QHash<QString, bool> m_markChoices;
    // The pairs of digests called not similar in this session, the smaller digest first; the cache
    // remembers them for later sessions, this for a session without a cache.
    QSet<QPair<QByteArray, QByteArray>> m_notSimilarPairs;
    QString m_summaryText;
};
