#include "ConversionError.h"
#include "DuplicateFinder.h"
#include "DuplicateFinderAttributes.h"
#include "DuplicateFinderDigest.h"
#include "FileDescriptor.h"
#include "RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <sys/uio.h>
#include <system_error>
#include <unistd.h>
#include <vector>
#include <xxhash.h>

namespace DuplicateFinder {

namespace {

QString systemMessage(int error)
{
    return QString::fromStdString(std::system_category().message(error));
}

} // namespace

std::optional<FileFingerprint> fingerprint(const QString &url)
{
    const std::optional<FileAttributes> attributes = FileAttributes::read(url, FileAttributes::Links::follow);
    if (!attributes) {
        return std::nullopt;
    }
    return fingerprintOf(*attributes);
}

bool freesSpaceWhenRemoved(const QString &url)
{
    return freesSpaceWhenRemoved(FileAttributes::read(url, FileAttributes::Links::keep));
}

bool freesSpaceWhenRemoved(const std::optional<FileAttributes> &listed)
{
    if (!listed) {
        return true;
    }
    if (listed->isSymbolicLink) {
        return false;
    }
    return !(listed->linkCount && *listed->linkCount >= 2);
}

namespace {

// The XXH3-128 state, kept by the library in an aligned block of its own.
class XXH3Hash final : public ContentHash
{
public:
    XXH3Hash()
        : m_state(XXH3_createState(), &XXH3_freeState)
    {
        if (!m_state || XXH3_128bits_reset(m_state.get()) != XXH_OK) {
            throw SystemError(QStringLiteral("The content hash is not available."));
        }
    }

    void add(std::span<const unsigned char> bytes) override
    {
        if (XXH3_128bits_update(m_state.get(), bytes.data(), bytes.size()) != XXH_OK) {
            throw SystemError(QStringLiteral("The content hash failed."));
        }
    }

    std::unique_ptr<ContentHash> copy() const override
    {
        auto copied = std::make_unique<XXH3Hash>();
        XXH3_copyState(copied->m_state.get(), m_state.get());
        return copied;
    }

    QByteArray value() const override
    {
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state.get()));
        return QByteArray(reinterpret_cast<const char *>(canonical.digest),
                          static_cast<qsizetype>(sizeof canonical.digest));
    }

private:
    std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> m_state;
};

// Reads up to `wanted` bytes into `buffer`, waiting as long as it takes, fewer only at the end of
// the file; gives the count, or -1 after a read error.
qint64 readUpTo(int descriptor, unsigned char *buffer, qint64 wanted)
{
    qint64 done = 0;
    while (done < wanted) {
        const ssize_t count = ::read(descriptor, buffer + done, static_cast<size_t>(wanted - done));
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        if (count == 0) {
            break;
        }
        done += count;
    }
    return done;
}

// One side of a byte comparison: the file opened through the regular-file check, and whether it
// is still the file its fingerprint describes.
class ComparedFile
{
public:
    ComparedFile(const Entry &entry, const FileFingerprint &print)
        : m_print(print)
        , m_file(RegularFile::openForReading(entry.url))
    {
        m_failed = !m_file.isOpen() || !unchanged();
        if (!m_failed) {
            ::posix_fadvise(m_file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
        }
    }

    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }

    // Reads exactly `count` bytes, failing the side when the file ends early or a read fails.
    bool read(ChunkReader &reader, unsigned char *buffer, qint64 count)
    {
        if (!m_failed && reader.read(m_file.get(), buffer, count) != count) {
            m_failed = true;
        }
        return !m_failed;
    }

    // Fails the side unless the open file still has the fingerprint it had at the survey: the
    // size, the modification and status-change times and the identity all stay put while the
    // bytes stay put, and the status-change time moves on with any write.
    void checkUnchanged()
    {
        if (!m_failed && !unchanged()) {
            m_failed = true;
        }
    }

private:
    bool unchanged() const
    {
        const std::optional<FileAttributes> now = FileAttributes::ofOpen(m_file.get());
        return now && now->isRegularFile && fingerprintOf(*now) == m_print;
    }

    const FileFingerprint m_print;
    const FileDescriptor m_file;
    bool m_failed = false;
};

} // namespace

void ChunkBufferFree::operator()(unsigned char *bytes) const
{
    std::free(bytes);
}

ChunkBuffer newChunkBuffer(size_t size)
{
    constexpr size_t kPage = 4096;
    // aligned_alloc wants a size that is a multiple of the alignment.
    const size_t rounded = (std::max<size_t>(size, 1) + kPage - 1) / kPage * kPage;
    ChunkBuffer buffer(static_cast<unsigned char *>(std::aligned_alloc(kPage, rounded)));
    if (!buffer) {
        throw std::bad_alloc();
    }
    return buffer;
}

DiscTurns::DiscTurns(std::vector<quint64> devices)
    : m_devices(std::move(devices))
{
}

bool DiscTurns::spinning(quint64 device) const
{
    return std::find(m_devices.cbegin(), m_devices.cend(), device) != m_devices.cend();
}

void DiscTurns::take()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t ticket = m_tickets++;
    m_free.wait(lock, [&] { return m_serving == ticket; });
}

std::uint64_t DiscTurns::asked()
{
    const std::lock_guard guard(m_mutex);
    return m_tickets;
}

void DiscTurns::give()
{
    {
        const std::lock_guard guard(m_mutex);
        ++m_serving;
    }
    m_free.notify_all();
}

ChunkReader::~ChunkReader()
{
    if (m_holding) {
        m_turns->give();
    }
}

qint64 ChunkReader::read(int descriptor, unsigned char *buffer, qint64 wanted)
{
    qint64 done = 0;
    if (m_turns && !m_holding) {
        // What the page cache holds comes at once; only the rest needs the disc.
        while (done < wanted) {
            iovec part{buffer + done, static_cast<size_t>(wanted - done)};
            const ssize_t count = ::preadv2(descriptor, &part, 1, -1, RWF_NOWAIT);
            if (count > 0) {
                done += count;
            } else if (count == 0) {
                return done;
            } else if (errno != EINTR) {
                // EAGAIN: the disc must be read. Where the file system cannot tell (EOPNOTSUPP,
                // or an older kernel), every read counts as one that needs the disc.
                if (errno != EAGAIN && errno != EOPNOTSUPP && errno != EINVAL && errno != ENOSYS) {
                    return -1;
                }
                break;
            }
        }
        if (done == wanted) {
            return done;
        }
        m_turns->take();
        m_holding = true;
    }
    const qint64 rest = readUpTo(descriptor, buffer + done, wanted - done);
    return rest < 0 ? -1 : done + rest;
}

std::unique_ptr<ContentHash> newXXH3Hash()
{
    return std::make_unique<XXH3Hash>();
}

qint64 feed(const QString &url, ContentHash &hash, qint64 offset, std::optional<qint64> limit,
            std::span<unsigned char> buffer, const ReadHandler &onRead, const std::stop_token &stop,
            DiscTurns *turns)
{
    errno = 0;
    const FileDescriptor file = RegularFile::openForReading(url);
    if (!file.isOpen()) {
        throw SystemError(systemMessage(errno != 0 ? errno : EINVAL));
    }
    if (offset > 0 && ::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw SystemError(systemMessage(errno));
    }
    ::posix_fadvise(file.get(), static_cast<off_t>(offset), 0, POSIX_FADV_SEQUENTIAL);

    qint64 allowance = limit.value_or(std::numeric_limits<qint64>::max());
    const qint64 chunk = std::min<qint64>(kHeadBytes, static_cast<qint64>(buffer.size()));
    qint64 fed = 0;
    ChunkReader reader(turns);
    while (allowance > 0) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const qint64 count = reader.read(file.get(), buffer.data(), std::min(allowance, chunk));
        if (count < 0) {
            throw SystemError(systemMessage(errno));
        }
        if (count == 0) {
            break;
        }
        hash.add(buffer.first(static_cast<size_t>(count)));
        if (onRead) {
            onRead(count);
        }
        allowance -= count;
        fed += count;
    }
    return fed;
}

Comparison compareBytes(const Entry &file, const FileFingerprint &filePrint, const Entry &reference,
                        const FileFingerprint &referencePrint, std::span<unsigned char> fileBuffer,
                        std::span<unsigned char> referenceBuffer, const ReadHandler &onRead,
                        const std::stop_token &stop, DiscTurns *turns)
{
    ComparedFile one(file, filePrint);
    ComparedFile other(reference, referencePrint);
    ChunkReader reader(turns);
    const qint64 chunk = std::min({kHeadBytes, static_cast<qint64>(fileBuffer.size()),
                                   static_cast<qint64>(referenceBuffer.size())});
    bool equal = !one.failed() && !other.failed() && filePrint.bytes == referencePrint.bytes;
    for (qint64 left = filePrint.bytes; equal && left > 0;) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const qint64 count = std::min(left, chunk);
        if (!one.read(reader, fileBuffer.data(), count) || !other.read(reader, referenceBuffer.data(), count)) {
            break;
        }
        equal = std::memcmp(fileBuffer.data(), referenceBuffer.data(), static_cast<size_t>(count)) == 0;
        if (onRead) {
            onRead(count);
        }
        left -= count;
    }
    // A file written to while it was read may have shown a mix of old and new bytes either way;
    // only a comparison of two files that stayed as they were counts.
    one.checkUnchanged();
    other.checkUnchanged();
    return Comparison{equal && !one.failed() && !other.failed(), one.failed(), other.failed()};
}

QByteArray digest(const QString &url, std::optional<qint64> limit, const ReadHandler &onRead,
                  std::stop_token stop)
{
    const std::unique_ptr<ContentHash> hash = newXXH3Hash();
    // One buffer of at most one chunk for the whole file keeps memory bounded per file hashed;
    // it is left unfilled, since every byte used is read into it first.
    const size_t size = static_cast<size_t>(std::clamp<qint64>(limit.value_or(kHeadBytes), 1, kHeadBytes));
    const ChunkBuffer buffer = newChunkBuffer(size);
    feed(url, *hash, 0, limit, {buffer.get(), size}, onRead, stop);
    return hash->value();
}

} // namespace DuplicateFinder
