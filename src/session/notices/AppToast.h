#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// The transient banner that repeats the notice. It stays until a click that comes at least
// two seconds after `shownAt`.
struct AppToast
{
    QUuid id;
    QString text;
    bool isError = false;
    QDateTime shownAt;

    friend bool operator==(const AppToast &, const AppToast &) = default;
};
