#pragma once

#include "PDFImageConverter.h"

// The ffmpeg lookup the page converter uses when its caller gives none.
namespace PDFImageConverterFFmpeg {
// The ffmpeg engine is not part of this library yet, so this finds none, exactly as on a machine
// without ffmpeg: a page the photo converter cannot write keeps the photo converter's failure.
std::optional<PDFImageConverter::FFmpegPageConverter> locate();
} // namespace PDFImageConverterFFmpeg
