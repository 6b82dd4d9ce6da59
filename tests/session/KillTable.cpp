/*
 * Lays out a folder with known contents, has a child process work on it until a chosen step ends
 * it, then recovers, undoes and checks that nothing was lost or doubled. One kill goes through
 * reset, prepare, runChild and restartUndoAndCheck in that order, and the map from prepare is what
 * the last one measures against. The two processes meet on disk, in the folder, the home trash and
 * the journal's default folder, so the child has to inherit this process's environment to find the
 * same places.
 */
#include "KillTable.h"

#include "Journal.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace KillTable {

namespace {

QStringList namesIn(const QString &folder)
{
    // Hidden and System bring in dot files and dangling links, so a stray scratch file is listed
    // too. A missing folder lists as empty.
    QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The comparison with written.keys() relies on this order: QMap keeps its keys sorted by the
    // same QString comparison.
    names.sort();
    return names;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which matches none of the contents prepare
    // writes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

void write(const QString &path, const QByteArray &contents, qint64 ageSeconds)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(contents);
    }
    // Closed before utime: a later flush of buffered bytes would set the modification time back to
    // now.
    file.close();
    if (ageSeconds > 0) {
        const time_t when = time(nullptr) - ageSeconds;
        const utimbuf times{when, when};
        ::utime(QFile::encodeName(path).constData(), &times);
    }
}

} // namespace

QString workName(Work work)
{
    return work == Work::removal ? QStringLiteral("removal") : QStringLiteral("run");
}

QMap<QString, QByteArray> prepare(Work work, const QString &folder)
{
    QDir().mkpath(folder);
    QMap<QString, QByteArray> written;
    if (work == Work::removal) {
        // Each original is older than its copy, so the copy is the one that goes.
        for (int n = 1; n <= kCopies; ++n) {
            // The number sets each pair apart from the other pairs: n = 1 gives "photo 1" and 65
            // times 'b', 72 bytes. Only a photo and its own copy are equal.
            const QByteArray contents =
                "photo " + QByteArray::number(n) + QByteArray(64 + n, char('a' + n % 26));
            const QString original = QStringLiteral("p%1.jpg").arg(n);
            const QString copy = QStringLiteral("p%1 copy.jpg").arg(n);
            write(QDir(folder).filePath(original), contents, 7200);
            write(QDir(folder).filePath(copy), contents, 0);
            written.insert(original, contents);
            written.insert(copy, contents);
        }
    } else {
        for (int n = 1; n <= kOutputs; ++n) {
            // No two photos are equal here, which lets the trash check tell whose copy an output
            // is.
            const QByteArray contents =
                "photo " + QByteArray::number(n) + QByteArray(100 + n, char('A' + n % 26));
            const QString name = QStringLiteral("photo%1.jpg").arg(n);
            write(QDir(folder).filePath(name), contents, 0);
            written.insert(name, contents);
        }
    }
    return written;
}

int runChild(const QString &child, Work work, const QString &folder, int killAt)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A session ended at its exit leaves its last duplicate check suspended; that is no leak the
    // table looks for.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.value(QStringLiteral("ASAN_OPTIONS")).contains(QLatin1String("detect_leaks"))) {
        environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    }
    process.setProcessEnvironment(environment);
    process.start(child, {workName(work), folder, QString::number(killAt)});
    // A child that does not start or runs over five minutes ends as -2. This returns before the
    // exit status is read, since the kill below would otherwise pass for the wanted -1.
    if (!process.waitForFinished(300000)) {
        process.kill();
        process.waitForFinished();
        return -2;
    }
    if (process.exitStatus() == QProcess::CrashExit) {
        return -1;
    }
    if (process.exitCode() != 0) {
        return -2;
    }
    bool ok = false;
    const int passed = process.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? passed : -2;
}

QString restartUndoAndCheck(Work work, const QString &folder, const QMap<QString, QByteArray> &written)
{
    Journal journal(Journal::defaultFolder());
    // This recovery may finish or roll back what the kill interrupted; the names taken after it
    // are what the second one must leave alone.
    journal.recover();
    const QStringList before = namesIn(folder) + namesIn(trashFolder() + QStringLiteral("/files")) +
                               namesIn(trashFolder() + QStringLiteral("/info"));
    const RecoveryReport again = journal.recover();
    if (again.finished != 0 || again.rolledBack != 0 || !again.removedScratch.isEmpty()) {
        return QStringLiteral("a second recovery changed something");
    }
    if (namesIn(folder) + namesIn(trashFolder() + QStringLiteral("/files")) +
            namesIn(trashFolder() + QStringLiteral("/info")) !=
        before) {
        return QStringLiteral("a second recovery moved files");
    }
    // Undoes from the latest operation back. The limit of ten keeps an entry that stays undoable
    // from looping forever; files it failed to bring back show up in the folder check.
    for (int guard = 0; guard < 10; ++guard) {
        const std::optional<JournalEntry> latest = journal.latestUndoable();
        if (!latest) {
            break;
        }
        journal.undo(latest->id);
    }
    // The folder holds exactly its files, byte for byte: none lost, none doubled, nothing left over.
    const QStringList present = namesIn(folder);
    if (present != written.keys()) {
        QStringList extra;
        QStringList missing;
        for (const QString &name : present) {
            if (!written.contains(name)) {
                extra.append(name);
            }
        }
        for (auto it = written.cbegin(); it != written.cend(); ++it) {
            if (!present.contains(it.key())) {
                missing.append(it.key());
            }
        }
        return QStringLiteral("the folder has %1 more (%2) and %3 missing (%4)")
            .arg(extra.size())
            .arg(extra.mid(0, 5).join(QLatin1Char(',')))
            .arg(missing.size())
            .arg(missing.mid(0, 5).join(QLatin1Char(',')));
    }
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        if (readAll(QDir(folder).filePath(it.key())) != it.value()) {
            return QStringLiteral("%1 is not as it was").arg(it.key());
        }
    }
    // Every trash entry has its file and every file its record; only the run's outputs are there,
    // each a whole copy of a different original.
    QStringList records;
    QSet<QByteArray> contents;
    for (const QString &name : namesIn(trashFolder() + QStringLiteral("/files"))) {
        records.append(name + QStringLiteral(".trashinfo"));
        const QByteArray bytes = readAll(trashFolder() + QStringLiteral("/files/") + name);
        if (work == Work::removal || !name.startsWith(QLatin1String("Copy_"))) {
            return QStringLiteral("the Trash holds %1").arg(name);
        }
        // The originals all differ, so the same bytes twice mean that one original was copied
        // twice.
        if (!written.values().contains(bytes) || contents.contains(bytes)) {
            return QStringLiteral("the Trash's %1 is no whole copy of its own original").arg(name);
        }
        contents.insert(bytes);
    }
    // Sorted again because the suffix can change the order: "a" comes before "a-b", but
    // "a-b.trashinfo" before "a.trashinfo".
    records.sort();
    if (records != namesIn(trashFolder() + QStringLiteral("/info"))) {
        return QStringLiteral("the Trash's files and records do not match");
    }
    return QString();
}

void reset()
{
    std::error_code ignored;
    // A missing folder is no error to remove_all, and this overload does not throw on other
    // failures.
    std::filesystem::remove_all(QFile::encodeName(trashFolder()).toStdString(), ignored);
    std::filesystem::remove_all(QFile::encodeName(Journal::defaultFolder()).toStdString(), ignored);
}

} // namespace KillTable
