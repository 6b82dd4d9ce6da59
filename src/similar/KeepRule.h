#pragma once

#include "SimilarScan.h"

#include <QString>

// Which photo of a group stays, and the choices a person makes in a group afterwards. Pure
// functions, so the session and the assistant apply exactly the rules the check applied.
namespace KeepRule {

// What the rule reads of a photo beside its card facts.
struct Facts
{
    SimilarPhoto photo;
    // The file's modification time, standing in for the capture time of a photo that names none.
    std::optional<QDateTime> modified;
};

// True when `a` should stay rather than `b`. In order: more pixels; a camera original over a
// derived file; at the same pixel count, a HEIC or JPEG over any other type; the larger file; the
// older capture time (the modification time where the camera named none); a name without "copy"
// or a number suffix; the earlier list position.
bool staysBefore(const Facts &a, const Facts &b);

// Whether a file name (with or without its folder and extension) reads like a copy: it holds
// "copy", or ends in a short number suffix such as " (2)", " 2", "-1" or "_3".
bool looksLikeCopy(const QString &path);

// Makes the photo at `path` the one the group keeps: the photo kept so far becomes a member,
// marked unless the group is a series, with the match the chosen photo had; the chosen photo
// leaves the members. False, and nothing changes, when no member has that path.
bool keep(SimilarGroup &group, const QString &path);

// Marks or unmarks the member at `path`; false when no member has that path.
bool mark(SimilarGroup &group, const QString &path, bool marked);

} // namespace KeepRule
