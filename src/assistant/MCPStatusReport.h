#pragma once

#include <QJsonObject>
#include <QString>

class AppState;

// The whole visible state of the session as one JSON object: what "get_status" answers and what
// every successful tool call carries under "status". Computed fresh from the live session on the
// main thread; it changes nothing.
namespace MCPStatusReport {
QJsonObject payload(const AppState &app);
// The one-line summary, such as "3 photos · Convert · JPEG".
QString summary(const AppState &app);
} // namespace MCPStatusReport
