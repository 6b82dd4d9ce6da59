#pragma once

#include "MCPProtocol.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class AppState;
class PanelPresenter;

// What the tools need from the application beyond the session.
struct MCPToolHost
{
    // Brings the main window forward; nothing happens when empty.
    std::function<void()> showMainWindow;
    // Shows the folder panel of "grant_source_folder"; without one that tool is always cancelled.
    std::shared_ptr<PanelPresenter> presenter;
};

// Runs the assistant's tools against the session through the same operations as the window's
// controls. Keeps no state: every call reads the live session, and after every wait it reads it
// afresh. A call never throws; a refusal is a result with `isError` set.
namespace MCPToolExecutor {
QCoro::Task<MCPToolResult> perform(QPointer<AppState> app, MCPToolHost host, QString name,
                                   QJsonObject arguments);
// The success text: `extra` plus "ok": true and "status": the status report.
MCPToolResult success(const AppState &app, QJsonObject extra = {});
// Brings the main window forward, shows the grant panel and grants the picked folder; gives that
// folder's path, or none when there is no panel or session, the panel was cancelled or the grant
// was refused.
QCoro::Task<std::optional<QString>> grantFolderFromPanel(QPointer<AppState> app, MCPToolHost host);
} // namespace MCPToolExecutor

// The tools an MCPService offers for this session: the catalog and the executor. Calls made after
// the session is gone are refused.
MCPTools makeMCPTools(AppState &app, MCPToolHost host);
