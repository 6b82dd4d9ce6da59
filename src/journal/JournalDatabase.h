#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// The journal's SQLite file: one connection, statements with bound parameters only, and writes
// of two kinds. A durable write returns only once the write-ahead log holding it is on the disk
// (synchronous FULL): intents are written so, before the change they announce. A lazy write
// (synchronous NORMAL) reaches the disk with the next durable one or a checkpoint; it marks what
// the disk itself already shows, so losing it only sends the next start to look. Not thread-safe:
// the journal holds its lock around every use.
class JournalDatabase
{
public:
    enum class Durability
    {
        durable,
        lazy,
    };

    // One prepared statement; the parameters bind in order, QByteArray as a blob.
    class Query
    {
    public:
        Query(JournalDatabase &database, const char *sql, std::initializer_list<QVariant> parameters = {});
        ~Query();
        Query(const Query &) = delete;
        Query &operator=(const Query &) = delete;

        // Steps to the next row; false when there is none. Throws SystemError on a failure.
        bool next();
        qint64 integer(int column) const;
        QByteArray blob(int column) const;
        QString text(int column) const;
        bool isNull(int column) const;

    private:
        JournalDatabase &m_database;
        sqlite3_stmt *m_statement = nullptr;
    };

    // Opens or creates the file, owner-only, and sets up the schema. Throws SystemError.
    explicit JournalDatabase(const QString &path);
    ~JournalDatabase();
    JournalDatabase(const JournalDatabase &) = delete;
    JournalDatabase &operator=(const JournalDatabase &) = delete;

    // Runs a statement that returns no rows, as one write of its own.
    void execute(const char *sql, std::initializer_list<QVariant> parameters = {},
                 Durability durability = Durability::lazy);
    qint64 lastInsertID() const;

    // Brackets several statements into one write.
    void begin(Durability durability);
    void commit();
    void rollback();

private:
    void executePlain(const char *sql);
    [[noreturn]] void fail(const char *what) const;

    sqlite3 *m_db = nullptr;
    bool m_inTransaction = false;
    Durability m_current = Durability::durable;
};
