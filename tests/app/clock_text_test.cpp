// The clock label's text: date and time in the user's locale, no time zone,
// the date alone at midnight; and the window showing the clock it is given.
#include "app/clock_text.h"

#include "support/form_fixture.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

const QDate kDay{2024, 2, 1};

TEST(ClockText, LongTimeWithoutZoneInTheLocalesOwnOrder)
{
    const struct {
        const char* locale;
        QTime time;
        const char* text;
    } cases[] = {
        {"es_ES", {4, 17, 47}, "1/2/24 4:17:47"},
        {"es_ES", {15, 4, 5}, "1/2/24 15:04:05"},
        {"en_US", {15, 4, 5}, "2/1/24 3:04:05 PM"},
        {"de_DE", {15, 4, 5}, "01.02.24 15:04:05"},
        {"es_ES", {0, 0, 1}, "1/2/24 0:00:01"},  // a second past midnight
        {"es_ES", {23, 59, 59}, "1/2/24 23:59:59"},
        {"es_ES", {0, 0, 0}, "1/2/24"},       // midnight: the date alone
        {"en_US", {0, 0, 0, 500}, "2/1/24"},  // to the second
    };
    for (const auto& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(ClockText(kDay, c.time, locale), QString::fromUtf8(c.text))
            << c.locale << ' ' << c.time.toString().toStdString();
    }
}

// No locale's long time format leaves a zone, or an empty bracket, behind;
// every one keeps hours, minutes and seconds.
TEST(ClockText, NoLocaleKeepsAZone)
{
    for (const QLocale& locale : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                          QLocale::AnyTerritory)) {
        const QString format = TimeFormatWithoutZone(locale);
        const QString unquoted =
            QString(format).remove(QRegularExpression(QStringLiteral("'[^']*'")));
        EXPECT_FALSE(unquoted.contains(QLatin1Char('t'))) << locale.name().toStdString();
        EXPECT_FALSE(unquoted.contains(QStringLiteral("()"))) << locale.name().toStdString();
        EXPECT_TRUE(unquoted.contains(QLatin1Char('m')) && unquoted.contains(QLatin1Char('s')))
            << locale.name().toStdString() << ": " << format.toStdString();
        EXPECT_EQ(format, format.trimmed()) << locale.name().toStdString();
    }
}

// The polling tick shows the clock the window is given, once per second.
TEST_F(FormFixture, TickShowsTheGivenClockAndTheDateAloneAtMidnight)
{
    QDateTime now(kDay, QTime(4, 17, 47));
    form->SetClock([&] { return now; });
    form->TempoTimer(nullptr);
    EXPECT_EQ(form->Label15->text(), ClockText(kDay, QTime(4, 17, 47), QLocale::system()));
    EXPECT_TRUE(form->Label15->text().endsWith(QStringLiteral("47")));
    // A screen reader reads the label's name: it tells the same time.
    EXPECT_EQ(form->Label15->accessibleName(),
              QStringLiteral("Hora de la última lectura de la placa: ") + form->Label15->text());

    now = QDateTime(kDay.addDays(1), QTime(0, 0, 0));
    form->TempoTimer(nullptr);
    EXPECT_EQ(form->Label15->text(),
              QLocale::system().toString(kDay.addDays(1), QLocale::ShortFormat));

    // A clock in another zone is shown as local time.
    now = QDateTime(kDay, QTime(12, 0, 0), Qt::UTC);
    form->TempoTimer(nullptr);
    const QDateTime local = now.toLocalTime();
    EXPECT_EQ(form->Label15->text(), ClockText(local.date(), local.time(), QLocale::system()));
}

}  // namespace
