#pragma once

#include "DuplicateFinder.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

// The pieces the check builds its digests and byte comparisons from. A content hash can be kept
// after a file's head and carried on from there, so a file whose head matches another's is not
// hashed twice. The hash is only a way to find candidates quickly: two files are grouped only
// after their bytes compared equal, so the hash may be a fast, non-cryptographic one.
namespace DuplicateFinder {

// A content hash being computed: fed in pieces, copied to carry on from one point twice, and
// read out as its value.
class ContentHash
{
public:
    virtual ~ContentHash() = default;
    virtual void add(std::span<const unsigned char> bytes) = 0;
    virtual std::unique_ptr<ContentHash> copy() const = 0;
    virtual QByteArray value() const = 0;
};

// Makes a fresh content hash. It is called from the threads that read, so it and the hashes it
// makes must be safe to use from any one thread at a time.
using ContentHashMaker = std::function<std::unique_ptr<ContentHash>()>;

// A buffer that file chunks are read into. It starts on a page boundary: the kernel copies each
// chunk out of the page cache, and on some processors that copy runs several times slower into a
// buffer that starts a few bytes past a boundary (the loads and stores alias in the low address
// bits), which is where the allocator puts a large block of its own.
struct ChunkBufferFree
{
    void operator()(unsigned char *bytes) const;
};
using ChunkBuffer = std::unique_ptr<unsigned char[], ChunkBufferFree>;
// A page-aligned buffer of `size` bytes, left unfilled. Throws std::bad_alloc when there is no
// memory for it.
ChunkBuffer newChunkBuffer(size_t size);

// A fresh XXH3-128 hash; its value is the 16-byte canonical (big-endian) form.
std::unique_ptr<ContentHash> newXXH3Hash();

// How the check goes about its work; the public `findSync` uses the defaults. Whatever they are,
// the result is the same for the same files.
struct CheckOptions
{
    // The content hash candidates are grouped by before their bytes are compared. Tests hand in
    // one of their own, for instance one under which every file collides, to show that only
    // equal bytes make a group.
    ContentHashMaker newHash = &newXXH3Hash;
    // How many threads read at once, the calling one included; 0 for one per core the process
    // may run on.
    int threads = 0;
    // Whether every file is taken to lie on a spinning disc; none to ask the kernel about each
    // file's device.
    std::optional<bool> spinning;
    // Called on the calling thread once every digest is known, before the first byte comparison.
    std::function<void()> beforeComparisons;
};

DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop, const CheckOptions &options);

// The check with the content hash it groups candidates by before comparing their bytes.
DuplicateScan findSync(const QList<DuplicateCandidate> &candidates, const ProgressHandler &onProgress,
                       std::stop_token stop, const ContentHashMaker &newHash);

// The one turn at the spinning discs of a check. Many threads reading from a spinning disc at once
// would move its heads from file to file with every chunk; so a read the page cache cannot answer
// waits for the turn, and the thread keeps it until the file it reads (or both files of a
// comparison) is done, while reads the cache answers go ahead on every thread. Turns go in the
// order they were asked for, which is about the order the files lie in, since each stage hands
// out its files in that order there. Two spinning discs share the one turn, so no thread ever
// waits for a second one while it holds the first.
class DiscTurns
{
public:
    // `devices`: the devices that lie on spinning discs.
    explicit DiscTurns(std::vector<quint64> devices);
    DiscTurns(const DiscTurns &) = delete;
    DiscTurns &operator=(const DiscTurns &) = delete;

    bool spinning(quint64 device) const;
    // Waits for the turn and takes it.
    void take();
    void give();
    // How many turns were asked for so far, taken or not.
    std::uint64_t asked();

private:
    const std::vector<quint64> m_devices;
    std::mutex m_mutex;
    std::condition_variable m_free;
    // A ticket per turn asked for, served in order.
    std::uint64_t m_tickets = 0;
    std::uint64_t m_serving = 0;
};

// How one thread reads the chunks of one file, or of the two files of a comparison: from the page
// cache without waiting where it can, and else in the turn, which it takes at the first chunk
// that must wait and gives back when it goes. Without turns every read simply waits.
class ChunkReader
{
public:
    explicit ChunkReader(DiscTurns *turns = nullptr)
        : m_turns(turns)
    {}
    ~ChunkReader();
    ChunkReader(const ChunkReader &) = delete;
    ChunkReader &operator=(const ChunkReader &) = delete;

    // Reads `wanted` bytes at the file's position into `buffer`, fewer only where the file ends;
    // gives the count, or -1 with errno set after a read error.
    qint64 read(int descriptor, unsigned char *buffer, qint64 wanted);

private:
    qint64 waitingRead(int descriptor, unsigned char *buffer, qint64 wanted);

    DiscTurns *const m_turns;
    bool m_holding = false;
};

// Feeds the file at `url` from byte `offset` into `hash`, at most `limit` bytes of it (all of
// it without a limit), in chunks no larger than `buffer` nor one MiB; `onRead` follows each
// chunk. Gives the count of bytes fed. Throws SystemError when the file cannot be opened or read
// or is not a regular file, and Cancelled when a stop is requested before a chunk.
// `turns`, when given, are the turns at the spinning disc the file lies on.
qint64 feed(const QString &url, ContentHash &hash, qint64 offset, std::optional<qint64> limit,
            std::span<unsigned char> buffer, const ReadHandler &onRead, const std::stop_token &stop,
            DiscTurns *turns = nullptr);

// How a byte comparison of a file with its reference ended. A side fails when it cannot be
// opened or read, or when it is not, from before the first byte to after the last, the very
// file its fingerprint from the survey describes (replaced, rewritten, grown or cut short).
struct Comparison
{
    bool equal = false;
    bool fileFailed = false;
    bool referenceFailed = false;
};

// Compares the bytes of `file` with those of `reference` (both of `file.bytes` bytes, by their
// fingerprints), in chunks of at most one MiB of each, read into `fileBuffer` and
// `referenceBuffer`; `onRead` follows each chunk with its byte count. Stops at the first
// difference. Throws Cancelled when a stop is requested before a chunk. `turns`, when given, are
// the turns at the spinning disc either file lies on.
Comparison compareBytes(const Entry &file, const FileFingerprint &filePrint, const Entry &reference,
                        const FileFingerprint &referencePrint, std::span<unsigned char> fileBuffer,
                        std::span<unsigned char> referenceBuffer, const ReadHandler &onRead,
                        const std::stop_token &stop, DiscTurns *turns = nullptr);

} // namespace DuplicateFinder
