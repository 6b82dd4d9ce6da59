#pragma once

#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "SessionParts.h"
#include "SizeUnit.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <optional>

class SettingsStore;

// The choices a task reads: the output type, the target size, the crop, the base name for
// renaming, combining into one file, removing the location and the output folder. All but the base name are
// remembered across launches in the settings; setting them here also keeps the notice and the finished mark
// in step.
class TaskOptions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString selectedFormat READ selectedFormatText WRITE setSelectedFormatText NOTIFY selectedFormatChanged)
    Q_PROPERTY(
        QString renameBaseName READ renameBaseName WRITE setRenameBaseName NOTIFY renameBaseNameChanged)
    Q_PROPERTY(bool combineIntoOneFile READ combineIntoOneFile WRITE setCombineIntoOneFile NOTIFY
                   combineIntoOneFileChanged)
    Q_PROPERTY(bool sizeEnabled READ sizeEnabled WRITE setSizeEnabled NOTIFY sizeEnabledChanged)
    Q_PROPERTY(bool removeLocation READ removeLocation WRITE setRemoveLocation NOTIFY removeLocationChanged)
    Q_PROPERTY(
        QString targetSizeText READ targetSizeText WRITE setTargetSizeText NOTIFY targetSizeTextChanged)
    Q_PROPERTY(QString targetSizeUnit READ targetSizeUnitText WRITE setTargetSizeUnitText NOTIFY targetSizeUnitChanged)
    Q_PROPERTY(QString photoCrop READ photoCropText WRITE setPhotoCropText NOTIFY photoCropChanged)
    Q_PROPERTY(bool openOutputFolderAfterConvert READ openOutputFolderAfterConvert WRITE
                   setOpenOutputFolderAfterConvert NOTIFY openOutputFolderAfterConvertChanged)
    Q_PROPERTY(QString convertCrop READ convertCropText WRITE setConvertCropText NOTIFY convertCropChanged)
    Q_PROPERTY(bool skipsExistingOutputs READ skipsExistingOutputs WRITE setSkipsExistingOutputs NOTIFY
                   skipsExistingOutputsChanged)

public:
    explicit TaskOptions(const SessionParts &parts, QObject *parent = nullptr);

    // The output type of the session's kind, remembered across launches.
    std::optional<OutputFormat> selectedFormat() const;
    void setSelectedFormat(OutputFormat format);
    const QString &renameBaseName() const { return m_renameBaseName; }
    void setRenameBaseName(const QString &name);
    bool combineIntoOneFile() const;
    void setCombineIntoOneFile(bool combine);
    bool sizeEnabled() const;
    void setSizeEnabled(bool enabled);
    bool removeLocation() const;
    void setRemoveLocation(bool remove);
    QString targetSizeText() const;
    void setTargetSizeText(const QString &text);
    SizeUnit targetSizeUnit() const;
    void setTargetSizeUnit(SizeUnit unit);
    PhotoCrop photoCrop() const;
    void setPhotoCrop(PhotoCrop crop);
    bool openOutputFolderAfterConvert() const;
    void setOpenOutputFolderAfterConvert(bool open);
    // A crop applied while converting photos to another type; off until a caller chooses one. It
    // is not remembered, so a run that asks for none never inherits one.
    PhotoCrop convertCrop() const { return m_convertCrop; }
    void setConvertCrop(PhotoCrop crop);
    // Whether a run passes over an item whose first output name is already taken, so a run
    // repeated after a crash or a kill finishes the rest instead of writing second copies. Not
    // remembered.
    bool skipsExistingOutputs() const { return m_skipsExistingOutputs; }
    void setSkipsExistingOutputs(bool skip);
    // The target size set by the user, when size targeting is on.
    std::optional<qint64> targetBytes() const;

    // Shows the output-folder panel and remembers the chosen folder; allowed during a run.
    QCoro::Task<void> chooseOutputFolder();
    Q_INVOKABLE void pickOutputFolder();
    // While reducing file size, offers the target in the unit the largest file is shown in.
    Q_INVOKABLE void applyReduceFileSizeUnit();

Q_SIGNALS:
    void selectedFormatChanged();
    void renameBaseNameChanged();
    void combineIntoOneFileChanged();
    void sizeEnabledChanged();
    void removeLocationChanged();
    void targetSizeTextChanged();
    void targetSizeUnitChanged();
    void photoCropChanged();
    void openOutputFolderAfterConvertChanged();
    void convertCropChanged();
    void skipsExistingOutputsChanged();

private:
    SettingsStore &settings() const { return *m_parts.settings; }
    QString selectedFormatText() const;
    void setSelectedFormatText(const QString &format);
    QString targetSizeUnitText() const { return targetSizeUnit().rawValue(); }
    void setTargetSizeUnitText(const QString &unit);
    QString photoCropText() const { return photoCrop().rawValue(); }
    void setPhotoCropText(const QString &crop);
    QString convertCropText() const { return m_convertCrop.rawValue(); }
    void setConvertCropText(const QString &crop);

    const SessionParts &m_parts;
    QString m_renameBaseName;
    PhotoCrop m_convertCrop = PhotoCrop::off;
    bool m_skipsExistingOutputs = false;
};
