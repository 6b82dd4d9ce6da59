#include "AppState.h"

AppState::AppState(std::shared_ptr<PanelPresenter> presenter, QObject *parent)
    : QObject(parent)
    , m_picker(std::move(presenter))
{}

AppState::~AppState()
{
    // Access started for the list is stopped with the session, in pairs like every other time.
    releaseAccess();
}

void AppState::setItems(QList<MediaItem> items)
{
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

void AppState::setSessionKind(std::optional<MediaKind> kind)
{
    if (m_sessionKind == kind) {
        return;
    }
    m_sessionKind = kind;
    Q_EMIT sessionKindChanged();
}

void AppState::setConverting(bool converting)
{
    if (m_isConverting == converting) {
        return;
    }
    m_isConverting = converting;
    Q_EMIT isConvertingChanged();
}

void AppState::setNotice(std::optional<QString> notice)
{
    if (m_notice == notice) {
        return;
    }
    m_notice = std::move(notice);
    Q_EMIT noticeChanged();
}
