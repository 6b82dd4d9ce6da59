#pragma once

#include "PhotoSignature.h"
#include "SimilarScan.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// What the cache knows about one file's content.
struct CachedSignature
{
    // None when the content was read before and the codec refused it.
    std::optional<PhotoSignature> signature;
};

// The similar-photo cache: one owner-only SQLite file under the user's cache folder. Signatures are
// kept under the content digest and the signature version, so a renamed or moved file costs
// nothing and a rescan of an unchanged library decodes no photo; the file stamps let an unchanged
// file skip even its digest. "Not similar" choices are kept as pairs of digests. Writes are
// gathered and committed in batches, so an interrupted first scan keeps what it had done. Safe to
// use from any thread; every statement binds its values.
class SimilarCache
{
public:
    // Opens (creating when needed) the cache at `path`; check isOpen().
    explicit SimilarCache(const QString &path);
    ~SimilarCache();
    SimilarCache(const SimilarCache &) = delete;
    SimilarCache &operator=(const SimilarCache &) = delete;

    // The cache's place under $XDG_CACHE_HOME.
    static QString defaultPath();

    bool isOpen() const { return m_db != nullptr; }

    std::optional<QByteArray> digestFor(const FileStamp &stamp);
    std::optional<CachedSignature> signatureFor(const QByteArray &digest);

    // Queued and committed with the next batch.
    void storeDigest(const FileStamp &stamp, const QByteArray &digest);
    void storeSignature(const QByteArray &digest, const std::optional<PhotoSignature> &signature);

    // A person said these two photos are not similar; the pair is never offered again.
    void rememberNotSimilar(const QByteArray &first, const QByteArray &second);
    bool notSimilar(const QByteArray &first, const QByteArray &second);
    // Every remembered pair, each with the smaller digest first.
    std::vector<std::pair<QByteArray, QByteArray>> notSimilarPairs();

    // Commits what is queued.
    void flush();

    // How many writes make a batch.
    static constexpr int kBatch = 256;

private:
    void flushLocked();
    void execLocked(const char *sql);

    QMutex m_mutex;
    sqlite3 *m_db = nullptr;
    std::vector<std::pair<FileStamp, QByteArray>> m_pendingDigests;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_pendingSignatures;
};
