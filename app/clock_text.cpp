#include "app/clock_text.h"

QString TimeFormatWithoutZone(const QLocale& locale)
{
    // Drops every unquoted 't' (the zone) and the brackets and blanks that
    // stood round it; quoted text is kept as it is.
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted || c == QLatin1Char('\'') || c != QLatin1Char('t')) {
            kept += c;
            continue;
        }
        // The zone: remove the blanks and an opening bracket before it...
        while (!kept.isEmpty() && (kept.back().isSpace() || kept.back() == QLatin1Char('(') ||
                                   kept.back() == QLatin1Char('[')))
            kept.chop(1);
        // ...and the run of 't' with a closing bracket after it.
        while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t')) ++i;
        if (i + 1 < format.size() &&
            (format.at(i + 1) == QLatin1Char(')') || format.at(i + 1) == QLatin1Char(']')))
            ++i;
    }
    return kept.trimmed();
}

QString ClockText(QDate date, QTime time, const QLocale& locale)
{
    QString text = locale.toString(date, QLocale::ShortFormat);
    // Midnight to the second: the date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        text += QLatin1Char(' ') + locale.toString(time, TimeFormatWithoutZone(locale));
    }
    return text;
}
