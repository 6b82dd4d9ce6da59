#pragma once

#include "MCPConnectionFile.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <iosfwd>
#include <optional>

// One HTTP exchange with the running application's endpoint, for the bridge.
namespace MCPHTTPClient {
struct Response
{
    qint64 status = 0;
    QByteArray body;
};
// POSTs the body to 127.0.0.1:<port>/mcp with the bearer token and "Connection: close", and reads
// one framed response. None when the port is unusable, the connection is not up within 3 seconds,
// the response is malformed, or none arrives before the timeout. Blocks the calling thread.
std::optional<Response> post(int port, const QString &token, const QByteArray &body,
                             std::chrono::milliseconds timeout);
} // namespace MCPHTTPClient

// The executable's role when started with --mcp: relays newline-delimited JSON-RPC between its
// standard input and output and the running application's endpoint, one message at a time. It
// finds the application through the connection record and keeps nothing between messages, so it
// rides over restarts of the endpoint and new tokens. Diagnostics go to standard error; the token
// never does.
namespace MCPStdioBridge {
// The whole bridge: serves standard input until it ends, then returns the exit status 0.
int run(int argc, char **argv);
// Reads lines from `in` until it ends and writes each reply as one line to `out`; `errors`
// takes the diagnostics. Empty and blank lines are skipped.
void serve(std::istream &in, std::ostream &out, std::ostream &errors);
// One message line to its reply line, or none (a notification, or a failure of a notification).
std::optional<QByteArray> forward(const QByteArray &line, std::ostream &errors);
// The connection record when it names a live process, trying up to ten times 0.2 seconds apart
// while the application starts or restarts its endpoint.
std::optional<MCPConnectionRecord> resolveConnection();
// Whether a process with this id exists.
bool processExists(qint32 pid);
} // namespace MCPStdioBridge
