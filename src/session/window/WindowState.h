#pragma once

#include "SettingsPage.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

// What only the window shows: the settings sheet and its page, the history sheet, and the drag in progress over the
// window or over one row.
class WindowState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showSettings READ showSettings WRITE setShowSettings NOTIFY showSettingsChanged)
    // The history of changes, with their Undo.
    Q_PROPERTY(bool showHistory READ showHistory WRITE setShowHistory NOTIFY showHistoryChanged)
    Q_PROPERTY(QString settingsPage READ settingsPageText WRITE setSettingsPageText NOTIFY settingsPageChanged)
    Q_PROPERTY(bool dropTargeted READ dropTargeted WRITE setDropTargeted NOTIFY dropTargetedChanged)
    Q_PROPERTY(QString subtitleHoverItemID READ subtitleHoverItemIDText WRITE setSubtitleHoverItemIDText NOTIFY
                   subtitleHoverItemIDChanged)

public:
    using QObject::QObject;

    bool showSettings() const { return m_showSettings; }
    void setShowSettings(bool show);
    bool showHistory() const { return m_showHistory; }
    void setShowHistory(bool show);
    SettingsPage settingsPage() const { return m_settingsPage; }
    void setSettingsPage(SettingsPage page);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    // The row a subtitle is being dragged over, while one is.
    std::optional<QUuid> subtitleHoverItemID() const { return m_subtitleHoverItemID; }
    void setSubtitleHoverItemID(std::optional<QUuid> id);

    // Brings the application's key window, else its first visible window, to the front.
    Q_INVOKABLE static void focusWindow();
    // Whether a dropped path or file URL names a subtitle side file, by its extension.
    Q_INVOKABLE static bool isSubtitleFile(const QString &pathOrURL);

Q_SIGNALS:
    void showSettingsChanged();
    void showHistoryChanged();
    void settingsPageChanged();
    void dropTargetedChanged();
    void subtitleHoverItemIDChanged();

private:
    QString settingsPageText() const { return m_settingsPage.rawValue(); }
    void setSettingsPageText(const QString &page);
    QString subtitleHoverItemIDText() const;
    void setSubtitleHoverItemIDText(const QString &id);

    bool m_showSettings = false;
    bool m_showHistory = false;
    SettingsPage m_settingsPage = SettingsPage::general;
    bool m_dropTargeted = false;
    std::optional<QUuid> m_subtitleHoverItemID;
};
