// libFuzzer entry for the JSON-RPC dispatcher: any body must get no answer or exactly one
// well-formed JSON-RPC response, never an exception. Built and run by run-mcp-fuzzer.sh beside
// this file; not part of the test suite.
#include "MCPJSON.h"
#include "MCPProtocol.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts instead of reporting and going on, because libFuzzer keeps an input as a finding when the
// process dies on it.
void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

QCoro::Task<MCPToolResult> fakeTool(QString name, QJsonObject arguments)
{
    // Echoes the name and arguments, so text from the fuzzed body travels into the response and
    // has to be escaped there.
    co_return MCPToolResult{name + QString::fromUtf8(MCPJSON::data(arguments)), name.isEmpty()};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Static, so the one application object outlives this call and is still there for the event
    // loop of each later input.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const MCPTools tools{
        [] {
            return QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("fake")}}};
        },
        [](QString name, QJsonObject arguments) { return fakeTool(std::move(name), std::move(arguments)); }};
    auto dispatching = MCPDispatcher::dispatch(body, tools);
    // Blocks until the task has ended, which keeps body and tools alive for as long as the
    // coroutine may use them.
    const MCPServerMessage message = QCoro::waitFor(std::move(dispatching));
    (void)MCPJSON::id(body);
    if (!message) {
        return 0;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*message, &error);
    check(error.error == QJsonParseError::NoError && document.isObject(), "response is not a JSON object");
    const QJsonObject response = document.object();
    check(response.size() == 3, "response without exactly three members");
    check(response.value(QLatin1String("jsonrpc")).toString() == QLatin1String("2.0"),
          "wrong jsonrpc member");
    // On two booleans, != is an exclusive or: both members together fail just as neither does.
    check(response.contains(QLatin1String("result")) != response.contains(QLatin1String("error")),
          "response needs either a result or an error");
    return 0;
}
