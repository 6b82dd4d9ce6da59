#pragma once

#include <QString>

// The size the list shows for an item before a run: the expected byte count and its text.
struct FileSizeOutlook
{
    qint64 bytes = 0;
    QString label;

    friend bool operator==(const FileSizeOutlook &, const FileSizeOutlook &) = default;
};
