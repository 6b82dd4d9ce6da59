/*
 * Turns a byte count into a short English size text, and derives everything else from that text.
 * string() picks the largest allowed unit the count reaches, rounds in whole-number steps and
 * moves up a unit if rounding fills it; the locale overload then swaps the separators, and
 * displayUnit() learns the unit by comparing texts. No floating point is involved.
 */
#include "ByteFormat.h"

#include <array>

namespace ByteFormat {

namespace {

struct Unit
{
    quint64 divisor;
    int fractionDigits;
    const char16_t *label;
};

constexpr std::array<Unit, 3> kUnits{{
    {1'000, 0, u"KB"},
    {1'000'000, 1, u"MB"},
    {1'000'000'000, 2, u"GB"},
}};

constexpr quint64 powerOfTen(int exponent)
{
    quint64 value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= 10;
    }
    return value;
}

// The count in the unit, in steps of its last fraction digit, rounded half up.
quint64 roundedSteps(quint64 magnitude, const Unit &unit)
{
    // For MB a step is 1,000,000 / 10 = 100,000 bytes, so 1,250,000 gives 12 steps with 50,000
    // left over, which rounds up to 13, or "1.3 MB".
    const quint64 step = unit.divisor / powerOfTen(unit.fractionDigits);
    // Written as quotient and remainder so the largest counts cannot overflow.
    return magnitude / step + (magnitude % step >= (step + 1) / 2 ? 1 : 0);
}

QString groupedThousands(quint64 value)
{
    QString digits = QString::number(value);
    // Works from the right, so an inserted comma never shifts a position still to come: 1234567
    // gets one at 4, then at 1.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, u',');
    }
    return digits;
}

int largestAllowedIndex(AllowedUnits units)
{
    switch (units) {
    case AllowedUnits::all:
        return 2;
    case AllowedUnits::upToMegabytes:
        return 1;
    case AllowedUnits::kilobytesOnly:
        return 0;
    }
    return 2;
}

} // namespace

QString string(qint64 bytes, AllowedUnits units)
{
    const bool negative = bytes < 0;
    // The magnitude of the most negative count still fits unsigned.
    const quint64 magnitude = negative ? quint64(-(bytes + 1)) + 1 : quint64(bytes);
    const int largest = largestAllowedIndex(units);

    int index = largest;
    while (index > 0 && magnitude < kUnits[index].divisor) {
        --index;
    }
    quint64 steps = roundedSteps(magnitude, kUnits[index]);
    // Rounding up to a thousand of one unit reads better as one of the next: 999,999 bytes is 1 MB.
    while (index < largest && steps / powerOfTen(kUnits[index].fractionDigits) >= 1'000) {
        ++index;
        steps = roundedSteps(magnitude, kUnits[index]);
    }
    // Below 500 bytes the rounding gives 0 KB, which is kept for a count of exactly zero.
    if (index == 0 && steps == 0 && magnitude > 0) {
        steps = 1;
    }

    const Unit &unit = kUnits[index];
    const quint64 scale = powerOfTen(unit.fractionDigits);
    QString text = groupedThousands(steps / scale);
    quint64 fraction = steps % scale;
    int digits = unit.fractionDigits;
    while (digits > 0 && fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    // Padding keeps leading zeros: 105 steps in GB leave the fraction 5 with two digits, written
    // "1.05".
    if (digits > 0) {
        text += u'.' + QStringLiteral("%1").arg(fraction, digits, 10, QLatin1Char('0'));
    }
    if (negative && steps > 0) {
        text.prepend(u'-');
    }
    return text + u' ' + QString::fromUtf16(unit.label);
}

QString string(qint64 bytes, const QLocale &locale, AllowedUnits units)
{
    return localized(string(bytes, units), locale);
}

QString localized(const QString &english, const QLocale &locale)
{
    QString text;
    text.reserve(english.size());
    // One pass over the characters, so a separator just written is not replaced again when a
    // locale swaps "," and ".".
    for (const QChar c : english) {
        if (c == u',') {
            text += locale.groupSeparator();
        } else if (c == u'.') {
            text += locale.decimalPoint();
        } else if (c == u'-') {
            text += locale.negativeSign();
        } else {
            text += c;
        }
    }
    return text;
}

Phrase phrase(qint64 bytes)
{
    return Phrase::bytes(bytes, string(bytes));
}

SizeUnit displayUnit(qint64 bytes)
{
    const QString upToGigabytes = string(bytes, AllowedUnits::all);
    // Texts differ only if GB was used: 2,000,000,000 bytes gives "2 GB" against "2,000 MB".
    if (upToGigabytes != string(bytes, AllowedUnits::upToMegabytes)) {
        return SizeUnit::gigabytes;
    }
    if (upToGigabytes == string(bytes, AllowedUnits::kilobytesOnly)) {
        return SizeUnit::kilobytes;
    }
    return SizeUnit::megabytes;
}

} // namespace ByteFormat
