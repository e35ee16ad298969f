// The timesheet's day captions without the year under every locale Qt knows: the year goes with
// its separators and words, and nothing dangles.
#include "platform/core/DateTime.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/QtText.h"
#include "reports/core/TimesheetModel.h"
#include "tests/support/GuiEveryLocale.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class TimesheetLocales : public ::testing::Test {
protected:
    void SetUp() override { FormatSettings = TFormatSettings{}; }
    void TearDown() override { FormatSettings = TFormatSettings{}; }
};

// Thursday 5 March 2026.
const TDateTime Day = EncodeDate(2026, 3, 5);

AnsiString Caption() {
    return FormatDateTime(YearlessDateFormat(), Day);
}

// The text without the invisible direction marks some locales put beside a separator.
QString Visible(QString text) {
    text.remove(QChar(0x200E));
    text.remove(QChar(0x200F));
    text.remove(QChar(0x061C));
    return text;
}

} // namespace

TEST_F(TimesheetLocales, CaptionsWithoutTheYearKeepDayAndMonthAsTheLocaleWritesThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"ar_EG", "5\u200F/3"}, {"bg_BG", "5.03"}, {"hu_HU", "03. 05."}, {"ko_KR", "3. 5."},
        {"de_DE", "05.03"},     {"en_US", "3/5"},  {"sr_RS", "5.3."},
    };
    for (const auto& [name, caption] : cases) {
        FormatSettings = LocaleFormatSettings(QLocale::c(), QLocale(QString::fromLatin1(name)));
        EXPECT_EQ(caption, Caption()) << name;
    }
}

TEST_F(TimesheetLocales, EveryLocaleDropsTheYearWithNothingLeftBehind) {
    const QList<QLocale> locales = EveryLocale();
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        FormatSettings = LocaleFormatSettings(QLocale::c(), locale);
        const QString caption = Visible(ToQt(Caption()));
        const QString full = Visible(ToQt(DateToStr(Day)));
        const std::string name = LocaleLabel(locale) + ": " + caption.toStdString();
        ASSERT_FALSE(caption.isEmpty()) << name;
        EXPECT_FALSE(caption.front().isSpace() || caption.back().isSpace()) << name;
        // A separator at an end only where the locale's date has one there too.
        const QChar separator(FormatSettings.DateSeparator);
        EXPECT_FALSE(caption.front() == separator && full.front() != separator) << name;
        EXPECT_FALSE(caption.back() == separator && full.back() != separator) << name;
        EXPECT_FALSE(caption.contains(QStringLiteral("26"))) << name;
        // Letters only of the month's or the day's name, no word for the year.
        QString rest = caption;
        for (const AnsiString& word :
             {FormatSettings.LongMonthNames[2], FormatSettings.ShortMonthNames[2],
              FormatSettings.LongDayNames[4], FormatSettings.ShortDayNames[4]})
            rest.remove(ToQt(word));
        EXPECT_FALSE(std::any_of(rest.begin(), rest.end(), [](QChar c) { return c.isLetter(); }))
            << name;
    }
}
