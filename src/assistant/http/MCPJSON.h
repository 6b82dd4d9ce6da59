#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// The JSON helpers the dispatcher, the service and the bridge share. Every answer of the
// assistant side is compact JSON.
namespace MCPJSON {
// The compact JSON text of an object or a list.
QByteArray data(const QJsonObject &object);
QByteArray data(const QJsonArray &array);
// The "id" of a request body: its value (JSON null stays null); none when the body is an object
// without "id"; null when the body is no JSON object at all.
std::optional<QJsonValue> id(const QByteArray &body);
// The text of a JSON-RPC error response with code -32000 and the message, for a request that has
// an id; none for a notification (no id).
std::optional<QString> rpcError(const std::optional<QJsonValue> &id, const QString &message);
// A JSON-RPC 2.0 response object: "jsonrpc", "id" and either "result" or "error".
QJsonObject response(const QJsonValue &id, const QJsonObject &result);
QJsonObject errorResponse(const QJsonValue &id, int code, const QString &message);
} // namespace MCPJSON
