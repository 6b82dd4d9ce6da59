#pragma once

#include "FileSizeOutlook.h"
#include "ListHeader.h"
#include "PhotoCrop.h"
#include "SessionParts.h"
#include "WorkTask.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <optional>

// The open task and every rule derived from it and the rest of the session: which tasks the list
// offers, whether Convert can be pressed, the finished mark, the heading and the sizes the list
// shows. All derived values announce themselves through `taskRulesChanged`, which fires whenever
// one of their inputs changes.
class TaskRules : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString activeTask READ activeTaskText NOTIFY activeTaskChanged)
    Q_PROPERTY(QStringList taskChoices READ taskChoicesText NOTIFY taskRulesChanged)
    Q_PROPERTY(QString resolvedTask READ resolvedTaskText NOTIFY taskRulesChanged)
    Q_PROPERTY(bool openTaskCanRunTheseFiles READ openTaskCanRunTheseFiles NOTIFY taskRulesChanged)
    Q_PROPERTY(bool hasFinishedRunnableFiles READ hasFinishedRunnableFiles NOTIFY taskRulesChanged)
    Q_PROPERTY(bool showsFinishedMark READ showsFinishedMark NOTIFY taskRulesChanged)
    Q_PROPERTY(bool canPressConvert READ canPressConvert NOTIFY taskRulesChanged)
    Q_PROPERTY(bool combinesPhotosIntoOnePDF READ combinesPhotosIntoOnePDF NOTIFY taskRulesChanged)
    Q_PROPERTY(bool showsTargetSizeWarning READ showsTargetSizeWarning NOTIFY taskRulesChanged)
    // "title" and "destination" as phrases (an empty phrase for no destination), which the window
    // says in its language; empty while the session has no kind.
    Q_PROPERTY(QVariantMap listHeader READ listHeaderVariant NOTIFY taskRulesChanged)
    // Item id → new name while renaming.
    Q_PROPERTY(QVariantMap renamePreviewNames READ renamePreviewNamesVariant NOTIFY taskRulesChanged)
    // Item id → {"bytes", "label"}: the size shown for each row before a run.
    Q_PROPERTY(QVariantMap likelySizes READ likelySizesVariant NOTIFY taskRulesChanged)

public:
    explicit TaskRules(const SessionParts &parts, QObject *parent = nullptr);

    std::optional<WorkTask> activeTask() const { return m_activeTask; }
    void setActiveTask(std::optional<WorkTask> task);

    // The tasks the list offers, in menu order: by the session's kind, else the first item's;
    // none for an empty list.
    QList<WorkTask> taskChoices() const;
    // The open task while the list offers it. Every rule below reads this, never activeTask.
    std::optional<WorkTask> resolvedTask() const;
    bool openTaskCanRunTheseFiles() const;
    // Everything was processed and something succeeded or was skipped, so running again redoes it.
    bool hasFinishedRunnableFiles() const;
    // The Convert button shows that the open task is done instead.
    bool showsFinishedMark() const;
    bool canPressConvert() const;
    bool combinesPhotosIntoOnePDF() const;
    bool showsTargetSizeWarning() const;
    // The heading above the list; none while the session has no kind.
    std::optional<ListHeader> listHeader() const;
    // Each item's new name by id while renaming; empty otherwise.
    QHash<QUuid, QString> renamePreviewNames() const;
    // The size the list shows for an item before a run, by id; see FileSizeOutlook.
    QHash<QUuid, FileSizeOutlook> likelySizes() const;
    // The size goal handed to the engines for the resolved task.
    std::optional<qint64> outputTargetBytes() const;
    // The crop handed to the engines: the chosen crop while cropping photos, the converting crop
    // while converting them, else off.
    PhotoCrop outputCrop() const;
    // Whether the engines leave every location out of what they write. The choice holds for every
    // task that writes new files, where the switch is shown or not, so a remembered "remove" is
    // never quietly ignored.
    bool outputRemovesLocation() const;

Q_SIGNALS:
    void activeTaskChanged();
    // One of the inputs of the derived task rules changed.
    void taskRulesChanged();

private:
    QString activeTaskText() const { return m_activeTask ? m_activeTask->rawValue() : QString(); }
    QStringList taskChoicesText() const;
    QString resolvedTaskText() const;
    QVariantMap listHeaderVariant() const;
    QVariantMap renamePreviewNamesVariant() const;
    QVariantMap likelySizesVariant() const;

    const SessionParts &m_parts;
    std::optional<WorkTask> m_activeTask;
};
