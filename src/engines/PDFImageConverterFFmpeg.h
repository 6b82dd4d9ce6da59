#pragma once

#include "FFmpegConverter.h"
#include "PDFImageConverter.h"

// The ffmpeg lookup the page converter uses when its caller gives none.
namespace PDFImageConverterFFmpeg {
// Looks for a usable ffmpeg and ffprobe pair; when there is one, a page picture the photo
// converter cannot write goes through ffmpeg's photo path on the thread pool. None on a machine
// without ffmpeg, where a page keeps the photo converter's failure.
std::optional<PDFImageConverter::FFmpegPageConverter> locate();

// ffmpeg's photo path for page pictures through an engine that was already found.
PDFImageConverter::FFmpegPageConverter pageConverter(FFmpegConverter converter);
} // namespace PDFImageConverterFFmpeg
