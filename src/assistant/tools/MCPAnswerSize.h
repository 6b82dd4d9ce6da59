#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QtGlobal>

// Keeps every tool answer small enough for an assistant to read whole. An answer is the tool's
// JSON text carried as one string inside the JSON-RPC response, so its cost on the wire is the
// text plus one escape for every quote and backslash in it; the budgets below count that cost.
namespace MCPAnswerSize {

// No tool answer, with its JSON-RPC envelope, grows past this many bytes.
inline constexpr qsizetype kCeiling = 32000;

// What the value costs inside an answer: its compact JSON, escaped once more, and a comma.
qsizetype wireBytes(const QJsonValue &value);

// The leading run of a list that fits a count and a byte budget. Once one entry does not fit, the
// list is closed and every later entry is only counted, so what is kept is always a prefix and a
// caller can say exactly where the rest begins.
class BoundedList
{
public:
    BoundedList(qsizetype maxCount, qsizetype maxBytes);

    // Keeps the value when it still fits, else counts it as left out; true when it was kept.
    bool append(const QJsonValue &value);
    const QJsonArray &values() const { return m_values; }
    qsizetype size() const { return m_values.size(); }
    qsizetype leftOut() const { return m_leftOut; }
    bool isClosed() const { return m_closed; }

private:
    QJsonArray m_values;
    qsizetype m_maxCount;
    qsizetype m_bytesLeft;
    qsizetype m_leftOut = 0;
    bool m_closed = false;
};

} // namespace MCPAnswerSize
