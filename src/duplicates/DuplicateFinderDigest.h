#pragma once

#include "DuplicateFinder.h"

#include <memory>
#include <openssl/evp.h>
#include <optional>
#include <span>
#include <stop_token>

// The pieces the check builds its digests from: a SHA-256 state can be kept after a file's head
// and carried on from there, so a file whose head matches another's is not hashed twice.
namespace DuplicateFinder {

using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// A fresh SHA-256 state. Throws SystemError when the digest is not available.
DigestContext newDigestContext();

// An independent copy of `from`.
DigestContext copiedDigestContext(const EVP_MD_CTX *from);

// Ends `context` and gives its 32-byte value.
QByteArray finished(EVP_MD_CTX *context);

// Feeds the file at `url` from byte `offset` into `context`, at most `limit` bytes of it (all
// of it without a limit), in chunks no larger than `buffer` nor one MiB; `onRead` follows each
// chunk. Gives the count of bytes fed. Throws SystemError when the file cannot be opened or
// read or is not a regular file, and Cancelled when a stop is requested before a chunk.
qint64 feed(const QString &url, EVP_MD_CTX *context, qint64 offset, std::optional<qint64> limit,
            std::span<unsigned char> buffer, const ReadHandler &onRead, const std::stop_token &stop);

} // namespace DuplicateFinder
