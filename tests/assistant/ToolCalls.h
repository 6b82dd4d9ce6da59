#pragma once

#include "ConversionRun.h"
#include "MCPJSON.h"
#include "ToolSession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Shared steps of the tool tests: sessions of a kind and lists of calls written as JSON.
namespace ToolCalls {

// "empty", "photos" (two), "video", "pdf", or "converting" (two photos while a run goes on).
inline void prepare(ToolSession &session, const QString &setup)
{
    if (setup == QLatin1String("photos") || setup == QLatin1String("converting")) {
        session.addPhotos(2);
    } else if (setup == QLatin1String("video")) {
        session.addFiles({QStringLiteral("clip.mp4")});
    } else if (setup == QLatin1String("pdf")) {
        session.addFiles({QStringLiteral("doc.pdf")});
    }
    if (setup == QLatin1String("converting")) {
        session.state->run().setConverting(true);
    }
}

// The text with "%QUEUED%" standing for the first queued file's path.
inline QString substituted(const ToolSession &session, QString text)
{
    if (!session.state->queue().items().isEmpty()) {
        text.replace(QStringLiteral("%QUEUED%"), session.state->queue().items().first().url);
    }
    return text;
}

inline QJsonObject object(const ToolSession &session, const QString &text)
{
    return QJsonDocument::fromJson(substituted(session, text).toUtf8()).object();
}

// Runs calls written as [["tool", {arguments}], …]; false when one was refused.
inline bool runAll(ToolSession &session, const QString &calls)
{
    const QJsonArray list = QJsonDocument::fromJson(substituted(session, calls).toUtf8()).array();
    for (const QJsonValue &entry : list) {
        const QJsonArray call = entry.toArray();
        const MCPToolResult result = session.call(call.at(0).toString(), call.at(1).toObject());
        if (result.isError) {
            qWarning().noquote() << call.at(0).toString() << "was refused:" << result.text;
            return false;
        }
    }
    return true;
}

// The member at a dotted path such as "targetSize.unit".
inline QJsonValue member(QJsonValue value, const QString &path)
{
    for (const QString &key : path.split(QLatin1Char('.'))) {
        value = value.toObject().value(key);
    }
    return value;
}

// A JSON value written as text.
inline QJsonValue value(const QString &text)
{
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(text).toUtf8()).array().at(0);
}

// The bytes a tool's answer takes on the wire, inside its JSON-RPC response.
inline qsizetype wireBytes(const MCPToolResult &result)
{
    const QJsonObject content{{QStringLiteral("type"), QStringLiteral("text")},
                              {QStringLiteral("text"), result.text}};
    return MCPJSON::data(MCPJSON::response(1, QJsonObject{{QStringLiteral("content"), QJsonArray{content}},
                                                          {QStringLiteral("isError"), result.isError}}))
        .size();
}

} // namespace ToolCalls
