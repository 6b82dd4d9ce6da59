/*
 * Feeds seeded random input to the HTTP framing and the JSON-RPC dispatcher and checks properties
 * that must hold whatever was generated, instead of fixed answers. The helpers build a request
 * with a correct Content-Length, damage one with a few edits, or make a JSON message with random
 * members. The seed is settled before the tests run, and each test builds its own generator from
 * it, so its input does not depend on which other tests ran. Adding or moving a draw changes the
 * inputs after it for the same seed.
 */
#include "MCPRandomInputTest.h"

#include "MCPHTTPCodec.h"
#include "MCPJSON.h"
#include "MCPProtocol.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Takes its arguments by value so that they live in the coroutine frame. The error flag follows
// the length of the name, so both outcomes can occur: "2.0" has three characters and gives an
// error, "ping" has four and does not.
QCoro::Task<MCPToolResult> anyTool(QString name, QJsonObject arguments)
{
    co_return MCPToolResult{name + QString::fromUtf8(MCPJSON::data(arguments)), name.size() % 2 == 1};
}

// Only the framing is sure to be valid: the declared length matches the body, but the method and
// target may be ones that get refused. The body holds arbitrary bytes, line breaks included, so a
// reader has to go by the length and cannot search for an end mark.
QByteArray validRequest(QRandomGenerator &random)
{
    static const QList<QByteArray> methods{"POST", "GET", "DELETE", "PUT", "post"};
    static const QList<QByteArray> targets{"/mcp", "/mcp?x=1", "/", "/other", "?"};
    // The upper bound is exclusive, so sizes run from 0 to 199; the storage starts uninitialized
    // and the loop below fills it before it is read.
    QByteArray body(random.bounded(0, 200), Qt::Uninitialized);
    for (char &c : body) {
        c = char(random.bounded(256));
    }
    QByteArray bytes = methods.at(random.bounded(methods.size())) + ' ' +
                       targets.at(random.bounded(targets.size())) + " HTTP/1.1\r\n";
    const int headers = random.bounded(5);
    for (int i = 0; i < headers; ++i) {
        bytes += "X-H" + QByteArray::number(i) + ": v" + QByteArray::number(random.bounded(1000)) + "\r\n";
    }
    return bytes + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

// Makes one to five edits, each at a position in the bytes as the edit before left them. The
// result can still be well formed, for example when only a body byte changed, so callers must
// accept both outcomes.
QByteArray mutated(QByteArray bytes, QRandomGenerator &random)
{
    static const QList<QByteArray> pieces{"\r\n",
                                          "\r\n\r\n",
                                          ":",
                                          " ",
                                          "Content-Length: ",
                                          "-1",
                                          "99999999999",
                                          "Transfer-Encoding: chunked\r\n",
                                          "\xff",
                                          "\0",
                                          "8000001"};
    const int edits = random.bounded(1, 6);
    // A truncation at 0 leaves nothing to index, so the loop ends early then.
    for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
        const qsizetype at = random.bounded(bytes.size());
        switch (random.bounded(4)) {
        case 0:
            bytes[at] = char(random.bounded(256));
            break;
        case 1:
            bytes.insert(at, pieces.at(random.bounded(pieces.size())));
            break;
        case 2:
            bytes.remove(at, random.bounded(1, 8));
            break;
        default:
            bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

// The depth bounds the recursion: arrays and objects can be drawn at depths 0, 1 and 2, while at
// depth 3 the draw is limited to the first five cases, which are all scalars.
QJsonValue randomValue(QRandomGenerator &random, int depth = 0)
{
    switch (random.bounded(depth > 2 ? 5 : 7)) {
    case 0:
        return QJsonValue::Null;
    case 1:
        return random.bounded(2) == 1;
    case 2:
        // Draws -5 to 4, so the result lies between -7.5 and 6; even draws give whole numbers and
        // odd ones fractions, such as -4 to -6 and 3 to 4.5.
        return random.bounded(-5, 5) * 1.5;
    case 3:
        return QString::number(random.bounded(100));
    case 4: {
        static const QStringList names{"initialize",
                                       "ping",
                                       "tools/list",
                                       "tools/call",
                                       "notifications/initialized",
                                       "resources/list",
                                       "prompts/list",
                                       "logging/setLevel",
                                       "",
                                       "2.0",
                                       "1.0"};
        return names.at(random.bounded(names.size()));
    }
    case 5: {
        QJsonArray array;
        for (int i = random.bounded(3); i > 0; --i) {
            array.append(randomValue(random, depth + 1));
        }
        return array;
    }
    default: {
        static const QStringList keys{"name", "arguments", "protocolVersion", "id", "x"};
        QJsonObject object;
        // Up to three inserts, but a key drawn twice replaces its earlier value, so the object may
        // have fewer members.
        for (int i = random.bounded(4); i > 0; --i) {
            object.insert(keys.at(random.bounded(keys.size())), randomValue(random, depth + 1));
        }
        return object;
    }
    }
}

// Each top-level member is present three times out of four, with a value of any type. One message
// in four then gets a random byte written over it, which may leave it invalid as JSON.
QByteArray randomMessage(QRandomGenerator &random)
{
    QJsonObject message;
    static const QStringList keys{"jsonrpc", "id", "method", "params", "result", "error"};
    for (const QString &key : keys) {
        if (random.bounded(4) != 0) {
            message.insert(key, randomValue(random));
        }
    }
    QByteArray bytes = MCPJSON::data(message);
    if (random.bounded(4) == 0 && !bytes.isEmpty()) {
        bytes[random.bounded(bytes.size())] = char(random.bounded(256));
    }
    return bytes;
}

} // namespace

void MCPRandomInputTest::initTestCase()
{
    bool given = false;
    m_seed = qEnvironmentVariable("KESTRAVA_RANDOM_SEED").toUInt(&given);
    // The flag is tested and not the value, so a seed of 0 can be replayed; an unset variable or
    // text that is no number falls back to a fresh seed.
    if (!given) {
        m_seed = QRandomGenerator::global()->generate();
    }
    qInfo("random seed %u", m_seed);
}

void MCPRandomInputTest::framingSurvivesMutatedRequests()
{
    QRandomGenerator random(m_seed);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray input = mutated(validRequest(random), random);
        QByteArray buffer = input;
        const MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
        if (parse.kind != MCPHTTPParse::Kind::message) {
            // Without a message the buffer must be untouched, so that a caller can append further
            // bytes and try again.
            QCOMPARE(buffer, input);
            continue;
        }
        // What was taken is exactly one head, the blank line and a body of the declared length.
        const qsizetype taken = input.size() - buffer.size();
        QVERIFY(input.endsWith(buffer));
        QVERIFY(parse.message.body.size() <= MCPHTTPCodec::kMaxBodyBytes);
        // With 120 bytes of input and 20 left in the buffer, 100 were taken; a 30-byte body must
        // then be bytes 70 to 99 and the blank line bytes 66 to 69.
        QCOMPARE(input.mid(taken - parse.message.body.size(), parse.message.body.size()), parse.message.body);
        QCOMPARE(input.mid(taken - parse.message.body.size() - 4, 4), QByteArray("\r\n\r\n"));
        QVERIFY(!parse.message.startLine.isEmpty());
        // The refusals never throw and always pick one of their statuses.
        const std::optional<MCPHTTPReply> reply =
            MCPHTTPCodec::reply(parse.message, QStringLiteral("token"), random.bounded(2) == 1, 47821);
        if (reply) {
            QVERIFY(QList<int>({200, 400, 401, 403, 404, 405, 503}).contains(reply->status));
        }
    }
}

void MCPRandomInputTest::framingIgnoresHowBytesAreSplit()
{
    // Mixing in a constant gives this test a different sequence from
    // framingSurvivesMutatedRequests, while the one printed seed still fixes both.
    QRandomGenerator random(m_seed ^ 0x5a5a5a5au);
    for (int round = 0; round < 300; ++round) {
        QByteArray stream;
        QList<QByteArray> bodies;
        for (int n = random.bounded(1, 4); n > 0; --n) {
            const QByteArray request = validRequest(random);
            // The reference is the body found when the whole request arrives at once. Extracting
            // removes what it takes from its argument, and the request is still needed for the
            // stream, hence the copy.
            QByteArray copy = request;
            bodies.append(MCPHTTPCodec::extract(copy).message.body);
            stream += request;
        }
        QByteArray buffer;
        QList<QByteArray> seen;
        qsizetype offset = 0;
        while (offset < stream.size()) {
            const qsizetype piece = random.bounded(1, 40);
            buffer += stream.mid(offset, piece);
            offset += piece;
            // Loops because one piece can finish a request and also hold the next: the shortest
            // one, GET / with no extra header and an empty body, has 16 + 19 + 2 = 37 bytes, and a
            // piece has up to 39.
            for (MCPHTTPParse parse = MCPHTTPCodec::extract(buffer);
                 parse.kind == MCPHTTPParse::Kind::message; parse = MCPHTTPCodec::extract(buffer)) {
                seen.append(parse.message.body);
            }
        }
        QCOMPARE(seen, bodies);
        QVERIFY(buffer.isEmpty());
    }
}

void MCPRandomInputTest::dispatcherAnswersEveryMessageWellFormed()
{
    QRandomGenerator random(m_seed ^ 0xa5a5a5a5u);
    const MCPTools tools{
        [] {
            return QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("fake")}}};
        },
        [](QString name, QJsonObject arguments) { return anyTool(std::move(name), std::move(arguments)); }};
    for (int round = 0; round < 2000; ++round) {
        const QByteArray body = randomMessage(random);
        auto dispatching = MCPDispatcher::dispatch(body, tools);
        const MCPServerMessage message = QCoro::waitFor(std::move(dispatching));
        // Having nothing to send is a valid outcome, as for a notification; anything that is sent
        // must pass all the checks below.
        if (!message) {
            continue;
        }
        QJsonParseError error;
        const QJsonObject response = QJsonDocument::fromJson(*message, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        // With jsonrpc and id both required, a size of three leaves room for just one more member,
        // so a response carrying both result and error fails.
        QCOMPARE(response.size(), 3);
        QCOMPARE(response.value(QLatin1String("jsonrpc")), QJsonValue(QStringLiteral("2.0")));
        QVERIFY(response.contains(QLatin1String("id")));
        if (response.contains(QLatin1String("error"))) {
            const QJsonObject rpcError = response.value(QLatin1String("error")).toObject();
            QCOMPARE(rpcError.size(), 2);
            // A missing or non-numeric code reads as 0, which is not in the list and so fails as
            // well.
            QVERIFY(QList<int>({-32700, -32600, -32601, -32602})
                        .contains(rpcError.value(QLatin1String("code")).toInt()));
            QVERIFY(rpcError.value(QLatin1String("message")).isString());
        } else {
            QVERIFY(response.value(QLatin1String("result")).isObject());
        }
    }
}
