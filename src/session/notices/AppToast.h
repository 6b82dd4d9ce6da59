#pragma once

#include "Phrase.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

// The transient banner that repeats the notice. It stays until a click that comes at least
// two seconds after `shownAt`.
struct AppToast
{
    QUuid id;
    // The English text, and the phrase the window says in its language.
    QString text;
    Phrase phrase;
    bool isError = false;
    QDateTime shownAt;
    // The journal's operation that the toast's Undo undoes; none shows no Undo.
    std::optional<qint64> undoOperation;

    friend bool operator==(const AppToast &, const AppToast &) = default;
};
