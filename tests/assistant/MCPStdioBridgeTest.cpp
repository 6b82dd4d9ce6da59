/*
 * Feeds request lines to the stdio bridge and checks what it writes to standard output and
 * standard error. Where a test needs a connection record, it comes from a real service, a server
 * with one fixed reply, or raw bytes put on disk; bridge() then runs the input and the lines are
 * compared. The record file is state shared by the tests, so it is removed before and after each
 * one.
 */
#include "MCPStdioBridgeTest.h"

#include "AssistantTestSupport.h"
#include "MCPConnectionFile.h"
#include "MCPHTTPServer.h"
#include "MCPJSON.h"
#include "MCPService.h"
#include "MCPStdioBridge.h"
#include "PreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTest>
#include <QtConcurrent>
#include <sstream>

using namespace AssistantTestSupport;

namespace {

// The server and the record get the same token, so requests reach the fixed reply. One test also
// checks that it stays out of the error text.
const QString kToken = QStringLiteral("c0ffeec0ffeec0ffeec0ffeec0ffeec0");
// Expected when the record is absent, unreadable or names no live process.
const QString kNotRunning =
    QStringLiteral("Kestrava Media Converter is not running. Open the app, then retry.");
// Expected when the record is usable but nothing listens on its port.
const QString kNotAccepting = QStringLiteral("Kestrava Media Converter is not accepting a connection. Open "
                                             "the app and turn AI control on in Settings.");

struct BridgeOutput
{
    QStringList lines;
    QString errors;
    // Standard output as written.
    QString raw;
};

// Runs the bridge over the input on a pool thread while the main loop serves the endpoint.
BridgeOutput bridge(const QByteArray &input)
{
    return awaitFuture(QtConcurrent::run([input] {
        std::istringstream in(input.toStdString());
        std::ostringstream out;
        std::ostringstream errors;
        MCPStdioBridge::serve(in, out, errors);
        const QString written = QString::fromStdString(out.str());
        // Splitting drops empty lines, so a lone newline shows up in raw but not in lines.
        return BridgeOutput{written.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                            QString::fromStdString(errors.str()), written};
    }));
}

QJsonObject object(const QString &line)
{
    return QJsonDocument::fromJson(line.toUtf8()).object();
}

// The id is echoed with its JSON type: 7 stays a number and "q" a string. JSON-RPC leaves -32000
// to the implementation.
QJsonObject bridgeError(const QJsonValue &id, const QString &message)
{
    return {{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
            {QStringLiteral("id"), id},
            {QStringLiteral("error"),
             QJsonObject{{QStringLiteral("code"), -32000}, {QStringLiteral("message"), message}}}};
}

// Parameters are taken by value so they live in the coroutine frame and not in the caller.
QCoro::Task<MCPHTTPReply> fixedReply(MCPHTTPReply reply, QByteArray)
{
    co_return reply;
}

// A server that answers every POST with the same reply, and a record that points at it.
quint16 startFixed(MCPHTTPServer &server, const MCPHTTPReply &reply)
{
    auto starting = server.start({freePort()}, kToken,
                                 [reply](QByteArray body) { return fixedReply(reply, std::move(body)); });
    // A failed start gives port 0, which reportsRefusals() tests for.
    const quint16 port = QCoro::waitFor(std::move(starting)).port.value_or(0);
    MCPConnectionFile::save(port, kToken);
    return port;
}

// Writes raw bytes because save() takes just a port and a token, and some rows need a chosen pid
// or broken JSON.
void writeRecord(const QByteArray &json)
{
    // Opening a file does not create its folder.
    QDir().mkpath(QFileInfo(MCPConnectionFile::fileURL()).absolutePath());
    QFile file(MCPConnectionFile::fileURL());
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(json);
}

} // namespace

// Qt Test calls this before every data row too, so a row with no record really starts without one.
void MCPStdioBridgeTest::init()
{
    MCPConnectionFile::remove();
}

void MCPStdioBridgeTest::cleanup()
{
    MCPConnectionFile::remove();
}

void MCPStdioBridgeTest::skipsBlankLines()
{
    // Without a record any request would be reported on standard error; blank lines make none.
    const BridgeOutput output = bridge("\n   \n\t\r\n");
    QVERIFY(output.lines.isEmpty());
    QVERIFY(output.errors.isEmpty());
}

void MCPStdioBridgeTest::relaysMessagesToTheRunningApplication()
{
    auto settings = PreferencesFile::open();
    // Drops any stored choice before the service is built, so the service starts from its default,
    // which has to be on for the record to appear.
    settings->remove(QStringLiteral("mcpEnabled"));
    PreferencesFile::sync(*settings);
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    // The start is asynchronous; the record appearing is the sign that the bridge can find the
    // port.
    QTRY_VERIFY(QFile::exists(MCPConnectionFile::fileURL()));

    const BridgeOutput output =
        bridge(R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{}})"
               "\n"
               R"(  {"jsonrpc":"2.0","method":"notifications/initialized"}  )"
               "\n"
               "this is not JSON\n"
               R"({"jsonrpc":"2.0","id":"t","method":"tools/call","params":{"name":"x"}})"
               "\n"
               R"({"jsonrpc":"2.0","id":2,"method":"tools/list"})");
    // Five messages give four lines, because the notification has no id and gets no answer. The
    // last message is served although no newline ends it.
    QCOMPARE(output.lines.size(), 4);
    QCOMPARE(object(output.lines.at(0))
                 .value(QLatin1String("result"))
                 .toObject()
                 .value(QLatin1String("protocolVersion")),
             QJsonValue(QStringLiteral("2025-03-26")));
    // The JSON-RPC parse error answers the broken line, and the lines after it are still served.
    QCOMPARE(object(output.lines.at(1)).value(QLatin1String("error")).toObject().value(QLatin1String("code")),
             QJsonValue(-32700));
    QCOMPARE(
        object(output.lines.at(2)).value(QLatin1String("result")).toObject().value(QLatin1String("content")),
        QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                          {QStringLiteral("text"), QStringLiteral("ran x")}}}));
    QCOMPARE(object(output.lines.at(3)).value(QLatin1String("id")), QJsonValue(2));
    QVERIFY(output.errors.isEmpty());
}

void MCPStdioBridgeTest::reportsAMissingApplication_data()
{
    QTest::addColumn<QByteArray>("record");

    QTest::addRow("no record") << QByteArray();
    // Port and token are well formed, so the pid alone decides this row.
    QTest::addRow("process gone") << QByteArray(R"({"port":47821,"token":"t","pid":2147483000})");
    QTest::addRow("no process id") << QByteArray(R"({"port":47821,"token":"t","pid":0})");
    QTest::addRow("unreadable record") << QByteArray("{");
}

void MCPStdioBridgeTest::reportsAMissingApplication()
{
    QFETCH(QByteArray, record);

    // An empty value means no file at all, not an empty file.
    if (!record.isEmpty()) {
        writeRecord(record);
    }
    const BridgeOutput output = bridge(R"({"jsonrpc":"2.0","id":7,"method":"ping"})"
                                       "\n"
                                       R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    // Both messages fail and both are reported on standard error, but only the one with an id gets
    // a response line.
    QCOMPARE(output.lines.size(), 1);
    QCOMPARE(object(output.lines.first()), bridgeError(7, kNotRunning));
    QCOMPARE(output.errors, kNotRunning + QLatin1Char('\n') + kNotRunning + QLatin1Char('\n'));
}

void MCPStdioBridgeTest::reportsAnEndpointThatDoesNotAnswer()
{
    // The record is valid and no server was started on the port, which separates this case from a
    // missing application.
    MCPConnectionFile::save(freePort(), kToken);
    const BridgeOutput output = bridge(R"({"jsonrpc":"2.0","id":"q","method":"ping"})");
    QCOMPARE(output.lines.size(), 1);
    QCOMPARE(object(output.lines.first()), bridgeError(QStringLiteral("q"), kNotAccepting));
    QCOMPARE(output.errors, kNotAccepting + QLatin1Char('\n'));
    QVERIFY(!output.errors.contains(kToken));
}

void MCPStdioBridgeTest::reportsRefusals_data()
{
    QTest::addColumn<MCPHTTPReply>("reply");
    QTest::addColumn<QString>("written");

    // The test compares raw text, so key order and spacing count. The id 3 matches the request
    // sent in reportsRefusals().
    const auto errorLine = [](const QString &message) {
        return QString::fromUtf8(MCPJSON::data(bridgeError(3, message))) + QLatin1Char('\n');
    };
    QTest::addRow("401") << MCPHTTPReply::json(R"({"error":"unauthorized"})", 401)
                         << errorLine(QStringLiteral("The assistant connection was rejected. In Settings, "
                                                     "turn AI control off and on, then retry."));
    QTest::addRow("503") << MCPHTTPReply::json(R"({"error":"not running"})", 503)
                         << errorLine(QStringLiteral("Kestrava Media Converter rejected the request (503)."));
    QTest::addRow("202") << MCPHTTPReply{202, {}, QStringLiteral("text/plain"), {}} << QString();
    QTest::addRow("200 with an empty body") << MCPHTTPReply::json({}, 200) << QString();
    // Each message must fit on one line, so line breaks inside the body are removed before it is
    // written.
    QTest::addRow("200 over several lines")
        << MCPHTTPReply::json("{\"a\":\r\n1,\n\"b\":2}", 200) << QStringLiteral("{\"a\":1,\"b\":2}\n");
    // The undecodable body is dropped but its newline is still written.
    QTest::addRow("200 not UTF-8") << MCPHTTPReply::json("\xff\xfe", 200) << QStringLiteral("\n");
}

void MCPStdioBridgeTest::reportsRefusals()
{
    QFETCH(MCPHTTPReply, reply);
    QFETCH(QString, written);

    MCPHTTPServer server;
    QVERIFY(startFixed(server, reply) != 0);
    const BridgeOutput output = bridge(R"({"jsonrpc":"2.0","id":3,"method":"ping"})");
    QCOMPARE(output.raw, written);
    // An HTTP refusal goes to the client alone, unlike a failed connection, which is also reported
    // on standard error.
    QVERIFY(output.errors.isEmpty());
}

void MCPStdioBridgeTest::followsTheEndpointToANewPort()
{
    MCPHTTPServer first;
    startFixed(first, MCPHTTPReply::json(R"({"from":"first"})", 200));
    QCOMPARE(bridge("{\"id\":1}").lines, QStringList{R"({"from":"first"})"});
    // The first server is still running, so the second reply proves that the record picks the
    // port.
    MCPHTTPServer second;
    startFixed(second, MCPHTTPReply::json(R"({"from":"second"})", 200));
    QCOMPARE(bridge("{\"id\":2}").lines, QStringList{R"({"from":"second"})"});
}
