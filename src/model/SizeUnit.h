#pragma once

#include "RawEnum.h"

#include <QList>
#include <array>

// The decimal unit of a target size.
class SizeUnit
{
public:
    enum Value
    {
        kilobytes,
        megabytes,
        gigabytes
    };
    KESTRAVA_VALUE_ENUM(SizeUnit)

    static const std::array<SizeUnit, 3> &allCases();
    // "KB", "MB" or "GB": also the label and the identity.
    QString rawValue() const;
    QString label() const { return rawValue(); }
    QString id() const { return rawValue(); }
    qint64 multiplier() const;
    // A unit as a person or an assistant writes it: "KB", "MB", "GB" or their first letter, in
    // any case; none for anything else.
    static std::optional<SizeUnit> fromSpelling(const QString &text);

    // The value in bytes, rounded half away from zero; none when the value is not finite or
    // the count does not fit a signed 64-bit integer.
    std::optional<qint64> bytes(double value) const;

    // The only units offered while reducing file size.
    static QList<SizeUnit> reduceOptions();
};
