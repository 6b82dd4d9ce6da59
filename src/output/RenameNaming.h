#pragma once

#include "MediaItem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// The names of renamed copies: "<base>_<number>.<extension>", numbered in list order.
namespace RenameNaming {

// The typed base name trimmed, with leading dots removed so no copy becomes a hidden file; none
// when nothing is left.
std::optional<QString> sanitizedBase(const QString &text);

// Each item's new file name by its id: base "Trip" gives Trip_1.jpg, Trip_2.jpg, Trip_3.png.
// Empty when the base is no usable name.
QHash<QUuid, QString> previews(const QString &baseName, const QList<MediaItem> &items);

// What the base-name field keeps while someone types: no "/", ":", control characters or line
// breaks, and at most 200 characters.
QString fieldText(const QString &text);

} // namespace RenameNaming
