#pragma once

#include "PreferencesFile.h"
#include "SessionParts.h"
#include "WorkTask.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class PanelPresenter;

Q_MOC_INCLUDE("ConversionRun.h")
Q_MOC_INCLUDE("DuplicateCheck.h")
Q_MOC_INCLUDE("History.h")
Q_MOC_INCLUDE("ItemQueue.h")
Q_MOC_INCLUDE("Notices.h")
Q_MOC_INCLUDE("SettingsStore.h")
Q_MOC_INCLUDE("SimilarCheck.h")
Q_MOC_INCLUDE("SourceAccessStore.h")
Q_MOC_INCLUDE("TaskOptions.h")
Q_MOC_INCLUDE("TaskRules.h")
Q_MOC_INCLUDE("WindowState.h")

// The session: one per window, on the main thread. Its parts each own one concern (the list,
// the task's options, the derived rules, the run, the duplicate and similar-photo checks, the notices, the history
// of changes and the window's own state); the session holds them together and keeps the commands that move several
// of them in step: opening a task, adding and clearing files, starting and stopping a run.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(ItemQueue *queue READ queuePointer CONSTANT)
    Q_PROPERTY(TaskOptions *options READ optionsPointer CONSTANT)
    Q_PROPERTY(TaskRules *rules READ rulesPointer CONSTANT)
    Q_PROPERTY(ConversionRun *run READ runPointer CONSTANT)
    Q_PROPERTY(DuplicateCheck *duplicates READ duplicatesPointer CONSTANT)
    Q_PROPERTY(SimilarCheck *similar READ similarPointer CONSTANT)
    Q_PROPERTY(Notices *notices READ noticesPointer CONSTANT)
    Q_PROPERTY(WindowState *windowState READ windowPointer CONSTANT)
    // The journal's operations and their undo.
    Q_PROPERTY(History *history READ historyPointer CONSTANT)
    // The remembered choices and the folders an assistant may read.
    Q_PROPERTY(SettingsStore *settingsStore READ settingsPointer CONSTANT)
    Q_PROPERTY(SourceAccessStore *sourceStore READ sourcesPointer CONSTANT)

public:
    // With `Persistence::memoryOnly` the session starts from the defaults, with no granted folder,
    // and nothing it is told reaches the preferences file: the command line's session.
    explicit AppState(std::shared_ptr<PanelPresenter> presenter,
                      Persistence persistence = Persistence::preferencesFile, QObject *parent = nullptr);
    ~AppState() override;

    SettingsStore &settings() { return *m_parts.settings; }
    const SettingsStore &settings() const { return *m_parts.settings; }
    SourceAccessStore &sources() { return *m_parts.sources; }
    const SourceAccessStore &sources() const { return *m_parts.sources; }
    ItemQueue &queue() const { return *m_parts.queue; }
    TaskOptions &options() const { return *m_parts.options; }
    TaskRules &rules() const { return *m_parts.rules; }
    ConversionRun &run() const { return *m_parts.run; }
    DuplicateCheck &duplicates() const { return *m_parts.duplicates; }
    SimilarCheck &similar() const { return *m_parts.similar; }
    Notices &notices() const { return *m_parts.notices; }
    WindowState &windowState() const { return *m_parts.window; }
    History &history() const { return *m_parts.history; }
    // Every part at once, for readers that only look (the assistant's status report).
    const SessionParts &parts() const { return m_parts; }

    // Editing the task and the list. Except for removeItem, these do nothing during a run.
    void openTask(WorkTask task);
    Q_INVOKABLE void openTask(const QString &task);
    Q_INVOKABLE void leaveTaskMenu();
    Q_INVOKABLE void clearQueue();
    // Also allowed during a run, except for the item being converted.
    void removeItem(const QUuid &id);
    Q_INVOKABLE void removeItem(const QString &id);

    // The one way new files enter the list: walks the paths off the main thread, keeps the
    // session to one kind, appends what is new in the file viewer's order and sets the notice.
    // With `grants` (an assistant's intake) only files whose resolved location lies inside one of
    // those folders are taken; the person at the window passes none and is never limited.
    QCoro::Task<void> ingest(QStringList paths, std::optional<QStringList> grants = std::nullopt);
    // Shows the media open panel (or the folder panel) and ingests what the user chose.
    QCoro::Task<void> addFromPanel(bool folder = false);
    // Paths or file URLs, as a drop delivers them.
    Q_INVOKABLE void addPaths(const QStringList &pathsOrURLs);
    Q_INVOKABLE void addFiles();
    // "Add Folder…": the folder panel, then the same intake.
    Q_INVOKABLE void addFolder();

    // Checks the open task's rules and the output folder, then starts a run; true when one
    // started. With `waitUntilFinished` it returns only once the run has ended.
    QCoro::Task<bool> startConversion(bool waitUntilFinished);
    // The window's Convert: starts a run and leaves it to go on.
    Q_INVOKABLE void startConversion();
    Q_INVOKABLE void cancelConversion();

    // Searches for ffmpeg off the main thread and shows what was found as the engine label, then
    // attaches assistant control once per process. The window runs it each time it appears.
    QCoro::Task<void> bootstrap();
    Q_INVOKABLE void startBootstrap();
    // Whether assistant control was attached; set by the first bootstrap.
    bool didAttachMCP() const { return m_didAttachMCP; }
    // What attaching assistant control does; the application supplies it, since the assistant
    // endpoint sits above the session. Called by the first bootstrap only.
    using AssistantAttachment = std::function<void(AppState &)>;
    void setAssistantAttachment(AssistantAttachment attach);
    // The label shown when no ffmpeg was found: this platform's own pipeline.
    static QString nativeEngineLabel();

private:
    void connectParts();
    // What clearing the list does once the list is empty.
    void resetEmptiedSession();
    // What follows every intake once the list is updated: forgetting the finished mark of the
    // previous run when files were added, re-deriving the target size unit for reducing sizes,
    // and restarting the duplicate check when that task is open.
    void afterItemsAdded(bool added);
    // Carries the outputs of a finished run into the list.
    void chainFinishedOutputs();
    // Resets finished items so a new run processes them again.
    void prepareFinishedFilesForRun();

    ItemQueue *queuePointer() const { return m_parts.queue; }
    TaskOptions *optionsPointer() const { return m_parts.options; }
    TaskRules *rulesPointer() const { return m_parts.rules; }
    ConversionRun *runPointer() const { return m_parts.run; }
    DuplicateCheck *duplicatesPointer() const { return m_parts.duplicates; }
    SimilarCheck *similarPointer() const { return m_parts.similar; }
    Notices *noticesPointer() const { return m_parts.notices; }
    WindowState *windowPointer() const { return m_parts.window; }
    History *historyPointer() const { return m_parts.history; }
    SettingsStore *settingsPointer() const { return m_parts.settings; }
    SourceAccessStore *sourcesPointer() const { return m_parts.sources; }

    // Every part reads the others through this; it is filled in before any part does work.
    SessionParts m_parts;
    // The parts in the order they may be destroyed last to first: a check and a run stop before
    // the list lets go of its folders.
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<SourceAccessStore> m_sources;
    std::unique_ptr<Notices> m_notices;
    std::unique_ptr<WindowState> m_window;
    std::unique_ptr<History> m_history;
    std::unique_ptr<ItemQueue> m_queue;
    std::unique_ptr<TaskOptions> m_options;
    std::unique_ptr<TaskRules> m_rules;
    std::unique_ptr<ConversionRun> m_run;
    std::unique_ptr<DuplicateCheck> m_duplicates;
    std::unique_ptr<SimilarCheck> m_similar;
    bool m_didAttachMCP = false;
    bool m_searchingEngine = false;
    AssistantAttachment m_attachAssistant;
};
