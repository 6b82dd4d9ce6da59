#include "SpecialFilesTest.h"
#include "ConversionRun.h"
#include "DuplicateCheck.h"
#include "ItemQueue.h"
#include "Notices.h"
#include "TaskOptions.h"

#include "FixtureTree.h"
#include "MediaThumbnailLoader.h"
#include "RunFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace RunFixture;

namespace {

void makeFIFO(const QString &path)
{
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
}

// A bound socket stays as a file-system entry after its descriptor is closed.
void makeSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(fd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    QVERIFY(size_t(native.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    QVERIFY(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0);
    ::close(fd);
}

QHash<QString, QString> failuresByName(const QList<MediaItem> &items)
{
    QHash<QString, QString> failures;
    for (const MediaItem &item : items) {
        if (item.status.state() == ItemStatus::Case::failed) {
            failures.insert(QFileInfo(item.url).fileName(), item.status.message());
        }
    }
    return failures;
}

// Starts a run and waits for its end without trusting it to end: a hung run fails the test
// instead of holding the suite.
bool runEnds(AppState &state, int milliseconds = 60000)
{
    QCoro::Task<bool> running = state.startConversion(true);
    QElapsedTimer waited;
    waited.start();
    while (state.run().isConverting() && waited.elapsed() < milliseconds) {
        QTest::qWait(20);
    }
    return !state.run().isConverting();
}

} // namespace

void SpecialFilesTest::refusedAtIntakeAndNeverOpened()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("special"));
    photo(folder, QStringLiteral("a.jpg"), 64, 48, 1);
    makeFIFO(folder + QStringLiteral("/pipe.jpg"));
    makeSocket(folder + QStringLiteral("/socket.png"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero.jpg")));
    QVERIFY(QFile::link(QStringLiteral("/dev/urandom"), folder + QStringLiteral("/random.webp")));
    QVERIFY(QFile::link(folder + QStringLiteral("/loop.jpg"), folder + QStringLiteral("/loop.jpg")));

    add(state, {folder});

    // The link loop leads nowhere and is passed over; the others are listed as unreadable.
    QCOMPARE(state.queue().items().size(), 5);
    const QHash<QString, QString> expected{
        {QStringLiteral("pipe.jpg"), QStringLiteral("Could not read pipe.jpg.")},
        {QStringLiteral("socket.png"), QStringLiteral("Could not read socket.png.")},
        {QStringLiteral("zero.jpg"), QStringLiteral("Could not read zero.jpg.")},
        {QStringLiteral("random.webp"), QStringLiteral("Could not read random.webp.")},
    };
    QCOMPARE(failuresByName(state.queue().items()), expected);

    // Thumbnails: nothing to draw, at once.
    const auto loader = std::make_shared<MediaThumbnailLoader>();
    QFuture<std::optional<QImage>> thumbnail =
        loader->image(folder + QStringLiteral("/pipe.jpg"), MediaKind::photo);
    QTRY_VERIFY_WITH_TIMEOUT(thumbnail.isFinished(), 10000);
    QVERIFY(!thumbnail.result());

    // The duplicate check ends, noting them as unread.
    state.openTask(WorkTask::removeDuplicates);
    QTRY_VERIFY_WITH_TIMEOUT(!state.duplicates().isFinding() && state.duplicates().scan(), 30000);
    QCOMPARE(state.duplicates().scan()->unreadableIDs.size(), 4);

    // A run converts the photo and ends, refusing the others with the same sentence.
    state.options().setSelectedFormat(OutputFormat::png);
    state.openTask(WorkTask::convert);
    QVERIFY(runEnds(state));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/a.png")));
    QCOMPARE(failuresByName(state.queue().items()), expected);

}

void SpecialFilesTest::runEndsWhenAListedPhotoBecomesAFIFO()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("swapped"));
    const QString a = photo(folder, QStringLiteral("a.jpg"), 64, 48, 1);
    const QString b = photo(folder, QStringLiteral("b.jpg"), 64, 48, 2);
    add(state, {a, b});
    // Swapped after intake: no reader may open it and wait for a writer that never comes.
    QVERIFY(QFile::remove(a));
    makeFIFO(a);
    state.options().setSelectedFormat(OutputFormat::webp);
    state.openTask(WorkTask::convert);

    QVERIFY(runEnds(state));

    QCOMPARE(failuresByName(state.queue().items()),
             (QHash<QString, QString>{{QStringLiteral("a.jpg"), QStringLiteral("Could not read a.jpg.")}}));
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/b.webp")));
}

void SpecialFilesTest::nameNotInUtf8IsNamedInTheNotice()
{
    Session session;
    AppState &state = *session.state;
    const QString folder = FixtureTree::freshFolder(QStringLiteral("latin1"));
    photo(folder, QStringLiteral("ok.jpg"), 64, 48, 1);
    // "café.jpg" as an old camera or share writes it: é is the single Latin-1 byte E9.
    const QByteArray raw = QFile::encodeName(folder) + QByteArray("/caf\xE9.jpg");
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    QVERIFY(fd >= 0);
    QVERIFY(::write(fd, "x", 1) == 1);
    ::close(fd);
    const QString shown = QStringLiteral("caf\uFFFD.jpg");
    const QString notice = shown + QStringLiteral(" skipped \u2014 rename it: its name is not in UTF-8");

    add(state, {folder});
    QCOMPARE(state.queue().items().size(), 1);
    QCOMPARE(QFileInfo(state.queue().items().first().url).fileName(), QStringLiteral("ok.jpg"));
    QCOMPARE(state.notices().notice(), std::optional<QString>(notice));

    // Given directly (a drop, the command line), the path arrives as text that lost the byte.
    add(state, {QFile::decodeName(raw)});
    QCOMPARE(state.queue().items().size(), 1);
    QCOMPARE(state.notices().notice(), std::optional<QString>(notice));
}
