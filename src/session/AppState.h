#pragma once

#include "AppToast.h"
#include "DuplicateScan.h"
#include "FileSizeOutlook.h"
#include "FolderPicker.h"
#include "ListHeader.h"
#include "MediaItem.h"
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
#include <QVariantMap>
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
    QCoro::Task<void> ingest(QStringList paths);
    // Shows the media open panel and ingests what the user chose.
    QCoro::Task<void> addFromPanel();
    void retainAccess(const QStringList &paths);
    void releaseAccess();

    // The notice that reports what a scan passed over, or none when it passed over nothing.
    static std::optional<QString> intakeNotice(const ScanResult &result);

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
    // The removal run of the duplicate side: moves every copy of `scan` to the Trash.
    QCoro::Task<void> runDuplicateRemoval(DuplicateScan scan);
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

    // ---- Start-up and the window (AppStateLifecycle.cpp) ----
public:
    // Searches for ffmpeg off the main thread and shows what was found as the engine label, then
    // attaches assistant control once per process. The window runs it each time it appears.
    QCoro::Task<void> bootstrap();
    // Starts bootstrap() and leaves it to run; what the window calls when it appears.
    Q_INVOKABLE void startBootstrap();
    // Whether assistant control was attached; set by the first bootstrap.
    bool didAttachMCP() const { return m_didAttachMCP; }
    // The label shown when no ffmpeg was found: this platform's own pipeline.
    static QString nativeEngineLabel();
    // Brings the application's key window, else its first visible window, to the front.
    Q_INVOKABLE static void focusWindow();
    // Whether a dropped path or file URL names a subtitle side file, by its extension.
    Q_INVOKABLE static bool isSubtitleFile(const QString &pathOrURL);

private:
    bool m_didAttachMCP = false;
};
