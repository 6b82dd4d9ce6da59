/*
 * Turns an amount in decimal units into bytes and reads units from text. bytes() scales by
 * multiplier() and gives no value when the result does not fit.
 */
#include "SizeUnit.h"

#include <cmath>
#include <limits>

const std::array<SizeUnit, 3> &SizeUnit::allCases()
{
    static const std::array<SizeUnit, 3> cases{kilobytes, megabytes, gigabytes};
    return cases;
}

QString SizeUnit::rawValue() const
{
    switch (m_value) {
    case kilobytes:
        return QStringLiteral("KB");
    case megabytes:
        return QStringLiteral("MB");
    case gigabytes:
        return QStringLiteral("GB");
    }
    return {};
}

qint64 SizeUnit::multiplier() const
{
    switch (m_value) {
    case kilobytes:
        return 1'000;
    case megabytes:
        return 1'000'000;
    case gigabytes:
        return 1'000'000'000;
    }
    return 1;
}

std::optional<qint64> SizeUnit::bytes(double value) const
{
    // 1.5 megabytes gives 1,500,000.
    const double count = std::round(value * double(multiplier()));
    // 2^63 is exactly representable as a double; anything at or above it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Must come before the cast, which is undefined for a double out of range. -2^63 itself fits,
    // so only the upper bound is excluded.
    if (!std::isfinite(count) || count >= limit || count < -limit) {
        return std::nullopt;
    }
    return qint64(count);
}

QList<SizeUnit> SizeUnit::reduceOptions()
{
    return {megabytes, gigabytes};
}

std::optional<SizeUnit> SizeUnit::fromSpelling(const QString &text)
{
    const QString spelling = text.trimmed().toUpper();
    for (const SizeUnit unit : allCases()) {
        // The first letters differ, so "m" can mean only MB; empty text matches nothing.
        if (spelling == unit.rawValue() || spelling == unit.rawValue().left(1)) {
            return unit;
        }
    }
    return std::nullopt;
}
