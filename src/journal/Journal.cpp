/*
 * Records file operations as steps in a database so that they can be undone, and settles the steps
 * a kill left half done. A step's row is written durably before the files move and is marked
 * 'done' afterwards, so a row still 'scratch' or 'pending' tells recover() what to look for on
 * disk. Output steps come from the recorder, 'trash' steps from trashStep and 'restore' steps from
 * restoreStep; undo() runs the last two under an operation of its own. m_lock guards the database
 * and the open run, and outside recovery it is not held while files move.
 */
#include "Journal.h"

#include "ConversionError.h"
#include "FileDescriptor.h"
#include "FileIdentity.h"
#include "JournalDatabase.h"
#include "JournalTexts.h"
#include "TrashDirectory.h"
#include "TrashInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using Durability = JournalDatabase::Durability;
using Query = JournalDatabase::Query;

namespace {

// 86,400,000 ms. A count of days times this needs 64 bits: 30 days are already 2,592,000,000, past
// a 32-bit int.
constexpr qint64 kDayMs = 24LL * 60 * 60 * 1000;
// A ".trashinfo" larger than this is no record of ours.
constexpr qint64 kMaxInfoBytes = 64 * 1024;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray leafOf(const QByteArray &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path; "/a/b.jpg" gives
    // "b.jpg".
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A slash at 0 ("/a.jpg") gives the root, and so does a path with no slash (-1); "/a/b.jpg"
    // gives "/a".
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray joined(const QByteArray &folder, const QByteArray &name)
{
    // The root already ends in a slash: "/" and "a.jpg" give "/a.jpg", not "//a.jpg".
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Resolves links and dots in a folder's path. An empty result means failure, with the reason in
// errno.
QByteArray realFolder(const QByteArray &folder)
{
    char resolved[PATH_MAX];
    return ::realpath(folder.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// Makes the folder and any missing folder above it, by the bytes of its path.
void makeFolders(const QByteArray &path)
{
    // The search starts at 1 to skip the root slash: "/a/b/c" makes "/a", then "/a/b", and the
    // last call makes "/a/b/c". Results are ignored, since a folder that exists fails too; the
    // caller learns the outcome when it opens the folder.
    for (qsizetype slash = path.indexOf('/', 1); slash != -1; slash = path.indexOf('/', slash + 1)) {
        ::mkdir(path.left(slash).constData(), 0777);
    }
    ::mkdir(path.constData(), 0777);
}

// Flushes the folder's entries, so that a name just created, moved or removed survives a power
// cut. A failure is ignored: the change itself has already happened.
void syncFolder(int folder)
{
    ::fsync(folder);
}

int openFolder(const QByteArray &path)
{
    // O_DIRECTORY makes the open fail for anything that is not a folder.
    return ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

bool writeAll(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    // One write may take less than it was given: of 100 bytes it may take 60, and the next round
    // starts at 60 with the other 40.
    while (done < data.size()) {
        const ssize_t written = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (written < 0) {
            if (errno == EINTR) {
                // A signal came before any byte was written, so the same range is tried again.
                continue;
            }
            return false;
        }
        done += written;
    }
    return true;
}

// Writes a new ".trashinfo" in the open "info" folder, never over an existing one, and flushes it
// and the folder. Returns 0 or the errno of the failure.
int createInfo(int info, const QByteArray &name, const QByteArray &text)
{
    // O_EXCL makes this a claim on the name: if the name exists the call fails with EEXIST, which
    // callers take as the sign to try another entry name.
    FileDescriptor file(
        ::openat(info, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!file.isOpen()) {
        return errno;
    }
    if (!writeAll(file.get(), text) || ::fsync(file.get()) != 0) {
        // errno is saved first, because the unlink and the descriptor's own close may overwrite
        // it.
        const int error = errno;
        ::unlinkat(info, name.constData(), 0);
        return error;
    }
    // Closed by hand rather than by the destructor, so that a write that fails only at the close
    // still counts as a failure and the record is removed again.
    if (!file.close()) {
        const int error = errno;
        ::unlinkat(info, name.constData(), 0);
        return error;
    }
    syncFolder(info);
    return 0;
}

// The text of a ".trashinfo" in the open "info" folder, read only when it is a small plain file.
std::optional<QByteArray> readInfo(int info, const QByteArray &name)
{
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from waiting when the name turns
    // out to be a FIFO.
    const FileDescriptor file(
        ::openat(info, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status
    {};
    // Type and size come from the open descriptor, so they describe the very file that is read
    // below. A size of exactly 65,536 bytes is still accepted.
    if (!file.isOpen() || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaxInfoBytes) {
        return std::nullopt;
    }
    QByteArray text(status.st_size, Qt::Uninitialized);
    qsizetype done = 0;
    // Reads no further than the size seen above: a file that has grown since is cut there, and one
    // that has shrunk ends the loop at a count of 0 and is truncated to what was read.
    while (done < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + done, size_t(text.size() - done));
        if (count <= 0) {
            if (count < 0 && errno == EINTR) {
                continue;
            }
            break;
        }
        done += count;
    }
    text.truncate(done);
    return text;
}

// Removes the ".trashinfo" at `name` only when it holds exactly `text`: the record this journal
// wrote, never one another program wrote under the same name.
void removeOwnInfo(int info, const QByteArray &name, const QByteArray &text)
{
    // A missing or unreadable record gives an empty optional, which equals no text, so nothing is
    // removed then.
    if (readInfo(info, name) == text) {
        ::unlinkat(info, name.constData(), 0);
        syncFolder(info);
    }
}

// Gives `from` in `fromFolder` the name `to` in `toFolder` without replacing anything there.
// Returns 0 or the errno of the failure. Where the file system has no such rename, a hard link
// and the removal of the old name do the same; the recovery knows that a kill between the two
// leaves both names.
int moveWithoutReplacing(int fromFolder, const QByteArray &from, int toFolder, const QByteArray &to)
{
    // The kernel checks the name and renames in one step, so a file that appears at `to` at the
    // last moment is not overwritten.
    if (::renameat2(fromFolder, from.constData(), toFolder, to.constData(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // These three errors say that the call or its flag is not supported here. The others go back
    // to the caller, which acts on EEXIST (try another name) and EXDEV (try another trash).
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    // linkat fails with EEXIST too when the name is taken, so the promise not to replace holds
    // here as well. With flags 0 a symbolic link is linked itself, not its target.
    if (::linkat(fromFolder, from.constData(), toFolder, to.constData(), 0) != 0) {
        return errno;
    }
    ::unlinkat(fromFolder, from.constData(), 0);
    return 0;
}

// "photo (restored).jpg", then "photo (restored 2).jpg", … for a name that was taken.
QByteArray restoredName(const QByteArray &leaf, int attempt)
{
    if (attempt <= 1) {
        return leaf;
    }
    // Attempt 2 has no number and later ones count one behind: attempt 3 turns "photo.jpg" into
    // "photo (restored 2).jpg".
    const QByteArray marker =
        attempt == 2 ? QByteArray(" (restored)") : " (restored " + QByteArray::number(attempt - 1) + ")";
    const qsizetype dot = leaf.lastIndexOf('.');
    // The marker goes before the last extension, so "a.tar.gz" becomes "a.tar (restored).gz". A
    // dot at position 0 starts a hidden name, not an extension: ".profile" becomes ".profile
    // (restored)".
    return dot > 0 ? leaf.left(dot) + marker + leaf.mid(dot) : leaf + marker;
}

// These words are stored in the operations table and read back by kindNamed, so the two must
// change together, and a word already stored must keep its meaning.
QString kindText(OperationKind kind)
{
    switch (kind) {
    case OperationKind::run:
        return QStringLiteral("run");
    case OperationKind::removal:
        return QStringLiteral("removal");
    case OperationKind::undo:
        return QStringLiteral("undo");
    }
    return QString();
}

OperationKind kindNamed(const QString &text)
{
    if (text == QLatin1String("removal")) {
        return OperationKind::removal;
    }
    if (text == QLatin1String("undo")) {
        return OperationKind::undo;
    }
    // Any other word, an empty one included, reads as a run.
    return OperationKind::run;
}

} // namespace

// One row of the steps table.
struct Journal::Step
{
    qint64 id = 0;
    // Empty for an output that was made while no run was open.
    std::optional<qint64> operation;
    // 'output', 'trash' or 'restore'; recoverStep and undo() branch on it.
    QString kind;
    // An output starts as 'scratch' and becomes 'pending' once its destination is known; the other
    // kinds start as 'pending'. After 'done', undo() turns a step into 'undone', 'kept' (the file
    // was changed since) or 'gone' (it was not found).
    QString state;
    // Where the file belongs outside the Trash: an output's destination, the place a file was
    // trashed from, or the name it is restored to. Held as bytes, so names that are not valid text
    // survive.
    QByteArray path;
    // The temporary name an output is written under; the recorder finds its row by it.
    QByteArray hidden;
    TrashPlace place;
    // The file's name inside the trash's files folder, which may differ from its old name.
    QByteArray entry;
    // The full text of the ".trashinfo", kept so that recovery can write it again or recognise it
    // as this journal's own.
    QByteArray info;
    // Read before the move. A rename leaves it unchanged, so it recognises the file at either end.
    FileIdentity identity;
    // The step this one reverses; when this one is done, that one becomes 'undone' in the same
    // transaction.
    std::optional<qint64> undoes;

    QByteArray infoName() const { return entry + ".trashinfo"; }
};

namespace {

// stepsWhere reads these columns by position, 0 to 17, so the list and its indexes must change
// together. The space at the end separates it from the condition.
constexpr const char *kStepColumns = "SELECT id, operation, kind, state, path, hidden, trash, topdir, "
                                     "fs_uuid, fs_device, fs_root, entry, info, "
                                     "device, inode, size, mtime, undoes FROM steps ";

} // namespace

// Follows one output from its scratch file to its destination: creating() inserts the row,
// placing() adds the destination and identity, placed() finishes it and discarded() drops it. A
// SystemError from the database is swallowed in each of them, so a failing journal does not stop
// the output itself.
class Journal::OutputRecorder : public OutputJournal::Recorder
{
public:
    explicit OutputRecorder(Journal &journal)
        : m_journal(journal)
    {}

    void creating(const QString &hidden) override
    {
        try {
            const std::lock_guard guard(m_journal.m_lock);
            // The output belongs to the run begin() opened last, or to no operation (NULL) when
            // none is open.
            const QVariant operation = m_journal.m_openRun ? QVariant(*m_journal.m_openRun) : QVariant();
            m_journal.m_db->execute(
                "INSERT INTO steps(operation, kind, state, hidden) VALUES (?, 'output', 'scratch', ?)",
                {operation, QFile::encodeName(hidden)}, Durability::durable);
        } catch (const SystemError &) {
            return;
        }
        // The guard ended with the try block, so the hook runs without the lock.
        m_journal.boundary();
    }

    void placing(const QString &hidden, const QString &destination) override
    {
        m_journal.boundary();
        const QByteArray hiddenPath = QFile::encodeName(hidden);
        // Taken from the hidden file before it moves; the same values then identify it at the
        // destination. Without the file there is nothing to recognise later, and the row stays as
        // it is.
        const std::optional<FileIdentity> identity = FileIdentity::atPath(hiddenPath);
        if (!identity) {
            return;
        }
        try {
            const std::lock_guard guard(m_journal.m_lock);
            // 'pending' is matched as well, so that a second call with another destination
            // replaces the first one's.
            m_journal.m_db->execute(
                "UPDATE steps SET state = 'pending', path = ?, device = ?, inode = ?, size = ?, mtime = ? "
                "WHERE hidden = ? AND kind = 'output' AND state IN ('scratch', 'pending')",
                {QFile::encodeName(destination), qint64(identity->device), qint64(identity->inode),
                 identity->size, identity->modifiedNs, hiddenPath},
                Durability::durable);
        } catch (const SystemError &) {
            return;
        }
        m_journal.boundary();
    }

    void placed(const QString &hidden, const QString &destination) override
    {
        m_journal.boundary();
        try {
            const std::lock_guard guard(m_journal.m_lock);
            JournalDatabase &db = *m_journal.m_db;
            // Lazy is enough here: if this commit is lost the row is still 'pending', and
            // recoverStep finds the file at its destination and finishes the step.
            db.begin(Durability::lazy);
            // An output of no operation has nothing to undo; its record only guarded the scratch file.
            db.execute("DELETE FROM steps WHERE hidden = ? AND kind = 'output' AND operation IS NULL",
                       {QFile::encodeName(hidden)});
            db.execute("UPDATE steps SET state = 'done', path = ? WHERE hidden = ? AND kind = 'output' AND "
                       "state = 'pending'",
                       {QFile::encodeName(destination), QFile::encodeName(hidden)});
            // Of the two statements one applies to any given row: a row without an operation is
            // deleted, one with an operation is kept as 'done'.
            db.commit();
        } catch (const SystemError &) {
            return;
        }
        m_journal.boundary();
    }

    void discarded(const QString &hidden) override
    {
        try {
            const std::lock_guard guard(m_journal.m_lock);
            // Rows that are already 'done' stay, because their file is at its destination and can
            // still be undone.
            m_journal.m_db->execute(
                "DELETE FROM steps WHERE hidden = ? AND kind = 'output' AND state IN ('scratch', 'pending')",
                {QFile::encodeName(hidden)});
        } catch (const SystemError &) {
        }
    }

private:
    Journal &m_journal;
};

Journal::Journal(const QString &folder)
    : m_folder(folder)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // The folder has to exist by now, since the database file is created inside it.
    m_db = std::make_unique<JournalDatabase>(QDir(folder).filePath(QStringLiteral("journal.sqlite")));
    m_outputs = std::make_unique<OutputRecorder>(*this);
    // Each journal holds this lock shared for as long as it lives, which tells recover() in
    // another process that steps may still be under way. If the file cannot be opened the
    // descriptor stays negative and the journal works without the lock.
    m_openLock = ::open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("journal.lock"))).constData(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (m_openLock >= 0) {
        ::flock(m_openLock, LOCK_SH);
    }
}

Journal::~Journal()
{
    // Closing the descriptor also lets go of the lock.
    if (m_openLock >= 0) {
        ::close(m_openLock);
    }
}

QString Journal::defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value is ignored like an empty one; otherwise the journal's place would depend on
    // the working directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state)) {
        state = QDir::homePath() + QStringLiteral("/.local/state");
    }
    return QDir(state).filePath(QStringLiteral("Kestrava Media Converter"));
}

void Journal::setStepBoundary(StepBoundary boundary)
{
    m_boundary = std::move(boundary);
}

void Journal::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

// Called between single changes to the disk and the database, so that a hook can step in at each
// state in between. Without a hook it does nothing.
void Journal::boundary() const
{
    if (m_boundary) {
        m_boundary();
    }
}

// Read through m_clock, so a clock given to setClock also moves the age limit prune() works with.
qint64 Journal::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

OutputJournal::Recorder &Journal::outputs()
{
    return *m_outputs;
}

// The caller holds m_lock. `condition` needs exactly one "?", because `value` is bound on each
// call; recover(), which has no value to pass, writes "? = 0" for it.
QList<Journal::Step> Journal::stepsWhere(const char *condition, qint64 value) const
{
    QList<Step> steps;
    // The joined text is a temporary and is gone once the query has been constructed.
    Query query(*m_db, (QByteArray(kStepColumns) + condition).constData(), {value});
    while (query.next()) {
        Step step;
        step.id = query.integer(0);
        // NULL stays an empty optional, which differs from an operation with id 0.
        if (!query.isNull(1)) {
            step.operation = query.integer(1);
        }
        step.kind = query.text(2);
        step.state = query.text(3);
        step.path = query.blob(4);
        step.hidden = query.blob(5);
        step.place.path = query.blob(6);
        step.place.topdir = query.blob(7);
        step.place.fsUUID = query.text(8);
        // The table holds signed 64-bit integers; the cast back restores the unsigned number that
        // was stored, high bit included.
        step.place.fsDevice = quint64(query.integer(9));
        step.place.fsRoot = query.blob(10);
        step.entry = query.blob(11);
        step.info = query.blob(12);
        step.identity = FileIdentity{quint64(query.integer(13)), quint64(query.integer(14)),
                                     query.integer(15), query.integer(16)};
        if (!query.isNull(17)) {
            step.undoes = query.integer(17);
        }
        steps.append(step);
    }
    return steps;
}

// Opens an operation and returns the id its steps refer to. It is to be closed with finish(); one
// left open counts as unfinished and cannot be undone until recover() closes it.
qint64 Journal::begin(const Operation &operation)
{
    const std::lock_guard guard(m_lock);
    m_db->execute("INSERT INTO operations(started, kind, task, media, format) VALUES (?, ?, ?, ?, ?)",
                  {nowMs(), kindText(operation.kind), operation.task, operation.media, operation.format},
                  Durability::durable);
    // Read under the same lock as the insert, so no other thread's insert can come between and
    // change the id.
    const qint64 id = m_db->lastInsertID();
    // Only a run collects outputs. A run begun while another is open takes its place as the owner
    // of new outputs.
    if (operation.kind == OperationKind::run) {
        m_openRun = id;
    }
    return id;
}

void Journal::setItemCount(qint64 operation, int items)
{
    const std::lock_guard guard(m_lock);
    m_db->execute("UPDATE operations SET items = ? WHERE id = ?", {items, operation});
}

bool Journal::finish(qint64 operation)
{
    const std::lock_guard guard(m_lock);
    // Another run may have begun in the meantime; it stays the owner of new outputs.
    if (m_openRun == operation) {
        m_openRun.reset();
    }
    m_db->begin(Durability::lazy);
    m_db->execute("UPDATE operations SET open = 0 WHERE id = ?", {operation});
    // An operation without steps has nothing to show or undo, so it is dropped.
    m_db->execute(
        "DELETE FROM operations WHERE id = ? AND NOT EXISTS (SELECT 1 FROM steps WHERE operation = ?)",
        {operation, operation});
    m_db->commit();
    // Asked before prune(), so the answer says whether the operation had steps, not whether the
    // limits then removed it.
    Query kept(*m_db, "SELECT 1 FROM operations WHERE id = ?", {operation});
    const bool isKept = kept.next();
    prune();
    return isKept;
}

// The caller holds m_lock. Open operations are left alone whatever their age.
void Journal::prune()
{
    // An operation goes only once it is past both limits: older than the days kept and not among
    // the newest operations kept.
    m_db->execute("DELETE FROM operations WHERE open = 0 AND started < ? AND id NOT IN "
                  "(SELECT id FROM operations ORDER BY id DESC LIMIT ?)",
                  {nowMs() - kKeptDays * kDayMs, kKeptOperations});
}

void Journal::moveToTrash(qint64 operation, const QString &path)
{
    moveToTrash(operation, QFile::encodeName(path));
}

void Journal::moveToTrash(qint64 operation, const QByteArray &path)
{
    trashStep(operation, path, std::nullopt);
}

// Moves the file into the first trash that takes it and returns the id of the step. For each entry
// name the order is fixed: the row, the ".trashinfo", the file, then the mark 'done'. A kill after
// any of these leaves a state recoverStep can tell apart. When no trash takes the file the row is
// dropped and SystemError thrown. It takes m_lock itself, so the caller must not hold it.
qint64 Journal::trashStep(qint64 operation, const QByteArray &path, std::optional<qint64> undoes)
{
    const std::optional<FileIdentity> identity = FileIdentity::atPath(path);
    if (!identity) {
        throw SystemError(systemText(errno));
    }
    const QByteArray leaf = leafOf(path);
    // Only the parent's links are resolved. When `path` is itself a link, the link goes to the
    // Trash and its target stays.
    const QByteArray parent = realFolder(parentOf(path));
    // The folder stays open up to the move, so the move works on this very folder even if its path
    // is renamed meanwhile.
    const FileDescriptor parentFolder(openFolder(parent));
    if (parent.isEmpty() || !parentFolder.isOpen()) {
        throw SystemError(systemText(errno));
    }
    const QByteArray original = joined(parent, leaf);
    std::vector<TrashDirectory> trashes = TrashDirectory::candidatesFor(original, identity->device);
    if (trashes.empty()) {
        throw SystemError(JournalTexts::noTrashFolder().english());
    }
    // One row serves all attempts: the first inserts it, the later ones update its trash, entry
    // and record text.
    std::optional<qint64> stepID;
    const auto forgetStep = [&] {
        if (stepID) {
            const std::lock_guard guard(m_lock);
            m_db->execute("DELETE FROM steps WHERE id = ?", {*stepID});
        }
    };
    // Starts as EXDEV so that a trash that offers no entry name lets the search go on to the next
    // one; any other value ends it.
    int lastError = EXDEV;
    for (TrashDirectory &trash : trashes) {
        // Gives up on this trash after 9,999 names.
        for (int attempt = 1; attempt < 10000; ++attempt) {
            const QByteArray entry = trash.freeEntryName(leaf, attempt);
            if (entry.isEmpty()) {
                break;
            }
            // Built anew for each attempt, since the path written in the record depends on the
            // trash.
            const QByteArray info = TrashInfo::text(trash.infoPathFor(original), m_clock());
            {
                // The row must be on disk before anything is created: recovery can only clean up a
                // record whose entry name and text it knows.
                const std::lock_guard guard(m_lock);
                if (!stepID) {
                    m_db->execute(
                        "INSERT INTO steps(operation, kind, state, path, trash, topdir, fs_uuid, fs_device, "
                        "fs_root, entry, info, device, inode, size, mtime, undoes) "
                        "VALUES (?, 'trash', 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {operation, original, trash.place.path, trash.place.topdir, trash.place.fsUUID,
                         qint64(trash.place.fsDevice), trash.place.fsRoot, entry, info,
                         qint64(identity->device), qint64(identity->inode), identity->size,
                         identity->modifiedNs, undoes ? QVariant(*undoes) : QVariant()},
                        Durability::durable);
                    stepID = m_db->lastInsertID();
                } else {
                    m_db->execute(
                        "UPDATE steps SET trash = ?, topdir = ?, fs_uuid = ?, fs_device = ?, fs_root = ?, "
                        "entry = ?, info = ? WHERE id = ?",
                        {trash.place.path, trash.place.topdir, trash.place.fsUUID,
                         qint64(trash.place.fsDevice), trash.place.fsRoot, entry, info, *stepID},
                        Durability::durable);
                }
            }
            boundary();
            const int infoError = createInfo(trash.info.get(), entry + ".trashinfo", info);
            // Something else holds this entry name already. Nothing was created, so the next name
            // is tried.
            if (infoError == EEXIST) {
                continue;
            }
            if (infoError != 0) {
                lastError = infoError;
                break;
            }
            boundary();
            // The record comes first because creating it claims the entry name; the file then
            // moves to a name that is already reserved.
            const int moveError = moveWithoutReplacing(parentFolder.get(), leaf, trash.files.get(), entry);
            if (moveError != 0) {
                ::unlinkat(trash.info.get(), (entry + ".trashinfo").constData(), 0);
                syncFolder(trash.info.get());
                // The files folder holds this name although it had no record. Our record is gone
                // again by now, so the next name starts afresh.
                if (moveError == EEXIST) {
                    continue;
                }
                lastError = moveError;
                break;
            }
            // Both folders are flushed before the row may say 'done', so that the row does not
            // claim a move that a power cut took back.
            syncFolder(trash.files.get());
            syncFolder(parentFolder.get());
            boundary();
            {
                const std::lock_guard guard(m_lock);
                m_db->begin(Durability::lazy);
                m_db->execute("UPDATE steps SET state = 'done' WHERE id = ?", {*stepID});
                // Marked in the same transaction: a kill cannot leave the file in the Trash while
                // the step it reversed still counts as undoable.
                if (undoes) {
                    m_db->execute("UPDATE steps SET state = 'undone' WHERE id = ?", {*undoes});
                }
                m_db->commit();
            }
            boundary();
            return *stepID;
        }
        // A trash on another mount of the same drive cannot take the file by a rename; the
        // drive's own trash can.
        if (lastError != EXDEV) {
            // An error such as a full disk or a missing permission ends the search and is the one
            // reported.
            break;
        }
    }
    // The file is still in its old place, so the row describes nothing.
    forgetStep();
    throw SystemError(systemText(lastError));
}

// Takes the same path as trashStep, record first and file second, but writes no row: it needs no
// lock, calls no hook, and undo() knows nothing of the move.
void Journal::moveToTrashUnrecorded(const QByteArray &path)
{
    const std::optional<FileIdentity> identity = FileIdentity::atPath(path);
    if (!identity) {
        throw SystemError(systemText(errno));
    }
    const QByteArray leaf = leafOf(path);
    const QByteArray parent = realFolder(parentOf(path));
    const FileDescriptor parentFolder(openFolder(parent));
    if (parent.isEmpty() || !parentFolder.isOpen()) {
        throw SystemError(systemText(errno));
    }
    const QByteArray original = joined(parent, leaf);
    int lastError = EXDEV;
    for (TrashDirectory &trash : TrashDirectory::candidatesFor(original, identity->device)) {
        for (int attempt = 1; attempt < 10000; ++attempt) {
            const QByteArray entry = trash.freeEntryName(leaf, attempt);
            if (entry.isEmpty()) {
                break;
            }
            // The record carries the system's local time, not the time of m_clock.
            const int infoError =
                createInfo(trash.info.get(), entry + ".trashinfo",
                           TrashInfo::text(trash.infoPathFor(original), QDateTime::currentDateTime()));
            if (infoError == EEXIST) {
                continue;
            }
            if (infoError != 0) {
                lastError = infoError;
                break;
            }
            const int moveError = moveWithoutReplacing(parentFolder.get(), leaf, trash.files.get(), entry);
            if (moveError == 0) {
                syncFolder(trash.files.get());
                syncFolder(parentFolder.get());
                return;
            }
            ::unlinkat(trash.info.get(), (entry + ".trashinfo").constData(), 0);
            if (moveError == EEXIST) {
                continue;
            }
            lastError = moveError;
            break;
        }
        // Only EXDEV, a trash on another mount, passes the file on to the next candidate.
        if (lastError != EXDEV) {
            break;
        }
    }
    throw SystemError(systemText(lastError));
}

// Moves one trashed file home under a new 'restore' step that belongs to `operation`. `placedAt`
// receives the bare name, not the path. `recreatedFolder` is only ever set to true, so the caller
// starts it as false.
Journal::Restore Journal::restoreStep(qint64 operation, const Step &step, const PathFilter &allowed,
                                      QByteArray *placedAt, bool *recreatedFolder)
{
    std::optional<TrashDirectory> trash = TrashDirectory::reopen(step.place, step.entry, step.identity);
    if (!trash) {
        return Restore::notInTrash;
    }
    // The entry's record must name the place this journal trashed it from: a ".trashinfo" that
    // names anything else is not believed.
    const std::optional<QByteArray> infoText = readInfo(trash->info.get(), step.infoName());
    const std::optional<TrashInfo::Record> record = infoText ? TrashInfo::parse(*infoText) : std::nullopt;
    const std::optional<TrashInfo::Record> ours = TrashInfo::parse(step.info);
    // Only the two recorded paths are compared, so a record whose date or layout differs still
    // passes as long as it names the same place.
    if (!record || !ours || record->path != ours->path) {
        return Restore::notInTrash;
    }
    // The target is worked out from the trash as it was reopened, so it need not equal step.path.
    // That is why the filter is asked again here, although undo() has already asked it about
    // step.path.
    const QByteArray original = trash->originalFor(record->path);
    if (allowed && !allowed(original)) {
        return Restore::failed;
    }
    const QByteArray parent = parentOf(original);
    const QByteArray leaf = leafOf(original);
    // A failure to make the folders shows in the open that follows.
    if (!FileIdentity::atPath(parent)) {
        makeFolders(parent);
        *recreatedFolder = true;
    }
    const FileDescriptor parentFolder(openFolder(parent));
    if (!parentFolder.isOpen()) {
        return Restore::failed;
    }
    std::optional<qint64> stepID;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QByteArray name = restoredName(leaf, attempt);
        // Skips names known to be taken without a durable write for each. The move still refuses a
        // name that gets taken after this check.
        if (FileIdentity::at(parentFolder.get(), name)) {
            continue;
        }
        const QByteArray target = joined(parent, name);
        {
            const std::lock_guard guard(m_lock);
            if (!stepID) {
                m_db->execute(
                    "INSERT INTO steps(operation, kind, state, path, trash, topdir, fs_uuid, fs_device, "
                    "fs_root, entry, info, device, inode, size, mtime, undoes) "
                    "VALUES (?, 'restore', 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {operation, target, trash->place.path, trash->place.topdir, trash->place.fsUUID,
                     qint64(trash->place.fsDevice), trash->place.fsRoot, step.entry, step.info,
                     qint64(step.identity.device), qint64(step.identity.inode), step.identity.size,
                     step.identity.modifiedNs, step.id},
                    Durability::durable);
                stepID = m_db->lastInsertID();
            } else {
                // Recovery looks for the file at the row's path, so the new name must be on disk
                // before the move that uses it.
                m_db->execute("UPDATE steps SET path = ? WHERE id = ?", {target, *stepID},
                              Durability::durable);
            }
        }
        boundary();
        const int moveError = moveWithoutReplacing(trash->files.get(), step.entry, parentFolder.get(), name);
        if (moveError == EEXIST) {
            continue;
        }
        // The file has not left the Trash, so only the new row goes; `step` stays 'done' and can
        // be undone later.
        if (moveError != 0) {
            const std::lock_guard guard(m_lock);
            m_db->execute("DELETE FROM steps WHERE id = ?", {*stepID});
            return Restore::failed;
        }
        // The file's return is flushed before its record is deleted; otherwise a power cut could
        // leave the file in the Trash with no record of where it came from.
        syncFolder(parentFolder.get());
        syncFolder(trash->files.get());
        boundary();
        ::unlinkat(trash->info.get(), step.infoName().constData(), 0);
        syncFolder(trash->info.get());
        boundary();
        {
            const std::lock_guard guard(m_lock);
            // The new step and the one it reverses change together, as in trashStep.
            m_db->begin(Durability::lazy);
            m_db->execute("UPDATE steps SET state = 'done' WHERE id = ?", {*stepID});
            m_db->execute("UPDATE steps SET state = 'undone' WHERE id = ?", {step.id});
            m_db->commit();
        }
        boundary();
        if (placedAt) {
            *placedAt = name;
        }
        return attempt == 1 ? Restore::restored : Restore::restoredBeside;
    }
    return Restore::failed;
}

// Reverses the 'done' steps of one operation: trashed files come back, and outputs or files
// restored earlier go to the Trash. The checks that can refuse the whole undo come before the
// first change; after that each file succeeds or fails alone and is listed in the report.
UndoReport Journal::undo(qint64 operation, const PathFilter &allowed)
{
    UndoReport report;
    // entry() takes m_lock itself, so it has to be called before the guard below.
    std::optional<JournalEntry> undone = entry(operation);
    if (!undone) {
        report.refusal = UndoReport::Refusal::unknown;
        return report;
    }
    report.undoneKind = undone->kind;
    QList<Step> steps;
    {
        const std::lock_guard guard(m_lock);
        steps = stepsWhere("WHERE operation = ? AND state = 'done' ORDER BY id", operation);
    }
    // An open operation may still be adding steps, so it is refused as well.
    if (steps.isEmpty() || undone->open) {
        report.refusal = UndoReport::Refusal::nothingToUndo;
        return report;
    }
    // All paths are checked before any file moves: one path outside leaves the whole operation
    // untouched.
    if (allowed) {
        for (const Step &step : std::as_const(steps)) {
            if (!allowed(step.path)) {
                report.refusal = UndoReport::Refusal::outsideGrants;
                return report;
            }
        }
    }
    // The undo gets its own 'trash' and 'restore' steps, so it can itself be undone when its id is
    // passed in.
    const qint64 undoOperation =
        begin(Operation{OperationKind::undo, undone->task, undone->media, undone->format});
    {
        const std::lock_guard guard(m_lock);
        // The title is stored as text, so the undo's entry can still name what it reversed after
        // that operation has been pruned.
        m_db->execute("UPDATE operations SET undoes = ?, title = ? WHERE id = ?",
                      {operation, JournalTexts::title(*undone).english(), undoOperation});
    }
    report.operation = undoOperation;
    const auto mark = [this](qint64 step, const char *state) {
        const std::lock_guard guard(m_lock);
        m_db->execute("UPDATE steps SET state = ? WHERE id = ?", {QString::fromLatin1(state), step});
    };
    using Outcome = UndoReport::File::Outcome;
    for (const Step &step : std::as_const(steps)) {
        const QByteArray name = leafOf(step.path);
        const auto handled = [&report, &step](Outcome outcome, const QByteArray &placedAt = {}) {
            report.files.append(UndoReport::File{step.path, outcome, placedAt, step.identity.size});
        };
        // Trashed files are brought back; the steps of the other two kinds fall through to the
        // code below and go to the Trash.
        if (step.kind == QLatin1String("trash")) {
            QByteArray placedAt;
            bool parentMissing = false;
            switch (restoreStep(undoOperation, step, allowed, &placedAt, &parentMissing)) {
            case Restore::restored:
                ++report.restored;
                report.recreatedFolders += parentMissing ? 1 : 0;
                handled(Outcome::restored, step.path);
                break;
            case Restore::restoredBeside:
                ++report.restored;
                report.restoredBeside.append(placedAt);
                report.recreatedFolders += parentMissing ? 1 : 0;
                handled(Outcome::restored, joined(parentOf(step.path), placedAt));
                break;
            case Restore::notInTrash:
                report.notInTrash.append(name);
                // 'gone' takes the step out of the 'done' ones, so it is not tried again. A failed
                // step keeps 'done' and a later undo() can retry it.
                mark(step.id, "gone");
                handled(Outcome::notInTrash);
                break;
            case Restore::failed:
                report.failed.append(name);
                handled(Outcome::failed);
                break;
            }
            continue;
        }
        // An output, or a file brought back earlier: it goes to the Trash only while it is the very
        // file that was placed, unchanged.
        const std::optional<FileIdentity> now = FileIdentity::atPath(step.path);
        if (!now) {
            report.missing.append(name);
            mark(step.id, "gone");
            handled(Outcome::missing);
            continue;
        }
        // A file edited since, say from 1,000 to 1,200 bytes, no longer matches: it stays where it
        // is, and 'kept' ends its undo.
        if (!now->sameFile(step.identity)) {
            report.changed.append(name);
            mark(step.id, "kept");
            handled(Outcome::changed);
            continue;
        }
        try {
            // Passing step.id makes trashStep mark the old step 'undone' together with its own.
            trashStep(undoOperation, step.path, step.id);
            ++report.movedToTrash;
            handled(Outcome::movedToTrash);
        } catch (const SystemError &) {
            report.failed.append(name);
            handled(Outcome::failed);
        }
    }
    // Counts the files that moved: 3 restored and 2 put in the Trash give 5.
    setItemCount(undoOperation, report.restored + report.movedToTrash);
    // When no file moved, the undo has no steps and finish() has deleted it, so the report must
    // not carry its id.
    if (!finish(undoOperation)) {
        report.operation.reset();
    }
    return report;
}

// Settles one half-done step by what is on disk: if the file arrived the step is finished, if it
// did not the step is rolled back, and if the trash cannot be reached it waits. The caller holds
// m_lock, so the helpers here use the database directly.
void Journal::recoverStep(const Step &step, RecoveryReport &report)
{
    const auto forget = [&] { m_db->execute("DELETE FROM steps WHERE id = ?", {step.id}); };
    const auto markDone = [&] {
        m_db->begin(Durability::lazy);
        m_db->execute("UPDATE steps SET state = 'done' WHERE id = ?", {step.id});
        if (step.undoes) {
            m_db->execute("UPDATE steps SET state = 'undone' WHERE id = ?", {*step.undoes});
        }
        m_db->commit();
        ++report.finished;
    };
    const auto removeScratch = [&](const QByteArray &hidden) {
        struct stat status
        {};
        // Deletes only a regular file whose name has the form of a hidden temporary one, so a row
        // with any other path removes nothing.
        if (!hidden.isEmpty() && OutputJournal::isHiddenTemporaryName(QFile::decodeName(leafOf(hidden))) &&
            ::lstat(hidden.constData(), &status) == 0 && S_ISREG(status.st_mode) &&
            ::unlink(hidden.constData()) == 0) {
            report.removedScratch.append(hidden);
        }
    };

    if (step.kind == QLatin1String("output")) {
        // A 'scratch' row has no destination or identity yet, so its output counts as not placed.
        const std::optional<FileIdentity> placed =
            step.state == QLatin1String("pending") ? FileIdentity::atPath(step.path) : std::nullopt;
        if (placed && placed->sameFile(step.identity)) {
            // Placed by a hard link whose old name was not yet removed: the hidden name goes.
            const std::optional<FileIdentity> hidden = FileIdentity::atPath(step.hidden);
            // Two hard links share device and inode, and that is enough to know the second name.
            // After a rename the hidden name no longer exists and there is nothing to remove.
            if (hidden && hidden->inode == step.identity.inode && hidden->device == step.identity.device) {
                ::unlink(step.hidden.constData());
            }
            if (step.operation) {
                markDone();
            } else {
                forget();
            }
            return;
        }
        // The output did not reach its destination, so the scratch file goes together with its
        // row.
        removeScratch(step.hidden);
        forget();
        ++report.rolledBack;
        return;
    }

    // A move into or out of the Trash.
    const QByteArray infoFolderPath = step.place.path + "/info";
    // Separates a trash that does not hold the file from one that is not there at all, such as on
    // a drive that is not mounted; in the second case its absence proves nothing.
    const bool trashReachable = FileIdentity::atPath(step.place.path).has_value();
    const std::optional<TrashDirectory> holding =
        TrashDirectory::reopen(step.place, step.entry, step.identity);
    if (step.kind == QLatin1String("trash")) {
        if (holding) {
            // The file is in the Trash: the step happened. Its record is written when a kill came
            // between the two, and a name left by a hard link is removed.
            if (!readInfo(holding->info.get(), step.infoName())) {
                createInfo(holding->info.get(), step.infoName(), step.info);
            }
            const std::optional<FileIdentity> left = FileIdentity::atPath(step.path);
            // The same inode under the old path is the second name of the trashed file. A new file
            // at that path has another inode and is left alone.
            if (left && left->inode == step.identity.inode && left->device == step.identity.device) {
                ::unlink(step.path.constData());
            }
            markDone();
            return;
        }
        const std::optional<FileIdentity> atHome = FileIdentity::atPath(step.path);
        // The move did not take place: either the file is still in its old place unchanged, or the
        // trash is there and does not hold it.
        if ((atHome && atHome->sameFile(step.identity)) || trashReachable) {
            const FileDescriptor info(
                ::open(infoFolderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (info.isOpen()) {
                // The kill may have come after the record was created but before the file moved.
                removeOwnInfo(info.get(), step.infoName(), step.info);
            }
            forget();
            ++report.rolledBack;
            return;
        }
        // The row stays 'pending', so the next recover() looks at it again.
        ++report.waiting;
        return;
    }
    // A file on its way back from the Trash.
    const std::optional<FileIdentity> back = FileIdentity::atPath(step.path);
    // Compared without the device, since a drive mounted again may have another number.
    if (back && back->sameFile(step.identity, false)) {
        const FileDescriptor info(
            ::open(infoFolderPath.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (info.isOpen()) {
            removeOwnInfo(info.get(), step.infoName(), step.info);
        }
        if (holding) {
            // A hard link left the entry in place too.
            ::unlinkat(holding->files.get(), step.entry.constData(), 0);
        }
        markDone();
        return;
    }
    // The file did not come back. Only the 'restore' row is dropped; the 'trash' step it was to
    // reverse is still 'done', so the undo can be repeated.
    if (holding || trashReachable) {
        forget();
        ++report.rolledBack;
        return;
    }
    ++report.waiting;
}

// Settles the steps a killed process left, then closes and tidies its operations. It works only
// while no other process holds the journal open; otherwise it changes nothing and reports itself
// as deferred.
RecoveryReport Journal::recover()
{
    RecoveryReport report;
    const std::lock_guard guard(m_lock);
    // A shared lock turns exclusive only when no other process holds one. A failed attempt may
    // have let go of the shared one, so it is taken again (no process of ours has started writing
    // yet: recovery comes first).
    if (m_openLock >= 0 && ::flock(m_openLock, LOCK_EX | LOCK_NB) != 0) {
        ::flock(m_openLock, LOCK_SH);
        report.deferred = true;
        return report;
    }
    // Turns the exclusive lock back into a shared one on each way out, an exception included.
    // Until then another process that opens the journal waits in its constructor.
    struct SharedAgain
    {
        int fd;
        ~SharedAgain()
        {
            if (fd >= 0) {
                ::flock(fd, LOCK_SH);
            }
        }
    } sharedAgain{m_openLock};
    // The bound 0 makes "? = 0" true for every row; it is there only because stepsWhere binds a
    // value.
    const QList<Step> halfDone = stepsWhere("WHERE state IN ('scratch', 'pending') AND ? = 0 ORDER BY id", 0);
    for (const Step &step : halfDone) {
        recoverStep(step, report);
    }
    m_db->begin(Durability::durable);
    // With the exclusive lock held no other process can be working on an open operation, so those
    // still open are left over.
    m_db->execute("UPDATE operations SET open = 0 WHERE open = 1");
    // Operations whose steps were all rolled back go; those with a waiting step still have a row
    // and stay.
    m_db->execute("DELETE FROM operations WHERE NOT EXISTS (SELECT 1 FROM steps WHERE steps.operation = "
                  "operations.id)");
    m_db->execute("DELETE FROM steps WHERE operation IS NULL AND state = 'done'");
    m_db->commit();
    m_openRun.reset();
    prune();
    return report;
}

namespace {

// entryFrom reads these columns by position, 0 to 12. File count and bytes take in the steps that
// were completed at some time and leave out 'scratch' and 'pending' ones; the last count takes
// only those still 'done'.
constexpr const char *kEntryQuery =
    "SELECT o.id, o.started, o.kind, o.task, o.media, o.format, o.items, o.undoes, o.open, o.title, "
    "(SELECT COUNT(*) FROM steps s WHERE s.operation = o.id AND s.state IN ('done', 'undone', 'kept', "
    "'gone')), "
    "(SELECT COALESCE(SUM(s.size), 0) FROM steps s WHERE s.operation = o.id "
    "AND s.state IN ('done', 'undone', 'kept', 'gone')), "
    "(SELECT COUNT(*) FROM steps s WHERE s.operation = o.id AND s.state = 'done') "
    "FROM operations o ";

// The query must stand on a row, so the caller has to call next() first and see it succeed.
JournalEntry entryFrom(const Query &query)
{
    JournalEntry entry;
    entry.id = query.integer(0);
    entry.started = QDateTime::fromMSecsSinceEpoch(query.integer(1), Qt::UTC);
    entry.kind = kindNamed(query.text(2));
    entry.task = query.text(3);
    entry.media = query.text(4);
    entry.format = query.text(5);
    entry.items = int(query.integer(6));
    if (!query.isNull(7)) {
        entry.undoes = query.integer(7);
    }
    entry.open = query.integer(8) != 0;
    entry.undoesTitle = query.text(9);
    entry.fileCount = int(query.integer(10));
    entry.bytes = query.integer(11);
    const qint64 reversible = query.integer(12);
    // With three files of which one is undone, two steps are still 'done' and canUndo is true.
    // Once none is left the operation counts as undone, even if some files were 'kept' or 'gone'
    // rather than moved.
    entry.canUndo = !entry.open && reversible > 0;
    entry.undone = !entry.open && reversible == 0 && entry.fileCount > 0;
    return entry;
}

} // namespace

QList<JournalEntry> Journal::entries(std::optional<int> limit) const
{
    const std::lock_guard guard(m_lock);
    QList<JournalEntry> found;
    // Newest first. SQLite takes a negative LIMIT as no limit, so -1 returns all entries.
    Query query(*m_db, (QByteArray(kEntryQuery) + "ORDER BY o.id DESC LIMIT ?").constData(),
                {limit.value_or(-1)});
    while (query.next()) {
        found.append(entryFrom(query));
    }
    return found;
}

// Takes m_lock itself; methods that already hold it must not call this.
std::optional<JournalEntry> Journal::entry(qint64 operation) const
{
    const std::lock_guard guard(m_lock);
    Query query(*m_db, (QByteArray(kEntryQuery) + "WHERE o.id = ?").constData(), {operation});
    if (!query.next()) {
        return std::nullopt;
    }
    return entryFrom(query);
}

std::optional<JournalEntry> Journal::latestUndoable() const
{
    std::optional<qint64> id;
    {
        const std::lock_guard guard(m_lock);
        // Undos are left out, so undoing the latest operation again and again walks back through
        // the history instead of reversing the last undo.
        Query query(*m_db,
                    "SELECT o.id FROM operations o WHERE o.kind <> 'undo' AND o.open = 0 AND EXISTS "
                    "(SELECT 1 FROM steps s WHERE s.operation = o.id AND s.state = 'done') ORDER BY o.id "
                    "DESC LIMIT ?",
                    {1});
        if (query.next()) {
            id = query.integer(0);
        }
    }
    // The block above has released the lock by now, which entry() needs for itself.
    return id ? entry(*id) : std::nullopt;
}

// Lists the steps in the order they were recorded, whatever their state, so the paths of undone
// steps are included.
QList<QByteArray> Journal::pathsOf(qint64 operation) const
{
    const std::lock_guard guard(m_lock);
    QList<QByteArray> paths;
    for (const Step &step : stepsWhere("WHERE operation = ? ORDER BY id", operation)) {
        paths.append(step.path);
    }
    return paths;
}
