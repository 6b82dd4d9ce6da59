#pragma once

// Stores a new value and tells observers, only when it differs from the current one.
template<typename Owner, typename T>
void publish(Owner *owner, T &field, const T &value, void (Owner::*changed)())
{
    if (field != value) {
        field = value;
        Q_EMIT(owner->*changed)();
    }
}
