/*
 * Builds compact JSON-RPC 2.0 texts and reads a request's id back out of its raw body. The result
 * of id() fits rpcError(): nullopt there suppresses the answer, while JSON null still produces
 * one.
 */
#include "MCPJSON.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace MCPJSON {

QByteArray data(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray data(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QJsonValue> id(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An array such as [1] parses but has no members to look up, so it gets null like broken text
    // and can still be answered.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return QJsonValue(QJsonValue::Null);
    }
    const QJsonObject object = document.object();
    const auto found = object.constFind(QLatin1String("id"));
    if (found == object.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

std::optional<QString> rpcError(const std::optional<QJsonValue> &id, const QString &message)
{
    // Tests for presence, not for null: a body of {"id":null} leads to an error text with a null
    // id, while {} leads to none.
    if (!id) {
        return std::nullopt;
    }
    return QString::fromUtf8(data(errorResponse(*id, -32000, message)));
}

QJsonObject response(const QJsonValue &id, const QJsonObject &result)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("result"), result}};
}

QJsonObject errorResponse(const QJsonValue &id, int code, const QString &message)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), code}, {QStringLiteral("message"), message}}}};
}

} // namespace MCPJSON
