/*
 * Stores operations and their steps in a SQLite file in write-ahead-log mode and turns SQLite
 * failures into SystemError. The constructor prepares the file, the connection settings and the
 * schema before a statement can run. Reads go through Query, which binds, steps and exposes the
 * current row; writes go through execute, which builds a Query inside its own transaction or joins
 * the one the caller opened with begin. The transaction flag and the current durability level are
 * shared by these calls, so the caller has to serialise them.
 */
#include "JournalDatabase.h"

#include "ConversionError.h"
#include "FileDescriptor.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// Version 1 of the schema. Paths are blobs: a name need not be UTF-8.
constexpr const char *kSchema = R"sql(
CREATE TABLE IF NOT EXISTS operations(
  id INTEGER PRIMARY KEY,
  started INTEGER NOT NULL,
  kind TEXT NOT NULL,
  task TEXT NOT NULL DEFAULT '',
  media TEXT NOT NULL DEFAULT '',
  format TEXT NOT NULL DEFAULT '',
  items INTEGER NOT NULL DEFAULT 0,
  undoes INTEGER,
  open INTEGER NOT NULL DEFAULT 1,
  title TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS steps(
  id INTEGER PRIMARY KEY,
  operation INTEGER REFERENCES operations(id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  state TEXT NOT NULL,
  path BLOB,
  hidden BLOB,
  trash BLOB,
  topdir BLOB,
  fs_uuid TEXT NOT NULL DEFAULT '',
  fs_device INTEGER NOT NULL DEFAULT 0,
  fs_root BLOB,
  entry BLOB,
  info BLOB,
  device INTEGER NOT NULL DEFAULT 0,
  inode INTEGER NOT NULL DEFAULT 0,
  size INTEGER NOT NULL DEFAULT 0,
  mtime INTEGER NOT NULL DEFAULT 0,
  undoes INTEGER
);
CREATE INDEX IF NOT EXISTS steps_by_operation ON steps(operation);
CREATE INDEX IF NOT EXISTS steps_by_state ON steps(state);
CREATE INDEX IF NOT EXISTS steps_by_hidden ON steps(hidden);
PRAGMA user_version = 1;
)sql";

// Parameters are numbered from 1, in list order. For example, {7, a QByteArray, QVariant()} binds
// an integer to 1, a blob to 2 and NULL to 3. SQLITE_TRANSIENT makes SQLite copy the bytes, which
// is needed because the local buffers die at the end of their case.
void bindAll(sqlite3_stmt *statement, std::initializer_list<QVariant> parameters)
{
    int index = 1;
    for (const QVariant &value : parameters) {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // An empty blob is still a value, never NULL.
            sqlite3_bind_blob(statement, index, bytes.isNull() ? "" : bytes.constData(), int(bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            const QByteArray text = value.toString().toUtf8();
            sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::UnknownType:
            sqlite3_bind_null(statement, index);
            break;
        default:
            sqlite3_bind_int64(statement, index, value.toLongLong());
            break;
        }
        ++index;
    }
}

} // namespace

JournalDatabase::Query::Query(JournalDatabase &database, const char *sql,
                              std::initializer_list<QVariant> parameters)
    : m_database(database)
{
    // On failure SQLite leaves the statement null, so nothing needs finalizing although the
    // destructor will not run.
    if (sqlite3_prepare_v2(database.m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        database.fail("prepare");
    }
    bindAll(m_statement, parameters);
}

JournalDatabase::Query::~Query()
{
    sqlite3_finalize(m_statement);
}

bool JournalDatabase::Query::next()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    m_database.fail("step");
}

qint64 JournalDatabase::Query::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// The column index starts at 0, unlike the parameters. SQLite returns a null pointer for a
// zero-length blob as well as for NULL, so both come back as a null QByteArray; only isNull tells
// them apart.
QByteArray JournalDatabase::Query::blob(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

QString JournalDatabase::Query::text(int column) const
{
    // The text is fetched before its length, because this call may convert the value and the byte
    // count must describe the converted form.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

bool JournalDatabase::Query::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

JournalDatabase::JournalDatabase(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // The file is created owner-only before SQLite opens it; its log files take its permissions.
    const FileDescriptor created(::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!created.isOpen()) {
        throw SystemError(QStringLiteral("Could not open the journal at %1.").arg(path));
    }
    ::fchmod(created.get(), 0600);
    // There is no create flag: the file must already exist with its owner-only mode by now.
    if (sqlite3_open_v2(native.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
        SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite can hand out
        // a handle even when opening fails, and that one needs closing too.
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SystemError(message);
    }
    // Waits up to 10 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(m_db, 10000);
    sqlite3_extended_result_codes(m_db, 1);
    executePlain("PRAGMA journal_mode = WAL");
    executePlain("PRAGMA synchronous = FULL");
    // SQLite keeps this setting per connection; without it, deleting an operation would leave its
    // steps behind.
    executePlain("PRAGMA foreign_keys = ON");
    executePlain(kSchema);
    // The log file now exists; its folder entry reaches the disk with the folder's flush.
    const FileDescriptor folder(::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                                       O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.isOpen()) {
        ::fsync(folder.get());
    }
}

JournalDatabase::~JournalDatabase()
{
    sqlite3_close_v2(m_db);
}

void JournalDatabase::executePlain(const char *sql)
{
    char *error = nullptr;
    // Runs all the statements in the string, which the schema needs; a Query prepares only the
    // first.
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : "SQLite error");
        sqlite3_free(error);
        throw SystemError(message);
    }
}

void JournalDatabase::fail(const char *what) const
{
    throw SystemError(
        QStringLiteral("Journal %1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
}

void JournalDatabase::execute(const char *sql, std::initializer_list<QVariant> parameters,
                              Durability durability)
{
    // Inside an open transaction the durability argument has no effect: the level given to begin
    // holds. An error passes to the caller, who then has to roll back.
    if (m_inTransaction) {
        Query query(*this, sql, parameters);
        query.next();
        return;
    }
    begin(durability);
    try {
        // The Query lives only within the try block, so its statement is finalized before the
        // commit or the rollback.
        Query query(*this, sql, parameters);
        query.next();
    } catch (...) {
        rollback();
        throw;
    }
    commit();
}

qint64 JournalDatabase::lastInsertID() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void JournalDatabase::begin(Durability durability)
{
    // The level holds for the commit that ends this write; a durable commit also flushes every
    // lazy one before it, since they share the log.
    if (durability != m_current) {
        executePlain(durability == Durability::durable ? "PRAGMA synchronous = FULL"
                                                       : "PRAGMA synchronous = NORMAL");
        m_current = durability;
    }
    // Takes the write lock at once, so waiting for another writer happens here and not halfway
    // through the statements.
    executePlain("BEGIN IMMEDIATE");
    m_inTransaction = true;
}

void JournalDatabase::commit()
{
    m_inTransaction = false;
    executePlain("COMMIT");
}

void JournalDatabase::rollback()
{
    m_inTransaction = false;
    // The result is ignored so that a failed rollback cannot replace the exception execute is
    // about to rethrow.
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}
