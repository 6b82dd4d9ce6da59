// The window's entry points: the session's operations with their arguments as QML hands them
// over (raw values and text ids), and the derived values as maps QML can read.

#include "AppState.h"

#include <QUrl>

namespace {

// Text that is not a valid id parses to the null id and comes back as empty, so callers cannot
// mistake it for a row. Ids without braces are accepted, which is how the maps below write them.
std::optional<QUuid> itemID(const QString &text)
{
    const QUuid id = QUuid::fromString(text);
    if (id.isNull()) {
        return std::nullopt;
    }
    return id;
}

} // namespace

// Text that names no task is ignored without a notice. The other text overloads in this group
// treat unknown values and ids the same way.
void AppState::openTask(const QString &task)
{
    if (const std::optional<WorkTask> value = WorkTask::fromRawValue(task)) {
        openTask(*value);
    }
}

void AppState::removeItem(const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        removeItem(*value);
    }
}

void AppState::attachDroppedSubtitles(const QStringList &paths, const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        attachDroppedSubtitles(paths, *value);
    }
}

void AppState::clearSubtitle(const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        clearSubtitle(*value);
    }
}

// Takes a mix of plain paths and file URLs, as drops and pickers may hand over either. Empty
// entries are skipped, and nothing starts if no path is left.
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
        // The task handle is dropped at once and the work carries on by itself, so this returns
        // before the files need to be in the list.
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

void AppState::pickOutputFolder()
{
    QCoro::Task<void> panel = chooseOutputFolder();
}

// The id is checked first, so no panel opens for a row that could not be named.
void AppState::pickSubtitle(const QString &id)
{
    if (const std::optional<QUuid> value = itemID(id)) {
        QCoro::Task<void> panel = browseSubtitle(*value);
    }
}

void AppState::setSettingsPageText(const QString &page)
{
    if (const std::optional<SettingsPage> value = SettingsPage::fromRawValue(page)) {
        setSettingsPage(*value);
    }
}

// Here text that is no id is not ignored: it becomes an empty value and clears the hover, which is
// how QML says that no row is under the pointer.
void AppState::setSubtitleHoverItemIDText(const QString &id)
{
    setSubtitleHoverItemID(itemID(id));
}

void AppState::setSelectedFormatText(const QString &format)
{
    if (const std::optional<OutputFormat> value = OutputFormat::fromRawValue(format)) {
        setSelectedFormat(*value);
    }
}

void AppState::setTargetSizeUnitText(const QString &unit)
{
    if (const std::optional<SizeUnit> value = SizeUnit::fromRawValue(unit)) {
        setTargetSizeUnit(*value);
    }
}

void AppState::setPhotoCropText(const QString &crop)
{
    if (const std::optional<PhotoCrop> value = PhotoCrop::fromRawValue(crop)) {
        setPhotoCrop(*value);
    }
}

// An empty map means there is no header. Otherwise both keys are present, with empty text for a
// missing destination, so QML need not test for undefined.
QVariantMap AppState::listHeaderVariant() const
{
    const std::optional<ListHeader> header = listHeader();
    if (!header) {
        return {};
    }
    return {
        {QStringLiteral("title"), header->title},
        {QStringLiteral("destination"), header->destination.value_or(QString())},
    };
}

// A QVariantMap needs text keys, so each id is written without braces. Code that looks up a row's
// name must use that same form.
QVariantMap AppState::renamePreviewNamesVariant() const
{
    QVariantMap names;
    const QHash<QUuid, QString> preview = renamePreviewNames();
    for (auto it = preview.cbegin(); it != preview.cend(); ++it) {
        names.insert(it.key().toString(QUuid::WithoutBraces), it.value());
    }
    return names;
}

// Each row id leads to a small map with the size in bytes and its label, because QML cannot read
// the C++ struct directly.
QVariantMap AppState::likelySizesVariant() const
{
    QVariantMap sizes;
    const QHash<QUuid, FileSizeOutlook> outlook = likelySizes();
    for (auto it = outlook.cbegin(); it != outlook.cend(); ++it) {
        sizes.insert(it.key().toString(QUuid::WithoutBraces),
                     QVariantMap{{QStringLiteral("bytes"), it.value().bytes},
                                 {QStringLiteral("label"), it.value().label}});
    }
    return sizes;
}
