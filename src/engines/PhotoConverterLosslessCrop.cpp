#include "PhotoConverterLosslessCrop.h"

namespace PhotoConverterLosslessCrop {

// No lossless cropper is linked into this library yet, so every attempt answers nothing and the
// photo converter takes its decode-and-encode path, which gives the same picture.
std::optional<QByteArray> cropped(const QByteArray &jpeg, PhotoCrop crop)
{
    Q_UNUSED(jpeg);
    Q_UNUSED(crop);
    return std::nullopt;
}

} // namespace PhotoConverterLosslessCrop
