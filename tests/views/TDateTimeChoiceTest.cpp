// The date and time field: setters keep the other half of the value, limits and their messages,
// limits cleared on either end, the order of notifications around the drop-down calendar, the
// check box, typed texts and the calendar colours.
#include "views/TDateTimeChoice.h"
#include "platform/core/FormatSettings.h"
#include "platform/gui/LocaleFormats.h"
#include "platform/gui/QtText.h"
#include "tests/support/FrozenClock.h"
#include "tests/views/TestLists.h"
#include "views/QtDates.h"
#include "views/TMonthCal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A TDateTime counts days, with the time of day as the fraction, so the date and time parts can
// simply be added.
TDateTime At(int year, int month, int day, int hour = 0, int min = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, min, 0, 0);
}

// Every picker of these tests is made while the clock shows this.
const TDateTime Start = At(2024, 3, 10, 14, 30);

// Values are compared as text to the minute, so tiny rounding differences in the day fraction do
// not matter and failures are readable.
std::string Text(TDateTime value) {
    return FormatDateTime("yyyy-mm-dd hh:nn", value);
}

// Puts one space between items and none at the ends, so an empty list gives "", which the tests
// read as no events.
std::string Joined(const std::vector<std::string>& items) {
    std::string all;
    for (const std::string& item : items)
        all += (all.empty() ? "" : " ") + item;
    return all;
}

// Records the picker's events in the order they come.
struct EventLog {
    std::vector<std::string> Events;
    // The handlers keep this log's address. A log must therefore not be copied or moved, and its
    // picker must raise no events once the log is gone.
    explicit EventLog(TDateTimeChoice& picker) {
        picker.OnChange = [this](QObject*) { Events.push_back("Change"); };
        picker.OnCloseUp = [this](QObject*) { Events.push_back("CloseUp"); };
        picker.OnDropDown = [this](QObject*) { Events.push_back("DropDown"); };
    }
    std::string All() const { return Joined(Events); }
};

// Fixture for all picker tests. FormatSettings is global, so it is reset before and after each
// test, and a test that switches the locale cannot affect the next one.
class PickerTest : public testing::Test {
protected:
    PickerTest() { FormatSettings = TFormatSettings{}; }
    ~PickerTest() override { FormatSettings = TFormatSettings{}; }
    // A picker takes its first value from the clock, so the clock has to be frozen before any
    // picker is made.
    FrozenClock Clock{Start};
    FixedMeasureScope Measure; // lines 16 pixels high
};

// What the date control reports, or what the program does in between.
struct Step {
    // The first four kinds become notifications from the date control; the last is a plain call by
    // the program between them.
    enum Kind { Changed, Cleared, DropDown, CloseUp, ProgramSetsDate } What;
    // Read only for Changed and ProgramSetsDate.
    TDateTime Value = 0;
};

// Feeds the picker the notification the date control would send, so sequences can be tested
// without opening a real calendar.
void Apply(TDateTimeChoice& picker, const Step& step) {
    TDTNotification n;
    switch (step.What) {
    case Step::Changed:
        n.Code = TDTNotification::DTN_DATETIMECHANGE;
        n.Time = DateTimeToSystemTime(step.Value);
        break;
    case Step::Cleared:
        n.Code = TDTNotification::DTN_DATETIMECHANGE;
        // Marks the change as "no date". The time is not filled in, as there is none to report.
        n.Flags = GDT_NONE;
        break;
    case Step::DropDown:
        n.Code = TDTNotification::DTN_DROPDOWN;
        break;
    case Step::CloseUp:
        n.Code = TDTNotification::DTN_CLOSEUP;
        break;
    case Step::ProgramSetsDate:
        picker.SetDate(step.Value);
        // Returns early because a program call must not also reach CNNotify with an empty
        // notification.
        return;
    }
    picker.CNNotify(n);
}

} // namespace

TEST_F(PickerTest, NewPickerShowsNowAndIsAsHighAsItsFont) {
    TDateTimeChoice picker;
    EXPECT_EQ(Text(Start), Text(picker.GetDate()));
    EXPECT_EQ(ToQDateTime(Start), picker.Editor()->dateTime());
    EXPECT_EQ(186, picker.width());
    // One line of text, 16 pixels in the fixed measure, plus 8.
    EXPECT_EQ(16 + 8, picker.height());
    EXPECT_TRUE(picker.Checked());
    EXPECT_FALSE(picker.ShowCheckbox());

    // Only the measure decides the height here. The font must still really change, because setFont
    // with an equal font causes no font change event and the height would not be worked out again.
    Measure.Fixed.LineHeight = 20;
    QFont bigger = picker.font();
    bigger.setPointSize(bigger.pointSize() + 4);
    picker.setFont(bigger);
    EXPECT_EQ(20 + 8, picker.height());
}

TEST_F(PickerTest, DateChangesOnlyTheDayAndTimeOnlyTheTimeOfDay) {
    struct Case {
        // Chooses the setter: SetTime if true, otherwise SetDate.
        const char* Name;
        bool SetsTime;
        TDateTime Argument;
        TDateTime Expected;
    };
    // The picker starts at 10 March 14:30. SetDate with 1 May 9:00 takes only the day and gives 1
    // May 14:30; SetTime with 1 May 9:15 takes only the time and gives 10 March 9:15.
    const Case cases[] = {
        {"a date keeps the time of day", false, At(2024, 5, 1, 9, 0), At(2024, 5, 1, 14, 30)},
        {"the same day at another time changes nothing", false, At(2024, 3, 10, 8, 0), Start},
        {"a time keeps the day", true, At(2024, 5, 1, 9, 15), At(2024, 3, 10, 9, 15)},
        {"the same time on another day changes nothing", true, At(2024, 5, 1, 14, 30), Start},
    };
    for (const Case& c : cases) {
        TDateTimeChoice picker;
        EventLog log(picker);
        if (c.SetsTime)
            picker.SetTime(c.Argument);
        else
            picker.SetDate(c.Argument);
        EXPECT_EQ(Text(c.Expected), Text(picker.GetDate())) << c.Name;
        // GetDate and GetTime both return the whole value, not just their own half.
        EXPECT_EQ(Text(c.Expected), Text(picker.GetTime())) << c.Name;
        EXPECT_EQ(ToQDateTime(c.Expected), picker.Editor()->dateTime()) << c.Name;
        EXPECT_EQ("", log.All()) << c.Name << ": setters do not report a change";
    }
}

TEST_F(PickerTest, SettersRefuseDatesOutsideTheRules) {
    struct Case {
        const char* Name;
        bool ShowCheckbox;
        // A limit of 0 means no limit. `Value` is what the clock shows when the picker is made,
        // and so its starting value.
        TDateTime Min, Max, Value;
        bool SetsTime;
        TDateTime Argument;
        // Message of the expected exception, or "" if the setter accepts the argument.
        const char* Error;
        TDateTime Expected;
        bool Checked;
    };
    // The blank date is the value 0 as a whole, day 0 at midnight. SetDate(0) reaches it only from
    // a value at midnight; from 14:30 it gives day 0 at 14:30, an ordinary date. SetTime(0)
    // reaches it only from a value on day 0, which is what the next constant is for.
    const TDateTime midnight = At(2024, 3, 10);
    const TDateTime dayZeroAtTen = EncodeTime(10, 0, 0, 0);
    const char* noBox = "You must be in ShowCheckbox mode to set to this date";
    // A refused setter leaves both the value and the check as they were. With a box, the blank
    // date is accepted as "unchecked", and the value held before, here midnight of 10 March, is
    // kept. Limits compare days only: 31 March 23:00 passes a maximum of 31 March and ends at
    // 14:30, the picker's own time.
    const Case cases[] = {
        {"the blank date without a box", false, 0, 0, midnight, false, 0, noBox, midnight, true},
        {"the blank date with a box unchecks it", true, 0, 0, midnight, false, 0, "", midnight,
         false},
        {"the blank date by its time", false, 0, 0, dayZeroAtTen, true, 0, noBox, dayZeroAtTen,
         true},
        {"day 0 with a time of day is an ordinary date", false, 0, 0, Start, false, 0, "",
         EncodeTime(14, 30, 0, 0), true},
        {"after the maximum", false, 0, At(2024, 3, 31), Start, false, At(2024, 4, 1),
         "Date exceeds maximum of 2024-03-31", Start, true},
        {"before the minimum", false, At(2024, 3, 1), 0, Start, false, At(2024, 2, 29),
         "Date is less than minimum of 2024-03-01", Start, true},
        {"the limits are whole days", false, At(2024, 3, 1), At(2024, 3, 31), Start, false,
         At(2024, 3, 31, 23, 0), "", At(2024, 3, 31, 14, 30), true},
        {"the time of day has no limits", false, At(2024, 3, 10), At(2024, 3, 10), Start, true,
         At(2030, 1, 1, 23, 59), "", At(2024, 3, 10, 23, 59), true},
    };
    for (const Case& c : cases) {
        // Has to come before the picker is made, since its starting value is read from the clock.
        Clock.Set(c.Value);
        TDateTimeChoice picker;
        picker.SetShowCheckbox(c.ShowCheckbox);
        // The starting value lies within the limits in each case, so setting them does not move it
        // and only the setter under test can throw.
        picker.SetMinDate(c.Min);
        picker.SetMaxDate(c.Max);
        std::string error;
        try {
            if (c.SetsTime)
                picker.SetTime(c.Argument);
            else
                picker.SetDate(c.Argument);
        } catch (const EDateTimeError& e) {
            error = e.Message;
        }
        EXPECT_EQ(c.Error, error) << c.Name;
        EXPECT_EQ(Text(c.Expected), Text(picker.GetDate())) << c.Name;
        EXPECT_EQ(c.Checked, picker.Checked()) << c.Name;
        // The box and the editor have to agree with Checked(): an unchecked field also has a
        // disabled editor.
        if (c.ShowCheckbox) {
            EXPECT_EQ(c.Checked, picker.CheckBox()->isChecked()) << c.Name;
            EXPECT_EQ(c.Checked, picker.Editor()->isEnabled()) << c.Name;
        }
    }
}

TEST_F(PickerTest, UncheckedFieldStaysUncheckedWhenTheProgramChangesItsValue) {
    struct Case {
        const char* Name;
        // Each change is one the program makes, not the user, so none of them may tick the box.
        std::function<void(TDateTimeChoice&)> Change;
        TDateTime Value;
    };
    // The value still changes while unchecked. A minimum of 15 March moves 10 March 14:30 to 15
    // March 14:30, and a new format rebuilds the field without touching the value.
    const Case cases[] = {
        {"a new day", [](TDateTimeChoice& p) { p.SetDate(At(2024, 4, 1)); },
         At(2024, 4, 1, 14, 30)},
        {"a new time", [](TDateTimeChoice& p) { p.SetTime(At(2024, 4, 1, 9, 0)); },
         At(2024, 3, 10, 9, 0)},
        {"a limit that moves the value", [](TDateTimeChoice& p) { p.SetMinDate(At(2024, 3, 15)); },
         At(2024, 3, 15, 14, 30)},
        {"a rebuilt field", [](TDateTimeChoice& p) { p.SetDateFormat(dfLong); }, Start},
    };
    for (const Case& c : cases) {
        TDateTimeChoice picker;
        picker.SetShowCheckbox(true);
        picker.SetChecked(false);
        c.Change(picker);
        EXPECT_EQ(Text(c.Value), Text(picker.GetDate())) << c.Name;
        EXPECT_FALSE(picker.Checked()) << c.Name;
        EXPECT_FALSE(picker.CheckBox()->isChecked()) << c.Name;
        EXPECT_FALSE(picker.Editor()->isEnabled()) << c.Name;
        // Checking it again shows the value it holds.
        picker.SetChecked(true);
        EXPECT_TRUE(picker.CheckBox()->isChecked()) << c.Name;
        EXPECT_EQ(ToQDateTime(c.Value), picker.Editor()->dateTime()) << c.Name;
    }
}

TEST_F(PickerTest, LimitsCanBeSetAndClearedOnEitherEnd) {
    struct Limit {
        bool IsMax;
        TDateTime Value;
    };
    struct Case {
        const char* Name;
        // Applied in order to one picker, so later limits meet those already set.
        std::vector<Limit> Steps;
        const char* Error; // of the last step
        TDateTime Min, Max;
        TDateTime Value;
    };
    const TDateTime first = At(2024, 3, 1), last = At(2024, 3, 31);
    // A limit that would cross the other one is refused and not stored: after a minimum of 1
    // March, a maximum of 1 February throws and the maximum stays 0. A limit that merely passes
    // the value is accepted and moves the value's day, keeping 14:30.
    const Case cases[] = {
        {"both limits", {{false, first}, {true, last}}, "", first, last, Start},
        {"a maximum before the minimum names the minimum",
         {{false, first}, {true, At(2024, 2, 1)}},
         "Date is less than minimum of 2024-03-01",
         first,
         0,
         Start},
        {"a minimum after the maximum names the maximum",
         {{true, last}, {false, At(2024, 4, 10)}},
         "Date exceeds maximum of 2024-03-31",
         0,
         last,
         Start},
        {"the maximum is cleared while a minimum stays",
         {{false, first}, {true, last}, {true, 0}},
         "",
         first,
         0,
         Start},
        {"the minimum is cleared while a maximum stays",
         {{false, first}, {true, last}, {false, 0}},
         "",
         0,
         last,
         Start},
        {"both cleared", {{false, first}, {true, last}, {false, 0}, {true, 0}}, "", 0, 0, Start},
        {"a minimum after the value moves the value to it, keeping its time",
         {{false, At(2024, 3, 20)}},
         "",
         At(2024, 3, 20),
         0,
         At(2024, 3, 20, 14, 30)},
        {"a maximum before the value moves the value to it",
         {{true, At(2024, 3, 5)}},
         "",
         0,
         At(2024, 3, 5),
         At(2024, 3, 5, 14, 30)},
    };
    // An untouched editor supplies Qt's own default range, which the picker's editor must return
    // to when a limit is cleared.
    const QDateTimeEdit unlimited;
    for (const Case& c : cases) {
        TDateTimeChoice picker;
        EventLog log(picker);
        std::string error;
        for (const Limit& step : c.Steps) {
            // The try is inside the loop so that a refused step does not end the sequence. An
            // error from an earlier step would also be kept and fail the check below.
            try {
                if (step.IsMax)
                    picker.SetMaxDate(step.Value);
                else
                    picker.SetMinDate(step.Value);
            } catch (const EDateTimeError& e) {
                error = e.Message;
            }
        }
        EXPECT_EQ(c.Error, error) << c.Name;
        EXPECT_EQ(c.Min, picker.MinDate()) << c.Name;
        EXPECT_EQ(c.Max, picker.MaxDate()) << c.Name;
        // The editor has the same limits, none where there is none.
        EXPECT_EQ(c.Min ? ToQDate(c.Min) : unlimited.minimumDate(), picker.Editor()->minimumDate())
            << c.Name;
        // Clearing must reach the editor too, or it would go on refusing dates that the picker
        // allows.
        EXPECT_EQ(c.Max ? ToQDate(c.Max) : unlimited.maximumDate(), picker.Editor()->maximumDate())
            << c.Name;
        EXPECT_EQ(Text(c.Value), Text(picker.GetDate())) << c.Name;
        EXPECT_EQ(ToQDateTime(c.Value), picker.Editor()->dateTime()) << c.Name;
        // Moving the value to a new limit is the program's doing, so it is not reported as a
        // change.
        EXPECT_EQ("", log.All()) << c.Name;
    }
}

TEST_F(PickerTest, NotificationsSetTheValueAndReportInOrder) {
    struct Case {
        const char* Name;
        bool ShowCheckbox;
        TDateTimeKind Kind;
        std::vector<Step> Steps;
        // Expected events in order, separated by spaces.
        const char* Events;
        TDateTime Value;
        bool Checked;
    };
    // While the calendar is open, changes are held back. Stepping over 11, 12 and 13 March gives
    // no event until the close, then CloseUp and a single Change with 13 March. Closing without a
    // choice also raises Change, but the value must be the 20 March set by the program, not the 12
    // March reported earlier.
    const Case cases[] = {
        {"a day typed in the field",
         false,
         dtkDate,
         {{Step::Changed, At(2024, 3, 12)}},
         "Change",
         At(2024, 3, 12, 14, 30),
         true},
        {"days stepped through in the open calendar arrive once, at its close",
         false,
         dtkDate,
         {{Step::DropDown},
          {Step::Changed, At(2024, 3, 11)},
          {Step::Changed, At(2024, 3, 12)},
          {Step::Changed, At(2024, 3, 13)},
          {Step::CloseUp}},
         "DropDown CloseUp Change",
         At(2024, 3, 13, 14, 30),
         true},
        {"a calendar closed without a choice keeps what the program set meanwhile",
         false,
         dtkDate,
         {{Step::Changed, At(2024, 3, 12)},
          {Step::ProgramSetsDate, At(2024, 3, 20)},
          {Step::DropDown},
          {Step::CloseUp}},
         "Change DropDown CloseUp Change",
         At(2024, 3, 20, 14, 30),
         true},
        {"the box cleared by the user", true, dtkDate, {{Step::Cleared}}, "Change", Start, false},
        {"a date ticks the box again",
         true,
         dtkDate,
         {{Step::Cleared}, {Step::Changed, At(2024, 3, 12)}},
         "Change Change",
         At(2024, 3, 12, 14, 30),
         true},
        {"without a box a cleared value changes nothing but is reported",
         false,
         dtkDate,
         {{Step::Cleared}},
         "Change",
         Start,
         true},
        {"a time field takes only the time of day",
         false,
         dtkTime,
         {{Step::Changed, At(2024, 5, 1, 9, 15)}},
         "Change",
         At(2024, 3, 10, 9, 15),
         true},
    };
    for (const Case& c : cases) {
        TDateTimeChoice picker;
        picker.SetShowCheckbox(c.ShowCheckbox);
        picker.SetKind(c.Kind);
        // Attached after the setup, so only events caused by the steps are recorded.
        EventLog log(picker);
        for (const Step& step : c.Steps)
            Apply(picker, step);
        EXPECT_EQ(c.Events, log.All()) << c.Name;
        EXPECT_EQ(Text(c.Value), Text(picker.GetDate())) << c.Name;
        EXPECT_EQ(c.Checked, picker.Checked()) << c.Name;
        // A sequence that opens the calendar also closes it, so the flag must be false at the end
        // of each case.
        EXPECT_FALSE(picker.DroppedDown()) << c.Name;
    }
}

TEST_F(PickerTest, DayPickedInTheDroppedCalendarArrivesWhenItCloses) {
    TDateTimeChoice picker;
    // The calendar survives a spell in up-down mode.
    picker.SetDateMode(dmUpDown);
    picker.SetDateMode(dmComboBox);
    EventLog log(picker);
    picker.show();
    QApplication::processEvents();

    // F4 opens the popup through the editor's own key handling, so the real path from the editor
    // to the picker is tested.
    QTest::keyClick(picker.Editor(), Qt::Key_F4);
    QApplication::processEvents();
    ASSERT_TRUE(picker.DroppedDown());
    EXPECT_EQ(Qt::Sunday, picker.MonthCal()->firstDayOfWeek());
    // The keys have to go to the view inside the calendar that shows the days, not to the calendar
    // widget around it.
    auto* days = picker.MonthCal()->findChild<QAbstractItemView*>();
    ASSERT_NE(nullptr, days);
    // Two steps to the right move the selection from 10 to 12 March. Until the calendar closes,
    // neither the value nor the log may show it.
    QTest::keyClick(days, Qt::Key_Right);
    QTest::keyClick(days, Qt::Key_Right);
    EXPECT_EQ("DropDown", log.All());
    EXPECT_EQ(Text(Start), Text(picker.GetDate()));
    SaveScreenshot(*picker.MonthCal()->window(), "TDateTimeChoiceDropped");

    // Return accepts the selected day and closes the popup, which releases the one Change held
    // back until then.
    QTest::keyClick(days, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_FALSE(picker.DroppedDown());
    EXPECT_EQ("DropDown CloseUp Change", log.All());
    EXPECT_EQ(Text(At(2024, 3, 12, 14, 30)), Text(picker.GetDate()));
    EXPECT_EQ(QDate(2024, 3, 12), picker.Editor()->date());
}

TEST_F(PickerTest, BoxClickedByTheUserChecksAndUnchecksTheField) {
    TDateTimeChoice picker;
    picker.SetShowCheckbox(true);
    // Attached after the box is switched on, so the log holds only what the clicks cause.
    EventLog log(picker);
    picker.show();
    QApplication::processEvents();

    QTest::mouseClick(picker.CheckBox(), Qt::LeftButton);
    EXPECT_FALSE(picker.Checked());
    EXPECT_FALSE(picker.Editor()->isEnabled());
    // Unlike SetChecked by the program, a click by the user is reported, once for each click.
    EXPECT_EQ("Change", log.All());
    SaveScreenshot(picker, "TDateTimeChoiceUnchecked");

    QTest::mouseClick(picker.CheckBox(), Qt::LeftButton);
    EXPECT_TRUE(picker.Checked());
    EXPECT_TRUE(picker.Editor()->isEnabled());
    EXPECT_EQ("Change Change", log.All());
    // Unchecking keeps the value, so ticking the box again brings back the same date and time.
    EXPECT_EQ(Text(Start), Text(picker.GetDate()));
}

TEST_F(PickerTest, TypedTextGoesToTheParser) {
    struct Case {
        const char* Name;
        bool ShowCheckbox;
        // Nothing: no parser; otherwise the date it makes, or a refusal.
        std::optional<std::optional<TDateTime>> Parser;
        const char* Events;
        TDateTime Value;
        bool Checked;
    };
    // The parser's date is 2 April at midnight, but only its day is taken, which gives 2 April
    // 14:30. A refusal counts as a change only with a box, because the field then becomes
    // unchecked; its value stays.
    const Case cases[] = {
        {"without a parser the text is refused", false, std::nullopt, "", Start, true},
        {"a parsed date sets the day", false, std::optional<TDateTime>(At(2024, 4, 2)), "Change",
         At(2024, 4, 2, 14, 30), true},
        {"a refused text leaves the field alone", false, std::optional<TDateTime>(), "", Start,
         true},
        {"a refused text clears a field with a box", true, std::optional<TDateTime>(), "Change",
         Start, false},
    };
    for (const Case& c : cases) {
        TDateTimeChoice picker;
        picker.SetShowCheckbox(c.ShowCheckbox);
        EventLog log(picker);
        std::string received;
        if (c.Parser) {
            // Copied so that the handler owns its result, while `received` is captured by
            // reference to bring the text back out.
            const std::optional<TDateTime> result = *c.Parser;
            picker.OnUserInput = [&received, result](QObject*, const AnsiString& text,
                                                     TDateTime& value, bool& allow) {
                received = text;
                allow = result.has_value();
                if (result)
                    value = *result;
            };
        }
        // Passes the text directly, without the text field that F2 opens.
        picker.UserString("next tuesday");
        EXPECT_EQ(c.Parser ? "next tuesday" : "", received) << c.Name;
        EXPECT_EQ(c.Events, log.All()) << c.Name;
        EXPECT_EQ(Text(c.Value), Text(picker.GetDate())) << c.Name;
        EXPECT_EQ(c.Checked, picker.Checked()) << c.Name;
    }
}

TEST_F(PickerTest, FieldShowsWhatTheListsShowAndReadsDigitsTypedInEitherForm) {
    // A default QLocale is a copy of the current default, kept here to be put back at the end.
    const QLocale before;
    struct Case {
        const char* Locale;
        TDateTimeKind Kind;
        const char* Why;
    };
    const Case cases[] = {
        {"ar_EG", dtkDate, "ASCII digits, not the locale's own"},
        {"ar_EG", dtkTime, "ASCII digits beside the locale's half of the day"},
        {"zh_TW", dtkTime, "the day period of Bh:mm is the half of the day: 下午2:30:00"},
        {"en_US", dtkTime, "a 12-hour clock"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + ": " + c.Why);
        const QLocale locale(QString::fromLatin1(c.Locale));
        QLocale::setDefault(locale);
        // Both the default locale and the global settings must be in place before the picker is
        // made: the first is what Qt's widgets start from, the second is what DateToStr and
        // TimeToStr use.
        FormatSettings = LocaleFormatSettings(locale, locale);
        TDateTimeChoice picker;
        picker.SetKind(c.Kind);
        const AnsiString listed = c.Kind == dtkDate ? DateToStr(Start) : TimeToStr(Start);
        // The field must show exactly the text that the conversion functions give, so that a date
        // looks the same in a list and in the editor.
        EXPECT_EQ(listed, FromQt(picker.Editor()->text()));
    }

    // Typed in the locale's digits (١٢, twelve) or in ASCII ones, a day reads the same.
    const QLocale arabic(QStringLiteral("ar_EG"));
    QLocale::setDefault(arabic);
    FormatSettings = LocaleFormatSettings(arabic, arabic);
    for (const QString& typed : {QStringLiteral("\u0661\u0662"), QStringLiteral("12")}) {
        SCOPED_TRACE(typed.toStdString());
        TDateTimeChoice picker;
        picker.show();
        picker.Editor()->setFocus();
        // With the day section selected, the typed digits replace the 10 and leave the month, year
        // and time alone.
        picker.Editor()->setSelectedSection(QDateTimeEdit::DaySection);
        for (const QChar key : typed) {
            // The key code is 0 and only the text carries the digit, so the editor has to go by
            // the character. That allows the same loop to type digits of either form.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(key));
            QApplication::sendEvent(picker.Editor(), &press);
        }
        EXPECT_EQ(At(2024, 3, 12, 14, 30), picker.GetDate());
    }
    // The fixture resets only FormatSettings, so the default locale has to be restored here or the
    // following tests would run in Arabic.
    QLocale::setDefault(before);
}

TEST_F(PickerTest, F2OpensATextFieldForTheParserWhenParsingIsOn) {
    TDateTimeChoice picker;
    picker.SetParseInput(true);
    std::string received;
    // The flag is left as it comes in, and the test expects the date to be accepted, so a parser
    // need only touch the flag to refuse.
    picker.OnUserInput = [&received](QObject*, const AnsiString& text, TDateTime& value, bool&) {
        received = text;
        value = At(2024, 6, 1);
    };
    picker.show();
    QApplication::processEvents();

    QTest::keyClick(picker.Editor(), Qt::Key_F2);
    // Only direct children are searched because the date editor contains a line edit of its own,
    // which a deeper search could return.
    QLineEdit* input = picker.findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(nullptr, input);
    ASSERT_TRUE(input->isVisible());
    QTest::keyClicks(input, "first of june");
    QTest::keyClick(input, Qt::Key_Return);
    // The pointer is used again after Return, so the text field has to be hidden at that point and
    // not deleted.
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ("first of june", received);
    // The parser gave midnight of 1 June; the day is taken and the time of day stays at 14:30.
    EXPECT_EQ(Text(At(2024, 6, 1, 14, 30)), Text(picker.GetDate()));
}

TEST_F(PickerTest, RebuiltFieldKeepsItsValueAndBox) {
    struct Case {
        const char* Name;
        std::function<void(TDateTimeChoice&)> Setup;
        const char* Format;
        // Whether the editor offers a drop-down calendar; up-down mode and time fields have none.
        bool Calendar;
        bool BoxShown;
        bool Checked;
    };
    const Case cases[] = {
        {"short date with a calendar", [](TDateTimeChoice&) {}, "yyyy-MM-dd", true, false, true},
        {"long date", [](TDateTimeChoice& p) { p.SetDateFormat(dfLong); }, "dddd, d MMMM yyyy",
         true, false, true},
        {"up-down arrows instead of a calendar",
         [](TDateTimeChoice& p) { p.SetDateMode(dmUpDown); }, "yyyy-MM-dd", false, false, true},
        {"a time", [](TDateTimeChoice& p) { p.SetKind(dtkTime); }, "HH:mm:ss", false, false, true},
        {"an unchecked box stays unchecked",
         [](TDateTimeChoice& p) {
             // The order is the point of this case: the kind changes last, so the rebuilt field
             // must take over the box and its cleared state.
             p.SetShowCheckbox(true);
             p.SetChecked(false);
             p.SetKind(dtkTime);
         },
         "HH:mm:ss", false, true, false},
    };
    // All pickers stay in one window so that a single screenshot shows every kind.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    for (const Case& c : cases) {
        auto* picker = new TDateTimeChoice(&window);
        column->addWidget(picker);
        c.Setup(*picker);
        EXPECT_EQ(c.Format, picker->Editor()->displayFormat().toStdString()) << c.Name;
        EXPECT_EQ(c.Calendar, picker->Editor()->calendarPopup()) << c.Name;
        // The window is not shown yet, so isVisible() would be false for every box; isVisibleTo
        // asks whether the box would show together with its picker.
        EXPECT_EQ(c.BoxShown, picker->CheckBox()->isVisibleTo(picker)) << c.Name;
        EXPECT_EQ(c.Checked, picker->Checked()) << c.Name;
        // The box must match the state even while it is not shown, so that switching it on later
        // starts out right.
        EXPECT_EQ(c.Checked, picker->CheckBox()->isChecked()) << c.Name;
        EXPECT_EQ(Text(Start), Text(picker->GetDate())) << c.Name;
        EXPECT_EQ(ToQDateTime(Start), picker->Editor()->dateTime()) << c.Name;
    }
    window.resize(220, window.sizeHint().height());
    window.show();
    SaveScreenshot(window, "TDateTimeChoiceKinds");
}

TEST_F(PickerTest, CalendarColoursReachTheDroppedCalendar) {
    TDateTimeChoice picker;
    // The calendar exists before it is first dropped down, so colours can be set and read without
    // opening it.
    TMonthCal& calendar = *picker.MonthCal();
    // The defaults, as drawn now.
    EXPECT_EQ(TDTChoiceCols::ColorToRGB(TDTChoiceCols::clActiveCaption),
              calendar.GetColor(TMonthCal::MCSC_TITLEBK));
    EXPECT_EQ(QColor(Qt::white), calendar.GetColor(TMonthCal::MCSC_TITLETEXT));

    // A reference to the picker's own colour object: setting a colour on it must reach the
    // calendar at once, with no further call.
    TDTChoiceCols& colors = picker.CalColors();
    colors.SetTitleBackColor(RgbToColor(10, 20, 30));
    colors.SetTrailingTextColor(RgbToColor(90, 90, 90));
    EXPECT_EQ(RgbToColor(10, 20, 30), colors.TitleBackColor());
    EXPECT_EQ(QColor(10, 20, 30), calendar.GetColor(TMonthCal::MCSC_TITLEBK));
    EXPECT_EQ(QColor(90, 90, 90), calendar.GetColor(TMonthCal::MCSC_TRAILINGTEXT));

    // Assigning copies all six colours and passes them on.
    TDTChoiceCols source(nullptr);
    source.SetBackColor(RgbToColor(1, 2, 3));
    source.SetMonthBackColor(RgbToColor(200, 210, 220));
    picker.SetCalColors(source);
    EXPECT_EQ(RgbToColor(1, 2, 3), colors.BackColor());
    // The title colour set above must be gone, since the source still has the default. It is kept
    // as the system colour itself and only resolved to RGB for drawing.
    EXPECT_EQ(TDTChoiceCols::clActiveCaption, colors.TitleBackColor());
    EXPECT_EQ(QColor(200, 210, 220), calendar.GetColor(TMonthCal::MCSC_MONTHBK));

    try {
        // Assigning null must throw and not be ignored; ADD_FAILURE catches the case where the
        // call simply returns.
        colors.Assign(nullptr);
        ADD_FAILURE() << "assigning nothing was accepted";
    } catch (const EConvertError& e) {
        EXPECT_EQ("Error assigning nil to TDTChoiceCols.", e.Message);
    }
}

TEST_F(PickerTest, CalendarDropsDownOnTheAlignedSide) {
    struct Case {
        TDTCalAlignment Alignment;
        const char* Name;
    };
    const Case cases[] = {{dtaLeft, "left edges meet"}, {dtaRight, "right edges meet"}};
    for (const Case& c : cases) {
        QWidget window;
        window.resize(400, 300);
        auto* picker = new TDateTimeChoice(&window);
        picker->move(100, 20);
        picker->SetCalAlignment(c.Alignment);
        window.show();
        QApplication::processEvents();

        // Alt and Down is the other key that opens the popup, so both F4 and this one are covered
        // by the tests.
        QTest::keyClick(picker->Editor(), Qt::Key_Down, Qt::AltModifier);
        QApplication::processEvents();
        ASSERT_TRUE(picker->DroppedDown()) << c.Name;
        const QWidget* popup = picker->MonthCal()->window();
        // The popup is a window of its own with a position in screen coordinates, so the editor's
        // rectangle has to be converted before the two are compared.
        const QRect editor(picker->Editor()->mapToGlobal(QPoint(0, 0)), picker->Editor()->size());
        if (c.Alignment == dtaLeft)
            EXPECT_EQ(editor.left(), popup->geometry().left()) << c.Name;
        else
            EXPECT_EQ(editor.right(), popup->geometry().right()) << c.Name;
        // QRect::bottom() is the last row inside the rectangle, so the popup starts one pixel
        // further down, directly below the editor without a gap or overlap.
        EXPECT_EQ(editor.bottom() + 1, popup->geometry().top()) << c.Name;
        // Escape closes the popup before the window goes out of scope, so the next case starts
        // with no popup open.
        QTest::keyClick(picker->MonthCal()->findChild<QAbstractItemView*>(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(picker->DroppedDown()) << c.Name;
    }
}
