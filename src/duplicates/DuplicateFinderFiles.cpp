#include "ConversionError.h"
#include "DuplicateFinder.h"
#include "DuplicateFinderAttributes.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace DuplicateFinder {

namespace {

QString systemMessage(int error)
{
    return QString::fromStdString(std::system_category().message(error));
}

// Closes the descriptor on every path out of a digest.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {}
    ~FileDescriptor()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

} // namespace

std::optional<FileFingerprint> fingerprint(const QString &url)
{
    const std::optional<FileAttributes> attributes = FileAttributes::read(url, FileAttributes::Links::follow);
    if (!attributes) {
        return std::nullopt;
    }
    return FileFingerprint{attributes->bytes, attributes->modified};
}

bool freesSpaceWhenRemoved(const QString &url)
{
    const std::optional<FileAttributes> attributes = FileAttributes::read(url, FileAttributes::Links::keep);
    if (!attributes) {
        return true;
    }
    if (attributes->isSymbolicLink) {
        return false;
    }
    return !(attributes->linkCount && *attributes->linkCount >= 2);
}

QByteArray digest(const QString &url, std::optional<qint64> limit, const ReadHandler &onRead,
                  std::stop_token stop)
{
    const QByteArray path = QFile::encodeName(url);
    // Opened without blocking and checked to be a regular file, so that a file replaced by a
    // named pipe after the survey cannot hang the check.
    const FileDescriptor file(::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0) {
        throw SystemError(systemMessage(errno));
    }
    struct stat status = {};
    if (::fstat(file.get(), &status) != 0) {
        throw SystemError(systemMessage(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        throw SystemError(systemMessage(EINVAL));
    }
    ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    const DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw SystemError(QStringLiteral("SHA-256 is not available."));
    }
    qint64 allowance = limit.value_or(std::numeric_limits<qint64>::max());
    // One buffer of at most one chunk for the whole file keeps memory bounded per file hashed.
    std::vector<unsigned char> buffer(static_cast<size_t>(std::clamp<qint64>(allowance, 1, kHeadBytes)));
    while (allowance > 0) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const size_t wanted = static_cast<size_t>(std::min<qint64>(allowance, kHeadBytes));
        const ssize_t count = ::read(file.get(), buffer.data(), wanted);
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SystemError(systemMessage(errno));
        }
        if (count == 0) {
            break;
        }
        if (EVP_DigestUpdate(context.get(), buffer.data(), static_cast<size_t>(count)) != 1) {
            throw SystemError(QStringLiteral("SHA-256 failed."));
        }
        if (onRead) {
            onRead(count);
        }
        allowance -= count;
    }
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), value, &length) != 1) {
        throw SystemError(QStringLiteral("SHA-256 failed."));
    }
    return QByteArray(reinterpret_cast<const char *>(value), static_cast<qsizetype>(length));
}

} // namespace DuplicateFinder
