/*
 * Turns the body of one JSON-RPC request into the bytes of its reply, or into nothing when no
 * reply is due. The dispatcher parses and checks the envelope first, then compares the method name
 * with the ones it knows, and sends tool listings and calls to the callables in the tools it is
 * given. Replies go through two small helpers, one for results and one for errors, which serialise
 * them. Nothing is kept between calls, so a client may call a tool without having sent initialize.
 */
#include "MCPJSON.h"
#include "MCPProtocol.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>

namespace MCPProtocolVersion {

QString serverVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("1.0") : version;
}

QStringList supported()
{
    return {QStringLiteral("2025-06-18"), QStringLiteral("2025-03-26"), QStringLiteral("2024-11-05")};
}

QString fallback()
{
    return QStringLiteral("2025-03-26");
}

} // namespace MCPProtocolVersion

namespace MCPDispatcher {

namespace {

// Covers failures of the protocol itself; a tool that ran and failed is reported through result()
// with isError set.
QByteArray error(const QJsonValue &id, int code, const QString &message)
{
    return MCPJSON::data(MCPJSON::errorResponse(id, code, message));
}

QByteArray result(const QJsonValue &id, const QJsonObject &value)
{
    return MCPJSON::data(MCPJSON::response(id, value));
}

// Echoes the client's protocol version if it is supported, else offers the fallback: "2024-11-05"
// comes back unchanged, while "2023-01-01", a missing value or a non-string gives "2025-03-26".
// The fallback must itself stay in the supported list.
QJsonObject initializeResult(const QJsonObject &params)
{
    const QJsonValue asked = params.value(QLatin1String("protocolVersion"));
    const QString version = asked.isString() && MCPProtocolVersion::supported().contains(asked.toString())
                                ? asked.toString()
                                : MCPProtocolVersion::fallback();
    return {
        {QStringLiteral("protocolVersion"), version},
        {QStringLiteral("capabilities"),
         QJsonObject{{QStringLiteral("tools"), QJsonObject{{QStringLiteral("listChanged"), false}}}}},
        {QStringLiteral("serverInfo"),
         QJsonObject{{QStringLiteral("name"), QStringLiteral("Kestrava Media Converter")},
                     {QStringLiteral("version"), MCPProtocolVersion::serverVersion()}}},
        {QStringLiteral("instructions"), instructions()},
    };
}

QJsonObject toolCallResult(const MCPToolResult &outcome)
{
    return {
        {QStringLiteral("content"), QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                                           {QStringLiteral("text"), outcome.text}}}},
        {QStringLiteral("isError"), outcome.isError},
    };
}

// Exact, case-sensitive match.
bool isOneOf(const QString &method, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (method == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

// Adjacent literals are joined with nothing between them, so each fragment has to carry its own
// trailing space. The tool names are plain text here; renaming a tool means editing this too.
QString instructions()
{
    return QStringLiteral(
        "You control Kestrava Media Converter on this computer. Media never leaves this computer. Call get_status "
        "before "
        "changing the queue. One session is only photos, only videos, or only PDFs. On a PDF list, "
        "combinePDFs "
        "merges every file into one PDF and needs at least two files, and convert writes one image per page. "
        "Add "
        "files only from folders the person has granted. If a path is refused, call grant_source_folder and "
        "let "
        "them pick the folder. Choose a task, then set the file type, size, crop, rename, or subtitle that "
        "task "
        "needs. removeDuplicates finds byte-identical files in the list, keeps the oldest of each set, and "
        "start_conversion moves the other copies to the Trash. get_status shows only the first files of a "
        "long list and those converting or failed; read the rest with list_items. list_history lists the "
        "changes this app made in the person's folders, and undo takes one back.");
}

// Both parameters are taken by value, so they live in the coroutine frame while a tool call is
// suspended.
QCoro::Task<MCPServerMessage> dispatch(QByteArray body, MCPTools tools)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // A JSON array, and so a batch of requests, also ends here, with a null id.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        co_return error(QJsonValue::Null, -32700, QStringLiteral("Parse error"));
    }
    const QJsonObject request = document.object();
    // A missing key would yield an undefined value, for which isNull() is false, so it is turned
    // into null to make the hasId test work. An explicit null id therefore counts as no id.
    const QJsonValue id = request.contains(QLatin1String("id")) ? request.value(QLatin1String("id"))
                                                                : QJsonValue(QJsonValue::Null);
    const QJsonValue version = request.value(QLatin1String("jsonrpc"));
    // An absent "jsonrpc" is let through; only a string other than "2.0" is refused.
    if (version.isString() && version.toString() != QLatin1String("2.0")) {
        co_return error(id, -32600, QStringLiteral("Invalid request"));
    }
    const QJsonValue methodValue = request.value(QLatin1String("method"));
    const QString method = methodValue.toString();
    if (!methodValue.isString() || method.isEmpty()) {
        co_return error(id, -32600, QStringLiteral("Invalid request"));
    }
    const QJsonObject params = request.value(QLatin1String("params")).toObject();
    const bool hasId = !id.isNull();

    if (method == QLatin1String("initialize")) {
        co_return result(id, initializeResult(params));
    }
    // These get no reply even if they carry an id.
    if (isOneOf(method, {"notifications/initialized", "notifications/cancelled", "notifications/progress"})) {
        co_return std::nullopt;
    }
    if (isOneOf(method, {"ping", "logging/setLevel"})) {
        co_return hasId ? MCPServerMessage(result(id, {})) : std::nullopt;
    }
    if (method == QLatin1String("resources/list")) {
        co_return result(id, {{QStringLiteral("resources"), QJsonArray()}});
    }
    if (method == QLatin1String("resources/templates/list")) {
        co_return result(id, {{QStringLiteral("resourceTemplates"), QJsonArray()}});
    }
    if (method == QLatin1String("prompts/list")) {
        co_return result(id, {{QStringLiteral("prompts"), QJsonArray()}});
    }
    if (method == QLatin1String("tools/list")) {
        const QJsonArray catalog = tools.catalog ? tools.catalog() : QJsonArray();
        co_return result(id, {{QStringLiteral("tools"), catalog}});
    }
    if (method == QLatin1String("tools/call")) {
        // Checked before anything runs, so a call without an id never reaches the tool.
        if (!hasId) {
            co_return std::nullopt;
        }
        const QJsonValue name = params.value(QLatin1String("name"));
        if (!name.isString()) {
            co_return error(id, -32602, QStringLiteral("Tool name is required."));
        }
        // Missing or non-object arguments become an empty object, leaving it to the tool to report
        // what it lacks.
        const QJsonObject arguments = params.value(QLatin1String("arguments")).toObject();
        // Stands as the answer when no perform callable is set.
        MCPToolResult outcome{QStringLiteral("Kestrava Media Converter is not running."), true};
        if (tools.perform) {
            auto call = tools.perform(name.toString(), arguments);
            outcome = co_await call;
        }
        co_return result(id, toolCallResult(outcome));
    }
    // An unknown method is reported only to a sender that gave an id; as a notification it is
    // dropped silently.
    if (!hasId) {
        co_return std::nullopt;
    }
    co_return error(id, -32601, QStringLiteral("Method not found"));
}

} // namespace MCPDispatcher
