#pragma once

#include "MediaItem.h"

#include <QList>
#include <QSet>
#include <QUuid>

// One set of identical files as the queue list draws it: the file that stays first (while it is
// still in the list), then the copies still in the list, in the set's copy order.
struct DuplicateListGroup
{
    // The id of the file that stays, also when that file has left the list.
    QUuid id;
    QList<MediaItem> items;
    // The copies among `items`.
    QSet<QUuid> copyIDs;

    friend bool operator==(const DuplicateListGroup &, const DuplicateListGroup &) = default;
};
