/*
 * Creates the parts of a session, wires their change signals together and carries out the actions
 * that touch several of them. Paths handed in directly and paths chosen in a panel both end in
 * ingest, which scans them, merges the new files into the queue, settles the session's media kind
 * and restarts a duplicate or similarity check that is open. Opening a task, leaving it, clearing
 * the list and adding files are refused while a conversion runs. The slow steps are coroutines on
 * this object, so after each wait they check that it still exists before touching a member.
 */
#include "AppState.h"

#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "FFmpegLocator.h"
#include "FileScanner.h"
#include "History.h"
#include "ItemQueue.h"
#include "NoticeTexts.h"
#include "Notices.h"
#include "SettingsStore.h"
#include "SimilarCheck.h"
#include "SourceAccessStore.h"
#include "TaskOptions.h"
#include "TaskRules.h"
#include "WindowState.h"

#include <QCoro/QCoroFuture>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

AppState::AppState(std::shared_ptr<PanelPresenter> presenter, Persistence persistence, QObject *parent)
    : QObject(parent)
    , m_settings(std::make_unique<SettingsStore>(persistence))
    , m_sources(std::make_unique<SourceAccessStore>(persistence))
    , m_notices(std::make_unique<Notices>(this))
    , m_window(std::make_unique<WindowState>(this))
    , m_history(std::make_unique<History>(m_parts, this))
    , m_queue(std::make_unique<ItemQueue>(m_parts, std::move(presenter), this))
    , m_options(std::make_unique<TaskOptions>(m_parts, this))
    , m_rules(std::make_unique<TaskRules>(m_parts, this))
    , m_run(std::make_unique<ConversionRun>(m_parts, persistence, this))
    , m_duplicates(std::make_unique<DuplicateCheck>(m_parts, this))
    , m_similar(std::make_unique<SimilarCheck>(m_parts, this))
{
    // Several parts were given m_parts before it was filled, so their constructors must not follow
    // its pointers. The signals are connected afterwards, when every part exists.
    m_parts = SessionParts{m_settings.get(), m_sources.get(), m_queue.get(),      m_options.get(),
                           m_rules.get(),    m_run.get(),     m_duplicates.get(), m_similar.get(),
                           m_notices.get(),  m_window.get(),  m_history.get()};
    connectParts();
}

// The parts' full types are known here, as unique_ptr needs to delete them. Members go before the
// QObject base does, and a deleted child leaves its parent's list, so parts that are both owned
// and parented are deleted once.
AppState::~AppState() = default;

void AppState::connectParts()
{
    SettingsStore *settings = m_settings.get();
    TaskOptions *options = m_options.get();
    TaskRules *rules = m_rules.get();
    DuplicateCheck *duplicates = m_duplicates.get();

    // The remembered options announce themselves through the options part.
    connect(settings, &SettingsStore::sizeEnabledChanged, options, &TaskOptions::sizeEnabledChanged);
    connect(settings, &SettingsStore::targetSizeTextChanged, options, &TaskOptions::targetSizeTextChanged);
    connect(settings, &SettingsStore::targetSizeUnitChanged, options, &TaskOptions::targetSizeUnitChanged);
    connect(settings, &SettingsStore::photoCropChanged, options, &TaskOptions::photoCropChanged);
    connect(settings, &SettingsStore::openOutputFolderAfterConvertChanged, options,
            &TaskOptions::openOutputFolderAfterConvertChanged);
    connect(settings, &SettingsStore::combineIntoOneFileChanged, options,
            &TaskOptions::combineIntoOneFileChanged);
    connect(settings, &SettingsStore::removeLocationChanged, options, &TaskOptions::removeLocationChanged);
    // The output type is remembered per kind, so it changes with the kind as well.
    for (auto changed : {&SettingsStore::lastPhotoFormatChanged, &SettingsStore::lastVideoFormatChanged,
                         &SettingsStore::lastPDFFormatChanged}) {
        connect(settings, changed, options, &TaskOptions::selectedFormatChanged);
    }
    connect(m_queue.get(), &ItemQueue::sessionKindChanged, options, &TaskOptions::selectedFormatChanged);

    // Every input of the derived rules, so views that read them redraw on any change.
    connect(m_queue.get(), &ItemQueue::itemsChanged, rules, &TaskRules::taskRulesChanged);
    connect(m_queue.get(), &ItemQueue::sessionKindChanged, rules, &TaskRules::taskRulesChanged);
    connect(m_run.get(), &ConversionRun::isConvertingChanged, rules, &TaskRules::taskRulesChanged);
    connect(m_run.get(), &ConversionRun::lastFinishedTaskChanged, rules, &TaskRules::taskRulesChanged);
    connect(m_notices.get(), &Notices::noticeChanged, rules, &TaskRules::taskRulesChanged);
    connect(rules, &TaskRules::activeTaskChanged, rules, &TaskRules::taskRulesChanged);
    // Remembered options arrive here by a second hop: a change of the size switch goes from the
    // settings' sizeEnabledChanged to the one in options and from there to taskRulesChanged.
    // Opening the output folder and removing the location are not in this list, so changing them
    // does not announce the rules.
    for (auto changed : {&TaskOptions::renameBaseNameChanged, &TaskOptions::combineIntoOneFileChanged,
                         &TaskOptions::sizeEnabledChanged, &TaskOptions::targetSizeTextChanged,
                         &TaskOptions::targetSizeUnitChanged, &TaskOptions::photoCropChanged,
                         &TaskOptions::selectedFormatChanged, &TaskOptions::convertCropChanged}) {
        connect(options, changed, rules, &TaskRules::taskRulesChanged);
    }
    // Convert's readiness and the finished mark read the check's state.
    for (auto changed : {&DuplicateCheck::scanChanged, &DuplicateCheck::isFindingChanged,
                         &DuplicateCheck::removalFinishedChanged}) {
        connect(duplicates, changed, rules, &TaskRules::taskRulesChanged);
    }
    for (auto changed : {&SimilarCheck::scanChanged, &SimilarCheck::isFindingChanged,
                         &SimilarCheck::removalFinishedChanged, &SimilarCheck::countsChanged}) {
        connect(m_similar.get(), changed, rules, &TaskRules::taskRulesChanged);
    }
    // Everything the duplicate notes, groups and summary are made from.
    connect(m_queue.get(), &ItemQueue::itemsChanged, duplicates, &DuplicateCheck::refreshViews);
    connect(m_queue.get(), &ItemQueue::sessionKindChanged, duplicates, &DuplicateCheck::refreshViews);
    connect(rules, &TaskRules::activeTaskChanged, duplicates, &DuplicateCheck::refreshViews);
    // These are the check's own signals, so refreshViews must not change that state
    // unconditionally, or it would be called again from within itself.
    for (auto changed : {&DuplicateCheck::scanChanged, &DuplicateCheck::isFindingChanged,
                         &DuplicateCheck::progressChanged}) {
        connect(duplicates, changed, duplicates, &DuplicateCheck::refreshViews);
    }
}

void AppState::openTask(const QString &task)
{
    if (const std::optional<WorkTask> value = WorkTask::fromRawValue(task)) {
        openTask(*value);
    }
}

void AppState::removeItem(const QString &id)
{
    if (const std::optional<QUuid> value = ItemQueue::itemID(id)) {
        removeItem(*value);
    }
}

void AppState::addPaths(const QStringList &pathsOrURLs)
{
    QStringList paths;
    paths.reserve(pathsOrURLs.size());
    for (const QString &entry : pathsOrURLs) {
        if (entry.startsWith(QLatin1String("file:"))) {
            const QUrl url(entry);
            if (url.isLocalFile()) {
                paths.append(url.toLocalFile());
            }
        } else if (!entry.isEmpty()) {
            paths.append(entry);
        }
    }
    if (!paths.isEmpty()) {
        // Dropping the task object does not stop the coroutine, which runs on by itself. That is
        // why ingest takes its paths by value: this list is gone before the scan ends.
        QCoro::Task<void> intake = ingest(paths);
    }
}

void AppState::addFiles()
{
    QCoro::Task<void> panel = addFromPanel();
}

void AppState::addFolder()
{
    QCoro::Task<void> panel = addFromPanel(true);
}

void AppState::openTask(WorkTask task)
{
    if (m_run->isConverting()) {
        return;
    }
    chainFinishedOutputs();
    // A task that is not on offer leaves the active task and the notice as they are; the same goes
    // for the active task when too few files are there to combine.
    if (!m_rules->taskChoices().contains(task)) {
        return;
    }
    if (task == WorkTask::combinePDFs && m_queue->items().size() < 2) {
        m_notices->setNotice(NoticeTexts::needTwoFilesToCombine());
        return;
    }
    m_rules->setActiveTask(task);
    m_notices->setNotice(std::nullopt);
    // The two checks exclude each other: starting one stops the other, and any other task stops
    // both at the end of this method.
    if (task == WorkTask::removeDuplicates) {
        m_similar->stop();
        m_duplicates->find();
        return;
    }
    if (task == WorkTask::findSimilar) {
        m_duplicates->stop();
        m_similar->find();
        return;
    }
    // Skipped when the task is the one that finished last: after a crop run, opening crop again
    // goes straight on, while opening size reduction prepares the files first.
    if (m_run->lastFinishedTask() != task) {
        prepareFinishedFilesForRun();
    }
    m_run->lookAhead(task);
    if (task == WorkTask::reduceSize) {
        m_options->applyReduceFileSizeUnit();
    } else if (task == WorkTask::crop) {
        // The last ratio outlives switching the crop off, so the crop task opens with a real ratio
        // again. Without one the current setting is left alone.
        if (const std::optional<PhotoCrop> ratio = m_settings->lastCropRatio()) {
            m_options->setPhotoCrop(*ratio);
        }
    }
    m_duplicates->stop();
    m_similar->stop();
}

void AppState::leaveTaskMenu()
{
    if (m_run->isConverting()) {
        return;
    }
    chainFinishedOutputs();
    // From here on only the task choice, the hover mark and the checks are reset. The list is not
    // emptied, which sets this apart from clearQueue.
    m_rules->setActiveTask(std::nullopt);
    m_window->setSubtitleHoverItemID(std::nullopt);
    m_duplicates->stop();
    m_similar->stop();
}

void AppState::clearQueue()
{
    if (m_run->isConverting()) {
        return;
    }
    if (!m_queue->items().isEmpty()) {
        m_queue->setItems({});
    }
    // Runs for an empty list too: an intake that found nothing can still have left a notice and
    // retained access to its paths.
    resetEmptiedSession();
}

// Expects the queue to be empty already. Clearing the media kind lets the next intake settle it
// anew, and file access is given up last, after both checks have been told to stop.
void AppState::resetEmptiedSession()
{
    m_queue->setSessionKind(std::nullopt);
    m_rules->setActiveTask(std::nullopt);
    m_run->setLastFinishedTask(std::nullopt);
    m_window->setSubtitleHoverItemID(std::nullopt);
    m_notices->setNotice(std::nullopt);
    m_run->setOverallProgress(0.0);
    m_duplicates->stop();
    m_similar->stop();
    m_queue->releaseAccess();
}

void AppState::removeItem(const QUuid &id)
{
    const qsizetype row = m_queue->rowOf(id);
    // A negative row means the id is not in the list. Only a busy item is protected here, so a
    // waiting one can be removed even during a conversion.
    if (row < 0 || m_queue->items().at(row).status.isBusy()) {
        return;
    }
    QList<MediaItem> remaining = m_queue->items();
    remaining.removeAt(row);
    m_queue->setItems(std::move(remaining));
    if (m_window->subtitleHoverItemID() == id) {
        m_window->setSubtitleHoverItemID(std::nullopt);
    }
    if (m_queue->items().isEmpty()) {
        resetEmptiedSession();
        return;
    }
    m_options->applyReduceFileSizeUnit();
    // A check that is open must run again, since its findings may still include the removed file.
    if (m_rules->resolvedTask() == WorkTask::removeDuplicates) {
        m_duplicates->find();
    } else if (m_rules->resolvedTask() == WorkTask::findSimilar) {
        m_similar->find();
    }
}

// Must run after the queue and its kind are up to date. An intake that brought nothing new keeps
// the last finished task, but an open check is started again either way.
void AppState::afterItemsAdded(bool added)
{
    if (added) {
        m_run->setLastFinishedTask(std::nullopt);
    }
    m_options->applyReduceFileSizeUnit();
    if (m_rules->resolvedTask() == WorkTask::removeDuplicates) {
        m_duplicates->find();
    } else if (m_rules->resolvedTask() == WorkTask::findSimilar) {
        m_similar->find();
    }
}

QCoro::Task<void> AppState::ingest(QStringList paths, std::optional<QStringList> grants)
{
    if (paths.isEmpty()) {
        co_return;
    }
    if (m_run->isConverting()) {
        m_notices->setNotice(NoticeTexts::waitForCurrentConversion());
        co_return;
    }
    // Access is retained before the scan starts, because the scan has to read these paths.
    m_queue->retainAccess(paths);
    m_notices->setNotice(std::nullopt);
    m_queue->beginScan();

    // The object can be destroyed while the scan runs, and the coroutine then still resumes. The
    // early return skips endScan because the queue went with its owner.
    const QPointer<AppState> self(this);
    ScanResult result =
        co_await FileScanner::scan(std::move(paths), m_queue->sessionKind(), std::move(grants));
    if (!self) {
        co_return;
    }
    m_queue->endScan();
    // The scan was given the kind known at its start. Two overlapping intakes can both start with
    // none, and the first to finish settles it, so the second result has to be matched against the
    // queue again.
    m_queue->dropOtherKind(result);

    // Another intake may have added some of the same files while this scan ran.
    QSet<QString> listed;
    listed.reserve(m_queue->items().size());
    for (const MediaItem &item : std::as_const(m_queue->items())) {
        listed.insert(item.url);
    }
    QList<MediaItem> merged = m_queue->items();
    const qsizetype before = merged.size();
    // With a and b listed and b and c scanned, the merged list is a, b, c: three against two
    // before, so something was added. Moved items stay behind in the result as hollow entries, so
    // their contents must not be read afterwards.
    for (MediaItem &item : result.items) {
        if (!listed.contains(item.url)) {
            merged.append(std::move(item));
        }
    }
    const bool added = merged.size() > before;
    if (added) {
        // The scan hands its files over in the file viewer's order already; only files joining
        // a list need the order made again, which for a large folder is a noticeable wait.
        if (before > 0) {
            FileScanner::sortInFinderOrder(merged);
        }
        m_queue->setItems(std::move(merged));
    }

    if (!m_queue->sessionKind()) {
        // The scan's own kind comes first, then that of the first listed item. With neither, the
        // kind stays unset and the next intake is free to settle it.
        std::optional<MediaKind> kind = result.kind;
        if (!kind && !m_queue->items().isEmpty()) {
            kind = m_queue->items().first().kind;
        }
        m_queue->setSessionKind(kind);
    }
    m_notices->setNotice(ItemQueue::intakeNotice(result));
    afterItemsAdded(added);
}

QCoro::Task<void> AppState::addFromPanel(bool folder)
{
    if (m_queue->isPickingFiles() || m_run->isConverting()) {
        co_return;
    }
    // Set before the first wait, so a second request made while the panel is open is turned away
    // by the check above.
    m_queue->setPickingFiles(true);
    const QPointer<AppState> self(this);
    // The panel's task is chosen first and awaited on its own: GCC 12 mishandles the temporaries
    // of a co_await inside a conditional expression or a branch.
    QCoro::Task<QStringList> panel =
        folder ? m_queue->picker().pickMediaFolder() : m_queue->picker().pickMedia();
    QStringList chosen = co_await std::move(panel);
    if (!self) {
        co_return;
    }
    // Cleared before the intake, so the panel can be opened again while a long scan is still
    // running. An empty choice ends at once in ingest and leaves the current notice standing.
    m_queue->setPickingFiles(false);
    co_await ingest(std::move(chosen));
}

QString AppState::nativeEngineLabel()
{
    return QStringLiteral("Native Linux");
}

QCoro::Task<void> AppState::bootstrap()
{
    // The window reports its first appearance twice (when it is made and when it is shown); a
    // search already under way answers both.
    if (m_searchingEngine) {
        co_return;
    }
    m_searchingEngine = true;
    QPointer<AppState> self(this);
    // The search starts programs and waits for them, so it must never hold up the window.
    QFuture<std::optional<FFmpegTools>> search = QtConcurrent::run([] { return FFmpegLocator::locate(); });
    const std::optional<FFmpegTools> tools = co_await search;
    if (!self) {
        co_return;
    }
    // Once the search is over, a later appearance of the window starts a new one and refreshes the
    // engine label; the assistant is not attached again.
    m_searchingEngine = false;
    m_run->setEngineLabel(tools ? tools->version : nativeEngineLabel());
    // Assistant control is attached once per process, however often the window reappears.
    if (!m_didAttachMCP) {
        m_didAttachMCP = true;
        if (m_attachAssistant) {
            m_attachAssistant(*this);
        }
    }
}

// Must be called before the first engine search ends: bootstrap marks the attachment as done even
// when no function is set, and one set later is not called.
void AppState::setAssistantAttachment(AssistantAttachment attach)
{
    m_attachAssistant = std::move(attach);
}

void AppState::startBootstrap()
{
    QCoro::Task<void> task = bootstrap();
}
