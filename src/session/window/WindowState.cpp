/*
 * Each typed setter passes its field, the new value and the matching change signal to `publish`.
 * The text setters behind the string properties parse their input first and then go through the
 * typed setters, so both routes end in the same signal. `focusWindow` and `isSubtitleFile` are
 * static and touch none of this state.
 */
#include "WindowState.h"
#include "Publish.h"
#include "MediaKind.h"

#include <QGuiApplication>
#include <QWindow>

void WindowState::setShowSettings(bool show)
{
    publish(this, m_showSettings, show, &WindowState::showSettingsChanged);
}

void WindowState::setShowHistory(bool show)
{
    publish(this, m_showHistory, show, &WindowState::showHistoryChanged);
}

void WindowState::setSettingsPage(SettingsPage page)
{
    publish(this, m_settingsPage, page, &WindowState::settingsPageChanged);
}

void WindowState::setDropTargeted(bool targeted)
{
    publish(this, m_dropTargeted, targeted, &WindowState::dropTargetedChanged);
}

void WindowState::setSubtitleHoverItemID(std::optional<QUuid> id)
{
    publish(this, m_subtitleHoverItemID, id, &WindowState::subtitleHoverItemIDChanged);
}

void WindowState::setSettingsPageText(const QString &page)
{
    // Text that names no page is dropped, leaving the present page in place.
    if (const std::optional<SettingsPage> value = SettingsPage::fromRawValue(page)) {
        setSettingsPage(*value);
    }
}

QString WindowState::subtitleHoverItemIDText() const
{
    return m_subtitleHoverItemID ? m_subtitleHoverItemID->toString(QUuid::WithoutBraces) : QString();
}

void WindowState::setSubtitleHoverItemIDText(const QString &id)
{
    // `fromString` gives a null id for empty or malformed text, so writing "" clears the hover,
    // the reverse of the getter's empty string for no row.
    const QUuid value = QUuid::fromString(id);
    setSubtitleHoverItemID(value.isNull() ? std::nullopt : std::optional<QUuid>(value));
}

bool WindowState::isSubtitleFile(const QString &pathOrURL)
{
    return SubtitleFile::hasSubtitleExtension(pathOrURL);
}

void WindowState::focusWindow()
{
    // Without a GUI application (the bridge, the session tests) there is no window to raise.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QWindow *target = QGuiApplication::focusWindow();
    if (target == nullptr) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
            // Popups and tooltips are top-level windows too; raising one would leave the main
            // window behind.
            if (window->isVisible() && window->type() != Qt::Popup && window->type() != Qt::ToolTip) {
                target = window;
                break;
            }
        }
    }
    if (target == nullptr) {
        return;
    }
    target->raise();
    target->requestActivate();
}
