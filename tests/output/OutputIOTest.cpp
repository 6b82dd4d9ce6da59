#include "OutputIOTest.h"

#include "ConversionError.h"
#include "Failure.h"
#include "FixtureTree.h"
#include "OutputIO.h"
#include "SandboxIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <csignal>
#include <stop_token>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kNotWritable = QStringLiteral("ConversionError: The output folder is not writable.");
const QString kCancelled = QStringLiteral("ConversionError: Conversion cancelled.");

QStringList temporaryLeftovers()
{
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("brevlin-*")}, QDir::Files | QDir::System | QDir::Hidden);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

// Bytes that differ from one chunk to the next, so a chunk written twice or skipped shows.
QByteArray patterned(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    char *data = bytes.data();
    for (qint64 i = 0; i < size; ++i) {
        data[i] = char((i * 7 + i / OutputIO::kChunkSize) & 0xFF);
    }
    return bytes;
}

// A path that can never be a folder: its parent is a regular file, so even root cannot create
// anything there.
QString pathUnderARegularFile(const QString &base)
{
    return FixtureTree::writeFile(base, QStringLiteral("plain-file")) + QStringLiteral("/out");
}

// A folder whose permission bits forbid writing; root ignores those bits, so the caller skips.
QString readOnlyFolder(const QString &base)
{
    const QString folder = base + QStringLiteral("/read-only");
    QDir().mkpath(folder);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    return folder;
}

// Lets writing into a pipe whose reader went away fail with an error instead of ending the process.
class IgnoreBrokenPipe
{
public:
    IgnoreBrokenPipe() { m_previous = std::signal(SIGPIPE, SIG_IGN); }
    ~IgnoreBrokenPipe() { std::signal(SIGPIPE, m_previous); }
    IgnoreBrokenPipe(const IgnoreBrokenPipe &) = delete;
    IgnoreBrokenPipe &operator=(const IgnoreBrokenPipe &) = delete;

private:
    void (*m_previous)(int) = nullptr;
};

} // namespace

void OutputIOTest::cleanup()
{
    for (const QString &name : temporaryLeftovers()) {
        QFile::remove(QDir(QDir::tempPath()).filePath(name));
    }
}

void OutputIOTest::temporaryFileIsNamedAndNotCreated()
{
    const QString first = OutputIO::temporaryFile(QStringLiteral("png"));
    const QString second = OutputIO::temporaryFile(QStringLiteral("png"));

    QCOMPARE(QFileInfo(first).absolutePath(), QDir::tempPath());
    static const QRegularExpression name(
        QStringLiteral("^brevlin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.png$"));
    QVERIFY2(name.match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
    QVERIFY(first != second);
    QVERIFY(!QFileInfo::exists(first));
}

void OutputIOTest::writeCreatesFoldersAndReplaces_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("alreadyThere");

    QTest::addRow("new file") << QStringLiteral("out.png") << false;
    QTest::addRow("missing folders") << QStringLiteral("a/b/c/out.png") << false;
    QTest::addRow("existing file replaced") << QStringLiteral("out.png") << true;
    QTest::addRow("no extension") << QStringLiteral("README") << false;
    QTest::addRow("quotes, percent, dash") << QStringLiteral("-it's \"100%\".jpg") << true;
    QTest::addRow("non-Latin") << QStringLiteral("Фото/写真.webp") << false;
}

void OutputIOTest::writeCreatesFoldersAndReplaces()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, alreadyThere);

    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + u'/' + relativePath;
    if (alreadyThere) {
        FixtureTree::writeFile(folder, relativePath, QByteArray(4096, 'o'));
    }

    OutputIO::write("new contents", destination);

    QCOMPARE(readAll(destination), QByteArray("new contents"));
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void OutputIOTest::writeIntoUnwritableFolder_data()
{
    QTest::addColumn<bool>("needsPermissionBits");

    QTest::addRow("folder under a regular file") << false;
    QTest::addRow("read-only folder") << true;
}

void OutputIOTest::writeIntoUnwritableFolder()
{
    QFETCH(bool, needsPermissionBits);
    if (needsPermissionBits && geteuid() == 0) {
        QSKIP("root writes into read-only folders");
    }
    const QString base = FixtureTree::freshFolder();
    const QString folder = needsPermissionBits ? readOnlyFolder(base) : pathUnderARegularFile(base);
    const QString destination = folder + QStringLiteral("/out.png");

    QCOMPARE(failureOf([&] { OutputIO::write("data", destination); }), kNotWritable);
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(temporaryLeftovers(), QStringList());
}

void OutputIOTest::temporaryFileWhenTMPDIRNamesNoFolder()
{
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(FixtureTree::freshFolder() + QStringLiteral("/gone")));
    const QString temporary = OutputIO::temporaryFile(QStringLiteral("png"));
    qputenv("TMPDIR", temporaryFolder);

    // Never a bare name, which would be written into the working directory.
    QCOMPARE(QFileInfo(temporary).absolutePath(), QStringLiteral("/tmp"));
}

void OutputIOTest::promoteReplacesAndRemovesTemporary()
{
    const QString folder = FixtureTree::freshFolder();
    const QString destination =
        FixtureTree::writeFile(folder, QStringLiteral("out.jpg"), QByteArray(100'000, 'o'));
    const QString temporary = OutputIO::temporaryFile(QStringLiteral("jpg"));
    FixtureTree::writeFile(QDir::tempPath(), QFileInfo(temporary).fileName(), "short");

    OutputIO::promote(temporary, destination);

    QCOMPARE(readAll(destination), QByteArray("short"));
    QVERIFY(!QFileInfo::exists(temporary));
}

void OutputIOTest::promoteRefusesToDeleteAFolder()
{
    const QString folder = FixtureTree::freshFolder();
    FixtureTree::make(folder, {QStringLiteral("taken.png/keep.txt")});
    const QString temporary =
        FixtureTree::writeFile(QDir::tempPath(), QStringLiteral("brevlin-folder-case.png"));

    QCOMPARE(failureOf([&] { OutputIO::promote(temporary, folder + QStringLiteral("/taken.png")); }),
             kNotWritable);
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/taken.png/keep.txt")));
}

void OutputIOTest::promoteOfMissingTemporary()
{
    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + QStringLiteral("/out.png");

    QCOMPARE(
        failureOf([&] { OutputIO::promote(OutputIO::temporaryFile(QStringLiteral("png")), destination); }),
        kNotWritable);
    QVERIFY(!QFileInfo::exists(destination));
}

void OutputIOTest::asyncPromoteCopiesSeveralChunks()
{
    const QByteArray contents = patterned(20 * 1024 * 1024 + 123);
    const QString temporary = OutputIO::temporaryFile(QStringLiteral("mp4"));
    FixtureTree::writeFile(QDir::tempPath(), QFileInfo(temporary).fileName(), contents);
    const QString folder = FixtureTree::freshFolder();
    const QString destination = FixtureTree::writeFile(folder, QStringLiteral("Sub folder/out.mp4"), "old");

    QCOMPARE(failureOfTask(OutputIO::promote(temporary, destination, std::stop_token())),
             QStringLiteral("none"));

    QVERIFY(readAll(destination) == contents);
    QVERIFY(!QFileInfo::exists(temporary));
}

void OutputIOTest::asyncPromoteStoppedBeforeItStarts()
{
    const QString temporary = OutputIO::temporaryFile(QStringLiteral("mp4"));
    FixtureTree::writeFile(QDir::tempPath(), QFileInfo(temporary).fileName(), patterned(3 * 1024 * 1024));
    const QString destination = FixtureTree::freshFolder() + QStringLiteral("/out.mp4");
    std::stop_source stop;
    stop.request_stop();

    // Stopped before any work, the promotion unwinds with the cancellation signal itself.
    QCOMPARE(failureOfTask(OutputIO::promote(temporary, destination, stop.get_token())),
             QStringLiteral("Cancelled"));
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(QFileInfo::exists(temporary));
}

void OutputIOTest::asyncPromoteStoppedWhileCopying()
{
    // The temporary is a pipe this test feeds chunk by chunk, so the stop lands in the middle of
    // the copy every time, however fast the disk.
    const IgnoreBrokenPipe ignoreBrokenPipe;
    const QString temporary = OutputIO::temporaryFile(QStringLiteral("mov"));
    QCOMPARE(mkfifo(QFile::encodeName(temporary).constData(), 0600), 0);
    const QString destination = FixtureTree::freshFolder() + QStringLiteral("/out.mov");
    const QByteArray chunk = patterned(OutputIO::kChunkSize);
    std::stop_source stop;
    bool sawFirstChunk = false;

    std::thread feeder([&] {
        QFile pipe(temporary);
        if (!pipe.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            stop.request_stop();
            return;
        }
        pipe.write(chunk);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (QFileInfo(destination).size() < OutputIO::kChunkSize &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sawFirstChunk = QFileInfo(destination).size() == OutputIO::kChunkSize;
        stop.request_stop();
        pipe.write(chunk);
    });
    const QString failure = failureOfTask(OutputIO::promote(temporary, destination, stop.get_token()));
    feeder.join();
    QFile::remove(temporary);

    QVERIFY(sawFirstChunk);
    QCOMPARE(failure, kCancelled);
    QVERIFY(!QFileInfo::exists(destination));
}

void OutputIOTest::copyInChunksCopiesEveryByte_data()
{
    QTest::addColumn<qint64>("size");

    QTest::addRow("empty") << qint64(0);
    QTest::addRow("exactly one chunk") << OutputIO::kChunkSize;
    QTest::addRow("a few chunks and a bit") << qint64(2 * OutputIO::kChunkSize + 4321);
}

void OutputIOTest::copyInChunksCopiesEveryByte()
{
    QFETCH(qint64, size);

    const QString folder = FixtureTree::freshFolder();
    const QByteArray contents = patterned(size);
    const QString source = FixtureTree::writeFile(folder, QStringLiteral("source.bin"), contents);
    const QString target =
        FixtureTree::writeFile(folder, QStringLiteral("target.bin"), QByteArray(size + 99, 'x'));

    QCOMPARE(failureOfTask(OutputIO::copyInChunks(source, target, std::stop_token())),
             QStringLiteral("none"));

    QVERIFY(readAll(target) == contents);
}

void OutputIOTest::copyInChunksStoppedBeforeTheFirstChunk()
{
    const QString folder = FixtureTree::freshFolder();
    const QString source = FixtureTree::writeFile(folder, QStringLiteral("source.bin"), patterned(1024));
    std::stop_source stop;
    stop.request_stop();

    QCOMPARE(failureOfTask(
                 OutputIO::copyInChunks(source, folder + QStringLiteral("/target.bin"), stop.get_token())),
             QStringLiteral("Cancelled"));
    QCOMPARE(QFileInfo(folder + QStringLiteral("/target.bin")).size(), 0);
}

void OutputIOTest::canWrite_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("expected");

    QTest::addRow("writable folder") << QStringLiteral("writable") << true;
    QTest::addRow("non-Latin folder with spaces") << QStringLiteral("Мои файлы 写真") << true;
    QTest::addRow("missing folder") << QStringLiteral("missing") << false;
    QTest::addRow("folder under a regular file") << QStringLiteral("under-file") << false;
    QTest::addRow("read-only folder") << QStringLiteral("read-only") << false;
}

void OutputIOTest::canWrite()
{
    QFETCH(QString, kind);
    QFETCH(bool, expected);

    const QString base = FixtureTree::freshFolder();
    QString folder;
    if (kind == QStringLiteral("missing")) {
        folder = base + QStringLiteral("/missing");
    } else if (kind == QStringLiteral("under-file")) {
        folder = pathUnderARegularFile(base);
    } else if (kind == QStringLiteral("read-only")) {
        if (geteuid() == 0) {
            QSKIP("root writes into read-only folders");
        }
        folder = readOnlyFolder(base);
    } else {
        folder = base + u'/' + kind;
        QDir().mkpath(folder);
    }

    QCOMPARE(OutputIO::canWrite(folder), expected);
    // The probe never stays behind.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void OutputIOTest::sandboxFollowsTheEnvironment()
{
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
    QVERIFY(!SandboxIO::isSandboxed());
    qputenv("APP_SANDBOX_CONTAINER_ID", "kestrava");
    QVERIFY(SandboxIO::isSandboxed());
    qunsetenv("APP_SANDBOX_CONTAINER_ID");
}
