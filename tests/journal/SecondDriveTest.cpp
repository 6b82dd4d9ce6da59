/*
 * Trashes a file on a drive mounted just for the test, in some rows moves that drive to another
 * path, then undoes the removal through a newly opened journal. The mounting and all checks on the
 * drive happen in a forked child; the parent prepares the folders and the image and then reads the
 * exit code. Code 0 means every check held, 1 that something failed, and 77 that the mounts were
 * not possible, which becomes a skip.
 */
#include "SecondDriveTest.h"

#include "FixtureTree.h"
#include "Journal.h"
#include "JournalFixture.h"
#include "JournalTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cstdlib>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace JournalFixture;

namespace {

// Runs a shell command line in the child; true when it succeeded.
bool shell(const QString &command)
{
    // system returns 0 only when the shell ran and its last command succeeded; a failed start or a
    // signal counts as false too.
    return std::system(QFile::encodeName(command + QStringLiteral(" >/dev/null 2>&1")).constData()) == 0;
}

QString quoted(const QString &path)
{
    // Single quotes keep spaces and shell characters in the path literal. The path must not hold a
    // single quote itself.
    return u'\'' + path + u'\'';
}

// Stands in for QVERIFY in the child, where that macro would return into a second copy of the test
// runner. Passing the condition on lets the caller gather results with &= and report several
// failures in one run.
bool expect(bool condition, const char *what)
{
    if (!condition) {
        qWarning("second drive: %s", what);
    }
    return condition;
}

} // namespace

// The trash column is the folder expected below the top of the drive; its 0 is the user id, as the
// test runs only as root. An empty shared column means no .Trash folder is made, and an empty
// remount column leaves the drive where it is.
void SecondDriveTest::trashOnTheDrive_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("shared");
    QTest::addColumn<QString>("trash");
    QTest::addColumn<QString>("remount");
    QTest::addRow("tmpfs, moved to another path")
        << QStringLiteral("tmpfs") << QString() << QStringLiteral(".Trash-0") << QStringLiteral("move");
    QTest::addRow("ext4 image, mounted again elsewhere")
        << QStringLiteral("ext4") << QString() << QStringLiteral(".Trash-0") << QStringLiteral("remount");
    QTest::addRow("shared .Trash with the sticky bit")
        << QStringLiteral("tmpfs") << QStringLiteral("sticky") << QStringLiteral(".Trash/0") << QString();
    QTest::addRow("shared .Trash without it")
        << QStringLiteral("tmpfs") << QStringLiteral("plain") << QStringLiteral(".Trash-0") << QString();
    QTest::addRow("shared .Trash that is a link")
        << QStringLiteral("tmpfs") << QStringLiteral("link") << QStringLiteral(".Trash-0") << QString();
}

void SecondDriveTest::trashOnTheDrive()
{
    QFETCH(QString, drive);
    QFETCH(QString, shared);
    QFETCH(QString, trash);
    QFETCH(QString, remount);
    if (geteuid() != 0) {
        QSKIP("mounting a file system of its own needs root");
    }
    const QString base = FixtureTree::freshFolder(QStringLiteral("drives"));
    const QString first = base + QStringLiteral("/first");
    const QString second = base + QStringLiteral("/second");
    const QString image = base + QStringLiteral("/drive.img");
    const QString journalPath = journalFolder();
    QDir().mkpath(first);
    QDir().mkpath(second);
    // The image is made before the fork because QSKIP works only in the parent. The -F option lets
    // mkfs.ext4 work on a plain file.
    if (drive == QLatin1String("ext4") &&
        !shell(QStringLiteral("truncate -s 16M %1 && mkfs.ext4 -q -F %1").arg(quoted(image)))) {
        QSKIP("mkfs.ext4 cannot make a drive image here");
    }

    // The child has a mount namespace of its own, so every mount ends with it whatever happens.
    const pid_t child = fork();
    if (child == 0) {
        // A new namespace can still pass its mounts on to the one it was copied from. Making the
        // whole tree private stops that, so it must come before the first mount.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            // _exit ends the child at once, without running exit handlers or cleanup that belong
            // to the parent.
            _exit(77);
        }
        const bool mounted =
            drive == QLatin1String("ext4")
                ? shell(QStringLiteral("mount -o loop %1 %2").arg(quoted(image), quoted(first)))
                : mount("none", QFile::encodeName(first).constData(), "tmpfs", 0, "size=4m") == 0;
        if (!mounted) {
            _exit(77);
        }
        bool ok = true;
        // The two modes differ only in the sticky bit, 01777 against 0777, so that bit alone
        // decides between .Trash/0 and .Trash-0.
        if (shared == QLatin1String("sticky") || shared == QLatin1String("plain")) {
            QDir().mkpath(first + QStringLiteral("/.Trash"));
            ::chmod(QFile::encodeName(first + QStringLiteral("/.Trash")).constData(),
                    shared == QLatin1String("sticky") ? 01777 : 0777);
        } else if (shared == QLatin1String("link")) {
            // The target of the link gets the sticky bit as well, so being a link is the only
            // reason left to pass it over.
            QDir().mkpath(base + QStringLiteral("/elsewhere"));
            ::chmod(QFile::encodeName(base + QStringLiteral("/elsewhere")).constData(), 01777);
            ok &= QFile::link(base + QStringLiteral("/elsewhere"), first + QStringLiteral("/.Trash"));
        }
        const QByteArray contents = "a photo on its own drive";
        // Written after the mount; a file put there earlier would be hidden beneath it.
        FixtureTree::writeFile(first, QStringLiteral("Photos/Day 1/p.jpg"), contents);
        qint64 operation = 0;
        {
            Journal journal(journalPath);
            operation = journal.begin(Journal::Operation{OperationKind::removal, {}, {}, {}});
            // An exception must not leave the child's branch, or it would reach the copied test
            // runner.
            try {
                journal.moveToTrash(operation, first + QStringLiteral("/Photos/Day 1/p.jpg"));
            } catch (const std::exception &failure) {
                qWarning("second drive: %s", failure.what());
                _exit(1);
            }
            journal.finish(operation);
        }
        const QString trashFolder = first + u'/' + trash;
        ok &= expect(readAll(trashFolder + QStringLiteral("/files/p.jpg")) == contents,
                     "the file is not in the drive's trash");
        // The line break in front ties the match to the start of a line. The path leaves out the
        // mount point, so it still fits when the drive turns up elsewhere.
        ok &= expect(readAll(trashFolder + QStringLiteral("/info/p.jpg.trashinfo"))
                         .contains("\nPath=Photos/Day%201/p.jpg\n"),
                     "the record does not hold a path relative to the drive");
        ok &= expect(!QFileInfo::exists(first + QStringLiteral("/Photos/Day 1/p.jpg")), "the file stayed");
        if (shared == QLatin1String("link")) {
            ok &=
                expect(namesIn(base + QStringLiteral("/elsewhere")).isEmpty(), "the move followed the link");
        }

        QString restoredAt = first;
        // Moving keeps the same mount under a new path. Unmounting and mounting again makes a new
        // one, whose device number need not be the same.
        if (remount == QLatin1String("move")) {
            ok &= expect(mount(QFile::encodeName(first).constData(), QFile::encodeName(second).constData(),
                               nullptr, MS_MOVE, nullptr) == 0,
                         "could not move the mount");
            restoredAt = second;
        } else if (remount == QLatin1String("remount")) {
            ok &= expect(umount(QFile::encodeName(first).constData()) == 0, "could not unmount");
            ok &= expect(shell(QStringLiteral("mount -o loop %1 %2").arg(quoted(image), quoted(second))),
                         "could not mount again");
            restoredAt = second;
        }
        Journal restarted(journalPath);
        restarted.recover();
        const UndoReport report = restarted.undo(operation);
        // The exact notice also rules out a changed name or a remade folder, since either would
        // add a sentence.
        ok &= expect(JournalTexts::undoNotice(report).english() ==
                         QStringLiteral("Restored 1 file from the Trash."),
                     qPrintable(JournalTexts::undoNotice(report).english()));
        ok &= expect(readAll(restoredAt + QStringLiteral("/Photos/Day 1/p.jpg")) == contents,
                     "not restored in place");
        ok &= expect(namesIn(restoredAt + u'/' + trash + QStringLiteral("/files")).isEmpty() &&
                         namesIn(restoredAt + u'/' + trash + QStringLiteral("/info")).isEmpty(),
                     "the drive's trash still holds the entry");
        if (drive == QLatin1String("ext4")) {
            umount(QFile::encodeName(restoredAt).constData());
        }
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus its number, for example 139 for signal 11. That
    // can't be mistaken for 0 or 77, so a crash fails the test.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code == 77) {
        QSKIP("this machine does not allow a private mount namespace");
    }
    QCOMPARE(code, 0);
}
