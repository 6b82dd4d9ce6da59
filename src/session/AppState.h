#pragma once

#include "AppToast.h"
#include "DuplicateListGroup.h"
#include "ConversionEngine.h"
#include "DuplicateScan.h"
#include "FileSizeOutlook.h"
#include "FileViewer.h"
#include "FolderPicker.h"
#include "ListHeader.h"
#include "MediaItem.h"
#include "ReviewPromptStore.h"
#include "ScanResult.h"
#include "SettingsPage.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"
#include "WorkTask.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

// The one session object: the list of files, the session's kind, the open task and its
// options, the notice line and the toast. It lives on the main thread and every change to it
// happens there; each stored value announces a change only when it really changes.
//
// Optional and vocabulary values are typed in C++; the meta-object (and QML) sees their raw
// values as text, an empty text standing for none. The derived task rules all announce
// themselves through `taskRulesChanged`, which fires whenever one of their inputs changes.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isPickingFiles READ isPickingFiles NOTIFY isPickingFilesChanged)
    Q_PROPERTY(bool isConverting READ isConverting NOTIFY isConvertingChanged)
    Q_PROPERTY(QString notice READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString activeTask READ activeTaskText NOTIFY activeTaskChanged)
    Q_PROPERTY(
        QString renameBaseName READ renameBaseName WRITE setRenameBaseName NOTIFY renameBaseNameChanged)
    Q_PROPERTY(bool combineIntoOneFile READ combineIntoOneFile WRITE setCombineIntoOneFile NOTIFY
                   combineIntoOneFileChanged)
    Q_PROPERTY(QString lastFinishedTask READ lastFinishedTaskText NOTIFY lastFinishedTaskChanged)
    Q_PROPERTY(double overallProgress READ overallProgress NOTIFY overallProgressChanged)
    // A map with "id", "text", "isError" and "shownAt"; invalid when no toast is shown.
    Q_PROPERTY(QVariant toast READ toastVariant NOTIFY toastChanged)
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    Q_PROPERTY(QString settingsPage READ settingsPageText WRITE setSettingsPageText NOTIFY settingsPageChanged)
    Q_PROPERTY(bool pendingReviewRequest READ pendingReviewRequest WRITE setPendingReviewRequest NOTIFY
                   pendingReviewRequestChanged)
    Q_PROPERTY(QString engineLabel READ engineLabel NOTIFY engineLabelChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(QString subtitleHoverItemID READ subtitleHoverItemIDText WRITE setSubtitleHoverItemIDText NOTIFY
                   subtitleHoverItemIDChanged)
    Q_PROPERTY(QStringList taskChoices READ taskChoicesText NOTIFY taskRulesChanged)
    Q_PROPERTY(QString resolvedTask READ resolvedTaskText NOTIFY taskRulesChanged)
    Q_PROPERTY(bool openTaskCanRunTheseFiles READ openTaskCanRunTheseFiles NOTIFY taskRulesChanged)
    Q_PROPERTY(bool hasFinishedRunnableFiles READ hasFinishedRunnableFiles NOTIFY taskRulesChanged)
    Q_PROPERTY(bool showsFinishedMark READ showsFinishedMark NOTIFY taskRulesChanged)
    Q_PROPERTY(bool canPressConvert READ canPressConvert NOTIFY taskRulesChanged)
    Q_PROPERTY(QString selectedFormat READ selectedFormatText WRITE setSelectedFormatText NOTIFY taskRulesChanged)
    Q_PROPERTY(bool combinesPhotosIntoOnePDF READ combinesPhotosIntoOnePDF NOTIFY taskRulesChanged)
    Q_PROPERTY(bool showsTargetSizeWarning READ showsTargetSizeWarning NOTIFY taskRulesChanged)
    Q_PROPERTY(bool sizeEnabled READ sizeEnabled WRITE setSizeEnabled NOTIFY sizeEnabledChanged)
    Q_PROPERTY(
        QString targetSizeText READ targetSizeText WRITE setTargetSizeText NOTIFY targetSizeTextChanged)
    Q_PROPERTY(QString targetSizeUnit READ targetSizeUnitText WRITE setTargetSizeUnitText NOTIFY targetSizeUnitChanged)
    Q_PROPERTY(QString photoCrop READ photoCropText WRITE setPhotoCropText NOTIFY photoCropChanged)
    Q_PROPERTY(bool openOutputFolderAfterConvert READ openOutputFolderAfterConvert WRITE
                   setOpenOutputFolderAfterConvert NOTIFY openOutputFolderAfterConvertChanged)
    // What the window reads besides the stored values above.
    Q_PROPERTY(SettingsStore *settingsStore READ settingsStore CONSTANT)
    Q_PROPERTY(QString sessionKind READ sessionKindText NOTIFY sessionKindChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    // "title" and "destination" (empty when there is none); empty while the session has no kind.
    Q_PROPERTY(QVariantMap listHeader READ listHeaderVariant NOTIFY taskRulesChanged)
    // Item id → new name while renaming.
    Q_PROPERTY(QVariantMap renamePreviewNames READ renamePreviewNamesVariant NOTIFY taskRulesChanged)
    // Item id → {"bytes", "label"}: the size shown for each row before a run.
    Q_PROPERTY(QVariantMap likelySizes READ likelySizesVariant NOTIFY taskRulesChanged)

    // The duplicate side. Ids are UUID texts without braces; the summary is empty for none.
    Q_PROPERTY(bool isFindingDuplicates READ isFindingDuplicates NOTIFY isFindingDuplicatesChanged)
    Q_PROPERTY(double duplicateProgress READ duplicateProgress NOTIFY duplicateProgressChanged)
    Q_PROPERTY(bool duplicateRemovalFinished READ duplicateRemovalFinished NOTIFY
                   duplicateRemovalFinishedChanged)
    Q_PROPERTY(QString duplicateSummary READ duplicateSummaryText NOTIFY duplicateSummaryChanged)
    // Item id to the grey note under its row.
    Q_PROPERTY(QVariantMap duplicateNotes READ duplicateNotesVariant NOTIFY duplicateNotesChanged)
    // Maps with "id", "items" (item ids, the file that stays first) and "copyIDs".
    Q_PROPERTY(
        QVariantList duplicateListGroups READ duplicateListGroupsVariant NOTIFY duplicateListGroupsChanged)
    // Item ids drawn after the groups; empty while there is no group.
    Q_PROPERTY(QStringList duplicateUngroupedItems READ duplicateUngroupedItemsVariant NOTIFY
                   duplicateUngroupedItemsChanged)

public:
    // What the session takes as "now" for the toast's minimum time on screen; tests replace it.
    using Clock = std::function<QDateTime()>;

    explicit AppState(std::shared_ptr<PanelPresenter> presenter, QObject *parent = nullptr);
    ~AppState() override;

    // The remembered choices and the folders an assistant may read; both live as long as the
    // session.
    SettingsStore &settings() { return m_settings; }
    const SettingsStore &settings() const { return m_settings; }
    SourceAccessStore &sources() { return m_sources; }
    const SourceAccessStore &sources() const { return m_sources; }

    const QList<MediaItem> &items() const { return m_items; }
    std::optional<MediaKind> sessionKind() const { return m_sessionKind; }
    bool isScanning() const { return m_runningScans > 0; }
    bool isPickingFiles() const { return m_isPickingFiles; }
    bool isConverting() const { return m_isConverting; }
    const std::optional<QString> &notice() const { return m_notice; }
    // Paths whose folder access this session started and must stop when the list is cleared.
    const QStringList &accessingURLs() const { return m_accessingURLs; }

    // Set by the conversion run while it is in progress.
    void setConverting(bool converting);
    // The run writes each item's progress and outcome through this; an unknown id is ignored.
    void setItemStatus(const QUuid &id, const ItemStatus &status);
    // Also shows a non-empty notice as the toast, marked as an error when it is one.
    void setNotice(std::optional<QString> notice);

    // Stored state of the task rules, the run, the settings window and the window's drag flags.
    std::optional<WorkTask> activeTask() const { return m_activeTask; }
    const QString &renameBaseName() const { return m_renameBaseName; }
    void setRenameBaseName(const QString &name);
    bool combineIntoOneFile() const { return m_combineIntoOneFile; }
    void setCombineIntoOneFile(bool combine);
    std::optional<WorkTask> lastFinishedTask() const { return m_lastFinishedTask; }
    void setLastFinishedTask(std::optional<WorkTask> task);
    double overallProgress() const { return m_overallProgress; }
    void setOverallProgress(double progress);
    const std::optional<AppToast> &toast() const { return m_toast; }
    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);
    SettingsPage settingsPage() const { return m_settingsPage; }
    void setSettingsPage(SettingsPage page);
    bool pendingReviewRequest() const { return m_pendingReviewRequest; }
    void setPendingReviewRequest(bool pending);
    const QString &engineLabel() const { return m_engineLabel; }
    void setEngineLabel(const QString &label);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    std::optional<QUuid> subtitleHoverItemID() const { return m_subtitleHoverItemID; }
    void setSubtitleHoverItemID(std::optional<QUuid> id);
    // A dismissal is scheduled for the first click that came too early.
    bool toastAwaitingClick() const { return m_toastAwaitingClick; }

    // The tasks the list offers, in menu order: by the session's kind, else the first item's;
    // none for an empty list.
    QList<WorkTask> taskChoices() const;
    // The open task while the list offers it. Every rule below reads this, never activeTask.
    std::optional<WorkTask> resolvedTask() const;
    // The items the next run processes: queued, failed or skipped, in list order.
    QList<MediaItem> queuedItems() const;
    bool openTaskCanRunTheseFiles() const;
    // Everything was processed and something succeeded or was skipped, so running again redoes it.
    bool hasFinishedRunnableFiles() const;
    // The Convert button shows that the open task is done instead.
    bool showsFinishedMark() const;
    bool canPressConvert() const;
    // The output type of the session's kind, remembered across launches.
    std::optional<OutputFormat> selectedFormat() const;
    void setSelectedFormat(OutputFormat format);
    bool combinesPhotosIntoOnePDF() const;
    // Each item's new name by id while renaming; empty otherwise.
    QHash<QUuid, QString> renamePreviewNames() const;
    // The size the list shows for an item before a run, by id; see FileSizeOutlook.
    QHash<QUuid, FileSizeOutlook> likelySizes() const;
    bool showsTargetSizeWarning() const;
    // The heading above the list; none while the session has no kind.
    std::optional<ListHeader> listHeader() const;

    // The target-size and crop preferences, stored in settings(). Setting them through the
    // session also keeps the notice and the finished mark in step with the new values.
    bool sizeEnabled() const { return m_settings.sizeEnabled(); }
    void setSizeEnabled(bool enabled);
    QString targetSizeText() const { return m_settings.targetSizeText(); }
    void setTargetSizeText(const QString &text);
    SizeUnit targetSizeUnit() const { return m_settings.targetSizeUnit(); }
    void setTargetSizeUnit(SizeUnit unit);
    PhotoCrop photoCrop() const { return m_settings.photoCrop(); }
    void setPhotoCrop(PhotoCrop crop);
    bool openOutputFolderAfterConvert() const { return m_settings.openOutputFolderAfterConvert(); }
    void setOpenOutputFolderAfterConvert(bool open);

    // Editing the task and the list. Except for removeItem, chooseOutputFolder and the notes,
    // these do nothing while a run is in progress.
    void openTask(WorkTask task);
    Q_INVOKABLE void leaveTaskMenu();
    Q_INVOKABLE void clearQueue();
    // Also allowed during a run, except for the item being converted.
    void removeItem(const QUuid &id);

    // Subtitles attached to videos for the add-subtitle task.
    void attachSubtitle(const QString &path, const QUuid &id);
    void attachDroppedSubtitles(const QStringList &paths, const QUuid &id);
    // A subtitle was dropped outside every row.
    Q_INVOKABLE void noteSubtitleMissedVideo();
    void clearSubtitle(const QUuid &id);
    QCoro::Task<void> browseSubtitle(QUuid id);

    // Shows the output-folder panel and remembers the chosen folder; allowed during a run.
    QCoro::Task<void> chooseOutputFolder();
    // While reducing file size, offers the target in the unit the largest file is shown in.
    Q_INVOKABLE void applyReduceFileSizeUnit();

    void showToast(const QString &text, bool isError);
    Q_INVOKABLE void dismissToast();
    // The window reports every mouse click; a toast leaves at the first one after its two
    // seconds on screen.
    Q_INVOKABLE void noteUserClick();
    void setClock(Clock clock);

    // Whether a notice reports something the user must put right.
    static bool noticeIsError(const QString &text);

    // What the window calls. Vocabulary values arrive as their raw values and item ids as text;
    // an unknown value or id does nothing. The coroutine operations are started and left to run.
    Q_INVOKABLE void openTask(const QString &task);
    Q_INVOKABLE void removeItem(const QString &id);
    Q_INVOKABLE void attachDroppedSubtitles(const QStringList &paths, const QString &id);
    Q_INVOKABLE void clearSubtitle(const QString &id);
    // Paths or file URLs, as a drop delivers them.
    Q_INVOKABLE void addPaths(const QStringList &pathsOrURLs);
    Q_INVOKABLE void addFiles();
    // "Add Folder…": the folder panel, then the same intake.
    Q_INVOKABLE void addFolder();
    Q_INVOKABLE void pickOutputFolder();
    Q_INVOKABLE void pickSubtitle(const QString &id);
    SettingsStore *settingsStore() { return &m_settings; }
    int itemCount() const { return int(m_items.size()); }

    // The target size set by the user, when size targeting is on.
    std::optional<qint64> targetBytes() const;
    // The size goal handed to the engines for the resolved task.
    std::optional<qint64> outputTargetBytes() const;
    // The crop handed to the engines: the chosen crop while cropping photos, else off.
    PhotoCrop outputCrop() const;
    // Writes a copy of the item's file named `fileName` (made unique) into `outputRoot`, or next
    // to the original without one. The original is never moved or changed. The copy runs on the
    // thread pool and notices a stop between chunks. Throws ConversionError.
    static QCoro::Task<ConversionOutcome> copyForRename(MediaItem item, QString fileName,
                                                        std::optional<QString> outputRoot,
                                                        std::stop_token stop = {});

    // The one way new files enter the list: walks the paths off the main thread, keeps the
    // session to one kind, appends what is new in the file viewer's order and sets the notice.
    // With `grants` (an assistant's intake) only files whose resolved location lies inside one of
    // those folders are taken; the person at the window passes none and is never limited.
    QCoro::Task<void> ingest(QStringList paths, std::optional<QStringList> grants = std::nullopt);
    // Shows the media open panel (or the folder panel) and ingests what the user chose.
    QCoro::Task<void> addFromPanel(bool folder = false);
    void retainAccess(const QStringList &paths);
    void releaseAccess();

    // The notice that reports what a scan passed over, or none when it passed over nothing.
    static std::optional<QString> intakeNotice(const ScanResult &result);

    // ---- The duplicate side ----
    // Moves the item at a path (a symbolic link itself, not its target) to the Trash. Throws
    // SystemError with the system's description when the item could not be moved.
    using TrashFile = std::function<void(const QString &path)>;
    // The desktop's Trash, the default way the session deletes a copy.
    static void moveToTrash(const QString &path);
    // The only way the session deletes anything; tests replace it.
    void setTrashFile(TrashFile trash);

    // The result of the last check that finished and is still current; none while there is none.
    const std::optional<DuplicateScan> &duplicateScan() const { return m_duplicateScan; }
    bool isFindingDuplicates() const { return m_isFindingDuplicates; }
    double duplicateProgress() const { return m_duplicateProgress; }
    // A removal run ended and no later check has found copies since.
    bool duplicateRemovalFinished() const { return m_duplicateRemovalFinished; }
    // Identifies the current check; its progress and result carry it, others are dropped.
    const QUuid &duplicateToken() const { return m_duplicateToken; }
    // A progress report of the check that carries `token`.
    void applyDuplicateProgress(double value, const QUuid &token);
    // The grey note under each row of a set or of a file the check could not read, by item id.
    QHash<QUuid, QString> duplicateNotes() const;
    QList<DuplicateListGroup> duplicateListGroups() const;
    // The rows drawn after the groups; empty when there is no group to draw.
    QList<MediaItem> duplicateUngroupedItems() const;
    // The status line of the controls bar while the task is open.
    std::optional<QString> duplicateSummary() const;
    // The removal run: moves every copy of `scan` to the Trash, once fresh fingerprints show that
    // neither the copy nor the file that stays changed since the check. A stop requested through
    // `stop` is seen between copies, never during a move.
    QCoro::Task<void> runDuplicateRemoval(DuplicateScan scan, std::stop_token stop = {});
    // The notice after a removal run, or none when there is nothing to say.
    static std::optional<QString> duplicateRemovalNotice(qsizetype removed, qint64 freed, qsizetype changed,
                                                         qsizetype failed, bool stopped);
    // ---- The conversion run ----
    // What a one-file writer (all photos into one PDF, PDFs combined) reports after it has marked
    // the items itself.
    struct OneFileWrite
    {
        bool saved = false;
        bool stopped = false;

        friend bool operator==(const OneFileWrite &, const OneFileWrite &) = default;
    };
    // What a one-file writer gave: the document with the rows it took and those it could not
    // use, or what it threw.
    struct OneFileOutcome
    {
        QString outputURL;
        qint64 outputBytes = 0;
        QList<QUuid> includedIDs;
        QHash<QUuid, QString> failures;
        std::exception_ptr thrown;
    };

    // The engines every run goes through, shared with their background work so they outlive a
    // closed session. Tests hand in one with their own ffmpeg search.
    ConversionEngine &engine() { return *m_engine; }
    void setEngine(std::shared_ptr<ConversionEngine> engine);
    // The review prompt's counters.
    ReviewPromptStore &reviews() { return m_reviews; }
    // Where finished outputs are shown; tests replace it so nothing is ever opened.
    void setFileViewer(std::shared_ptr<FileViewer> viewer);
    // The row menu's "Reveal Output" and "Reveal Original": shows these files selected in the
    // desktop's file viewer. Paths or file URLs; duplicates are shown once.
    Q_INVOKABLE void revealFiles(const QStringList &pathsOrURLs);

    // Checks the open task's rules and the output folder, then starts a run; true when one
    // started. With `waitUntilFinished` it returns only once the run has ended.
    QCoro::Task<bool> startConversion(bool waitUntilFinished);
    // The window's Convert: starts a run and leaves it to go on.
    Q_INVOKABLE void startConversion();
    // Stops the run at its next item and asks the engine to stop its child process.
    Q_INVOKABLE void cancelConversion();
    // The window has asked the desktop for a rating; it is never asked for again.
    Q_INVOKABLE void completeReviewRequest();

    // Progress and batch bookkeeping of a run, on the main thread. Progress for an item that is
    // no longer converting is ignored, so a late report never brings back a finished row.
    void updateProgress(const QUuid &id, double fileProgress, int completed, int total);
    void updateBatchProgress(const QList<QUuid> &ids, double progress);
    void resetConvertingToQueued(const QList<MediaItem> &items);
    // Sets the finished mark for a clean batch of `task`, clears it otherwise.
    void rememberFinishedBatch(WorkTask task, bool stopped);
    // The notice after a run; none when there is nothing to report.
    std::optional<QString> completionNotice(int convertedNow, int savedImages, int skippedNow, bool stopped,
                                            WorkTask task, bool combineIntoOnePDF) const;

    // The one-file writers: all waiting photos into one PDF, and all waiting PDFs into one. Both
    // mark the work items themselves; `stop` is the run's.
    QCoro::Task<OneFileWrite> buildCombinedPDF(QList<MediaItem> work, std::optional<QString> output,
                                               std::optional<qint64> targetBytes, std::stop_token stop = {});
    QCoro::Task<OneFileWrite> mergeQueuedPDFs(QList<MediaItem> work, std::optional<QString> output,
                                              std::stop_token stop = {});

Q_SIGNALS:
    void itemsChanged();
    void sessionKindChanged();
    void isScanningChanged();
    void isPickingFilesChanged();
    void isConvertingChanged();
    void noticeChanged();
    void accessingURLsChanged();
    void activeTaskChanged();
    void renameBaseNameChanged();
    void combineIntoOneFileChanged();
    void lastFinishedTaskChanged();
    void overallProgressChanged();
    void toastChanged();
    void showSettingsChanged();
    void settingsPageChanged();
    void pendingReviewRequestChanged();
    void engineLabelChanged();
    void dropTargetedChanged();
    void subtitleHoverItemIDChanged();
    void sizeEnabledChanged();
    void targetSizeTextChanged();
    void targetSizeUnitChanged();
    void photoCropChanged();
    void openOutputFolderAfterConvertChanged();
    // One of the inputs of the derived task rules changed.
    void taskRulesChanged();

    // The duplicate side.
    void duplicateScanChanged();
    void isFindingDuplicatesChanged();
    void duplicateProgressChanged();
    void duplicateRemovalFinishedChanged();
    void duplicateSummaryChanged();
    void duplicateNotesChanged();
    void duplicateListGroupsChanged();
    void duplicateUngroupedItemsChanged();

private:
    // Callers pass a list that differs from the current one.
    void setItems(QList<MediaItem> items);
    void setSessionKind(std::optional<MediaKind> kind);
    void setPickingFiles(bool picking);
    void beginScan();
    void endScan();
    // Keeps the list to the session's kind when another intake fixed the kind while this scan
    // ran: such records are counted as skipped instead of being appended.
    void dropOtherKind(ScanResult &result) const;
    // What follows every intake once the list is updated: forgetting the finished mark of the
    // previous run when files were added, re-deriving the target size unit for reducing sizes,
    // and restarting the duplicate check when that task is open.
    void afterItemsAdded(bool added);

    void setActiveTask(std::optional<WorkTask> task);
    // What clearing the list does once the list is empty.
    void resetEmptiedSession();
    // Replaces one record in place; callers pass a record that differs from the current one.
    void replaceItem(qsizetype row, MediaItem item);
    qsizetype rowOf(const QUuid &id) const;
    void scheduleToastDismissal(qint64 afterMs);
    void forwardSettingsSignals();

    // Steps of the conversion run and the duplicate side that the task rules call at their
    // places.
    // Carries the outputs of a finished run into the list.
    void chainFinishedOutputs();
    // Resets finished items so a new run processes them again.
    void prepareFinishedFilesForRun();
    // Starts a new duplicate check of the list.
    void findDuplicates();
    // Stops a running duplicate check.
    void stopDuplicateCheck();
    // Whether a duplicate check is running.
    bool duplicateCheckRunning() const;
    // Whether the present duplicate scan found at least one copy to remove.
    bool duplicateScanHasCopies() const;
    // Counts a run that made something, and asks for a review once enough runs did.
    void countSuccessfulRun();

    QString noticeText() const { return m_notice.value_or(QString()); }
    QString activeTaskText() const { return m_activeTask ? m_activeTask->rawValue() : QString(); }
    QString lastFinishedTaskText() const
    {
        return m_lastFinishedTask ? m_lastFinishedTask->rawValue() : QString();
    }
    QVariant toastVariant() const;
    QString settingsPageText() const { return m_settingsPage.rawValue(); }
    QString subtitleHoverItemIDText() const;
    QStringList taskChoicesText() const;
    QString resolvedTaskText() const;
    QString selectedFormatText() const;
    QString targetSizeUnitText() const { return targetSizeUnit().rawValue(); }
    QString photoCropText() const { return photoCrop().rawValue(); }
    void setSettingsPageText(const QString &page);
    void setSubtitleHoverItemIDText(const QString &id);
    void setSelectedFormatText(const QString &format);
    void setTargetSizeUnitText(const QString &unit);
    void setPhotoCropText(const QString &crop);
    QString sessionKindText() const { return m_sessionKind ? m_sessionKind->rawValue() : QString(); }
    QVariantMap listHeaderVariant() const;
    QVariantMap renamePreviewNamesVariant() const;
    QVariantMap likelySizesVariant() const;

    // ---- The duplicate side ----
    void connectDuplicateSide();
    void setDuplicateScan(std::optional<DuplicateScan> scan);
    void setFindingDuplicates(bool finding);
    void setDuplicateProgress(double progress);
    void setDuplicateRemovalFinished(bool finished);
    // Asks a running check to stop and forgets it.
    void cancelDuplicateTask();
    // The check itself: runs the finder off the main thread and takes its result when the check
    // is still current.
    QCoro::Task<void> checkForDuplicates(QList<DuplicateCandidate> candidates, QUuid token,
                                         std::stop_token stop);
    // Recomputes the texts and groups the window reads and announces those that changed.
    void refreshDuplicateViews();
    // Writes one row's status and error message; an unknown id is ignored.
    void setItemOutcome(const QUuid &id, const ItemStatus &status,
                        const std::optional<QString> &errorMessage);
    QString duplicateSummaryText() const { return m_duplicateSummaryText; }
    QVariantMap duplicateNotesVariant() const { return m_duplicateNotesVariant; }
    QVariantList duplicateListGroupsVariant() const { return m_duplicateListGroupsVariant; }
    QStringList duplicateUngroupedItemsVariant() const { return m_duplicateUngroupedItemsVariant; }

    // Stores a new value and tells observers, only when it differs from the current one.
    template<typename T>
    void publish(T &field, const T &value, void (AppState::*changed)())
    {
        if (field != value) {
            field = value;
            Q_EMIT(this->*changed)();
        }
    }

    SettingsStore m_settings;
    SourceAccessStore m_sources;
    FolderPicker m_picker;
    QList<MediaItem> m_items;
    std::optional<MediaKind> m_sessionKind;
    // Intakes may overlap; the session is scanning while any of them is.
    int m_runningScans = 0;
    bool m_isPickingFiles = false;
    bool m_isConverting = false;
    std::optional<QString> m_notice;
    QStringList m_accessingURLs;
    std::optional<WorkTask> m_activeTask;
    QString m_renameBaseName;
    bool m_combineIntoOneFile = false;
    std::optional<WorkTask> m_lastFinishedTask;
    double m_overallProgress = 0.0;
    std::optional<AppToast> m_toast;
    bool m_showSettings = false;
    SettingsPage m_settingsPage = SettingsPage::general;
    bool m_pendingReviewRequest = false;
    QString m_engineLabel = QStringLiteral("Engine");
    bool m_dropTargeted = false;
    std::optional<QUuid> m_subtitleHoverItemID;
    Clock m_clock;
    // The pending dismissal of the toast with `m_toastDismissID`; a single-shot main-thread timer.
    QTimer m_toastDismiss;
    QUuid m_toastDismissID;
    bool m_toastAwaitingClick = false;

    // ---- The duplicate side ----
    std::optional<DuplicateScan> m_duplicateScan;
    bool m_isFindingDuplicates = false;
    double m_duplicateProgress = 0.0;
    bool m_duplicateRemovalFinished = false;
    // The running check's stop source; none while no check runs.
    std::optional<std::stop_source> m_duplicateTask;
    QUuid m_duplicateToken = QUuid::createUuid();
    TrashFile m_trashFile = &AppState::moveToTrash;
    // What the window was last told, so a recomputation announces only real changes.
    QString m_duplicateSummaryText;
    QVariantMap m_duplicateNotesVariant;
    QVariantList m_duplicateListGroupsVariant;
    QStringList m_duplicateUngroupedItemsVariant;
    // ---- The conversion run ----
    // The loop of one run over the waiting items, with the values the start took once.
    QCoro::Task<void> runConversion(std::optional<QString> output, WorkTask task, PhotoCrop crop,
                                    std::optional<qint64> targetBytes, QHash<QUuid, QString> renameNames,
                                    bool combineIntoOnePDF, std::stop_token stop);
    // The stop of the present run, or of the last one; the duplicate removal run checks it too.
    std::stop_token runStopToken() const { return m_runStop.get_token(); }
    // Ends the previous run's work and gives the next run its own stop.
    void renewRunStop();
    // Applies a change to the listed items and announces the list once.
    void changeItems(const QList<QUuid> &ids, const std::function<void(MediaItem &)> &change);
    // Marks the work of a one-file writer as converting, clearing earlier results.
    void markBatchConverting(const QList<MediaItem> &work);
    // Applies the outcome of a one-file writer to its work items.
    OneFileWrite applyOneFileOutcome(const QList<MediaItem> &work, const OneFileOutcome &outcome);
    // Shows every output of the list in the file viewer.
    void revealOutputs();

    std::shared_ptr<ConversionEngine> m_engine = std::make_shared<ConversionEngine>();
    ReviewPromptStore m_reviews;
    std::shared_ptr<FileViewer> m_fileViewer = std::make_shared<DesktopFileViewer>();
    std::stop_source m_runStop;
    // ---- Start-up and the window (AppStateLifecycle.cpp) ----
public:
    // Searches for ffmpeg off the main thread and shows what was found as the engine label, then
    // attaches assistant control once per process. The window runs it each time it appears.
    QCoro::Task<void> bootstrap();
    // Starts bootstrap() and leaves it to run; what the window calls when it appears.
    Q_INVOKABLE void startBootstrap();
    // Whether assistant control was attached; set by the first bootstrap.
    bool didAttachMCP() const { return m_didAttachMCP; }
    // What attaching assistant control does; the application supplies it, since the assistant
    // endpoint sits above the session. Called by the first bootstrap only.
    using AssistantAttachment = std::function<void(AppState &)>;
    void setAssistantAttachment(AssistantAttachment attach);
    // The label shown when no ffmpeg was found: this platform's own pipeline.
    static QString nativeEngineLabel();
    // Brings the application's key window, else its first visible window, to the front.
    Q_INVOKABLE static void focusWindow();
    // Whether a dropped path or file URL names a subtitle side file, by its extension.
    Q_INVOKABLE static bool isSubtitleFile(const QString &pathOrURL);

private:
    bool m_didAttachMCP = false;
    AssistantAttachment m_attachAssistant;

    // ---- The granted folders, as the settings window lists and revokes them ----
    Q_PROPERTY(SourceAccessStore *sourceStore READ sourceStore CONSTANT)
public:
    SourceAccessStore *sourceStore() { return &m_sources; }
};
