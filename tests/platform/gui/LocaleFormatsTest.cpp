// The user's locale as the program's text formats: what dates, times and numbers read like under
// a few locales, which environment variable decides, and the C locale keeping the defaults.
#include "platform/gui/LocaleFormats.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "tests/support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

class LocaleFormats : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings = TFormatSettings{}; }
    void TearDown() override { FormatSettings = TFormatSettings{}; }
};

// Thursday 5 March 2026, 14:07:09.
const TDateTime Moment = EncodeDate(2026, 3, 5) + EncodeTime(14, 7, 9, 0);

struct LocaleCase {
    const char* Name;
    const char* ShortDate;
    const char* LongDate;
    const char* ShortTime;
    const char* LongTime;
    const char* Number; // 1234.5 with thousands and one decimal
    const char* DayAndMonth;
};

} // namespace

TEST_F(LocaleFormats, DatesTimesNumbersAndNamesReadAsTheLocaleWritesThem) {
    const LocaleCase cases[] = {
        {"en_US", "3/5/2026", "Thursday, March 5, 2026", "2:07 PM", "2:07:09 PM", "1,234.5",
         "Thu Mar"},
        {"en_GB", "05/03/2026", "Thursday, 5 March 2026", "14:07", "14:07:09", "1,234.5",
         "Thu Mar"},
        {"de_DE", "05.03.2026", "Donnerstag, 5. März 2026", "14:07", "14:07:09", "1.234,5",
         "Do. März"},
        {"de_CH", "05.03.2026", "Donnerstag, 5. März 2026", "14:07", "14:07:09", "1'234.5",
         "Do. März"},
        // A space groups the thousands (Qt's narrow no-break space), a dot separates the time.
        {"fi_FI", "5.3.2026", "torstaina 5. maaliskuuta 2026", "14.07", "14.07.09", "1 234,5",
         "to maalisk."},
        // Words of the pattern must not be read as day or year fields.
        {"pt_BR", "05/03/2026", "quinta-feira, 5 de março de 2026", "14:07", "14:07:09", "1.234,5",
         "qui. mar."},
        {"hu_HU", "2026. 03. 05.", "2026. március 5., csütörtök", "14:07", "14:07:09", "1 234,5",
         "Cs márc."},
        {"ja_JP", "2026/03/05", "2026年3月5日木曜日", "14:07", "14時07分09秒", "1,234.5", "木 3月"},
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QLocale locale(QString::fromLatin1(c.Name));
        ASSERT_NE(QLocale::C, locale.language());
        FormatSettings = LocaleFormatSettings(locale, locale);
        EXPECT_EQ(c.ShortDate, DateToStr(Moment));
        EXPECT_EQ(c.LongDate, FormatDateTime("dddddd", Moment));
        EXPECT_EQ(c.ShortTime, FormatDateTime("t", Moment));
        EXPECT_EQ(c.LongTime, TimeToStr(Moment));
        EXPECT_EQ(c.Number, FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 1));
        EXPECT_EQ(c.DayAndMonth, FormatDateTime("ddd mmm", Moment));
        // What the program shows it reads back.
        EXPECT_EQ(EncodeDate(2026, 3, 5), StrToDate(DateToStr(Moment)));
        EXPECT_DOUBLE_EQ(1234.5, StrToFloat(FloatToStrF(1234.5, TFloatFormat::ffFixed, 15, 1)));
    }
}

TEST_F(LocaleFormats, NumbersAndDatesFollowTheirOwnLocale) {
    FormatSettings = LocaleFormatSettings(QLocale(QStringLiteral("de_DE")), QLocale::c());
    EXPECT_EQ("1.234,5", FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 1));
    EXPECT_EQ("2026-03-05", DateToStr(Moment));
    FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ("1,234.5", FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 1));
    EXPECT_EQ("05.03.2026", DateToStr(Moment));
}

TEST_F(LocaleFormats, EnvironmentPicksTheCategoryAndTheCLocaleKeepsTheDefaults) {
    ScopedEnv all("LC_ALL", nullptr);
    ScopedEnv numeric("LC_NUMERIC", nullptr);
    ScopedEnv time("LC_TIME", "de_DE.UTF-8");
    ScopedEnv lang("LANG", "C.UTF-8");
    EXPECT_EQ(QStringLiteral("de_DE"), EnvironmentLocale("LC_TIME").name());
    EXPECT_EQ(QLocale::C, EnvironmentLocale("LC_NUMERIC").language());
    UseEnvironmentFormatSettings();
    EXPECT_EQ("05.03.2026", DateToStr(Moment));
    EXPECT_EQ("1,234.5", FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 1));

    // LC_ALL wins over every category; C and POSIX are today's fixed formats.
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(name);
        ScopedEnv over("LC_ALL", name);
        UseEnvironmentFormatSettings();
        EXPECT_EQ("2026-03-05", DateToStr(Moment));
        EXPECT_EQ("14:07:09", TimeToStr(Moment));
        EXPECT_EQ("Thursday", FormatDateTime("dddd", Moment));
        EXPECT_EQ("1,234.5", FloatToStrF(1234.5, TFloatFormat::ffNumber, 15, 1));
    }
    {
        // Nothing set at all is the C locale too.
        ScopedEnv noTime("LC_TIME", nullptr);
        ScopedEnv noLang("LANG", nullptr);
        EXPECT_EQ(QLocale::C, EnvironmentLocale("LC_TIME").language());
    }
    ScopedEnv over("LC_ALL", "fr_FR.UTF-8@euro");
    EXPECT_EQ(QStringLiteral("fr_FR"), EnvironmentLocale("LC_NUMERIC").name());
}
