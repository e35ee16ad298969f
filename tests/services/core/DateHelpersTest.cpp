/*
 * Pins down the date and time helpers, whose times are doubles that count days, with the time of
 * day as the fraction. Sums of such fractions can land just below the value meant, so some cases
 * sit a hair under a full day and demand the full day. The tables run each span through several
 * helpers side by side, which shows where they cut and where they round. Other tests hold the
 * results for values out of range, other days and malformed text.
 */
#include "services/core/DateHelpers.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Adding the time to the days is right just for spans that are not negative, since the fraction of
// a negative value counts away from zero. Negative spans are therefore written as -Span(...).
TDateTime Span(int days, int hours, int minutes, int seconds, int ms = 0) {
    return days + EncodeTime(hours, minutes, seconds, ms);
}

TDateTime At(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, ms);
}

} // namespace

TEST(Durations, ShowHoursMinutesAndSeconds) {
    // 02:00 to 10:00 on 1 March 2024: three of these add up to 0.99999999998544808.
    TDateTime eightHours = At(2024, 3, 1, 10, 0) - At(2024, 3, 1, 2, 0);
    // Guards the premise: if the sum came out as 1.0, the case built on it below would prove
    // nothing.
    ASSERT_LT(eightHours + eightHours + eightHours, 1.0);
    struct Case {
        const char* label;
        TDateTime span;
        const char* hms;
        const char* hm;
        int hoursRounded;
        int secondsCeil;
    };
    // DurationHMS drops milliseconds, DurationHM rounds to the nearest minute, SpanSecondsCeil
    // rounds up. SpanHoursRounded looks at whole minutes and goes up from 31, so 2:30:59 gives 2
    // although DurationHM shows 2:31. For 1 day 3:05:09.999 the seconds are 97509.999, hence
    // 97510. The day minus 1e-11 is short by less than a thousandth of a millisecond and counts as
    // full.
    const Case cases[] = {
        {"zero", 0, "0:00:00", "0:00", 0, 0},
        {"over a day, milliseconds dropped", Span(1, 3, 5, 9, 999), "27:05:09", "27:05", 27, 97510},
        {"half a minute rounds the minutes up", Span(0, 1, 59, 30), "1:59:30", "2:00", 2, 7170},
        {"29 seconds do not", Span(0, 1, 59, 29), "1:59:29", "1:59", 2, 7169},
        {"30 minutes round the hours down", Span(0, 2, 30, 59), "2:30:59", "2:31", 2, 9059},
        {"31 minutes round them up", Span(0, 2, 31, 0), "2:31:00", "2:31", 3, 9060},
        {"a millisecond over ten seconds", Span(0, 0, 0, 10, 1), "0:00:10", "0:00", 0, 11},
        {"exactly ten seconds", Span(0, 0, 0, 10), "0:00:10", "0:00", 0, 10},
        {"just under a day", Span(0, 23, 59, 59, 500), "23:59:59", "24:00", 24, 86400},
        // Floating-point sums land a hair under the whole millisecond: still a full day.
        {"three 8-hour sessions", eightHours + eightHours + eightHours, "24:00:00", "24:00", 24,
         86400},
        {"a day minus 1e-11", 1.0 - 1e-11, "24:00:00", "24:00", 24, 86400},
        {"ten days", 10.0, "240:00:00", "240:00", 240, 864000},
        {"negative", -Span(0, 1, 30, 0), "-1:30:00", "-1:30", -1, -5400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DurationHMS(c.span), c.hms) << c.label;
        EXPECT_EQ(DurationHM(c.span), c.hm) << c.label;
        EXPECT_EQ(SpanHoursRounded(c.span), c.hoursRounded) << c.label;
        EXPECT_EQ(SpanSecondsCeil(c.span), c.secondsCeil) << c.label;
    }
}

TEST(Overlap, MeasuresTheSharedPartOfTwoSpans) {
    struct Case {
        const char* label;
        TDateTime start1, stop1, start2, stop2;
        TDateTime expected;
    };
    const Case cases[] = {
        {"partial", Span(0, 8, 0, 0), Span(0, 10, 0, 0), Span(0, 9, 0, 0), Span(0, 12, 0, 0),
         Span(0, 1, 0, 0)},
        {"touching", Span(0, 8, 0, 0), Span(0, 10, 0, 0), Span(0, 10, 0, 0), Span(0, 12, 0, 0), 0},
        {"disjoint", Span(0, 8, 0, 0), Span(0, 9, 0, 0), Span(0, 10, 0, 0), Span(0, 12, 0, 0), 0},
        {"equal starts", 0, Span(0, 6, 0, 0), 0, 1.0, Span(0, 6, 0, 0)},
        {"inside", Span(0, 8, 0, 0), Span(0, 18, 0, 0), Span(0, 9, 0, 0), Span(0, 10, 0, 0),
         Span(0, 1, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(OverlapSpan(c.start1, c.stop1, c.start2, c.stop2), c.expected, 1e-9) << c.label;
        // Swapping the two spans must not change the result.
        EXPECT_NEAR(OverlapSpan(c.start2, c.stop2, c.start1, c.stop1), c.expected, 1e-9) << c.label;
    }

    TDateTime nine = At(2024, 3, 4, 9, 0), ten = At(2024, 3, 4, 10, 0),
              eleven = At(2024, 3, 4, 11, 0);
    // The spans share 30 seconds here, which the margin forgives, and 61 seconds in the next
    // check, which it does not. With a margin of 0, spans that merely touch count as overlapping,
    // though OverlapSpan measures 0 for them.
    EXPECT_FALSE(IntervalsOverlap(nine, ten, At(2024, 3, 4, 9, 59, 30), eleven, OverlapMargin));
    EXPECT_TRUE(IntervalsOverlap(nine, ten, At(2024, 3, 4, 9, 58, 59), eleven, OverlapMargin));
    EXPECT_FALSE(IntervalsOverlap(At(2024, 3, 4, 9, 59, 30), eleven, nine, ten, OverlapMargin));
    EXPECT_TRUE(IntervalsOverlap(nine, ten, ten, eleven, 0));
}

TEST(TimeOfDaySlot, ClampsOtherDaysToTheEnds) {
    int day = static_cast<int>(EncodeDate(2024, 3, 4));
    EXPECT_EQ(TimeOfDaySlot(24, day, At(2024, 3, 4, 13, 45)), 13);
    EXPECT_EQ(TimeOfDaySlot(24, day, At(2024, 3, 4, 0, 0)), 0);
    EXPECT_EQ(TimeOfDaySlot(24, day, At(2024, 3, 4, 23, 59, 59, 999)), 23);
    // With 96 slots each covers 15 minutes: 12:14 is 48.9 slots into the day and is cut to 48.
    EXPECT_EQ(TimeOfDaySlot(96, day, At(2024, 3, 4, 12, 14)), 48);
    EXPECT_EQ(TimeOfDaySlot(24, day, At(2024, 3, 5, 1, 0)), 23);
    EXPECT_EQ(TimeOfDaySlot(24, day, At(2024, 3, 3, 23, 0)), 0);
}

TEST(DateParts, SplitAndCompareToTheSecond) {
    EXPECT_EQ(DatePart(41369.75), 41369.0);
    EXPECT_EQ(TimePart(41369.75), 0.75);
    // Both parts are cut toward zero and keep the sign, so they add up to the original. Rounding
    // down would give -2 and 0.75.
    EXPECT_EQ(DatePart(-1.25), -1.0);
    EXPECT_EQ(TimePart(-1.25), -0.25);

    // What counts is the second each time falls in, not the distance: 800 ms apart can match,
    // while .999 and the next full second do not.
    EXPECT_TRUE(SameToSecond(At(2024, 3, 4, 12, 0, 0, 100), At(2024, 3, 4, 12, 0, 0, 900)));
    EXPECT_FALSE(SameToSecond(At(2024, 3, 4, 12, 0, 0), At(2024, 3, 5, 12, 0, 0)));
    EXPECT_FALSE(SameToSecond(At(2024, 3, 4, 12, 0, 0, 999), At(2024, 3, 4, 12, 0, 1)));
    EXPECT_TRUE(SameToSecond(EncodeDate(2024, 3, 5) - 1e-12, EncodeDate(2024, 3, 5)));
    // Values this large fit no integer count of seconds, yet equal ones must match and different
    // ones must not.
    EXPECT_TRUE(SameToSecond(1e300, 1e300));
    EXPECT_FALSE(SameToSecond(1e300, 2e300));

    EXPECT_EQ(DayOfMonth(At(2024, 2, 29, 23, 59)), 29);
    AnsiString year, month, day;
    DateToEdits(At(2013, 4, 5, 6, 7), year, month, day);
    EXPECT_EQ(year + "|" + month + "|" + day, "2013|4|5");
}

TEST(DateParts, DayNumbersOfDamagedTimesStayInRange) {
    constexpr int Lowest = std::numeric_limits<int>::min();
    constexpr int Highest = std::numeric_limits<int>::max();
    struct Case {
        const char* Label;
        TDateTime Time;
        int Expected;
    };
    // Converting a double outside the range of int is undefined in C++, so such times are held at
    // the nearest end, and a NaN becomes the lowest value.
    const Case cases[] = {
        {"a day and a half", 45000.5, 45000},
        {"before 1899 truncates toward zero", -1.5, -1},
        {"last whole int", 2147483647.0, Highest},
        {"just below the highest", 2147483646.9, 2147483646},
        {"just above the lowest", -2147483647.5, -2147483647},
        {"far future", 1e300, Highest},
        {"far past", -1e300, Lowest},
        {"infinity", std::numeric_limits<double>::infinity(), Highest},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), Lowest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayNumberOf(c.Time), c.Expected) << c.Label;
}

TEST(ShortTimeText, UsesTheShortTimeFormat) {
    // FormatSettings is shared by the whole program, so it is put back at the end. EXPECT_EQ lets
    // the test run on after a failure, so the restore still happens.
    TFormatSettings saved = FormatSettings;
    FormatSettings.ShortTimeFormat = "h:nn";
    EXPECT_EQ(ShortTimeText(At(2013, 4, 5, 6, 7, 8)), "6:07");
    FormatSettings = saved;
}

TEST(ParseTimestamp, ReadsFixedPositions) {
    TDateTime expected = At(2013, 4, 5, 6, 7, 8);
    EXPECT_EQ(ParseTimestamp("2013-04-05 06:07:08"), expected);
    // The separators are not checked, and in the next line anything behind the 19th character is
    // ignored, the fraction included.
    EXPECT_EQ(ParseTimestamp("2013/04/05T06:07:08"), expected);
    EXPECT_EQ(ParseTimestamp("2013-04-05 06:07:08.750 and more"), expected);
    EXPECT_EQ(ParseTimestamp("1899-12-29 06:00:00"), -1.25);

    // Number fields must be plain digits. A lenient conversion would take " 4" as 4 and "$7DD" as
    // hexadecimal 2013.
    const char* bad[] = {
        "2013-02-30 00:00:00", "2013-13-01 00:00:00", "2013-04-05 24:00:00",
        "2013-04-05 06:60:00", "2013-04-05 06:07",    "",
        "2013-0x-05 06:07:08", "2013- 4-05 06:07:08", "$7DD-04-05 06:07:08",
    };
    for (const char* text : bad)
        EXPECT_THROW(ParseTimestamp(text), EConvertError) << text;
}

TEST(PadZeros, CutsOrFillsToTheWidth) {
    // Too long a text keeps its first characters, so "123" loses the 3 and not the 1.
    EXPECT_EQ(PadZeros("7", 2), "07");
    EXPECT_EQ(PadZeros("123", 2), "12");
    EXPECT_EQ(PadZeros("", 2), "00");
    EXPECT_EQ(PadZeros("45", 2), "45");
}
