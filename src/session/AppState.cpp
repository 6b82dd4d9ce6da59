#include "AppState.h"

AppState::AppState(std::shared_ptr<PanelPresenter> presenter, QObject *parent)
    : QObject(parent)
    , m_picker(std::move(presenter))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    // The toast must never leave before its two seconds are up, so the timer may not fire early.
    m_toastDismiss.setSingleShot(true);
    m_toastDismiss.setTimerType(Qt::PreciseTimer);
    connect(&m_toastDismiss, &QTimer::timeout, this, [this] {
        m_toastAwaitingClick = false;
        if (m_toast && m_toast->id == m_toastDismissID) {
            dismissToast();
        }
    });
    forwardSettingsSignals();

    // Every input of the derived rules, so views that read them redraw on any change.
    for (auto changed :
         {&AppState::itemsChanged, &AppState::sessionKindChanged, &AppState::isConvertingChanged,
          &AppState::noticeChanged, &AppState::activeTaskChanged, &AppState::renameBaseNameChanged,
          &AppState::combineIntoOneFileChanged, &AppState::lastFinishedTaskChanged,
          &AppState::sizeEnabledChanged, &AppState::targetSizeTextChanged,
          &AppState::targetSizeUnitChanged, &AppState::photoCropChanged}) {
        connect(this, changed, this, &AppState::taskRulesChanged);
    }
    for (auto changed : {&SettingsStore::lastPhotoFormatChanged, &SettingsStore::lastVideoFormatChanged,
                         &SettingsStore::lastPDFFormatChanged}) {
        connect(&m_settings, changed, this, &AppState::taskRulesChanged);
    }
    connectDuplicateSide();
}

AppState::~AppState()
{
    // A check still reading files has nobody left to report to.
    cancelDuplicateTask();
    // Background work of a run still going ends at its next check instead of running on.
    m_runStop.request_stop();
    // Access started for the list is stopped with the session, in pairs like every other time.
    releaseAccess();
}

void AppState::forwardSettingsSignals()
{
    connect(&m_settings, &SettingsStore::sizeEnabledChanged, this, &AppState::sizeEnabledChanged);
    connect(&m_settings, &SettingsStore::targetSizeTextChanged, this, &AppState::targetSizeTextChanged);
    connect(&m_settings, &SettingsStore::targetSizeUnitChanged, this, &AppState::targetSizeUnitChanged);
    connect(&m_settings, &SettingsStore::photoCropChanged, this, &AppState::photoCropChanged);
    connect(&m_settings, &SettingsStore::openOutputFolderAfterConvertChanged, this,
            &AppState::openOutputFolderAfterConvertChanged);
}

void AppState::setItems(QList<MediaItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

void AppState::replaceItem(qsizetype row, MediaItem item)
{
    m_items[row] = std::move(item);
    Q_EMIT itemsChanged();
}

void AppState::setItemStatus(const QUuid &id, const ItemStatus &status)
{
    const qsizetype row = rowOf(id);
    if (row < 0 || m_items.at(row).status == status) {
        return;
    }
    MediaItem item = m_items.at(row);
    item.status = status;
    replaceItem(row, std::move(item));
}

qsizetype AppState::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id) {
            return row;
        }
    }
    return -1;
}

void AppState::setSessionKind(std::optional<MediaKind> kind)
{
    if (m_sessionKind == kind) {
        return;
    }
    m_sessionKind = kind;
    Q_EMIT sessionKindChanged();
}

void AppState::setConverting(bool converting)
{
    if (m_isConverting == converting) {
        return;
    }
    m_isConverting = converting;
    Q_EMIT isConvertingChanged();
}

void AppState::setActiveTask(std::optional<WorkTask> task)
{
    publish(m_activeTask, task, &AppState::activeTaskChanged);
}

void AppState::setRenameBaseName(const QString &name)
{
    publish(m_renameBaseName, name, &AppState::renameBaseNameChanged);
}

void AppState::setCombineIntoOneFile(bool combine)
{
    publish(m_combineIntoOneFile, combine, &AppState::combineIntoOneFileChanged);
}

void AppState::setLastFinishedTask(std::optional<WorkTask> task)
{
    publish(m_lastFinishedTask, task, &AppState::lastFinishedTaskChanged);
}

void AppState::setOverallProgress(double progress)
{
    publish(m_overallProgress, progress, &AppState::overallProgressChanged);
}

void AppState::setShowSettings(bool show)
{
    publish(m_showSettings, show, &AppState::showSettingsChanged);
}

void AppState::setSettingsPage(SettingsPage page)
{
    publish(m_settingsPage, page, &AppState::settingsPageChanged);
}

void AppState::setPendingReviewRequest(bool pending)
{
    publish(m_pendingReviewRequest, pending, &AppState::pendingReviewRequestChanged);
}

void AppState::setEngineLabel(const QString &label)
{
    publish(m_engineLabel, label, &AppState::engineLabelChanged);
}

void AppState::setDropTargeted(bool targeted)
{
    publish(m_dropTargeted, targeted, &AppState::dropTargetedChanged);
}

void AppState::setSubtitleHoverItemID(std::optional<QUuid> id)
{
    publish(m_subtitleHoverItemID, id, &AppState::subtitleHoverItemIDChanged);
}

QString AppState::subtitleHoverItemIDText() const
{
    return m_subtitleHoverItemID ? m_subtitleHoverItemID->toString(QUuid::WithoutBraces) : QString();
}
