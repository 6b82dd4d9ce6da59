#pragma once

#include "FolderPicker.h"
#include "MediaItem.h"
#include "ScanResult.h"
#include "SessionParts.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

// The list of files and its kind, the scans that fill it, the folders it keeps access to, and the
// subtitles attached to its videos. Every change happens on the main thread and announces the
// list once.
class ItemQueue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString sessionKind READ sessionKindText NOTIFY sessionKindChanged)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isPickingFiles READ isPickingFiles NOTIFY isPickingFilesChanged)

public:
    ItemQueue(const SessionParts &parts, std::shared_ptr<PanelPresenter> presenter,
              QObject *parent = nullptr);
    ~ItemQueue() override;

    const QList<MediaItem> &items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); }
    // The items the next run processes: queued, failed or skipped, in list order.
    QList<MediaItem> queuedItems() const;
    qsizetype rowOf(const QUuid &id) const;
    // Whether the item is listed and being worked on now.
    bool isBusy(const QUuid &id) const;
    std::optional<MediaKind> sessionKind() const { return m_sessionKind; }
    bool isScanning() const { return m_runningScans > 0; }
    bool isPickingFiles() const { return m_isPickingFiles; }
    // Paths whose folder access this session started and must stop when the list is cleared.
    const QStringList &accessingURLs() const { return m_accessingURLs; }
    FolderPicker &picker() { return m_picker; }

    // Callers pass a list that differs from the current one.
    void setItems(QList<MediaItem> items);
    // Replaces one record in place; callers pass a record that differs from the current one.
    void replaceItem(qsizetype row, MediaItem item);
    // Applies a change to the listed items and announces the list once.
    void changeItems(const QList<QUuid> &ids, const std::function<void(MediaItem &)> &change);
    // The run writes each item's progress and outcome through this; an unknown id is ignored.
    void setItemStatus(const QUuid &id, const ItemStatus &status);
    void setSessionKind(std::optional<MediaKind> kind);
    void setPickingFiles(bool picking);
    void beginScan();
    void endScan();
    // Keeps the list to the session's kind when another intake fixed the kind while this scan
    // ran: such records are counted as skipped instead of being appended.
    void dropOtherKind(ScanResult &result) const;
    // The notice that reports what a scan passed over, or none when it passed over nothing.
    static std::optional<Phrase> intakeNotice(const ScanResult &result);

    void retainAccess(const QStringList &paths);
    void releaseAccess();

    // Subtitles attached to videos for the add-subtitle task; nothing changes during a run.
    void attachSubtitle(const QString &path, const QUuid &id);
    void attachDroppedSubtitles(const QStringList &paths, const QUuid &id);
    void clearSubtitle(const QUuid &id);
    QCoro::Task<void> browseSubtitle(QUuid id);
    // What the window calls, with item ids as text; an unknown id does nothing.
    Q_INVOKABLE void attachDroppedSubtitles(const QStringList &paths, const QString &id);
    Q_INVOKABLE void clearSubtitle(const QString &id);
    Q_INVOKABLE void pickSubtitle(const QString &id);
    // A subtitle was dropped outside every row.
    Q_INVOKABLE void noteSubtitleMissedVideo();

    // An item id from the window's text, or none for text that is not one.
    static std::optional<QUuid> itemID(const QString &text);

Q_SIGNALS:
    void itemsChanged();
    void sessionKindChanged();
    void isScanningChanged();
    void isPickingFilesChanged();
    void accessingURLsChanged();

private:
    QString sessionKindText() const { return m_sessionKind ? m_sessionKind->rawValue() : QString(); }

    const SessionParts &m_parts;
    FolderPicker m_picker;
    QList<MediaItem> m_items;
    std::optional<MediaKind> m_sessionKind;
    // Intakes may overlap; the session is scanning while any of them is.
    int m_runningScans = 0;
    bool m_isPickingFiles = false;
    QStringList m_accessingURLs;
};
