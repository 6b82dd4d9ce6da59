#pragma once

#include "SizeUnit.h"

#include <QString>
#include <optional>

// Reads the target-size field, which people type in many ways ("1,5 MB", "2.0", "750kb").
namespace TargetSizeParser {

// The digits of the text in order, with its first "." or "," as the decimal point and every later
// one dropped: "1,5 MB" gives "1.5" and "12.3.4" gives "12.34".
QString sanitizedText(const QString &text);

// The target in bytes, or none when the sanitised text is no positive finite number or its byte
// count does not fit a signed 64-bit integer (no valid target either way).
std::optional<qint64> bytes(const QString &text, SizeUnit unit);

} // namespace TargetSizeParser
