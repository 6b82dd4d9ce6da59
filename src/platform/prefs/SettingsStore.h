#pragma once

#include "OutputFormat.h"
#include "PhotoCrop.h"
#include "PreferencesFile.h"
#include "SizeUnit.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

// The user's choices that outlive a launch: the target size, the last output format of each
// kind, the crop, whether to open the output folder after a run, whether outputs leave out where
// they were taken, and the output folder itself.
// Every assignment is written through to the preferences file at once (or kept in memory only,
// see Persistence); a change signal fires only when the value really changes. Lives on the main
// thread.
class SettingsStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool sizeEnabled READ sizeEnabled WRITE setSizeEnabled NOTIFY sizeEnabledChanged)
    Q_PROPERTY(
        QString targetSizeText READ targetSizeText WRITE setTargetSizeText NOTIFY targetSizeTextChanged)
    Q_PROPERTY(bool openOutputFolderAfterConvert READ openOutputFolderAfterConvert WRITE
                   setOpenOutputFolderAfterConvert NOTIFY openOutputFolderAfterConvertChanged)
    Q_PROPERTY(bool removeLocation READ removeLocation WRITE setRemoveLocation NOTIFY removeLocationChanged)
    // The vocabulary types below have no default value, so no QVariant can hold them: the
    // meta-object (and QML) sees their raw values instead, an empty text standing for none.
    // C++ callers use the typed accessors.
    Q_PROPERTY(QString targetSizeUnit READ targetSizeUnitText NOTIFY targetSizeUnitChanged)
    Q_PROPERTY(QString lastPhotoFormat READ lastPhotoFormatText NOTIFY lastPhotoFormatChanged)
    Q_PROPERTY(QString lastPDFFormat READ lastPDFFormatText NOTIFY lastPDFFormatChanged)
    Q_PROPERTY(QString lastVideoFormat READ lastVideoFormatText NOTIFY lastVideoFormatChanged)
    Q_PROPERTY(QString photoCrop READ photoCropText NOTIFY photoCropChanged)
    Q_PROPERTY(QString lastCropRatio READ lastCropRatioText NOTIFY lastCropRatioChanged)
    Q_PROPERTY(QString outputDisplayPath READ outputDisplayPathText NOTIFY outputDisplayPathChanged)
    Q_PROPERTY(QString accessedOutputURL READ accessedOutputURLText NOTIFY accessedOutputURLChanged)

public:
    // Loads the stored choices, corrects what no longer fits, and opens a remembered output folder.
    // Kept in memory only, the store starts from the defaults and has no output folder.
    explicit SettingsStore(Persistence persistence = Persistence::preferencesFile, QObject *parent = nullptr);
    // Ends the access held on the output folder, if any.
    ~SettingsStore() override;

    bool sizeEnabled() const { return m_sizeEnabled; }
    void setSizeEnabled(bool value);
    QString targetSizeText() const { return m_targetSizeText; }
    void setTargetSizeText(const QString &value);
    SizeUnit targetSizeUnit() const { return m_targetSizeUnit; }
    void setTargetSizeUnit(SizeUnit value);
    // Written as the format's raw value; none removes the key.
    std::optional<OutputFormat> lastPhotoFormat() const { return m_lastPhotoFormat; }
    void setLastPhotoFormat(std::optional<OutputFormat> value);
    std::optional<OutputFormat> lastPDFFormat() const { return m_lastPDFFormat; }
    void setLastPDFFormat(std::optional<OutputFormat> value);
    std::optional<OutputFormat> lastVideoFormat() const { return m_lastVideoFormat; }
    void setLastVideoFormat(std::optional<OutputFormat> value);
    bool openOutputFolderAfterConvert() const { return m_openOutputFolderAfterConvert; }
    void setOpenOutputFolderAfterConvert(bool value);
    // Whether photos converted to PDF are gathered into one document; off until chosen.
    bool combineIntoOneFile() const { return m_combineIntoOneFile; }
    void setCombineIntoOneFile(bool value);
    // Whether converted photos, videos and combined PDFs leave out where they were taken; off
    // until chosen.
    bool removeLocation() const { return m_removeLocation; }
    void setRemoveLocation(bool value);
    // Setting a crop other than `off` also makes it the last crop ratio.
    PhotoCrop photoCrop() const { return m_photoCrop; }
    void setPhotoCrop(PhotoCrop value);
    // The last real ratio the user picked; none and `off` both remove the key.
    std::optional<PhotoCrop> lastCropRatio() const { return m_lastCropRatio; }
    void setLastCropRatio(std::optional<PhotoCrop> value);
    // The chosen output folder's path; none when there is none or it cannot be reached.
    std::optional<QString> outputDisplayPath() const { return m_outputDisplayPath; }
    // The output folder currently held open.
    std::optional<QString> accessedOutputURL() const { return m_accessedOutputURL; }

    // The output folder to write into, opened for access; none when none is set or its bookmark
    // no longer resolves (the bookmark is then kept for the next try).
    std::optional<QString> resolvedOutputURL();
    // Makes the folder the output folder: bookmarks it, opens it and publishes its path.
    void saveOutputFolder(const QString &path);

Q_SIGNALS:
    void sizeEnabledChanged();
    void targetSizeTextChanged();
    void targetSizeUnitChanged();
    void lastPhotoFormatChanged();
    void lastPDFFormatChanged();
    void lastVideoFormatChanged();
    void openOutputFolderAfterConvertChanged();
    void combineIntoOneFileChanged();
    void removeLocationChanged();
    void photoCropChanged();
    void lastCropRatioChanged();
    void outputDisplayPathChanged();
    void accessedOutputURLChanged();

private:
    QString targetSizeUnitText() const { return m_targetSizeUnit.rawValue(); }
    QString lastPhotoFormatText() const
    {
        return m_lastPhotoFormat ? m_lastPhotoFormat->rawValue() : QString();
    }
    QString lastPDFFormatText() const { return m_lastPDFFormat ? m_lastPDFFormat->rawValue() : QString(); }
    QString lastVideoFormatText() const
    {
        return m_lastVideoFormat ? m_lastVideoFormat->rawValue() : QString();
    }
    QString photoCropText() const { return m_photoCrop.rawValue(); }
    QString lastCropRatioText() const { return m_lastCropRatio ? m_lastCropRatio->rawValue() : QString(); }
    QString outputDisplayPathText() const { return m_outputDisplayPath.value_or(QString()); }
    QString accessedOutputURLText() const { return m_accessedOutputURL.value_or(QString()); }

    // Stores a new value and tells observers, only when it differs from the current one.
    template<typename T>
    void publish(T &field, const T &value, void (SettingsStore::*changed)())
    {
        if (field != value) {
            field = value;
            Q_EMIT(this->*changed)();
        }
    }

    void load();
    std::optional<OutputFormat> loadRememberedFormat(const QString &key, MediaKind kind);
    void remember(const QString &path);
    void stopOutputAccess();
    void setOutputDisplayPath(const std::optional<QString> &value);
    void setAccessedOutputURL(const std::optional<QString> &value);
    void writeOptional(const QString &key, const std::optional<QString> &rawValue);
    void write(const QString &key, const QVariant &value);

    // None when the store is kept in memory only.
    std::unique_ptr<QSettings> m_settings;
    bool m_sizeEnabled = false;
    QString m_targetSizeText;
    SizeUnit m_targetSizeUnit = SizeUnit::megabytes;
    std::optional<OutputFormat> m_lastPhotoFormat;
    std::optional<OutputFormat> m_lastPDFFormat;
    std::optional<OutputFormat> m_lastVideoFormat;
    bool m_openOutputFolderAfterConvert = true;
    bool m_combineIntoOneFile = false;
    bool m_removeLocation = false;
    PhotoCrop m_photoCrop = PhotoCrop::off;
    std::optional<PhotoCrop> m_lastCropRatio;
    std::optional<QString> m_outputDisplayPath;
    std::optional<QString> m_accessedOutputURL;
    // The folder whose access this store started; only that access is stopped, so a folder
    // opened elsewhere stays open.
    std::optional<QString> m_outputAccessPath;
};
