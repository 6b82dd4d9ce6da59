/*
 * Makes one uniquely named folder, points the temporary, home and XDG variables at subfolders of
 * it, and deletes the whole tree on destruction. The constructor has to run before anything reads
 * those variables, because a path taken earlier would still lead to the user's own folders.
 */
#include "TestEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Sets the permissions explicitly because the umask limits what mkpath grants. A mode other than
// 0700 gives rwxr-xr-x.
QByteArray makeFolder(const QByteArray &root, const char *name, mode_t mode)
{
    const QByteArray path = root + '/' + name;
    QDir().mkpath(QString::fromLocal8Bit(path));
    QFile::setPermissions(QString::fromLocal8Bit(path),
                          mode == 0700
                              ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                              : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

} // namespace

TestEnvironment::TestEnvironment()
{
    QByteArray base = qgetenv("TMPDIR");
    if (base.isEmpty()) {
        base = "/tmp";
    }
    QByteArray pattern = base + "/kestrava-test-XXXXXX";
    // mkdtemp replaces the X's in place, so from here on `pattern` holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_root = QString::fromLocal8Bit(pattern);

    qputenv("TMPDIR", makeFolder(pattern, "tmp", 0755));
    qputenv("HOME", makeFolder(pattern, "home", 0755));
    qputenv("XDG_CONFIG_HOME", makeFolder(pattern, "config", 0755));
    qputenv("XDG_DATA_HOME", makeFolder(pattern, "data", 0755));
    qputenv("XDG_CACHE_HOME", makeFolder(pattern, "cache", 0755));
    qputenv("XDG_STATE_HOME", makeFolder(pattern, "state", 0700));
    // Qt refuses a runtime folder that others can read.
    qputenv("XDG_RUNTIME_DIR", makeFolder(pattern, "runtime", 0700));
}

TestEnvironment::~TestEnvironment()
{
    if (qEnvironmentVariableIsSet("KESTRAVA_KEEP_TEST_DIRS")) {
        std::fprintf(stderr, "test folders kept in %s\n", qPrintable(m_root));
        return;
    }
    // Tests may leave read-only folders behind; make everything writable before removing it.
    QDirIterator folders(m_root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    // The iterator does not return m_root itself, which mkdtemp already made accessible to its
    // owner.
    while (folders.hasNext()) {
        const QString folder = folders.next();
        QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOwner | QFile::WriteOwner |
                                          QFile::ExeOwner);
    }
    QDir(m_root).removeRecursively();
}
