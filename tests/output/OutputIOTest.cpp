#include "OutputIOTest.h"

#include "ConversionError.h"
#include "Failure.h"
#include "FileDescriptor.h"
#include "FixtureTree.h"
#include "OutputIO.h"
#include "SandboxIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <stop_token>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The hidden temporary outputs left in a folder.
QStringList hiddenLeftovers(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral(".brevlin-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

// Awaits a task that yields a path, keeping the path, so failureOfTask can run it.
QCoro::Task<void> keepingPath(QCoro::Task<QString> task, QString *path)
{
    *path = co_await std::move(task);
}

// Runs `work` in a forked child that has its own mount namespace, with a tmpfs of `sizeKiB` mounted
// at `mountPoint`, and returns the child's exit status (0 when `work` returned true), or -1 with
// `reason` set when this machine cannot do that (not root, or no right to mount). The child is
// single-threaded, so the new namespace holds for all of it, and it ends with _exit so nothing of
// the test runner runs twice.
template<typename Work>
int inPrivateTmpfs(const QString &mountPoint, int sizeKiB, QString *reason, Work work)
{
    if (geteuid() != 0) {
        *reason = QStringLiteral("mounting a small file system needs root");
        return -1;
    }
    QDir().mkpath(mountPoint);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            _exit(77);
        }
        const QByteArray options = "size=" + QByteArray::number(sizeKiB) + 'k';
        if (mount("none", QFile::encodeName(mountPoint).constData(), "tmpfs", 0, options.constData()) != 0) {
            _exit(77);
        }
        _exit(work() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 77) {
        *reason = QStringLiteral("this machine does not allow a private mount (unshare -m)");
        return -1;
    }
    return code;
}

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

void OutputIOTest::writeCreatesFoldersAndNeverReplaces_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<bool>("alreadyThere");
    QTest::addColumn<QString>("expectedName");

    QTest::addRow("new file") << QStringLiteral("out.png") << false << QStringLiteral("out.png");
    QTest::addRow("missing folders") << QStringLiteral("a/b/c/out.png") << false << QStringLiteral("out.png");
    QTest::addRow("name taken") << QStringLiteral("out.png") << true << QStringLiteral("out-1.png");
    QTest::addRow("no extension") << QStringLiteral("README") << false << QStringLiteral("README");
    QTest::addRow("quotes, percent, dash")
        << QStringLiteral("-it's \"100%\".jpg") << true << QStringLiteral("-it's \"100%\"-1.jpg");
    QTest::addRow("non-Latin") << QStringLiteral("Фото/写真.webp") << false << QStringLiteral("写真.webp");
}

void OutputIOTest::writeCreatesFoldersAndNeverReplaces()
{
    QFETCH(QString, relativePath);
    QFETCH(bool, alreadyThere);
    QFETCH(QString, expectedName);

    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + u'/' + relativePath;
    const QByteArray earlier(4096, 'o');
    if (alreadyThere) {
        FixtureTree::writeFile(folder, relativePath, earlier);
    }

    const QString placed = OutputIO::write("new contents", destination);

    QCOMPARE(QFileInfo(placed).fileName(), expectedName);
    QCOMPARE(QFileInfo(placed).absolutePath(), QFileInfo(destination).absolutePath());
    QCOMPARE(readAll(placed), QByteArray("new contents"));
    if (alreadyThere) {
        QCOMPARE(readAll(destination), earlier);
    }
    QCOMPARE(hiddenLeftovers(QFileInfo(destination).absolutePath()), QStringList());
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

void OutputIOTest::promoteTakesTheNextNameWhenTakenMeanwhile_data()
{
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("expectedName");

    // Names that another program created after the output's name was chosen: a file, a folder
    // and a link to nowhere. None of them is touched.
    QTest::addRow("a file") << QStringList{QStringLiteral("out.jpg")} << QStringLiteral("out-1.jpg");
    QTest::addRow("the next one too")
        << QStringList{QStringLiteral("out.jpg"), QStringLiteral("out-1.jpg")} << QStringLiteral("out-2.jpg");
    QTest::addRow("a folder") << QStringList{QStringLiteral("out.jpg/keep.txt")}
                              << QStringLiteral("out-1.jpg");
    QTest::addRow("a dangling link") << QStringList{QStringLiteral("@out.jpg")}
                                     << QStringLiteral("out-1.jpg");
}

void OutputIOTest::promoteTakesTheNextNameWhenTakenMeanwhile()
{
    QFETCH(QStringList, taken);
    QFETCH(QString, expectedName);

    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + QStringLiteral("/out.jpg");
    const QString temporary = OutputIO::createBeside(destination);
    FixtureTree::writeFile(folder, QFileInfo(temporary).fileName(), "finished output");
    for (const QString &name : taken) {
        if (name.startsWith(u'@')) {
            QVERIFY(QFile::link(folder + QStringLiteral("/nowhere"), folder + u'/' + name.mid(1)));
        } else {
            FixtureTree::writeFile(folder, name, "someone else's");
        }
    }

    const QString placed = OutputIO::promote(temporary, destination);

    QCOMPARE(placed, folder + u'/' + expectedName);
    QCOMPARE(readAll(placed), QByteArray("finished output"));
    for (const QString &name : taken) {
        if (!name.startsWith(u'@')) {
            QCOMPARE(readAll(folder + u'/' + name), QByteArray("someone else's"));
        }
    }
    QVERIFY(QFileInfo(destination).isSymLink() || QFileInfo::exists(destination));
    QCOMPARE(hiddenLeftovers(folder), QStringList());
}

void OutputIOTest::promoteOfMissingTemporary()
{
    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + QStringLiteral("/out.png");

    QCOMPARE(
        failureOf([&] { OutputIO::promote(folder + QStringLiteral("/.brevlin-gone.png"), destination); }),
        kNotWritable);
    QVERIFY(!QFileInfo::exists(destination));
}

void OutputIOTest::promoteFromAnotherFileSystemCopiesBesideFirst()
{
    // /dev/shm is a separate file system from the test folder on every usual setup; where it is
    // not, the promotion is a plain rename and the checks below hold all the same.
    const QString elsewhere = QStringLiteral("/dev/shm/brevlin-") +
                              QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                              QStringLiteral(".mp4");
    const QByteArray contents = patterned(2 * OutputIO::kChunkSize + 77);
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        QSKIP("no /dev/shm to write a temporary file on another file system");
    }
    FixtureTree::writeFile(QStringLiteral("/dev/shm"), QFileInfo(elsewhere).fileName(), contents);
    const QString folder = FixtureTree::freshFolder();

    QString placed;
    QCOMPARE(
        failureOfTask(keepingPath(
            OutputIO::promote(elsewhere, folder + QStringLiteral("/Sub folder/out.mp4"), std::stop_token()),
            &placed)),
        QStringLiteral("none"));

    QCOMPARE(placed, folder + QStringLiteral("/Sub folder/out.mp4"));
    QVERIFY(readAll(placed) == contents);
    QVERIFY(!QFileInfo::exists(elsewhere));
    QCOMPARE(hiddenLeftovers(folder + QStringLiteral("/Sub folder")), QStringList());
}

void OutputIOTest::asyncPromoteStoppedBeforeItStarts()
{
    const QString destination = FixtureTree::freshFolder() + QStringLiteral("/out.mp4");
    const QString temporary = OutputIO::createBeside(destination);
    std::stop_source stop;
    stop.request_stop();

    // Stopped before any work, the promotion unwinds with the cancellation signal itself, and the
    // hidden output goes with it.
    QString placed;
    QCOMPARE(failureOfTask(keepingPath(OutputIO::promote(temporary, destination, stop.get_token()), &placed)),
             QStringLiteral("Cancelled"));
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QFileInfo::exists(temporary));
}

void OutputIOTest::copyStoppedMidwayLeavesNothing()
{
    // The source is a pipe this test feeds chunk by chunk, so the stop lands in the middle of the
    // copy every time, however fast the disk; a pipe also makes the copy fall back from the
    // kernel's copy to plain reads and writes. A pipe under a file name is no original, so the
    // test opens it itself and hands the copy the open end.
    const IgnoreBrokenPipe ignoreBrokenPipe;
    const QString source = FixtureTree::freshFolder() + QStringLiteral("/source.mov");
    QCOMPARE(mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    FileDescriptor reading(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK));
    QVERIFY(reading.isOpen());
    QCOMPARE(::fcntl(reading.get(), F_SETFL, 0), 0);
    QFile pipe;
    QVERIFY(pipe.open(::open(QFile::encodeName(source).constData(), O_WRONLY), QIODevice::WriteOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle));
    const QString folder = FixtureTree::freshFolder();
    const QString destination = folder + QStringLiteral("/out.mov");
    const QByteArray chunk = patterned(OutputIO::kChunkSize);
    std::stop_source stop;
    bool sawFirstChunk = false;

    std::thread feeder([&] {
        pipe.write(chunk);
        auto hiddenSize = [&] {
            const QStringList hidden = hiddenLeftovers(folder);
            return hidden.isEmpty() ? qint64(0) : QFileInfo(folder + u'/' + hidden.constFirst()).size();
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (hiddenSize() < OutputIO::kChunkSize && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sawFirstChunk = hiddenSize() == OutputIO::kChunkSize;
        stop.request_stop();
        pipe.write(chunk);
    });
    std::exception_ptr caught;
    try {
        OutputIO::placeCopyBlocking(reading, destination, stop.get_token());
    } catch (...) {
        caught = std::current_exception();
    }
    const QString failure = failureText(caught);
    // The feeder's last write ends when nobody reads any more.
    reading.close();
    feeder.join();

    QVERIFY(sawFirstChunk);
    QCOMPARE(failure, QStringLiteral("Cancelled"));
    QVERIFY(!QFileInfo::exists(destination));
    QCOMPARE(hiddenLeftovers(folder), QStringList());

    // Named as the original, the same pipe is refused at once: nothing waits for a writer.
    QString placed;
    QCOMPARE(failureOfTask(keepingPath(OutputIO::placeCopy(source, destination, {}), &placed)),
             QStringLiteral("SystemError"));
    QCOMPARE(hiddenLeftovers(folder), QStringList());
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

void OutputIOTest::fullDestinationFailsAsNotWritable()
{
    const QString sourceFolder = FixtureTree::freshFolder(QStringLiteral("source"));
    const QString source =
        FixtureTree::writeFile(sourceFolder, QStringLiteral("holiday.mp4"), patterned(3 * 1024 * 1024));
    const QString folder = FixtureTree::freshFolder(QStringLiteral("small-disk"));
    const QString earlier = folder + QStringLiteral("/earlier.txt");

    QString reason;
    const int code = inPrivateTmpfs(folder, 1024, &reason, [&] {
        FixtureTree::writeFile(folder, QStringLiteral("earlier.txt"), "already here");
        const QString copyFailure = failureOf(
            [&] { OutputIO::placeCopyBlocking(source, folder + QStringLiteral("/holiday.mp4"), {}); });
        const QString writeFailure = failureOf(
            [&] { OutputIO::write(patterned(2 * 1024 * 1024), folder + QStringLiteral("/Images.pdf")); });
        const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        return copyFailure == kNotWritable && writeFailure == kNotWritable &&
               left == QStringList{QStringLiteral("earlier.txt")} && readAll(earlier) == "already here";
    });
    if (code < 0) {
        QSKIP(qPrintable(reason));
    }
    QCOMPARE(code, 0);
}

void OutputIOTest::smallTemporaryFolderDoesNotLimitOutputs()
{
    const QString sourceFolder = FixtureTree::freshFolder(QStringLiteral("source"));
    const QByteArray contents = patterned(3 * OutputIO::kChunkSize);
    const QString source = FixtureTree::writeFile(sourceFolder, QStringLiteral("holiday.mp4"), contents);
    const QString folder = FixtureTree::freshFolder();
    const QString temporaryFolder = FixtureTree::freshFolder(QStringLiteral("small-tmp"));

    // A temporary folder of 4 MiB, as a small RAM disk would be, and an output six times larger.
    QString reason;
    const int code = inPrivateTmpfs(temporaryFolder, 4096, &reason, [&] {
        qputenv("TMPDIR", QFile::encodeName(temporaryFolder));
        const QString placed =
            OutputIO::placeCopyBlocking(source, folder + QStringLiteral("/holiday-copy.mp4"), {});
        const QString written = OutputIO::write(contents, folder + QStringLiteral("/written.mp4"));
        return readAll(placed) == contents && readAll(written) == contents;
    });
    if (code < 0) {
        QSKIP(qPrintable(reason));
    }
    QCOMPARE(code, 0);
}
