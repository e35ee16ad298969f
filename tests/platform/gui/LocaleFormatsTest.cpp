// The user's locale as the program's text formats: what dates, times and numbers read like under
// a few locales and under every locale Qt knows, which environment variable decides, and the C
// locale keeping the defaults.
#include "platform/gui/LocaleFormats.h"
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/QtText.h"
#include "tests/support/GuiEveryLocale.h"
#include "tests/support/ScopedEnv.h"

#include <QSet>
#include <QTime>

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
    const char* DayInitials; // Sunday first, with blanks between
};

AnsiString JoinedInitials() {
    AnsiString text;
    for (const AnsiString& initial : FormatSettings.DayInitials)
        text += (text.empty() ? "" : " ") + initial;
    return text;
}

} // namespace

TEST_F(LocaleFormats, DatesTimesNumbersAndNamesReadAsTheLocaleWritesThem) {
    const LocaleCase cases[] = {
        // The locale writes AM/PM upper-case.
        {"en_US", "3/5/2026", "Thursday, March 5, 2026", "2:07 PM", "2:07:09 PM", "1,234.5",
         "Thu Mar", "S M T W T F S"},
        {"en_GB", "05/03/2026", "Thursday, 5 March 2026", "14:07", "14:07:09", "1,234.5", "Thu Mar",
         "S M T W T F S"},
        {"de_DE", "05.03.2026", "Donnerstag, 5. März 2026", "14:07", "14:07:09", "1.234,5",
         "Do. März", "S M D M D F S"},
        {"de_CH", "05.03.2026", "Donnerstag, 5. März 2026", "14:07", "14:07:09", "1'234.5",
         "Do. März", "S M D M D F S"},
        // A space groups the thousands (Qt's narrow no-break space), a dot separates the time.
        {"fi_FI", "5.3.2026", "torstaina 5. maaliskuuta 2026", "14.07", "14.07.09", "1 234,5",
         "to maalisk.", "S M T K T P L"},
        // Words of the pattern must not be read as day or year fields.
        {"pt_BR", "05/03/2026", "quinta-feira, 5 de março de 2026", "14:07", "14:07:09", "1.234,5",
         "qui. mar.", "D S T Q Q S S"},
        {"hu_HU", "2026. 03. 05.", "2026. március 5., csütörtök", "14:07", "14:07:09", "1 234,5",
         "Cs márc.", "V H K Sz Cs P Sz"},
        {"ja_JP", "2026/03/05", "2026年3月5日木曜日", "14:07", "14時07分09秒", "1,234.5", "木 3月",
         "日 月 火 水 木 金 土"},
        // The half of the day comes before the hour, which still counts to 12.
        {"ko_KR", "2026. 3. 5.", "2026년 3월 5일 목요일", "오후 2:07", "오후 2시 7분 9초",
         "1,234.5", "목 3월", "일 월 화 수 목 금 토"},
        // The time zone in brackets goes with its brackets.
        {"ca_ES", "5/3/2026", "dijous, 5 de març de 2026", "14:07", "14:07:09", "1.234,5",
         "dj. de març", "dg dl dt dc dj dv ds"},
        // The zone before the time goes with the blank after it; the short day names all start
        // with the same sign, the narrow ones tell the days apart.
        {"zh_CN", "2026/3/5", "2026年3月5日星期四", "14:07", "14:07:09", "1,234.5", "周四 3月",
         "日 一 二 三 四 五 六"},
        // A right-to-left mark stands before each date separator.
        {"ar_EG", "5\u200F/3\u200F/2026", "الخميس، 5 مارس 2026", "2:07 م", "2:07:09 م", "1234.5",
         "الخميس مارس", "ح ن ث ر خ ج س"},
        // The flexible day period of "Bh:mm" is the half of the day, and the hour counts to 12.
        {"zh_TW", "2026/3/5", "2026年3月5日 星期四", "下午2:07", "下午2:07:09", "1,234.5",
         "週四 3月", "日 一 二 三 四 五 六"},
        {"bg_BG", "5.03.2026 г.", "четвъртък, 5 март 2026 г.", "14:07 ч.", "14:07:09 ч.", "1 234,5",
         "чт март", "н п в с ч п с"},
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
        EXPECT_EQ(c.DayInitials, JoinedInitials());
        // What the program shows it reads back.
        EXPECT_EQ(EncodeDate(2026, 3, 5), StrToDate(DateToStr(Moment)));
        EXPECT_DOUBLE_EQ(EncodeTime(14, 7, 9, 0), StrToTime(TimeToStr(Moment)));
        EXPECT_DOUBLE_EQ(1234.5, StrToFloat(FloatToStrF(1234.5, TFloatFormat::ffFixed, 15, 1)));
    }
}

namespace {

// What Qt writes with ASCII digits: the program writes no other digits.
QString WithAsciiDigits(const QString& text) {
    QList<uint> characters = text.toUcs4();
    for (uint& c : characters)
        if (QChar::isDigit(c))
            c = uint('0' + QChar::digitValue(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()),
                             characters.size());
}

// The locale's time format with the flexible day period (B), which Qt writes as a letter, as the
// half of the day in the locale's words (Ap).
QString WithDayPeriodAsHalfDay(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'\'')
            quoted = !quoted;
        if (quoted || format[i] != u'B') {
            out += format[i];
            continue;
        }
        while (i + 1 < format.size() && format[i + 1] == u'B')
            ++i;
        out += QStringLiteral("Ap");
    }
    return out;
}

// `text` with its ASCII digits in the locale's own digits.
QString WithLocaleDigits(const QString& text, const QLocale& locale) {
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    QList<uint> characters = text.toUcs4();
    for (uint& c : characters)
        if (c >= '0' && c <= '9' && !zero.isEmpty())
            c = zero[0] + (c - '0');
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()),
                             characters.size());
}

// Text left behind by a field that was not written: an empty pair of brackets, or a blank or
// comma at either end.
bool HasLeftovers(const QString& text) {
    for (const char* pair : {"()", "[]", "( )", "[ ]", "（）"})
        if (text.contains(QString::fromUtf8(pair)))
            return true;
    const QString ends = QStringLiteral(" ,\u00A0\u202F\u060C\uFF0C\u3001");
    return text.isEmpty() || ends.contains(text.front()) || ends.contains(text.back());
}

} // namespace

TEST_F(LocaleFormats,
       EveryLocaleWritesTheHourAsItDoesLeavesNoFieldBehindAndReadsItsDatesAndTimesBack) {
    const QTime time(14, 7, 9);
    const TDateTime days[] = {EncodeDate(2026, 3, 5), EncodeDate(2026, 12, 25)};
    const QList<QLocale> locales = EveryLocale();
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        const std::string name = LocaleLabel(locale);
        FormatSettings = LocaleFormatSettings(locale, locale);

        // The hour counts to 12 wherever AM/PM stands, and AM/PM has the locale's case. A
        // separator the settings cannot hold is written as a plain one.
        QString theirs = WithAsciiDigits(
            locale.toString(time, WithDayPeriodAsHalfDay(locale.timeFormat(QLocale::ShortFormat))));
        if (FormatSettings.TimeSeparator != ':')
            theirs.replace(u':', QChar(FormatSettings.TimeSeparator));
        EXPECT_EQ(theirs.toStdString(), FormatDateTime("t", Moment)) << name;

        for (const char* format : {"t", "tt", "ddddd", "dddddd"}) {
            const AnsiString text = FormatDateTime(format, Moment);
            EXPECT_FALSE(HasLeftovers(ToQt(text))) << name << " " << format << ": " << text;
        }

        // Dates and times read back, in ASCII digits and in the locale's own.
        for (const TDateTime day : days) {
            for (const QString& text :
                 {ToQt(DateToStr(day)), WithLocaleDigits(ToQt(DateToStr(day)), locale)}) {
                TDateTime read = 0;
                EXPECT_TRUE(TryStrToDate(FromQt(text), read) && read == day)
                    << name << ": " << FromQt(text) << " with " << FormatSettings.ShortDateFormat;
            }
        }
        for (const char* format : {"t", "tt"}) {
            const AnsiString text = FormatDateTime(format, Moment);
            for (const QString& shown : {ToQt(text), WithLocaleDigits(ToQt(text), locale)}) {
                TDateTime read = 0;
                EXPECT_TRUE(TryStrToTime(FromQt(shown), read) &&
                            FormatDateTime(format, read) == text)
                    << name << ": " << FromQt(shown) << " with " << FormatSettings.LongTimeFormat;
            }
        }

        QSet<QString> narrow, initials;
        for (int day = 1; day <= 7; ++day)
            narrow.insert(locale.dayName(day, QLocale::NarrowFormat));
        for (const AnsiString& initial : FormatSettings.DayInitials)
            initials.insert(ToQt(initial));
        if (narrow.size() == 7 && !narrow.contains(QString()))
            EXPECT_EQ(7, initials.size()) << name << ": " << JoinedInitials();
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

TEST_F(LocaleFormats, AModifierNamingAScriptPicksTheLocaleInThatScript) {
    ScopedEnv numeric("LC_NUMERIC", nullptr);
    ScopedEnv time("LC_TIME", nullptr);
    ScopedEnv lang("LANG", nullptr);
    struct Case {
        const char* Value;
        QLocale::Language Language;
        QLocale::Script Script;
    };
    const Case cases[] = {
        {"sr_RS@latin", QLocale::Serbian, QLocale::LatinScript},
        {"sr_RS.UTF-8@latin", QLocale::Serbian, QLocale::LatinScript},
        {"sr_RS@cyrillic", QLocale::Serbian, QLocale::CyrillicScript},
        {"uz_UZ@cyrillic", QLocale::Uzbek, QLocale::CyrillicScript},
        // A modifier that names no script, or a script Qt has no such locale in: the plain one.
        {"sr_RS@euro", QLocale::Serbian, QLocale::CyrillicScript},
        {"sr_RS@arabic", QLocale::Serbian, QLocale::CyrillicScript},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        ScopedEnv all("LC_ALL", c.Value);
        const QLocale locale = EnvironmentLocale("LC_TIME");
        EXPECT_EQ(c.Language, locale.language());
        EXPECT_EQ(c.Script, locale.script());
    }
    ScopedEnv all("LC_ALL", "sr_RS@latin");
    UseEnvironmentFormatSettings();
    EXPECT_EQ("četvrtak, 5. mart 2026.", FormatDateTime("dddddd", Moment));
}
