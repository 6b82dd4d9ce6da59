// libFuzzer entry for the lossless JPEG crop: any input must end in a file, nothing, or the
// crop failure, without touching memory outside its buffers. Built and run by
// run-jpeg-crop-fuzzer.sh beside this file; not part of the test suite.
#include "ConversionError.h"
#include "JPEGLosslessCrop.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The input's length picks one of the six ratios, so every crop sees every kind of file.
    const PhotoCrop crop = PhotoCrop::allCases()[1 + size % 6];
    try {
        // No jpegtran: progressive pictures fail at once instead of starting a program.
        const std::optional<QByteArray> result = JPEGLosslessCrop::cropped(bytes, crop, {}, QStringList());
        if (result && *result != bytes && (!result->startsWith("\xFF\xD8") || !result->endsWith("\xFF\xD9"))) {
            std::fprintf(stderr, "cropped file without its start or end marker\n");
            std::abort();
        }
    } catch (const ConversionError &error) {
        if (error.errorDescription() != QStringLiteral("Could not crop the photo.")) {
            std::fprintf(stderr, "unexpected failure: %s\n", error.what());
            std::abort();
        }
    }
    return 0;
}
