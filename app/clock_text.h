// The text of the clock label: the date, and the time of day unless it is
// exactly midnight, both in the user's locale.
#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// The locale's long time format without its time zone: hours, minutes and
// seconds in the locale's order and with its separators ("H:mm:ss" in Spanish).
QString TimeFormatWithoutZone(const QLocale& locale);

// The short date; then a blank and the time, except at exactly 00:00:00.
QString ClockText(QDate date, QTime time, const QLocale& locale);
