#pragma once

#include "FolderPicker.h"
#include "MediaItem.h"
#include "ScanResult.h"
#include "SettingsStore.h"
#include "SourceAccessStore.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// The one session object: the list of files, the session's kind, the intake flags and the
// notice line. It lives on the main thread and every change to it happens there; each stored
// value announces a change only when it really changes.
class AppState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isPickingFiles READ isPickingFiles NOTIFY isPickingFilesChanged)
    Q_PROPERTY(bool isConverting READ isConverting NOTIFY isConvertingChanged)

public:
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
    void setNotice(std::optional<QString> notice);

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
    // and restarting the duplicate check when that task is open. Those belong to the task
    // rules, the run and the duplicate side, which are wired in here as they arrive.
    void afterItemsAdded(bool added);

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
};
