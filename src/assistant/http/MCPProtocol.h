#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What one tool call produced: a text (a JSON object on success, one sentence on refusal) and
// whether the call was refused.
struct MCPToolResult
{
    QString text;
    bool isError = false;

    friend bool operator==(const MCPToolResult &, const MCPToolResult &) = default;
};

// Runs one tool on the main thread: the tool's name and its arguments object in, its result out.
using MCPToolRunner = std::function<QCoro::Task<MCPToolResult>(QString name, QJsonObject arguments)>;

// The tools the dispatcher offers. `catalog` gives the tool definitions "tools/list" returns, in
// their order; `perform` runs a "tools/call". An empty `perform` means the session is gone: calls
// are then answered "Kestrava Media Converter is not running." as a refusal.
struct MCPTools
{
    std::function<QJsonArray()> catalog;
    MCPToolRunner perform;
    // The folder panel of "grant_source_folder", which the settings window's "Grant Folder…"
    // shares: brings the main window forward, asks for a folder and grants it. Gives the granted
    // folder's path, or none (no session, panel cancelled, grant refused). Empty when no session
    // is attached.
    std::function<QCoro::Task<std::optional<QString>>()> grantFolder = {};
};

// The outcome of one dispatch: the bytes of one JSON-RPC response, or none for a notification.
using MCPServerMessage = std::optional<QByteArray>;

namespace MCPProtocolVersion {
// The application's version when it has one, else "1.0".
QString serverVersion();
// The protocol versions the server speaks, newest first.
QStringList supported();
// The version answered when the client asks for none the server speaks.
QString fallback();
} // namespace MCPProtocolVersion

// Turns the body of one POST into at most one JSON-RPC 2.0 response. It answers the protocol's
// housekeeping itself and hands "tools/call" to the tools. It keeps nothing between messages:
// "initialize" may come any number of times, and tool calls need none before them.
namespace MCPDispatcher {
// The sentence and instructions the server sends; exact texts assistants read.
QString instructions();

// Runs on the main thread. Malformed messages get a JSON-RPC error; nothing is thrown.
QCoro::Task<MCPServerMessage> dispatch(QByteArray body, MCPTools tools);
} // namespace MCPDispatcher
