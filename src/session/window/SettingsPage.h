/*
 * Pairs each settings page with its text name.
 */
#pragma once

#include "RawEnum.h"

#include <array>

// The page the settings window opens on.
class SettingsPage
{
public:
    enum Value
    {
        general,
        connection
    };
    KESTRAVA_VALUE_ENUM(SettingsPage)

    static const std::array<SettingsPage, 2> &allCases()
    {
        static const std::array<SettingsPage, 2> cases{general, connection};
        return cases;
    }
    QString rawValue() const
    {
        // Every value but general reads as connection, so a third page needs its own branch here
        // and a larger allCases array.
        return m_value == general ? QStringLiteral("general") : QStringLiteral("connection");
    }
};
