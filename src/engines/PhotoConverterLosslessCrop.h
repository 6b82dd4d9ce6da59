#pragma once

#include "PhotoCrop.h"

#include <QByteArray>
#include <optional>

// The one place the photo converter asks for a lossless JPEG crop. The answer is the cropped
// file's bytes, or nothing when the crop cannot be done losslessly and the photo must be decoded
// and re-encoded; a failure of the crop itself is thrown as ConversionError.
namespace PhotoConverterLosslessCrop {
std::optional<QByteArray> cropped(const QByteArray &jpeg, PhotoCrop crop);
}
