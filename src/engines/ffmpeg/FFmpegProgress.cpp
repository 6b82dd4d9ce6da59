/*
 * Turns a chunk of key=value lines into a fraction of the duration. Later lines override earlier
 * ones, and a readable position wins over the end marker.
 */
#include "FFmpegProgress.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace FFmpegProgress {

std::optional<double> parse(const QString &text, double duration)
{
    // Written as a negation so that NaN is refused along with zero and negative durations.
    if (!(duration > 0)) {
        return std::nullopt;
    }
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\v\\f\\x{85}\\x{2028}\\x{2029}]"));
    std::optional<double> position;
    bool ended = false;
    for (const QString &line : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0) {
            continue;
        }
        const QStringView key = QStringView(line).first(equals);
        const QStringView value = QStringView(line).sliced(equals + 1);
        if (key == u"out_time_us" || key == u"out_time_ms") {
            bool ok = false;
            // With a duration of 20, "out_time_us=5000000" gives 5.0 seconds and so 0.25. A value
            // that is not a number, such as "N/A", leaves the earlier position in place.
            const double microseconds = value.toDouble(&ok);
            if (ok && microseconds >= 0) {
                position = microseconds / 1'000'000.0;
            }
        } else if (key == u"out_time") {
            const QList<QStringView> parts = value.split(u':');
            if (parts.size() == 3) {
                bool okH = false;
                bool okM = false;
                bool okS = false;
                const double h = parts[0].toDouble(&okH);
                const double m = parts[1].toDouble(&okM);
                const double s = parts[2].toDouble(&okS);
                if (okH && okM && okS) {
                    // "00:01:30.5" gives 0 + 60 + 30.5 = 90.5 seconds.
                    position = h * 3600 + m * 60 + s;
                }
            }
        } else if (key == u"progress") {
            ended = value == u"end";
        }
    }
    if (position) {
        // A position past the stated duration counts as 1, and a negative one as 0.
        return std::clamp(*position / duration, 0.0, 1.0);
    }
    if (ended) {
        return 1.0;
    }
    return std::nullopt;
}

} // namespace FFmpegProgress
