#pragma once

#include "MediaItem.h"

#include <QJsonObject>
#include <QString>
#include <optional>

struct SessionParts;

// The whole visible state of the session as one JSON object: what "get_status" answers and what
// every successful tool call carries under "status". Computed fresh from the live session on the
// main thread; it changes nothing.
//
// A long queue does not fit an assistant's context, so past `kItemLimit` items (or past the
// items' byte budget) the report lists only the first items in queue order and those converting
// or failed, and adds "itemCount", "statusCounts", "itemsLeftOut" and "itemsNote"; "list_items"
// pages through the rest with `page`. Short lists are reported in full, without those members.
namespace MCPStatusReport {

// The most items, duplicate groups, similar groups or paths a report or an answer lists in full.
inline constexpr qsizetype kItemLimit = 50;
// The most converting or failed items a shortened report picks out from the whole list.
inline constexpr qsizetype kNotableLimit = 25;
// The most items one page of "list_items" may ask for.
inline constexpr qsizetype kPageLimit = 200;

QJsonObject payload(const SessionParts &app);
// The one-line summary, such as "3 photos · Convert · JPEG".
QString summary(const SessionParts &app);
// One queued item as the report lists it.
QJsonObject itemObject(const MediaItem &item);
// The status a "list_items" filter names: "queued", "converting", "succeeded", "failed" or
// "skipped", in any case.
std::optional<ItemStatus::Case> statusNamed(const QString &text);
// The items from `offset` on (counted among those of `status` when one is given), at most `limit`
// of them and no more than fit an answer: {"total", "offset", "items", "nextOffset"}, where
// "nextOffset" is null once the last item has been listed.
QJsonObject page(const SessionParts &app, qsizetype offset, qsizetype limit,
                 std::optional<ItemStatus::Case> status);

// The similar-photo groups from `offset` on, at most `limit` of them and no more than fit an
// answer: {"total", "offset", "groups", "nextOffset"}. Each group has its "id", the "path" of the
// photo it keeps, whether it is a "series", and its "members" ("path", "marked", "match",
// "distance"); a group too large for the answer lists the first members and "membersLeftOut".
QJsonObject similarGroups(const SessionParts &app, qsizetype offset, qsizetype limit);

} // namespace MCPStatusReport
