#pragma once

#include "SizeUnit.h"

#include <QString>
#include <optional>

// Texts for a typed target size, as the list shows it before a run.
namespace SizeOutlook {

// A sanitised number without needless zeros: "1.50" gives "1.5", "2.0" gives "2", ".5" gives "0.5".
QString displayNumber(const QString &text);

// The typed target as "<number> <unit>", such as "1.5 MB"; none when it is no valid target.
std::optional<QString> targetLabel(const QString &text, SizeUnit unit);

} // namespace SizeOutlook
