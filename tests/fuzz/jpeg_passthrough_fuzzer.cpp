// libFuzzer entry for the JPEG marker reader that decides whether a photo's own data can become a
// PDF page: any input must give an answer without touching memory outside its buffer, and an
// accepted picture must describe bytes that lie inside the input and end in the end marker. Built
// and run by run-jpeg-passthrough-fuzzer.sh beside this file; not part of the test suite.
#include "JPEGPassThrough.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<JPEGPicture> picture = JPEGPassThrough::inspect(bytes);
    if (!picture) {
        return 0;
    }
    const bool inside = picture->length >= 4 && picture->length <= qint64(size) &&
                        bytes.sliced(0, qsizetype(picture->length)).endsWith("\xFF\xD9");
    const bool sane = picture->width > 0 && picture->height > 0 && picture->quality >= 1 &&
                      picture->quality <= 100 &&
                      (picture->components == 1 || picture->components == 3 || picture->components == 4);
    if (!inside || !sane) {
        std::fprintf(stderr, "accepted picture that does not fit its input\n");
        std::abort();
    }
    return 0;
}
