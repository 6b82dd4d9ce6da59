#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What the command-line bridge needs to reach the running application: the port, the bearer
// token and the process that listens.
struct MCPConnectionRecord
{
    int port = 0;
    QString token;
    qint32 pid = 0;

    // The record as one JSON object with "port", "token" and "pid".
    QByteArray encode() const;
    // None unless the text is a JSON object with an integer "port", a string "token" and a
    // 32-bit integer "pid".
    static std::optional<MCPConnectionRecord> decode(const QByteArray &json);

    friend bool operator==(const MCPConnectionRecord &, const MCPConnectionRecord &) = default;
};

// The connection record file, "Kestrava Media Converter/mcp-connection.json" in the user's data
// folder. It holds the token, so it is owner-only (0600) from its first byte: the bytes go into a
// fresh file created with that mode, which then replaces the record in one rename.
namespace MCPConnectionFile {
QString fileURL();
// Writes the record with this process's id. Returns whether the record is in place; callers
// treat a failure as silent, since a missing record only means the bridge reports the
// application as not running.
bool save(int port, const QString &token);
// Deletes the record; a missing file or a failure is ignored.
void remove();
// The record on disk, when there is a readable one.
std::optional<MCPConnectionRecord> read();
} // namespace MCPConnectionFile
