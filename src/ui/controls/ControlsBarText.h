#pragma once

#include "MediaKind.h"
#include "OutputFormat.h"
#include "WorkTask.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The words of the controls bar and of the progress strip, decided from the session's state alone
// so each rule can be checked without a window.
namespace ControlsBarText {

// What the primary button of the bar does when pressed.
enum class PrimaryAction
{
    convert,
    stop,
    done
};

PrimaryAction primaryAction(bool isConverting, bool showsFinishedMark);
QString primaryTitle(bool isConverting, bool showsFinishedMark, std::optional<WorkTask> task);
// The shortcut written after the title; empty when the button has none.
QString primaryShortcut(bool isConverting, bool showsFinishedMark);
QString primaryHelp(bool isConverting, bool showsFinishedMark, std::optional<WorkTask> task);
// The line under the progress bar; `progress` is the run's fraction from 0 to 1.
QString progressLabel(bool isScanning, double progress, std::optional<WorkTask> task,
                      bool combinesPhotosIntoOnePDF);
// The note beside the format menu: that photos written as the chosen type lose their details;
// empty for every type that keeps them and for other kinds of media.
QString formatNote(std::optional<MediaKind> kind, std::optional<OutputFormat> format);

} // namespace ControlsBarText

// The bar's texts and option lists as QML reads them: tasks, kinds, formats, units and crops by
// their raw values, an empty text standing for none. Options are maps with "value" and "title".
class TaskControls : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString taskLabel(const QString &task);
    // The open task's own words: "title", "buttonTitle" and "explanation" (empty for a task whose
    // options speak for it); an empty map for no task.
    Q_INVOKABLE static QVariantMap taskTexts(const QString &task);
    Q_INVOKABLE static QString primaryAction(bool isConverting, bool showsFinishedMark);
    Q_INVOKABLE static QString primaryTitle(bool isConverting, bool showsFinishedMark, const QString &task);
    Q_INVOKABLE static QString primaryShortcut(bool isConverting, bool showsFinishedMark);
    Q_INVOKABLE static QString primaryHelp(bool isConverting, bool showsFinishedMark, const QString &task);
    Q_INVOKABLE static QString progressLabel(bool isScanning, double progress, const QString &task,
                                             bool combinesPhotosIntoOnePDF);
    Q_INVOKABLE static QString formatNote(const QString &kind, const QString &format);
    // The output types a session of this kind can be converted to; none without a kind.
    Q_INVOKABLE static QVariantList formatOptions(const QString &kind);
    // The units of a target size: megabytes and gigabytes when reducing sizes, else all three.
    Q_INVOKABLE static QVariantList unitOptions(const QString &task);
    // Every crop, with "ratio" (width divided by height, 0 for off) for its icon.
    Q_INVOKABLE static QVariantList cropOptions();
    // What the size field keeps of a typed text, and the base-name field of a typed name.
    Q_INVOKABLE static QString sanitizedTargetSize(const QString &text);
    Q_INVOKABLE static QString renameFieldText(const QString &text);
};
