/*
 * Checks the way a typed target size becomes a byte count or a label, and the way a byte count
 * becomes text. TargetSizeParser reduces the text to digits and one point and then scales it by
 * the unit, while SizeOutlook builds the tidy number and label from the same kind of input.
 * ByteFormat goes the other way and picks unit and precision from the count. Units are decimal
 * throughout, so 1 KB is 1,000 bytes, and an empty optional stands for input that gives no usable
 * size.
 */
#include "SizeTextTest.h"

#include "ByteFormat.h"
#include "SizeOutlook.h"
#include "TargetSizeParser.h"

#include <QTest>
#include <limits>

namespace {

using Bytes = std::optional<qint64>;
using Label = std::optional<QString>;

// The label must be one that fromRawValue knows, because the optional is dereferenced without a
// check. The tables pass KB, MB and GB.
SizeUnit unitNamed(const QString &label)
{
    return *SizeUnit::fromRawValue(label);
}

} // namespace

void SizeTextTest::sanitizedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("comma as decimal point") << QStringLiteral("1,5 MB") << QStringLiteral("1.5");
    // The first point stays and later ones vanish, which joins the digits around them: 12.3.4
    // becomes 12.34.
    QTest::addRow("later points dropped") << QStringLiteral("12.3.4") << QStringLiteral("12.34");
    // Grouping is not understood. The comma counts as a second point and is dropped, so 1.234,5
    // reads as 1.2345.
    QTest::addRow("mixed separators") << QStringLiteral("1.234,5") << QStringLiteral("1.2345");
    QTest::addRow("letters only") << QStringLiteral("abc") << QString();
    // No zero is put in front here; displayNumber does that for display.
    QTest::addRow("leading point") << QStringLiteral(",5") << QStringLiteral(".5");
    // The minus sign is dropped like any other stray character, so -7 turns into 7 instead of
    // being refused.
    QTest::addRow("signs and spaces dropped") << QStringLiteral(" -7 ") << QStringLiteral("7");
    // QChar::isDigit accepts these digits too, so the filter has to test for 0 to 9 itself.
    QTest::addRow("non-ASCII digits dropped") << QStringLiteral("٣٤5") << QStringLiteral("5");
    QTest::addRow("full-width digits dropped") << QStringLiteral("１2") << QStringLiteral("2");
}

void SizeTextTest::sanitizedText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TargetSizeParser::sanitizedText(text), expected);
}

void SizeTextTest::targetBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<Bytes>("expected");

    QTest::addRow("letters") << QStringLiteral("abc") << QStringLiteral("MB") << Bytes();
    // Zero counts as no target, not as a target of 0 bytes.
    QTest::addRow("zero") << QStringLiteral("0") << QStringLiteral("MB") << Bytes();
    QTest::addRow("zero with fraction") << QStringLiteral("0.000") << QStringLiteral("GB") << Bytes();
    QTest::addRow("point alone") << QStringLiteral(".") << QStringLiteral("KB") << Bytes();
    QTest::addRow("comma half") << QStringLiteral("0,5") << QStringLiteral("MB") << Bytes(500'000);
    // The typed unit is ignored and the unit argument sets the scale: 1.5 times 1,000,000.
    QTest::addRow("with unit typed") << QStringLiteral("1.5 MB") << QStringLiteral("MB") << Bytes(1'500'000);
    QTest::addRow("leading point") << QStringLiteral(".5") << QStringLiteral("GB") << Bytes(500'000'000);
    QTest::addRow("trailing point") << QStringLiteral("5.") << QStringLiteral("KB") << Bytes(5'000);
    // 9,000,000,000 times 1,000,000,000 is 9 * 10^18, just below the qint64 maximum of about 9.22
    // * 10^18.
    QTest::addRow("largest that fits")
        << QStringLiteral("9000000000") << QStringLiteral("GB") << Bytes(9'000'000'000'000'000'000);
    // The product is 10^19, past the qint64 range, so there is no value instead of a wrapped or
    // clamped one.
    QTest::addRow("too large for 64 bits")
        << QStringLiteral("10000000000") << QStringLiteral("GB") << Bytes();
    // The text stands for 10^400, while a double ends near 1.8 * 10^308. The number cannot be
    // represented even before the unit is applied.
    QTest::addRow("beyond a double") << QStringLiteral("1") + QString(400, u'0') << QStringLiteral("KB")
                                     << Bytes();
}

void SizeTextTest::targetBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(Bytes, expected);
    QCOMPARE(TargetSizeParser::bytes(text, unitNamed(unit)), expected);
}

void SizeTextTest::displayNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::addRow("trailing zero") << QStringLiteral("1.50") << QStringLiteral("1.5");
    // When the whole fraction is zeros, the point goes with them.
    QTest::addRow("whole number with fraction") << QStringLiteral("2.0") << QStringLiteral("2");
    QTest::addRow("leading point") << QStringLiteral(".5") << QStringLiteral("0.5");
    // Zeros may only be stripped after a point; without that condition 100 would shrink to 1.
    QTest::addRow("zeros of a whole number kept") << QStringLiteral("100") << QStringLiteral("100");
    QTest::addRow("inner zero kept") << QStringLiteral("10.010") << QStringLiteral("10.01");
    // Text without any digit still yields a number to show, here and in the empty row below.
    QTest::addRow("point alone") << QStringLiteral(".") << QStringLiteral("0");
    QTest::addRow("empty") << QString() << QStringLiteral("0");
}

void SizeTextTest::displayNumber()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(SizeOutlook::displayNumber(text), expected);
}

void SizeTextTest::targetLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<Label>("expected");

    QTest::addRow("trailing zero") << QStringLiteral("2.50") << QStringLiteral("MB")
                                   << Label(QStringLiteral("2.5 MB"));
    // The unit in the label comes from the argument. The typed kb is dropped with the other
    // letters, which is why the result has capitals.
    QTest::addRow("comma and unit typed")
        << QStringLiteral("1,5 kb") << QStringLiteral("KB") << Label(QStringLiteral("1.5 KB"));
    QTest::addRow("leading point") << QStringLiteral(".75") << QStringLiteral("GB")
                                   << Label(QStringLiteral("0.75 GB"));
    // Input that gives no byte count gives no label either, although displayNumber alone would
    // return 0 for some of it.
    QTest::addRow("letters") << QStringLiteral("abc") << QStringLiteral("MB") << Label();
    QTest::addRow("zero") << QStringLiteral("0.0") << QStringLiteral("MB") << Label();
    QTest::addRow("too large") << QStringLiteral("99999999999") << QStringLiteral("GB") << Label();
}

void SizeTextTest::targetLabel()
{
    QFETCH(QString, text);
    QFETCH(QString, unit);
    QFETCH(Label, expected);
    QCOMPARE(SizeOutlook::targetLabel(text, unitNamed(unit)), expected);
}

// The allowed units travel through the table as int, and byteString casts them back to
// AllowedUnits.
void SizeTextTest::byteString_data()
{
    using Units = ByteFormat::AllowedUnits;
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<int>("units");
    QTest::addColumn<QString>("expected");

    const int all = int(Units::all);
    const int upToMB = int(Units::upToMegabytes);
    const int kbOnly = int(Units::kilobytesOnly);
    QTest::addRow("nothing") << qint64(0) << all << QStringLiteral("0 KB");
    // A count above zero never shows as 0 KB. Plain rounding of 0.001 would give 0, so 1 KB is the
    // least shown for it.
    QTest::addRow("one byte") << qint64(1) << all << QStringLiteral("1 KB");
    QTest::addRow("below a kilobyte") << qint64(999) << all << QStringLiteral("1 KB");
    QTest::addRow("half rounds up") << qint64(1'500) << all << QStringLiteral("2 KB");
    QTest::addRow("below half rounds down") << qint64(1'499) << all << QStringLiteral("1 KB");
    QTest::addRow("hundreds of KB") << qint64(950'000) << all << QStringLiteral("950 KB");
    QTest::addRow("just under a thousand KB") << qint64(999'499) << all << QStringLiteral("999 KB");
    // The unit is settled after rounding: 999,500 bytes round to 1,000 KB, which moves up to 1 MB,
    // while 999,499 stay at 999 KB.
    QTest::addRow("rounds up to a megabyte") << qint64(999'500) << all << QStringLiteral("1 MB");
    QTest::addRow("one fraction digit") << qint64(1'500'000) << all << QStringLiteral("1.5 MB");
    // 2.04 rounds to 2.0 at one digit, and the zero fraction is then dropped.
    QTest::addRow("zero fraction dropped") << qint64(2'040'000) << all << QStringLiteral("2 MB");
    QTest::addRow("just under a thousand MB") << qint64(999'940'000) << all << QStringLiteral("999.9 MB");
    // The same step up happens one unit higher: 999.95 MB rounds to 1,000.0 and becomes 1 GB,
    // while 999.94 stays at 999.9 MB.
    QTest::addRow("rounds up to a gigabyte") << qint64(999'950'000) << all << QStringLiteral("1 GB");
    QTest::addRow("two fraction digits") << qint64(1'234'567'890) << all << QStringLiteral("1.23 GB");
    QTest::addRow("one trailing zero dropped") << qint64(1'500'000'000) << all << QStringLiteral("1.5 GB");
    QTest::addRow("grouped gigabytes") << qint64(12'345'678'901'234) << all << QStringLiteral("12,345.68 GB");
    // At the top of the range, rounding by first adding half a step to the count would overflow
    // qint64.
    QTest::addRow("largest count") << std::numeric_limits<qint64>::max() << all
                                   << QStringLiteral("9,223,372,036.85 GB");
    // With gigabytes not allowed, the number grows past a thousand and is grouped instead of
    // changing unit.
    QTest::addRow("megabytes at most") << qint64(5'000'000'000) << upToMB << QStringLiteral("5,000 MB");
    QTest::addRow("megabytes at most, small") << qint64(2'500'000) << upToMB << QStringLiteral("2.5 MB");
    QTest::addRow("kilobytes only") << qint64(1'500'000) << kbOnly << QStringLiteral("1,500 KB");
    // 999,999 bytes round to 1,000 KB, and there is no larger allowed unit to move up to.
    QTest::addRow("kilobytes only, a thousand") << qint64(999'999) << kbOnly << QStringLiteral("1,000 KB");
    QTest::addRow("kilobytes only, tiny") << qint64(12) << kbOnly << QStringLiteral("1 KB");
}

void SizeTextTest::byteString()
{
    QFETCH(qint64, bytes);
    QFETCH(int, units);
    QFETCH(QString, expected);
    QCOMPARE(ByteFormat::string(bytes, ByteFormat::AllowedUnits(units)), expected);
}

// The unit must agree with the one in the text for the same count when all units are allowed,
// including the step up that rounding causes at 999,500 and 999,950,000 bytes.
void SizeTextTest::displayUnit_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::addRow("nothing") << qint64(0) << QStringLiteral("KB");
    QTest::addRow("below a kilobyte") << qint64(999) << QStringLiteral("KB");
    QTest::addRow("hundreds of KB") << qint64(950'000) << QStringLiteral("KB");
    QTest::addRow("rounds up to a megabyte") << qint64(999'500) << QStringLiteral("MB");
    QTest::addRow("megabytes") << qint64(1'500'000) << QStringLiteral("MB");
    QTest::addRow("rounds up to a gigabyte") << qint64(999'950'000) << QStringLiteral("GB");
    QTest::addRow("gigabytes") << qint64(1'234'567'890) << QStringLiteral("GB");
}

void SizeTextTest::displayUnit()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, expected);
    QCOMPARE(ByteFormat::displayUnit(bytes).label(), expected);
}
