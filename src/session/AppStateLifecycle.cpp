// The session's start-up, and bringing the window forward after drops and assistant actions.

#include "AppState.h"
#include "FFmpegLocator.h"

#include <QCoro/QCoroFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>
#include <QtConcurrent/QtConcurrentRun>

QString AppState::nativeEngineLabel()
{
    return QStringLiteral("Native Linux");
}

QCoro::Task<void> AppState::bootstrap()
{
    QPointer<AppState> self(this);
    // The search starts programs and waits for them, so it must never hold up the window.
    QFuture<std::optional<FFmpegTools>> search = QtConcurrent::run([] { return FFmpegLocator::locate(); });
    const std::optional<FFmpegTools> tools = co_await search;
    if (!self) {
        co_return;
    }
    setEngineLabel(tools ? tools->version : nativeEngineLabel());
    // Assistant control is attached once per process, however often the window reappears.
    if (!m_didAttachMCP) {
        m_didAttachMCP = true;
        if (m_attachAssistant) {
            m_attachAssistant(*this);
        }
    }
}

void AppState::setAssistantAttachment(AssistantAttachment attach)
{
    m_attachAssistant = std::move(attach);
}

void AppState::startBootstrap()
{
    QCoro::Task<void> task = bootstrap();
}

bool AppState::isSubtitleFile(const QString &pathOrURL)
{
    return SubtitleFile::hasSubtitleExtension(pathOrURL);
}

void AppState::focusWindow()
{
    // Without a GUI application (the bridge, the session tests) there is no window to raise.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) == nullptr) {
        return;
    }
    QWindow *target = QGuiApplication::focusWindow();
    if (target == nullptr) {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        for (QWindow *window : windows) {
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
