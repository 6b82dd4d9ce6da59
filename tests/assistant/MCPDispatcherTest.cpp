/*
 * Feeds raw JSON-RPC bodies to MCPDispatcher::dispatch and compares the answers as parsed objects,
 * so key order and spacing don't matter. FakeTools takes the place of a real tool set and records
 * what it runs, which lets a test tell a call that got no answer from one that never ran. The
 * methods ending in _data supply the rows for the test they are named after. The last two tests
 * call the MCPJSON helpers directly, without a dispatcher.
 */
#include "MCPDispatcherTest.h"

#include "MCPJSON.h"
#include "MCPProtocol.h"

#include <QJsonDocument>
#include <QTest>
#include <memory>

namespace {

// A tool set whose one tool reports what it was called with; "refuse" is refused.
struct FakeTools
{
    // Shared rather than held by value: the callable made by tools() keeps its own pointer to the
    // list, so it stays valid after a temporary FakeTools is gone, and a test still sees what was
    // recorded.
    std::shared_ptr<QStringList> calls = std::make_shared<QStringList>();

    // Static, with every argument by value, because a coroutine keeps copies of its parameters but
    // not of the object or lambda it was started from. References could dangle once the caller
    // returns.
    static QCoro::Task<MCPToolResult> run(std::shared_ptr<QStringList> calls, QString name,
                                          QJsonObject arguments)
    {
        // The name, a space and the compact arguments: "loud" without arguments is recorded as
        // "loud {}".
        const QString text = name + QLatin1Char(' ') + QString::fromUtf8(MCPJSON::data(arguments));
        calls->append(text);
        co_return MCPToolResult{text, name == QLatin1String("refuse")};
    }

    MCPTools tools() const
    {
        return {[] {
                    return QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("fake")}}};
                },
                [calls = calls](QString name, QJsonObject arguments) {
                    return run(calls, std::move(name), std::move(arguments));
                }};
    }
};

// Runs one message to its end and gives the parsed answer, or nullopt when the dispatcher stays
// silent. An answer that isn't a JSON object comes out as an empty object, which differs from
// silence.
std::optional<QJsonObject> dispatched(const QByteArray &body, const MCPTools &tools)
{
    auto dispatching = MCPDispatcher::dispatch(body, tools);
    // dispatch is a coroutine; waiting here lets the tests stay ordinary functions.
    const MCPServerMessage message = QCoro::waitFor(std::move(dispatching));
    if (!message) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(*message).object();
}

// Malformed text gives an empty object instead of an error, so a typing mistake in an expected
// value shows up only as a failed comparison.
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

} // namespace

// Each row pairs a request body with the whole expected answer. An empty response means that no
// answer may come at all.
void MCPDispatcherTest::answersMessages_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("response");

    // The id is pasted in as raw JSON, so a string id needs its own quotes: "3" yields the number
    // 3, while R"("x")" yields the string "x".
    const auto error = [](const char *id, int code, const char *message) {
        return QByteArray(R"({"jsonrpc":"2.0","id":)") + id + R"(,"error":{"code":)" +
               QByteArray::number(code) + R"(,"message":")" + message + R"("}})";
    };
    // Anything but an object at the top level is a parse error, including a batch and a bare
    // string that are valid JSON. No id is taken from such a body, so the answer carries null even
    // though the batch's inner message has id 1.
    QTest::addRow("not JSON") << QByteArray("{nope") << error("null", -32700, "Parse error");
    QTest::addRow("empty body") << QByteArray() << error("null", -32700, "Parse error");
    QTest::addRow("batch") << QByteArray(R"([{"jsonrpc":"2.0","id":1,"method":"ping"}])")
                           << error("null", -32700, "Parse error");
    QTest::addRow("string") << QByteArray(R"("ping")") << error("null", -32700, "Parse error");
    QTest::addRow("empty object") << QByteArray("{}") << error("null", -32600, "Invalid request");
    // The version is refused only as a wrong string here: "1.0" fails, while the number 2 and a
    // missing version in the next two rows are accepted.
    QTest::addRow("wrong version") << QByteArray(R"({"jsonrpc":"1.0","id":3,"method":"ping"})")
                                   << error("3", -32600, "Invalid request");
    QTest::addRow("version as number tolerated") << QByteArray(R"({"jsonrpc":2,"id":3,"method":"ping"})")
                                                 << QByteArray(R"({"jsonrpc":"2.0","id":3,"result":{}})");
    QTest::addRow("no version") << QByteArray(R"({"id":3,"method":"ping"})")
                                << QByteArray(R"({"jsonrpc":"2.0","id":3,"result":{}})");
    // An invalid request still gets its own id back, so the client can match the error to what it
    // sent.
    QTest::addRow("method not a string") << QByteArray(R"({"jsonrpc":"2.0","id":"x","method":5})")
                                         << error(R"("x")", -32600, "Invalid request");
    QTest::addRow("empty method") << QByteArray(R"({"jsonrpc":"2.0","id":4,"method":""})")
                                  << error("4", -32600, "Invalid request");
    // A reply has no method, so it is refused like any other message without one.
    QTest::addRow("client reply object")
        << QByteArray(R"({"jsonrpc":"2.0","id":9,"result":{}})") << error("9", -32600, "Invalid request");
    QTest::addRow("ping with string id") << QByteArray(R"({"jsonrpc":"2.0","id":"p-1","method":"ping"})")
                                         << QByteArray(R"({"jsonrpc":"2.0","id":"p-1","result":{}})");
    // A missing id and a null id count the same for ping: the message is a notification and gets
    // no answer.
    QTest::addRow("ping without id") << QByteArray(R"({"jsonrpc":"2.0","method":"ping"})") << QByteArray();
    QTest::addRow("ping with null id")
        << QByteArray(R"({"jsonrpc":"2.0","id":null,"method":"ping"})") << QByteArray();
    QTest::addRow("set log level") << QByteArray(R"({"jsonrpc":"2.0","id":5,"method":"logging/setLevel"})")
                                   << QByteArray(R"({"jsonrpc":"2.0","id":5,"result":{}})");
    // The method name decides here: even with an id, this notification gets no answer.
    QTest::addRow("initialized notification with id")
        << QByteArray(R"({"jsonrpc":"2.0","id":6,"method":"notifications/initialized"})") << QByteArray();
    QTest::addRow("cancelled notification")
        << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/cancelled"})") << QByteArray();
    QTest::addRow("progress notification")
        << QByteArray(R"({"jsonrpc":"2.0","method":"notifications/progress"})") << QByteArray();
    QTest::addRow("resources") << QByteArray(R"({"jsonrpc":"2.0","id":7,"method":"resources/list"})")
                               << QByteArray(R"({"jsonrpc":"2.0","id":7,"result":{"resources":[]}})");
    // Unlike ping, this listing is answered without an id, and the answer then carries a null one.
    QTest::addRow("resources without id")
        << QByteArray(R"({"jsonrpc":"2.0","method":"resources/list"})")
        << QByteArray(R"({"jsonrpc":"2.0","id":null,"result":{"resources":[]}})");
    QTest::addRow("resource templates")
        << QByteArray(R"({"jsonrpc":"2.0","id":8,"method":"resources/templates/list"})")
        << QByteArray(R"({"jsonrpc":"2.0","id":8,"result":{"resourceTemplates":[]}})");
    QTest::addRow("prompts") << QByteArray(R"({"jsonrpc":"2.0","id":8,"method":"prompts/list"})")
                             << QByteArray(R"({"jsonrpc":"2.0","id":8,"result":{"prompts":[]}})");
    QTest::addRow("tools") << QByteArray(R"({"jsonrpc":"2.0","id":10,"method":"tools/list"})")
                           << QByteArray(R"({"jsonrpc":"2.0","id":10,"result":{"tools":[{"name":"fake"}]}})");
    QTest::addRow("unknown method") << QByteArray(R"({"jsonrpc":"2.0","id":11,"method":"sampling/create"})")
                                    << error("11", -32601, "Method not found");
    // The error of the row above is dropped when there is no id to send it to.
    QTest::addRow("unknown method without id")
        << QByteArray(R"({"jsonrpc":"2.0","method":"sampling/create"})") << QByteArray();
    // The fake's text contains the arguments as JSON, so their quotes appear escaped inside the
    // expected string. Neighbouring raw literals join into one body.
    QTest::addRow("tool call") << QByteArray(R"({"jsonrpc":"2.0","id":12,"method":"tools/call",)"
                                             R"("params":{"name":"get_status","arguments":{"a":1}}})")
                               << QByteArray(
                                      R"({"jsonrpc":"2.0","id":12,"result":{"content":[{"type":"text",)"
                                      R"("text":"get_status {\"a\":1}"}],"isError":false}})");
    // A refusal by the tool is a normal result with isError set, not a JSON-RPC error. The missing
    // arguments reach the tool as {}.
    QTest::addRow("refused tool call")
        << QByteArray(R"({"jsonrpc":"2.0","id":13,"method":"tools/call","params":{"name":"refuse"}})")
        << QByteArray(R"({"jsonrpc":"2.0","id":13,"result":{"content":[{"type":"text","text":"refuse {}"}],)"
                      R"("isError":true}})");
    // Arguments of the wrong type don't fail the call; the list [1] is replaced by an empty
    // object.
    QTest::addRow("arguments as a list run with none")
        << QByteArray(
               R"({"jsonrpc":"2.0","id":14,"method":"tools/call","params":{"name":"t","arguments":[1]}})")
        << QByteArray(R"({"jsonrpc":"2.0","id":14,"result":{"content":[{"type":"text","text":"t {}"}],)"
                      R"("isError":false}})");
    // A name that isn't a string, missing params and params of the wrong type all lead to the same
    // error in these three rows, because none of them yields a tool name.
    QTest::addRow("tool name a number")
        << QByteArray(R"({"jsonrpc":"2.0","id":15,"method":"tools/call","params":{"name":5}})")
        << error("15", -32602, "Tool name is required.");
    QTest::addRow("tool call without params")
        << QByteArray(R"({"jsonrpc":"2.0","id":16,"method":"tools/call"})")
        << error("16", -32602, "Tool name is required.");
    QTest::addRow("params a list") << QByteArray(
                                          R"({"jsonrpc":"2.0","id":17,"method":"tools/call","params":[]})")
                                   << error("17", -32602, "Tool name is required.");
    QTest::addRow("tool call without id")
        << QByteArray(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"t"}})") << QByteArray();
    // The id is returned unchanged whatever its JSON type, even a nested object.
    QTest::addRow("object id echoed") << QByteArray(R"({"jsonrpc":"2.0","id":{"k":[1]},"method":"ping"})")
                                      << QByteArray(R"({"jsonrpc":"2.0","id":{"k":[1]},"result":{}})");
}

void MCPDispatcherTest::answersMessages()
{
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, response);

    const FakeTools fake;
    const std::optional<QJsonObject> answer = dispatched(body, fake.tools());
    if (response.isEmpty()) {
        QCOMPARE(answer, std::nullopt);
        return;
    }
    // Ends the test when there is no answer, before the optional is dereferenced below.
    QVERIFY(answer);
    QCOMPARE(*answer, QJsonDocument::fromJson(response).object());
}

// The first two rows get the version they ask for. An unknown version, a number and a missing
// field all fall back to "2025-03-26", which is not the newest version in the table.
void MCPDispatcherTest::initializesWithTheAskedVersion_data()
{
    QTest::addColumn<QByteArray>("params");
    QTest::addColumn<QString>("version");

    QTest::addRow("newest") << QByteArray(R"({"protocolVersion":"2025-06-18"})") << "2025-06-18";
    QTest::addRow("oldest") << QByteArray(R"({"protocolVersion":"2024-11-05"})") << "2024-11-05";
    QTest::addRow("unknown") << QByteArray(R"({"protocolVersion":"2099-01-01"})") << "2025-03-26";
    QTest::addRow("not a string") << QByteArray(R"({"protocolVersion":20250618})") << "2025-03-26";
    QTest::addRow("none") << QByteArray("{}") << "2025-03-26";
}

void MCPDispatcherTest::initializesWithTheAskedVersion()
{
    QFETCH(QByteArray, params);
    QFETCH(QString, version);

    // The params are pasted in as raw JSON, so each row must supply a complete value.
    const QByteArray body = R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":)" + params + "}";
    const std::optional<QJsonObject> answer = dispatched(body, FakeTools().tools());
    QVERIFY(answer);
    const QJsonObject result = answer->value(QLatin1String("result")).toObject();
    QCOMPARE(result.value(QLatin1String("protocolVersion")).toString(), version);
    // The whole object is compared, so an additional capability would fail the test too.
    QCOMPARE(result.value(QLatin1String("capabilities")).toObject(),
             json(R"({"tools":{"listChanged":false}})"));
    QCOMPARE(result.value(QLatin1String("serverInfo")).toObject(),
             (QJsonObject{{QStringLiteral("name"), QStringLiteral("Kestrava Media Converter")},
                          {QStringLiteral("version"), MCPProtocolVersion::serverVersion()}}));
    // Only the opening sentence is fixed, leaving the rest of the instructions free to change.
    QVERIFY(result.value(QLatin1String("instructions"))
                .toString()
                .startsWith(QLatin1String("You control Kestrava Media Converter on this computer.")));
    // QJsonObject returns its keys sorted, hence this order. The exact list also rules out an
    // error next to the result.
    QCOMPARE(answer->keys(), (QStringList{"id", "jsonrpc", "result"}));

    // Without an id the answer still comes, with a null id.
    const std::optional<QJsonObject> anonymous =
        dispatched(R"({"jsonrpc":"2.0","method":"initialize","params":)" + params + "}", FakeTools().tools());
    QVERIFY(anonymous);
    QVERIFY(anonymous->value(QLatin1String("id")).isNull());
}

// Silence alone doesn't prove that a tool stayed idle, so this test looks at the recorded calls.
// One fake serves all three messages, and its list must hold just the last call.
void MCPDispatcherTest::runsToolsOnlyForRequests()
{
    const FakeTools fake;
    dispatched(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"quiet"}})", fake.tools());
    dispatched(R"({"jsonrpc":"2.0","id":null,"method":"tools/call","params":{"name":"quiet"}})",
               fake.tools());
    QVERIFY(fake.calls->isEmpty());
    // Zero is a real id. A check that took it for a missing one would leave the list empty here.
    dispatched(R"({"jsonrpc":"2.0","id":0,"method":"tools/call","params":{"name":"loud"}})", fake.tools());
    QCOMPARE(*fake.calls, QStringList{"loud {}"});
}

// A default MCPTools has neither of the callables FakeTools supplies. The request is still
// answered, as a tool result with isError set, so the client receives a readable message instead
// of a protocol error.
void MCPDispatcherTest::refusesCallsWhenTheSessionIsGone()
{
    const std::optional<QJsonObject> answer = dispatched(
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"get_status"}})", MCPTools{});
    QVERIFY(answer);
    QCOMPARE(
        answer->value(QLatin1String("result")).toObject(),
        json(
            R"({"content":[{"type":"text","text":"Kestrava Media Converter is not running."}],"isError":true})"));
}

// Separates a message without an id from one whose id is null or can't be read. A body that isn't
// an object reads as a present null, matching the null id in the parse errors expected by
// answersMessages.
void MCPDispatcherTest::readsRequestIds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QJsonValue>("id");

    QTest::addRow("number") << QByteArray(R"({"id":7})") << true << QJsonValue(7);
    QTest::addRow("string") << QByteArray(R"({"id":"a"})") << true << QJsonValue(QStringLiteral("a"));
    QTest::addRow("null") << QByteArray(R"({"id":null})") << true << QJsonValue(QJsonValue::Null);
    // The last column is only a filler here, since the id is compared only when one is present.
    QTest::addRow("absent") << QByteArray(R"({"method":"x"})") << false << QJsonValue();
    QTest::addRow("not JSON") << QByteArray("garbage") << true << QJsonValue(QJsonValue::Null);
    QTest::addRow("a list") << QByteArray(R"([{"id":1}])") << true << QJsonValue(QJsonValue::Null);
}

void MCPDispatcherTest::readsRequestIds()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, present);
    QFETCH(QJsonValue, id);

    const std::optional<QJsonValue> read = MCPJSON::id(body);
    QCOMPARE(read.has_value(), present);
    if (present) {
        QCOMPARE(*read, id);
    }
}

void MCPDispatcherTest::buildsBridgeErrors()
{
    // Without an id there is nobody to address the error to, so none is built.
    QCOMPARE(MCPJSON::rpcError(std::nullopt, QStringLiteral("x")), std::nullopt);
    // The quotes in the message check the escaping: pasted in unescaped, they would break the JSON
    // and the parsed object would be empty.
    const std::optional<QString> error = MCPJSON::rpcError(QJsonValue(7), QStringLiteral("Went \"wrong\"."));
    QVERIFY(error);
    QCOMPARE(QJsonDocument::fromJson(error->toUtf8()).object(),
             json(R"({"jsonrpc":"2.0","id":7,"error":{"code":-32000,"message":"Went \"wrong\"."}})"));
    // The comparison above would accept indented JSON as well, so the single-line form needs its
    // own check.
    QVERIFY(!error->contains(QLatin1Char('\n')));
}
