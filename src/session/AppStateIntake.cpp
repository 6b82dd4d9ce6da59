/*
 * Takes files into the session and words the notice about what was left out. ingest opens access
 * to the paths, has them scanned, drops files of another kind, merges the rest and then sets the
 * notice. Intakes can overlap, so the list and its kind are read again after the scan, and
 * m_runningScans counts the scans under way. Paths whose access was started stay in
 * m_accessingURLs until releaseAccess.
 */
#include "AppState.h"
#include "FileScanner.h"
#include "SecurityScope.h"

#include <QFileInfo>
#include <QPointer>
#include <QSet>

namespace {

QString countedNoun(int count, const QString &singular, const QString &plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

} // namespace

// Two unsupported files and one skipped video give "2 unsupported files ignored · 1 video skipped
// — one type at a time". When nothing was left out there is no value, which clears the notice.
std::optional<QString> AppState::intakeNotice(const ScanResult &result)
{
    QStringList parts;
    if (result.ignoredCount > 0) {
        parts.append(QString::number(result.ignoredCount) + QStringLiteral(" unsupported ") +
                     (result.ignoredCount == 1 ? QStringLiteral("file") : QStringLiteral("files")) +
                     QStringLiteral(" ignored"));
    }
    // Walking allCases keeps the phrases in a fixed order; a kind without an entry counts as 0 and
    // is passed over.
    for (const MediaKind kind : MediaKind::allCases()) {
        const int count = result.skippedCounts.value(kind, 0);
        if (count <= 0) {
            continue;
        }
        QString noun;
        switch (kind) {
        case MediaKind::photo:
            noun = countedNoun(count, QStringLiteral("photo"), QStringLiteral("photos"));
            break;
        case MediaKind::video:
            noun = countedNoun(count, QStringLiteral("video"), QStringLiteral("videos"));
            break;
        case MediaKind::pdf:
            noun = countedNoun(count, QStringLiteral("PDF"), QStringLiteral("PDFs"));
            break;
        }
        parts.append(noun + QStringLiteral(" skipped \u2014 one type at a time"));
    }
    const qsizetype undecodable = result.undecodableNames.size();
    // A single file is named, without its folder, so the user can find it; several are only
    // counted.
    if (undecodable == 1) {
        parts.append(QFileInfo(result.undecodableNames.first()).fileName() +
                     QStringLiteral(" skipped \u2014 rename it: its name is not in UTF-8"));
    } else if (undecodable > 1) {
        parts.append(QString::number(undecodable) +
                     QStringLiteral(" files skipped \u2014 rename them: their names are not in UTF-8"));
    }
    if (parts.isEmpty()) {
        return std::nullopt;
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

QCoro::Task<void> AppState::ingest(QStringList paths, std::optional<QStringList> grants)
{
    if (paths.isEmpty()) {
        co_return;
    }
    if (m_isConverting) {
        setNotice(QStringLiteral("Wait for the current conversion to finish."));
        co_return;
    }
    // Done before the scan needs to read the paths and before they are moved into it.
    retainAccess(paths);
    setNotice(std::nullopt);
    beginScan();

    const QPointer<AppState> self(this);
    ScanResult result = co_await FileScanner::scan(std::move(paths), m_sessionKind, std::move(grants));
    if (!self) {
        co_return;
    }
    endScan();
    // Needed after the wait because another intake may have set the session's kind since the scan
    // began.
    dropOtherKind(result);

    // Another intake may have added some of the same files while this scan ran.
    QSet<QString> listed;
    listed.reserve(m_items.size());
    for (const MediaItem &item : std::as_const(m_items)) {
        listed.insert(item.url);
    }
    // A copy is extended and handed to setItems as a whole, and only if it grew, so an intake of
    // known files leaves the list untouched.
    QList<MediaItem> merged = m_items;
    const qsizetype before = merged.size();
    for (MediaItem &item : result.items) {
        if (!listed.contains(item.url)) {
            merged.append(std::move(item));
        }
    }
    const bool added = merged.size() > before;
    if (added) {
        // The scan hands its files over in the file viewer's order already; only files joining
        // a list need the order made again, which for a large folder is a noticeable wait.
        if (before > 0) {
            FileScanner::sortInFinderOrder(merged);
        }
        setItems(std::move(merged));
    }

    if (!m_sessionKind) {
        std::optional<MediaKind> kind = result.kind;
        if (!kind && !m_items.isEmpty()) {
            kind = m_items.first().kind;
        }
        setSessionKind(kind);
    }
    // Replaces the notice cleared at the start, so messages from an earlier intake do not linger.
    setNotice(intakeNotice(result));
    afterItemsAdded(added);
}

QCoro::Task<void> AppState::addFromPanel(bool folder)
{
    if (m_isPickingFiles || m_isConverting) {
        co_return;
    }
    setPickingFiles(true);
    const QPointer<AppState> self(this);
    // The panel's task is chosen first and awaited on its own: GCC 12 mishandles the temporaries
    // of a co_await inside a conditional expression or a branch.
    QCoro::Task<QStringList> panel = folder ? m_picker.pickMediaFolder() : m_picker.pickMedia();
    QStringList chosen = co_await std::move(panel);
    // The flag is left alone when the session is gone, since it went with it.
    if (!self) {
        co_return;
    }
    setPickingFiles(false);
    co_await ingest(std::move(chosen));
}

// Each successful start adds one entry, so a path started twice is listed twice and later stopped
// twice. The signal is sent once for the whole batch, and not at all if no start succeeded.
void AppState::retainAccess(const QStringList &paths)
{
    const qsizetype before = m_accessingURLs.size();
    for (const QString &path : paths) {
        if (SecurityScope::startAccessing(path)) {
            m_accessingURLs.append(path);
        }
    }
    if (m_accessingURLs.size() != before) {
        Q_EMIT accessingURLsChanged();
    }
}

void AppState::releaseAccess()
{
    if (m_accessingURLs.isEmpty()) {
        return;
    }
    // One stop for each recorded start keeps the two balanced.
    for (const QString &path : std::as_const(m_accessingURLs)) {
        SecurityScope::stopAccessing(path);
    }
    m_accessingURLs.clear();
    Q_EMIT accessingURLsChanged();
}

void AppState::dropOtherKind(ScanResult &result) const
{
    // Nothing to sort out when the session has no kind yet or the scan already matches it. A scan
    // without a kind goes on and takes the session's.
    if (!m_sessionKind || result.kind == m_sessionKind) {
        return;
    }
    const MediaKind sessionKind = *m_sessionKind;
    QList<MediaItem> kept;
    for (MediaItem &item : result.items) {
        if (item.kind == sessionKind) {
            kept.append(std::move(item));
        } else {
            // Counted in total and by kind; intakeNotice words the message from the counts by
            // kind.
            ++result.skippedOtherKind;
            ++result.skippedCounts[item.kind];
        }
    }
    result.items = std::move(kept);
    result.kind = sessionKind;
}

void AppState::setPickingFiles(bool picking)
{
    if (m_isPickingFiles == picking) {
        return;
    }
    m_isPickingFiles = picking;
    Q_EMIT isPickingFilesChanged();
}

void AppState::beginScan()
{
    // Two overlapping scans count 1, 2, 1, 0, and the signal is sent only at the first 1 and the
    // final 0.
    if (++m_runningScans == 1) {
        Q_EMIT isScanningChanged();
    }
}

// Must be called exactly once for each beginScan, or the scanning state would end early or never.
void AppState::endScan()
{
    if (--m_runningScans == 0) {
        Q_EMIT isScanningChanged();
    }
}
