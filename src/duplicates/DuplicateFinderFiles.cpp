#include "ConversionError.h"
#include "DuplicateFinder.h"
#include "DuplicateFinderAttributes.h"
#include "DuplicateFinderDigest.h"
#include "FileDescriptor.h"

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

qint64 feed(const QString &url, EVP_MD_CTX *context, qint64 offset, std::optional<qint64> limit,
            std::span<unsigned char> buffer, const ReadHandler &onRead, const std::stop_token &stop)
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
    if (offset > 0 && ::lseek(file.get(), static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw SystemError(systemMessage(errno));
    }
    ::posix_fadvise(file.get(), static_cast<off_t>(offset), 0, POSIX_FADV_SEQUENTIAL);

    qint64 allowance = limit.value_or(std::numeric_limits<qint64>::max());
    const qint64 chunk = std::min<qint64>(kHeadBytes, static_cast<qint64>(buffer.size()));
    qint64 fed = 0;
    while (allowance > 0) {
        if (stop.stop_requested()) {
            throw Cancelled();
        }
        const size_t wanted = static_cast<size_t>(std::min(allowance, chunk));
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
        if (EVP_DigestUpdate(context, buffer.data(), static_cast<size_t>(count)) != 1) {
            throw SystemError(QStringLiteral("SHA-256 failed."));
        }
        if (onRead) {
            onRead(count);
        }
        allowance -= count;
        fed += count;
    }
    return fed;
}

DigestContext newDigestContext()
{
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) {
        throw SystemError(QStringLiteral("SHA-256 is not available."));
    }
    return context;
}

DigestContext copiedDigestContext(const EVP_MD_CTX *from)
{
    DigestContext context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_MD_CTX_copy_ex(context.get(), from) != 1) {
        throw SystemError(QStringLiteral("SHA-256 is not available."));
    }
    return context;
}

QByteArray finished(EVP_MD_CTX *context)
{
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context, value, &length) != 1) {
        throw SystemError(QStringLiteral("SHA-256 failed."));
    }
    return QByteArray(reinterpret_cast<const char *>(value), static_cast<qsizetype>(length));
}

QByteArray digest(const QString &url, std::optional<qint64> limit, const ReadHandler &onRead,
                  std::stop_token stop)
{
    const DigestContext context = newDigestContext();
    // One buffer of at most one chunk for the whole file keeps memory bounded per file hashed;
    // it is left unfilled, since every byte used is read into it first.
    const size_t size = static_cast<size_t>(std::clamp<qint64>(limit.value_or(kHeadBytes), 1, kHeadBytes));
    const std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    feed(url, context.get(), 0, limit, {buffer.get(), size}, onRead, stop);
    return finished(context.get());
}

} // namespace DuplicateFinder
