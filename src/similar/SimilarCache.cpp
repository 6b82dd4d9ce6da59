/*
 * Keeps digests, signatures and rejected pairs in one SQLite file. A lookup goes from a file's
 * stamp to its digest (digestFor) and from the digest to its signature (signatureFor). New results
 * wait in two queues in memory until a batch is full or flush is called, so both lookups search
 * the queues before the tables; rejected pairs are written at once. Lookups, stores and flush take
 * m_mutex, and flushLocked expects it to be held. If opening fails, m_db stays null and lookups
 * find nothing.
 */
#include "SimilarCache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QStandardPaths>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSimilarCache, "kestrava.similar.cache")

namespace {

// A prepared statement finalised on every way out.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
            qCWarning(lcSimilarCache, "%s", sqlite3_errmsg(db));
            m_statement = nullptr;
        }
    }
    // Finalising null does nothing. sqlite3_close refuses a connection with live statements, so a
    // Statement must not outlive the connection.
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    explicit operator bool() const { return m_statement != nullptr; }
    sqlite3_stmt *get() const { return m_statement; }

    void bind(int index, qint64 value) { sqlite3_bind_int64(m_statement, index, value); }
    void bind(int index, const QByteArray &value)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the array need not outlive the call.
        sqlite3_bind_blob(m_statement, index, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    void bindNull(int index) { sqlite3_bind_null(m_statement, index); }
    int step() { return sqlite3_step(m_statement); }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    QByteArray blob(int column) const
    {
        const void *data = sqlite3_column_blob(m_statement, column);
        const int length = sqlite3_column_bytes(m_statement, column);
        // The bytes belong to SQLite and last only until the next step, reset or finalise, so they
        // are copied out.
        return data ? QByteArray(static_cast<const char *>(data), length) : QByteArray();
    }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// Puts a pair into one order whichever way it is given: (b2, a1) and (a1, b2) both become (a1,
// b2). The key of not_similar and SimilarFinder's own lookup rely on the smaller digest coming
// first.
std::pair<QByteArray, QByteArray> ordered(const QByteArray &a, const QByteArray &b)
{
    return a < b ? std::pair{a, b} : std::pair{b, a};
}

} // namespace

QString SimilarCache::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Kestrava Media Converter/similar-photos.sqlite");
}

SimilarCache::SimilarCache(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        qCWarning(lcSimilarCache, "cannot make %s", qUtf8Printable(folder));
        return;
    }
    // The cache says which photos a person has; it is theirs alone from its first byte.
    const QByteArray name = QFile::encodeName(path);
    // Created here and not by SQLite, so that the file starts with mode 0600 and not a wider
    // default. O_NOFOLLOW refuses a symbolic link in the file's place.
    const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        qCWarning(lcSimilarCache, "cannot open %s", qUtf8Printable(path));
        return;
    }
    struct stat status
    {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // Also narrows a file that was already there with a wider mode.
    if (regular) {
        ::fchmod(fd, 0600);
    }
    ::close(fd);
    // Without SQLITE_OPEN_CREATE, SQLite only opens the file made above. NOMUTEX drops SQLite's
    // own locking of the connection, which leaves m_mutex to keep threads apart.
    if (!regular || sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                    nullptr) != SQLITE_OK) {
        qCWarning(lcSimilarCache, "cannot open %s", qUtf8Printable(path));
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // Waits up to two seconds when another connection holds the lock.
    sqlite3_busy_timeout(m_db, 2000);
    // WAL with synchronous NORMAL avoids a disk sync at each commit; a power cut may lose the last
    // commits but leaves the database consistent.
    execLocked("PRAGMA journal_mode=WAL");
    execLocked("PRAGMA synchronous=NORMAL");
    // Size and time stay out of the key, so a changed file replaces its old row instead of adding
    // one.
    execLocked("CREATE TABLE IF NOT EXISTS files (device INTEGER NOT NULL, inode INTEGER NOT NULL, "
               "size INTEGER NOT NULL, modified INTEGER NOT NULL, digest BLOB NOT NULL, "
               "PRIMARY KEY (device, inode)) WITHOUT ROWID");
    // NULL data records that the codec refused the content.
    execLocked("CREATE TABLE IF NOT EXISTS signatures (digest BLOB NOT NULL, version INTEGER NOT NULL, "
               "data BLOB, PRIMARY KEY (digest, version)) WITHOUT ROWID");
    execLocked("CREATE TABLE IF NOT EXISTS not_similar (first BLOB NOT NULL, second BLOB NOT NULL, "
               "PRIMARY KEY (first, second)) WITHOUT ROWID");
}

SimilarCache::~SimilarCache()
{
    flush();
    sqlite3_close(m_db);
}

// Logs a failure and goes on; does nothing without a connection. The caller holds m_mutex, except
// in the constructor, where no other thread can know the object yet.
void SimilarCache::execLocked(const char *sql)
{
    char *error = nullptr;
    if (m_db && sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qCWarning(lcSimilarCache, "%s", error ? error : "failed");
    }
    sqlite3_free(error);
}

std::optional<QByteArray> SimilarCache::digestFor(const FileStamp &stamp)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_db) {
        return std::nullopt;
    }
    // Newest first, so that a stamp stored twice gives its latest digest.
    for (auto it = m_pendingDigests.rbegin(); it != m_pendingDigests.rend(); ++it) {
        if (it->first == stamp) {
            return it->second;
        }
    }
    Statement query(
        m_db, "SELECT digest FROM files WHERE device = ?1 AND inode = ?2 AND size = ?3 AND modified = ?4");
    if (!query) {
        return std::nullopt;
    }
    // SQLite integers are signed, so the unsigned device and inode are cast, here and in
    // flushLocked alike, and very large values still match.
    query.bind(1, qint64(stamp.device));
    query.bind(2, qint64(stamp.inode));
    query.bind(3, stamp.bytes);
    query.bind(4, stamp.modifiedNs);
    if (query.step() == SQLITE_ROW) {
        return query.blob(0);
    }
    return std::nullopt;
}

// Has three answers: none when the content is unknown and must be read, an empty CachedSignature
// when the codec refused it before, and a filled one otherwise.
std::optional<CachedSignature> SimilarCache::signatureFor(const QByteArray &digest)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_db) {
        return std::nullopt;
    }
    for (auto it = m_pendingSignatures.rbegin(); it != m_pendingSignatures.rend(); ++it) {
        if (it->first == digest) {
            if (!it->second) {
                return CachedSignature{};
            }
            return CachedSignature{PhotoSignature::deserialise(*it->second)};
        }
    }
    Statement query(m_db, "SELECT data FROM signatures WHERE digest = ?1 AND version = ?2");
    if (!query) {
        return std::nullopt;
    }
    query.bind(1, digest);
    query.bind(2, qint64(PhotoSignature::kVersion));
    if (query.step() != SQLITE_ROW) {
        return std::nullopt;
    }
    if (query.isNull(0)) {
        return CachedSignature{};
    }
    std::optional<PhotoSignature> signature = PhotoSignature::deserialise(query.blob(0));
    if (!signature) {
        // A damaged row is as good as none: the photo is read again.
        return std::nullopt;
    }
    return CachedSignature{std::move(signature)};
}

void SimilarCache::storeDigest(const FileStamp &stamp, const QByteArray &digest)
{
    const QMutexLocker lock(&m_mutex);
    m_pendingDigests.emplace_back(stamp, digest);
    // Both queues count together: 200 digests and 56 signatures make a full batch of 256.
    if (m_pendingDigests.size() + m_pendingSignatures.size() >= size_t(kBatch)) {
        flushLocked();
    }
}

void SimilarCache::storeSignature(const QByteArray &digest, const std::optional<PhotoSignature> &signature)
{
    const QMutexLocker lock(&m_mutex);
    m_pendingSignatures.emplace_back(digest,
                                     signature ? std::optional(signature->serialise()) : std::nullopt);
    if (m_pendingDigests.size() + m_pendingSignatures.size() >= size_t(kBatch)) {
        flushLocked();
    }
}

// QMutex is not recursive by default, so methods that already hold it call flushLocked instead.
void SimilarCache::flush()
{
    const QMutexLocker lock(&m_mutex);
    flushLocked();
}

void SimilarCache::flushLocked()
{
    if (!m_db || (m_pendingDigests.empty() && m_pendingSignatures.empty())) {
        return;
    }
    // One transaction makes the batch a single commit; IMMEDIATE takes the write lock now instead
    // of at the first insert.
    execLocked("BEGIN IMMEDIATE");
    {
        Statement file(m_db, "INSERT OR REPLACE INTO files (device, inode, size, modified, digest) "
                             "VALUES (?1, ?2, ?3, ?4, ?5)");
        for (const auto &[stamp, digest] : m_pendingDigests) {
            if (!file) {
                break;
            }
            file.bind(1, qint64(stamp.device));
            file.bind(2, qint64(stamp.inode));
            file.bind(3, stamp.bytes);
            file.bind(4, stamp.modifiedNs);
            file.bind(5, digest);
            file.step();
            file.reset();
        }
        Statement signature(m_db,
                            "INSERT OR REPLACE INTO signatures (digest, version, data) VALUES (?1, ?2, ?3)");
        for (const auto &[digest, data] : m_pendingSignatures) {
            if (!signature) {
                break;
            }
            signature.bind(1, digest);
            signature.bind(2, qint64(PhotoSignature::kVersion));
            if (data) {
                signature.bind(3, *data);
            } else {
                signature.bindNull(3);
            }
            signature.step();
            signature.reset();
        }
    }
    execLocked("COMMIT");
    m_pendingDigests.clear();
    m_pendingSignatures.clear();
}

// A person's choice can't be computed again as a digest can, and it is written at once, not
// queued. OR IGNORE makes a repeated choice do nothing.
void SimilarCache::rememberNotSimilar(const QByteArray &first, const QByteArray &second)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_db) {
        return;
    }
    const auto [a, b] = ordered(first, second);
    Statement insert(m_db, "INSERT OR IGNORE INTO not_similar (first, second) VALUES (?1, ?2)");
    if (insert) {
        insert.bind(1, a);
        insert.bind(2, b);
        insert.step();
    }
}

bool SimilarCache::notSimilar(const QByteArray &first, const QByteArray &second)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_db) {
        return false;
    }
    const auto [a, b] = ordered(first, second);
    Statement query(m_db, "SELECT 1 FROM not_similar WHERE first = ?1 AND second = ?2");
    if (!query) {
        return false;
    }
    query.bind(1, a);
    query.bind(2, b);
    return query.step() == SQLITE_ROW;
}

std::vector<std::pair<QByteArray, QByteArray>> SimilarCache::notSimilarPairs()
{
    const QMutexLocker lock(&m_mutex);
    std::vector<std::pair<QByteArray, QByteArray>> pairs;
    if (!m_db) {
        return pairs;
    }
    Statement query(m_db, "SELECT first, second FROM not_similar");
    while (query && query.step() == SQLITE_ROW) {
        pairs.emplace_back(query.blob(0), query.blob(1));
    }
    return pairs;
}
