#include "OutputJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace OutputJournal {

namespace {

struct State
{
    std::mutex lock;
    QString file;
    QStringList live;
};

State &state()
{
    static State shared;
    return shared;
}

// Writes the list whole through a save file, which flushes it to disk before it replaces the
// old one, so the journal on disk is always one complete list. Call with the lock held.
void writeLocked(const State &s)
{
    if (s.file.isEmpty()) {
        return;
    }
    QSaveFile file(s.file);
    if (!file.open(QIODevice::WriteOnly)) {
        return;
    }
    QByteArray text;
    for (const QString &path : s.live) {
        text += QFile::encodeName(path) + '\n';
    }
    file.write(text);
    file.commit();
}

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList lines;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty()) {
            lines.append(QFile::decodeName(line));
        }
    }
    return lines;
}

// Removes `path` only when it is a plain file with the hidden temporary shape; lstat keeps a link
// planted under such a name from leading the removal anywhere else.
bool removeLeftover(const QString &path)
{
    if (!QDir::isAbsolutePath(path) || !isHiddenTemporaryName(QFileInfo(path).fileName())) {
        return false;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    return ::unlink(native.constData()) == 0;
}

} // namespace

bool isHiddenTemporaryName(const QString &fileName)
{
    static const QRegularExpression shape(QStringLiteral(
        "^\\.brevlin-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.[A-Za-z0-9]+$"));
    return shape.match(fileName).hasMatch();
}

QStringList start(const QString &folder)
{
    {
        State &s = state();
        const std::lock_guard guard(s.lock);
        QDir().mkpath(folder);
        s.file = QDir(folder).filePath(QString::fromLatin1(kFileName));
    }
    return sweep();
}

void record(const QString &path)
{
    State &s = state();
    const std::lock_guard guard(s.lock);
    if (s.file.isEmpty()) {
        return;
    }
    s.live.append(path);
    writeLocked(s);
}

void forget(const QString &path)
{
    State &s = state();
    const std::lock_guard guard(s.lock);
    if (s.live.removeOne(path)) {
        writeLocked(s);
    }
}

QStringList sweep()
{
    State &s = state();
    const std::lock_guard guard(s.lock);
    if (s.file.isEmpty()) {
        return {};
    }
    QStringList removed;
    for (const QString &path : readLines(s.file)) {
        // Outputs this process is writing now are on the list too, and are not leftovers.
        if (!s.live.contains(path) && removeLeftover(path)) {
            removed.append(path);
        }
    }
    writeLocked(s);
    return removed;
}

QStringList recorded()
{
    State &s = state();
    const std::lock_guard guard(s.lock);
    return s.live;
}

void stop()
{
    State &s = state();
    const std::lock_guard guard(s.lock);
    s.file.clear();
    s.live.clear();
}

} // namespace OutputJournal
