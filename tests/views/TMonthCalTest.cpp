// The month calendar: whole days only, weeks from Sunday, arrow keys, colours by index.
#include "views/TMonthCal.h"
#include "tests/support/GuiTextRecorder.h"
#include "tests/views/TestLists.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

// Sets dates, colours and locales on TMonthCal widgets and reads back what they report and paint.
// Every test builds its own calendar, and the locale test builds one per locale, so no state
// passes between cases. A date goes in through SetDate and comes back through GetDate as a whole
// day. Where keys or painted texts matter, the widget is shown and pending events are processed
// before its inner Qt widgets are used or it is rendered.
TEST(TMonthCal, DateIsTheDayWithoutItsTime) {
    TMonthCal calendar;
    // 14:30 adds 14.5 / 24, about 0.604, to the day number. GetDate has to return the whole number
    // alone, because the comparison below is exact.
    calendar.SetDate(EncodeDate(2024, 3, 10) + EncodeTime(14, 30, 0, 0));
    EXPECT_EQ(EncodeDate(2024, 3, 10), calendar.GetDate());
    EXPECT_EQ(QDate(2024, 3, 10), calendar.selectedDate());
    EXPECT_EQ(Qt::Sunday, calendar.firstDayOfWeek());
}

TEST(TMonthCal, ArrowKeysMoveTheDay) {
    struct Case {
        Qt::Key Key;
        int Days;
    };
    const Case cases[] = {
        {Qt::Key_Right, 1}, {Qt::Key_Left, -1}, {Qt::Key_Down, 7}, {Qt::Key_Up, -7}};
    TMonthCal calendar;
    calendar.show();
    QApplication::processEvents();
    // The keys go to the item view inside the calendar, not to the calendar widget itself.
    auto* days = calendar.findChild<QAbstractItemView*>();
    ASSERT_NE(nullptr, days);
    for (const Case& c : cases) {
        const TDateTime start = EncodeDate(2024, 3, 13);
        // Each key starts again from the 13th, so the moves do not add up: Down must land on the
        // 20th and Up on the 6th.
        calendar.SetDate(start);
        QTest::keyClick(days, c.Key);
        EXPECT_EQ(start + c.Days, calendar.GetDate()) << "key " << c.Key;
    }
}

TEST(TMonthCal, ColoursAreSetByIndex) {
    TMonthCal calendar;
    const TColor colors[] = {RgbToColor(250, 240, 230), RgbToColor(20, 30, 40),
                             RgbToColor(30, 60, 120),   RgbToColor(255, 255, 200),
                             RgbToColor(255, 255, 255), RgbToColor(160, 160, 160)};
    for (int index = 0; index < 6; ++index)
        calendar.SetColor(index, colors[index]);
    // An unknown index changes nothing.
    calendar.SetColor(6, clRed);
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(colors[index], QColorToColor(calendar.GetColor(index))) << "index " << index;
    // System colours are taken at their present value.
    calendar.SetColor(TMonthCal::MCSC_MONTHBK, clWindow);
    EXPECT_EQ(ColorToQColor(clWindow), calendar.GetColor(TMonthCal::MCSC_MONTHBK));

    calendar.SetDate(EncodeDate(2024, 3, 10));
    calendar.resize(calendar.sizeHint());
    calendar.show();
    SaveScreenshot(calendar, "TMonthCal");
}

// The title's year, the year typed in it and the day numbers are in ASCII digits whatever the
// locale's own; the day names stay the locale's.
TEST(TMonthCal, TheYearAndTheDaysShowInAsciiDigitsInEveryLocale) {
    for (const char* name : {"ar_EG", "fa_IR", "hi_IN", "en_US"}) {
        SCOPED_TRACE(name);
        TMonthCal calendar;
        const QLocale locale(name);
        calendar.setLocale(locale);
        calendar.SetDate(EncodeDate(2026, 11, 24));
        calendar.resize(calendar.sizeHint());
        calendar.show();
        QApplication::processEvents();
        TextRecorder recorder(calendar.width(), calendar.height());
        calendar.render(&recorder);
        // The grid also shows days of the neighbouring months, so some numbers are drawn twice.
        // The set folds them together, and a count of 1 means "drawn at all".
        const std::set<std::string> drawn(recorder.Texts.begin(), recorder.Texts.end());
        for (int day = 1; day <= 30; ++day)
            EXPECT_EQ(drawn.count(std::to_string(day)), 1u) << "November " << day;
        for (const std::string& text : drawn) {
            const QString shown = QString::fromStdString(text);
            // QChar::isDigit accepts the decimal digits of any script. The second condition lets
            // ASCII pass: "1" is U+0031, while the Arabic-Indic one, U+0661, would fail.
            EXPECT_FALSE(std::any_of(shown.begin(), shown.end(), [](QChar c) {
                return c.isDigit() && c.unicode() >= 0x80;
            })) << text;
        }
        const QString monday = locale.standaloneDayName(Qt::Monday, QLocale::ShortFormat);
        EXPECT_TRUE(drawn.count(monday.toStdString()) ||
                    drawn.count(locale.dayName(Qt::Monday, QLocale::ShortFormat).toStdString()))
            << monday.toStdString();
        auto* year = calendar.findChild<QToolButton*>(QStringLiteral("qt_calendar_yearbutton"));
        ASSERT_NE(year, nullptr);
        EXPECT_EQ(year->text().toStdString(), "2026");
        // From November 2026 the first step reaches December, still 2026, and the second January
        // 2027. The title must follow the page shown, as the selected date is not set again.
        calendar.showNextMonth();
        calendar.showNextMonth();
        EXPECT_EQ(year->text().toStdString(), "2027");
        auto* yearEdit = calendar.findChild<QSpinBox*>(QStringLiteral("qt_calendar_yearedit"));
        ASSERT_NE(yearEdit, nullptr);
        EXPECT_EQ(yearEdit->text().toStdString(), "2027");
    }
}
