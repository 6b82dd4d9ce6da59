#include "PDFImageConverterFFmpeg.h"

namespace PDFImageConverterFFmpeg {

std::optional<PDFImageConverter::FFmpegPageConverter> locate()
{
    return std::nullopt;
}

} // namespace PDFImageConverterFFmpeg
