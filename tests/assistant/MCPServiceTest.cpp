/*
 * Takes the MCP service through its life inside the test process: first start, token reuse and
 * reset, switching off and on, shutdown, and the answers it gives. The tests share state on disk,
 * namely two stored preferences and the connection record, which is cleared before each run. Most
 * tests build a service, attach a session object with fake tools and poll until a port is
 * reported, since they cannot count on one as soon as attach returns. They then compare the
 * preferences, the record and the HTTP answers with each other.
 */
#include "MCPServiceTest.h"

#include "AssistantTestSupport.h"
#include "MCPConnectionFile.h"
#include "MCPHTTPServer.h"
#include "MCPService.h"
#include "PreferencesFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace AssistantTestSupport;

namespace {

// Reads the preferences themselves instead of asking the service, so a test sees what was really
// stored.
QVariant storedPreference(const QString &key)
{
    return PreferencesFile::open()->value(key);
}

void storePreference(const QString &key, const QVariant &value)
{
    auto settings = PreferencesFile::open();
    settings->setValue(key, value);
    PreferencesFile::sync(*settings);
}

// The record's permission bits, or -1 when it is missing.
int recordMode()
{
    struct stat info;
    if (::stat(QFile::encodeName(MCPConnectionFile::fileURL()).constData(), &info) != 0) {
        return -1;
    }
    // Drops the file type but keeps the setuid, setgid and sticky bits, so a comparison with 0600
    // fails if one of those is set too.
    return int(info.st_mode & 07777);
}

QByteArray post(const QString &token, const QByteArray &body)
{
    return request(QStringLiteral("POST"), QStringLiteral("/mcp"),
                   {{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}}, body);
}

} // namespace

// Qt Test calls this before each test function and each data row, so every run begins like a first
// launch, with no stored choice, token or record.
void MCPServiceTest::init()
{
    auto settings = PreferencesFile::open();
    settings->remove(QStringLiteral("mcpEnabled"));
    settings->remove(QStringLiteral("mcpToken"));
    PreferencesFile::sync(*settings);
    MCPConnectionFile::remove();
}

// Also runs after a failed check, so no record naming this process stays behind. The preferences
// are left for the next init to clear.
void MCPServiceTest::cleanup()
{
    MCPConnectionFile::remove();
}

void MCPServiceTest::startsOnFirstLaunch()
{
    MCPService service;
    // Construction alone must store the default: init removed the key and nothing is attached yet.
    QCOMPARE(storedPreference(QStringLiteral("mcpEnabled")).toBool(), true);
    QVERIFY(service.enabled());
    QCOMPARE(service.connectionSummary(), QStringLiteral("Starting…"));

    // Declared after the service and therefore destroyed before it, so the service has to cope
    // with its session going away first.
    QObject session;
    service.attach(&session, fakeTools());
    QTRY_VERIFY(service.port().has_value());
    QVERIFY(MCPPorts::candidates().contains(*service.port()));
    QCOMPARE(service.connectionSummary(), QStringLiteral("On · 127.0.0.1:%1").arg(*service.port()));

    const QString token = storedPreference(QStringLiteral("mcpToken")).toString();
    // Sixty-four hex digits of 4 bits each have room for 256 bits.
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(token).hasMatch());
    const std::optional<MCPConnectionRecord> record = MCPConnectionFile::read();
    QVERIFY(record);
    // The service runs in the test process, so the pid in the record is the test's own.
    QCOMPARE(*record, (MCPConnectionRecord{int(*service.port()), token, qint32(::getpid())}));
    QCOMPARE(recordMode(), 0600);

    const HTTPExchange exchanged =
        exchangeAsync(*service.port(), post(token, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"), 1);
    QCOMPARE(exchanged.responses.size(), 1);
    // Compares exact bytes, so the order of the members and the compact spacing count as well.
    QCOMPARE(exchanged.responses.first().body, QByteArray(R"({"id":1,"jsonrpc":"2.0","result":{}})"));
}

void MCPServiceTest::listensOnTheFirstFreeCandidate()
{
    // Whatever else runs on this machine, the two first free candidates are taken here.
    std::vector<std::unique_ptr<QTcpServer>> taken;
    // If the candidates were p1 to p5 and another program held p2, then p1 and p3 would be taken
    // here and p4 expected. The probes moved into the vector keep listening until the test
    // returns.
    std::optional<quint16> expected;
    for (const quint16 port : MCPPorts::candidates()) {
        auto probe = std::make_unique<QTcpServer>();
        if (!probe->listen(QHostAddress::LocalHost, port)) {
            continue;
        }
        if (taken.size() < 2) {
            taken.push_back(std::move(probe));
        } else {
            // This port is noted but not held: leaving the loop body destroys its probe, which
            // closes the port so that the service can listen on it.
            expected = port;
            break;
        }
    }
    if (!expected) {
        QSKIP("Fewer than three candidate ports are free on this machine.");
    }
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    QTRY_COMPARE(service.port(), expected);
    QCOMPARE(MCPConnectionFile::read()->port, int(*expected));
}

// The rows sit on both sides of the limit, 31 and 32 characters. The 40-character row shows that a
// token need not have the generated length of 64 to be kept.
void MCPServiceTest::reusesOnlyLongEnoughTokens_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("reused");

    QTest::addRow("31 characters replaced") << QString(31, QLatin1Char('a')) << false;
    QTest::addRow("32 characters reused") << QString(32, QLatin1Char('b')) << true;
    QTest::addRow("40 characters reused") << QString(40, QLatin1Char('c')) << true;
    QTest::addRow("none") << QString() << false;
}

void MCPServiceTest::reusesOnlyLongEnoughTokens()
{
    QFETCH(QString, stored);
    QFETCH(bool, reused);

    // An empty row leaves the key absent, as init made it, instead of storing an empty string.
    if (!stored.isEmpty()) {
        storePreference(QStringLiteral("mcpToken"), stored);
    }
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    QTRY_VERIFY(service.port().has_value());
    const QString token = storedPreference(QStringLiteral("mcpToken")).toString();
    if (reused) {
        QCOMPARE(token, stored);
    } else {
        // No row stores 64 characters, so the length alone shows that a new token was made.
        QCOMPARE(token.size(), 64);
    }
    QCOMPARE(MCPConnectionFile::read()->token, token);
}

void MCPServiceTest::writesTheRecordOwnerOnly_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("mask");

    // A file created with mode 0666 would end up as 0644 under umask 022 and as 0666 under umask
    // 0, so the 0600 expected in every row has to come from save itself.
    QTest::addRow("new file, usual umask") << false << 022;
    QTest::addRow("new file, open umask") << false << 0;
    QTest::addRow("replaces a world-readable record") << true << 0;
}

void MCPServiceTest::writesTheRecordOwnerOnly()
{
    QFETCH(bool, existing);
    QFETCH(int, mask);

    if (existing) {
        QDir().mkpath(QFileInfo(MCPConnectionFile::fileURL()).absolutePath());
        QFile old(MCPConnectionFile::fileURL());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("{}");
        old.close();
        // Sets the mode explicitly because the one given at creation depends on the umask the test
        // was started with.
        QVERIFY(::chmod(QFile::encodeName(old.fileName()).constData(), 0644) == 0);
    }
    // The umask belongs to the whole process and a failing check returns at once, so it is put
    // back before the result is checked.
    const mode_t previous = ::umask(mode_t(mask));
    const bool saved = MCPConnectionFile::save(47830, QStringLiteral("secret-token"));
    ::umask(previous);
    QVERIFY(saved);
    QCOMPARE(recordMode(), 0600);
    QCOMPARE(MCPConnectionFile::read(),
             (MCPConnectionRecord{47830, QStringLiteral("secret-token"), qint32(::getpid())}));
    // Nothing but the record is left in the folder: no scratch file holds the token.
    const QStringList entries =
        QDir(QFileInfo(MCPConnectionFile::fileURL()).absolutePath())
            .entryList({QStringLiteral("mcp-connection*")}, QDir::Files | QDir::Hidden);
    QCOMPARE(entries, QStringList{"mcp-connection.json"});
}

void MCPServiceTest::readsOnlyCompleteRecords_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");

    // From here each row breaks one thing while the other members stay well formed, so a wrong
    // verdict points at the member concerned.
    QTest::addRow("complete") << QByteArray(R"({"port":47821,"token":"t","pid":12})") << true;
    QTest::addRow("no pid") << QByteArray(R"({"port":47821,"token":"t"})") << false;
    QTest::addRow("no token") << QByteArray(R"({"port":47821,"pid":12})") << false;
    QTest::addRow("no port") << QByteArray(R"({"token":"t","pid":12})") << false;
    QTest::addRow("port as text") << QByteArray(R"({"port":"47821","token":"t","pid":12})") << false;
    QTest::addRow("fractional port") << QByteArray(R"({"port":47821.5,"token":"t","pid":12})") << false;
    // 4294967296 is 2 to the power of 32 and would become 0 if cut to 32 bits, so only a range
    // check before narrowing rejects it.
    QTest::addRow("pid beyond 32 bits") << QByteArray(R"({"port":1,"token":"t","pid":4294967296})") << false;
    QTest::addRow("not JSON") << QByteArray("port=1") << false;
    QTest::addRow("a list") << QByteArray("[1]") << false;
}

void MCPServiceTest::readsOnlyCompleteRecords()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);

    QCOMPARE(MCPConnectionRecord::decode(json).has_value(), valid);
}

void MCPServiceTest::turnsOffAndOnAgain()
{
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    QTRY_VERIFY(service.port().has_value());
    const QString token = MCPConnectionFile::read()->token;

    service.setEnabled(false);
    // Only the summary is waited for; once it reads "Off", the port, the record and the URL setup
    // must already be gone.
    QTRY_COMPARE(service.connectionSummary(), QStringLiteral("Off"));
    QCOMPARE(storedPreference(QStringLiteral("mcpEnabled")).toBool(), false);
    QCOMPARE(service.port(), std::nullopt);
    QVERIFY(!QFile::exists(MCPConnectionFile::fileURL()));
    QCOMPARE(service.urlSetup(), std::nullopt);

    service.setEnabled(true);
    QTRY_VERIFY(service.port().has_value());
    // Switching off deletes the record but not the token, so a client set up earlier can connect
    // again with the same one.
    QCOMPARE(MCPConnectionFile::read()->token, token);
    QVERIFY(service.urlSetup().has_value());

    // The stored choice is what the next launch starts with.
    service.setEnabled(false);
    // Built while the first service still exists, so the choice must have been stored by
    // setEnabled and not on destruction.
    MCPService next;
    QVERIFY(!next.enabled());
}

void MCPServiceTest::resetsTheConnection()
{
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    QTRY_VERIFY(service.port().has_value());
    const QString oldToken = MCPConnectionFile::read()->token;
    const quint64 generation = service.generation();

    service.rotateToken();
    // The old port may still be reported right after the reset, so a port alone proves nothing;
    // the generation must have moved on too.
    QTRY_VERIFY(service.generation() > generation && service.port().has_value());
    const QString newToken = storedPreference(QStringLiteral("mcpToken")).toString();
    QCOMPARE(newToken.size(), 64);
    QVERIFY(newToken != oldToken);
    QTRY_COMPARE(MCPConnectionFile::read().value_or(MCPConnectionRecord{}).token, newToken);

    const QByteArray ping(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    QCOMPARE(exchangeAsync(*service.port(), post(oldToken, ping), 1).responses.first().statusCode(), 401);
    QCOMPARE(exchangeAsync(*service.port(), post(newToken, ping), 1).responses.first().statusCode(), 200);
}

void MCPServiceTest::keepsOnlyTheNewestRefresh()
{
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    // Refreshes that overlap their starts: only the last one's listener and token may remain.
    service.rotateToken();
    service.setEnabled(false);
    service.setEnabled(true);
    service.rotateToken();
    QTRY_VERIFY(service.port().has_value());
    const QString token = storedPreference(QStringLiteral("mcpToken")).toString();
    QCOMPARE(MCPConnectionFile::read().value_or(MCPConnectionRecord{}).token, token);
    // Gives starts that were overtaken time to finish; if one of them replaced the listener or its
    // token, the request below would not get its 200.
    QTest::qWait(100);
    const QByteArray ping(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    const HTTPExchange exchanged = exchangeAsync(*service.port(), post(token, ping), 1);
    QCOMPARE(exchanged.responses.size(), 1);
    QCOMPARE(exchanged.responses.first().statusCode(), 200);
}

void MCPServiceTest::removesTheRecordOnShutdown()
{
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());
    // Waits for the file and then reads the port without a check, which relies on the port being
    // known once the record exists.
    QTRY_VERIFY(QFile::exists(MCPConnectionFile::fileURL()));
    // Copied now because the service no longer reports a port after shutdown.
    const quint16 port = *service.port();
    service.shutdown();
    QVERIFY(!QFile::exists(MCPConnectionFile::fileURL()));
    QCOMPARE(service.port(), std::nullopt);
    // The record and the port must be gone at once, but the listener may take a little longer, so
    // new connections are tried until one gets no response.
    QTRY_VERIFY(exchange(port, "GET /mcp HTTP/1.1\r\n\r\n", 1).responses.isEmpty());
}

void MCPServiceTest::answersPostsThroughTheDispatcher()
{
    MCPService service;
    QObject session;
    service.attach(&session, fakeTools());

    // Calls the handler directly, so neither a port nor a token is involved and there is no start
    // to wait for.
    auto call = service.handleBody(R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"x"}})");
    const MCPHTTPReply called = QCoro::waitFor(std::move(call));
    QCOMPARE(called.status, 200);
    QCOMPARE(called.contentType, QStringLiteral("application/json"));
    QVERIFY(called.body.contains(R"("text":"ran x")"));

    auto notify = service.handleBody(R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    // A notification has no answer to carry, so the reply is an empty 202 and not a JSON body.
    QCOMPARE(QCoro::waitFor(std::move(notify)), (MCPHTTPReply{202, {}, QStringLiteral("text/plain"), {}}));
}

void MCPServiceTest::answersNotRunningOnceTheSessionIsGone()
{
    MCPService service;
    auto session = std::make_unique<QObject>();
    service.attach(session.get(), fakeTools());
    // The service itself lives on and still has the tools it was given; even a ping, which names
    // no tool, must now be answered with 503.
    session.reset();
    auto call = service.handleBody(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    QCOMPARE(QCoro::waitFor(std::move(call)),
             MCPHTTPReply::json(QByteArrayLiteral(R"({"error":"not running"})"), 503));
}

void MCPServiceTest::describesTheSetup()
{
    MCPService service;
    // This form only names a command and its argument, so it is available before any session is
    // attached, while the URL form below needs a port.
    const QJsonObject bridge = QJsonDocument::fromJson(service.connectionSetup().toUtf8()).object();
    QCOMPARE(
        bridge,
        (QJsonObject{{QStringLiteral("mcpServers"),
                      QJsonObject{{QStringLiteral("kestrava-media-converter"),
                                   QJsonObject{{QStringLiteral("command"), MCPService::connectionCommand()},
                                               {QStringLiteral("args"), QJsonArray{"--mcp"}}}}}}}));
    QCOMPARE(service.urlSetup(), std::nullopt);

    QObject session;
    service.attach(&session, fakeTools());
    QTRY_VERIFY(service.port().has_value());
    const QString token = storedPreference(QStringLiteral("mcpToken")).toString();
    const QJsonObject direct = QJsonDocument::fromJson(service.urlSetup()->toUtf8()).object();
    // Holds the current port and token, so a copy of this text goes stale when either changes.
    QCOMPARE(
        direct.value(QLatin1String("mcpServers")).toObject().value(QLatin1String("kestrava-media-converter")),
        (QJsonObject{{QStringLiteral("url"), QStringLiteral("http://127.0.0.1:%1/mcp").arg(*service.port())},
                     {QStringLiteral("headers"),
                      QJsonObject{{QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token}}}}));
}

void MCPServiceTest::makesRandomTokens()
{
    const std::optional<QString> first = MCPToken::generate();
    const std::optional<QString> second = MCPToken::generate();
    // Generation can fail and then yields nothing, so both results are checked before they are
    // read.
    QVERIFY(first && second);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(*first).hasMatch());
    QVERIFY(*first != *second);
}
