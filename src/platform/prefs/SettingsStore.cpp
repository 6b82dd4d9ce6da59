/*
 * Keeps the user's conversion settings in memory and, when it has a preferences file, writes each
 * change through to it. Construction loads and repairs the stored values; after that a setter
 * writes the file first and then publishes the new value with its change signal. The output folder
 * takes a longer path: it is stored as a bookmark, resolved when first needed, and held as the
 * accessed folder until another one is saved. Access to that folder is counted, so each successful
 * start is recorded and undone by stopOutputAccess. A null settings pointer means memory only, and
 * code that can run in that mode checks for it.
 */
#include "SettingsStore.h"

#include "Bookmark.h"
#include "OutputIO.h"
#include "PreferencesFile.h"
#include "SandboxIO.h"
#include "SecurityScope.h"
#include "SourcePathGate.h"

namespace {

// These texts are the keys in the users' files: changing one makes the value stored under the old
// key unreachable, and the setting falls back to its default.
const QString kSizeEnabled = QStringLiteral("sizeEnabled");
const QString kTargetSizeText = QStringLiteral("targetSizeText");
const QString kTargetSizeUnit = QStringLiteral("targetSizeUnit");
const QString kLastPhotoFormat = QStringLiteral("lastPhotoFormat");
const QString kLastPDFFormat = QStringLiteral("lastPDFFormat");
const QString kLastVideoFormat = QStringLiteral("lastVideoFormat");
const QString kOpenOutputFolderAfterConvert = QStringLiteral("openOutputFolderAfterConvert");
const QString kCombineIntoOneFile = QStringLiteral("combineIntoOneFile");
const QString kRemoveLocation = QStringLiteral("removeLocation");
const QString kPhotoCrop = QStringLiteral("photoCrop");
const QString kLastCropRatio = QStringLiteral("lastCropRatio");
const QString kOutputFolderBookmark = QStringLiteral("outputFolderBookmark");

// The preferences file may have been edited by hand, so every read checks the stored type and
// treats a value of the wrong type as absent.
std::optional<QString> storedString(const QSettings &settings, const QString &key)
{
    // A missing key gives an invalid QVariant, which fails the type check too. So does
    // hand-written text with an unquoted comma: QSettings reads a, b from an INI file as a string
    // list.
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return value.toString();
}

// Only a real boolean, or the text "true" or "false" that the INI file holds for one, counts.
std::optional<bool> storedBool(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // Other spellings count as absent: a hand-written 1 or TRUE gives none, and the caller's
    // default applies.
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) {
            return true;
        }
        if (text == QLatin1String("false")) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> storedData(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    return value.toByteArray();
}

// Turns an optional setting into what writeOptional expects: the raw text to store, or none to
// remove the key.
template<typename T>
std::optional<QString> rawValueOf(const std::optional<T> &value)
{
    if (!value) {
        return std::nullopt;
    }
    return value->rawValue();
}

} // namespace

// A memory-only store skips load altogether, so its members keep their initial values and no
// output folder is restored.
SettingsStore::SettingsStore(Persistence persistence, QObject *parent)
    : QObject(parent)
{
    if (persistence == Persistence::preferencesFile) {
        m_settings = PreferencesFile::open();
        load();
    }
}

SettingsStore::~SettingsStore()
{
    stopOutputAccess();
}

// Runs once, from the constructor, and needs m_settings. It assigns members directly and changes
// the settings object without going through write, so the repairs reach the disk in the single
// sync near the end instead of one sync per key.
void SettingsStore::load()
{
    // Size targeting never survives a restart.
    m_settings->setValue(kSizeEnabled, false);
    m_sizeEnabled = false;
    m_settings->remove(kTargetSizeText);
    m_targetSizeText.clear();

    // Both a missing unit and a text that names no known unit end as megabytes.
    const std::optional<QString> unitText = storedString(*m_settings, kTargetSizeUnit);
    m_targetSizeUnit = unitText ? SizeUnit::fromRawValue(*unitText).value_or(SizeUnit::megabytes)
                                : SizeUnit(SizeUnit::megabytes);

    m_lastPhotoFormat = loadRememberedFormat(kLastPhotoFormat, MediaKind::photo);
    m_lastPDFFormat = loadRememberedFormat(kLastPDFFormat, MediaKind::pdf);

    // Unlike the photo and PDF formats, an unknown video text is only read as none; its key stays
    // in the file.
    const std::optional<QString> videoText = storedString(*m_settings, kLastVideoFormat);
    m_lastVideoFormat = videoText ? OutputFormat::fromRawValue(*videoText) : std::nullopt;

    // Opening the folder is on unless the file says otherwise, the other two are off. A malformed
    // value counts as missing, so it gives the same defaults.
    m_openOutputFolderAfterConvert = storedBool(*m_settings, kOpenOutputFolderAfterConvert).value_or(true);
    m_combineIntoOneFile = storedBool(*m_settings, kCombineIntoOneFile).value_or(false);
    m_removeLocation = storedBool(*m_settings, kRemoveLocation).value_or(false);

    const std::optional<QString> cropText = storedString(*m_settings, kPhotoCrop);
    m_photoCrop =
        cropText ? PhotoCrop::fromRawValue(*cropText).value_or(PhotoCrop::off) : PhotoCrop(PhotoCrop::off);

    // The last ratio is taken from its own key first, then from the current crop. With no usable
    // ratio stored and a crop in use, that crop becomes the last ratio and is written back; with
    // the crop off as well, the key is removed. A stored off is never accepted as a ratio.
    const std::optional<QString> ratioText = storedString(*m_settings, kLastCropRatio);
    const std::optional<PhotoCrop> storedRatio =
        ratioText ? PhotoCrop::fromRawValue(*ratioText) : std::nullopt;
    if (storedRatio && *storedRatio != PhotoCrop::off) {
        m_lastCropRatio = storedRatio;
        m_settings->setValue(kLastCropRatio, storedRatio->rawValue());
    } else if (m_photoCrop != PhotoCrop::off) {
        m_lastCropRatio = m_photoCrop;
        m_settings->setValue(kLastCropRatio, m_photoCrop.rawValue());
    } else {
        m_lastCropRatio.reset();
        m_settings->remove(kLastCropRatio);
    }
    PreferencesFile::sync(*m_settings);

    // Called for its effect, not its result: it restores the output folder and its display path.
    // It comes after the sync because it may itself rewrite or remove the bookmark.
    resolvedOutputURL();
}

// Reads a format that must suit the given kind and repairs the file on the way: a text that yields
// no format is removed, and one that differs from the raw value of the format found is replaced by
// it. It does not sync; load does that afterwards.
std::optional<OutputFormat> SettingsStore::loadRememberedFormat(const QString &key, MediaKind kind)
{
    const std::optional<QString> text = storedString(*m_settings, key);
    if (!text) {
        return std::nullopt;
    }
    const std::optional<OutputFormat> format = OutputFormat::remembered(*text, kind);
    if (!format) {
        m_settings->remove(key);
    } else if (format->rawValue() != *text) {
        m_settings->setValue(key, format->rawValue());
    }
    return format;
}

// Syncs on every change, so a value is handed to the disk before the setter publishes it, and the
// file is put back to owner-only each time.
void SettingsStore::write(const QString &key, const QVariant &value)
{
    if (!m_settings) {
        return;
    }
    m_settings->setValue(key, value);
    PreferencesFile::sync(*m_settings);
}

// None removes the key instead of storing an empty text, so the next load finds the value absent.
void SettingsStore::writeOptional(const QString &key, const std::optional<QString> &rawValue)
{
    if (!m_settings) {
        return;
    }
    if (rawValue) {
        m_settings->setValue(key, *rawValue);
    } else {
        m_settings->remove(key);
    }
    PreferencesFile::sync(*m_settings);
}

// The stored value lasts only until the next load, which resets it to false.
void SettingsStore::setSizeEnabled(bool value)
{
    write(kSizeEnabled, value);
    publish(m_sizeEnabled, value, &SettingsStore::sizeEnabledChanged);
}

void SettingsStore::setTargetSizeText(const QString &value)
{
    write(kTargetSizeText, value);
    publish(m_targetSizeText, value, &SettingsStore::targetSizeTextChanged);
}

void SettingsStore::setTargetSizeUnit(SizeUnit value)
{
    write(kTargetSizeUnit, value.rawValue());
    publish(m_targetSizeUnit, value, &SettingsStore::targetSizeUnitChanged);
}

void SettingsStore::setLastPhotoFormat(std::optional<OutputFormat> value)
{
    writeOptional(kLastPhotoFormat, rawValueOf(value));
    publish(m_lastPhotoFormat, value, &SettingsStore::lastPhotoFormatChanged);
}

void SettingsStore::setLastPDFFormat(std::optional<OutputFormat> value)
{
    writeOptional(kLastPDFFormat, rawValueOf(value));
    publish(m_lastPDFFormat, value, &SettingsStore::lastPDFFormatChanged);
}

void SettingsStore::setLastVideoFormat(std::optional<OutputFormat> value)
{
    writeOptional(kLastVideoFormat, rawValueOf(value));
    publish(m_lastVideoFormat, value, &SettingsStore::lastVideoFormatChanged);
}

void SettingsStore::setOpenOutputFolderAfterConvert(bool value)
{
    write(kOpenOutputFolderAfterConvert, value);
    publish(m_openOutputFolderAfterConvert, value, &SettingsStore::openOutputFolderAfterConvertChanged);
}

void SettingsStore::setCombineIntoOneFile(bool value)
{
    write(kCombineIntoOneFile, value);
    publish(m_combineIntoOneFile, value, &SettingsStore::combineIntoOneFileChanged);
}

void SettingsStore::setRemoveLocation(bool value)
{
    write(kRemoveLocation, value);
    publish(m_removeLocation, value, &SettingsStore::removeLocationChanged);
}

// Turning the crop off leaves the last ratio alone, so choosing a ratio and then off still keeps
// that ratio remembered.
void SettingsStore::setPhotoCrop(PhotoCrop value)
{
    write(kPhotoCrop, value.rawValue());
    publish(m_photoCrop, value, &SettingsStore::photoCropChanged);
    if (value != PhotoCrop::off) {
        setLastCropRatio(value);
    }
}

void SettingsStore::setLastCropRatio(std::optional<PhotoCrop> value)
{
    const bool isRatio = value && *value != PhotoCrop::off;
    // Off is not a ratio, so it removes the key just as none does.
    writeOptional(kLastCropRatio, isRatio ? rawValueOf(value) : std::nullopt);
    publish(m_lastCropRatio, value, &SettingsStore::lastCropRatioChanged);
}

void SettingsStore::setOutputDisplayPath(const std::optional<QString> &value)
{
    publish(m_outputDisplayPath, value, &SettingsStore::outputDisplayPathChanged);
}

void SettingsStore::setAccessedOutputURL(const std::optional<QString> &value)
{
    publish(m_accessedOutputURL, value, &SettingsStore::accessedOutputURLChanged);
}

// The accessed folder answers at once, without touching the bookmark again. Otherwise the bookmark
// is resolved on each call, and a failure clears only the display path: the bookmark stays stored,
// so a folder that is missing now can be found by a later call.
std::optional<QString> SettingsStore::resolvedOutputURL()
{
    if (m_accessedOutputURL) {
        return m_accessedOutputURL;
    }
    const std::optional<QByteArray> data =
        m_settings ? storedData(*m_settings, kOutputFolderBookmark) : std::nullopt;
    // Without a security scope there is only one way to resolve a bookmark, so a second attempt
    // would only repeat the first.
    const std::optional<Bookmark::Resolution> resolution = data ? Bookmark::resolve(*data) : std::nullopt;
    if (!resolution) {
        setOutputDisplayPath(std::nullopt);
        return std::nullopt;
    }
    // Another object now sits at the bookmarked path. Saving it again records its own device and
    // inode, so the next start does not find the bookmark stale.
    if (resolution->isStale) {
        saveOutputFolder(resolution->path);
        return m_accessedOutputURL ? m_accessedOutputURL : resolution->path;
    }
    remember(resolution->path);
    return resolution->path;
}

void SettingsStore::saveOutputFolder(const QString &path)
{
    // The old access must end before remember starts a new one, because m_outputAccessPath holds a
    // single path and would be overwritten without its matching stop.
    stopOutputAccess();
    setAccessedOutputURL(std::nullopt);
    const QString folder = SourcePathGate::standardized(path);
    // A folder that cannot be bookmarked is still used for this run; it is just not remembered.
    if (const std::optional<QByteArray> data = Bookmark::create(folder)) {
        write(kOutputFolderBookmark, *data);
    }
    remember(folder);
}

// Makes a folder the current one. The write check applies only inside a sandbox; elsewhere the
// folder is accepted as it is.
void SettingsStore::remember(const QString &path)
{
    if (SandboxIO::isSandboxed()) {
        if (SecurityScope::startAccessing(path)) {
            m_outputAccessPath = path;
        }
        // Access is started before this check, since inside a sandbox writing may depend on it. A
        // folder that fails is dropped entirely: access ends, both paths are cleared and the
        // bookmark is removed, so the next start does not try it again.
        if (!OutputIO::canWrite(path)) {
            stopOutputAccess();
            setAccessedOutputURL(std::nullopt);
            setOutputDisplayPath(std::nullopt);
            if (m_settings) {
                m_settings->remove(kOutputFolderBookmark);
                PreferencesFile::sync(*m_settings);
            }
            return;
        }
    }
    setAccessedOutputURL(path);
    setOutputDisplayPath(path);
}

// Can be called at any time: the reset makes a second call do nothing, so one start is never
// stopped twice.
void SettingsStore::stopOutputAccess()
{
    if (m_outputAccessPath) {
        SecurityScope::stopAccessing(*m_outputAccessPath);
        m_outputAccessPath.reset();
    }
}
