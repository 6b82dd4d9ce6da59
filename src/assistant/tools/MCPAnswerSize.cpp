/*
 * Measures values by what they weigh once embedded in an answer, and collects them until a count
 * or a budget of such bytes runs out.
 */
#include "MCPAnswerSize.h"

#include <QJsonDocument>
#include <algorithm>

namespace MCPAnswerSize {

qsizetype wireBytes(const QJsonValue &value)
{
    // The array's brackets stand in for the comma that separates the value from its neighbour.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const auto escapes =
        std::count_if(text.cbegin(), text.cend(), [](char c) { return c == '"' || c == '\\'; });
    // For the string a the text is ["a"], 5 bytes; less one bracket, plus two escaped quotes, the
    // cost is 6.
    return text.size() - 1 + escapes;
}

BoundedList::BoundedList(qsizetype maxCount, qsizetype maxBytes)
    : m_maxCount(maxCount)
    , m_bytesLeft(maxBytes)
{}

bool BoundedList::append(const QJsonValue &value)
{
    // A closed or full list refuses before measuring, so counting thousands of leftovers costs no
    // serialising.
    if (!m_closed && m_values.size() < m_maxCount) {
        const qsizetype cost = wireBytes(value);
        if (cost <= m_bytesLeft) {
            m_bytesLeft -= cost;
            m_values.append(value);
            return true;
        }
    }
    m_closed = true;
    ++m_leftOut;
    return false;
}

} // namespace MCPAnswerSize
