#pragma once

#include "Phrase.h"
#include "SizeUnit.h"

#include <QLocale>
#include <QString>

// The one text for a byte count everywhere in the application: decimal units (1 KB = 1,000
// bytes), the unit written after the number, no fraction digit in KB, one in MB and two in GB,
// trailing zero fraction digits dropped, and "," between thousands: "950 KB", "1,500 KB",
// "1.5 MB", "2 MB", "1.23 GB". A count below 1,000 bytes shows as at least "1 KB"; 0 is "0 KB".
namespace ByteFormat {

// The units a text may use; the largest is used only when the count reaches it.
enum class AllowedUnits
{
    all,
    upToMegabytes,
    kilobytesOnly
};

QString string(qint64 bytes, AllowedUnits units = AllowedUnits::all);
// The same text with the locale's decimal and thousands separators, as the window shows it: "1,5
// MB" in German. The units stay KB, MB and GB in every language.
QString string(qint64 bytes, const QLocale &locale, AllowedUnits units = AllowedUnits::all);
// A size text of ours ("1,500 KB", "1.5 MB") with the locale's separators.
QString localized(const QString &english, const QLocale &locale);

// The count as a phrase: string()'s English, and the window's own separators in its language.
Phrase phrase(qint64 bytes);

// The unit in which string() writes this count.
SizeUnit displayUnit(qint64 bytes);

} // namespace ByteFormat
