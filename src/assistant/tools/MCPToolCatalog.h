#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The small JSON Schema pieces the tool definitions are made of.
namespace MCPSchema {
// {"type": "object", "properties": properties}, with "required" only when the list is not empty.
QJsonObject object(const QJsonObject &properties, const QStringList &required = {});
// {"type": "string", "description": description}, with "enum" only when values are given.
QJsonObject string(const QString &description, const QStringList &values = {});
// {"type": "array", "description": description, "items": {"type": "string"}}.
QJsonObject stringArray(const QString &description);
} // namespace MCPSchema

// The fixed list of tools an assistant may call. Assistants read the descriptions to decide what
// to call, so their wording is part of the product.
namespace MCPToolCatalog {
// One tool definition: "name", "description" and "inputSchema".
QJsonObject tool(const QString &name, const QString &description, const QJsonObject &schema);
// Every tool in the order "tools/list" returns them; built once on first use.
const QJsonArray &definitions();
} // namespace MCPToolCatalog
