// libFuzzer entry for the first look at a photo: any opening bytes, with any file length, must give
// a header and a verdict without touching memory outside the input or overflowing a size. Built
// and run by run-photo-intake-fuzzer.sh beside this file; not part of the test suite.
#include "PhotoIntake.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView head(reinterpret_cast<const char *>(data), qsizetype(size));
    // The same opening bytes as the whole file, and as the head of a much longer one, so that both
    // the "too short" and the "long enough" sides of every check are reached.
    for (const qint64 fileSize : {qint64(size), qint64(size) * 4096 + 1}) {
        const PhotoIntake::Header header = PhotoIntake::readHeader(head, fileSize);
        if (header.width < 0 || header.height < 0 || header.decoderBytes < 0) {
            std::fprintf(stderr, "negative size in a header\n");
            std::abort();
        }
        // The decoded size the image library would report, from the declared size alone; the
        // library reads no side above 2^24.
        const qint64 limit = qint64(1) << 24;
        const qint64 decoded =
            header.width < limit && header.height < limit ? header.width * header.height * 3 : 0;
        for (const PhotoIntake::Use use : {PhotoIntake::Use::stream, PhotoIntake::Use::whole}) {
            const PhotoIntake::Verdict verdict = PhotoIntake::decide(header, decoded, use, 1536LL << 20);
            if (header.tooShortForPicture && verdict != PhotoIntake::Verdict::refuseTooShort) {
                std::fprintf(stderr, "a file too short for its picture was let through\n");
                std::abort();
            }
            if (PhotoIntake::frameBytes(header, decoded) < 0) {
                std::fprintf(stderr, "negative frame size\n");
                std::abort();
            }
        }
    }
    return 0;
}
