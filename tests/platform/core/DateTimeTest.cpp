/*
 * Checks the conversion between calendar fields and TDateTime, a count of days whose fraction is
 * the time of day. Tables of fields and expected values are run through encoding and decoding, and
 * the two local helpers turn the decoder's output parameters into structs that can sit in those
 * tables. Later tests build their inputs with EncodeDate and EncodeTime, so a fault there shows up
 * in many places at once. The last two tests cover the clock, first frozen and nested, then live
 * against the C library.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exception.h"
#include "tests/support/FrozenClock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

struct Ymd {
    int Year, Month, Day;
};

// Starts from zeroed fields and lets an EConvertError from DecodeDate pass through, so it suits
// only values inside the calendar.
Ymd Decoded(TDateTime value) {
    Ymd d{};
    DecodeDate(value, d.Year, d.Month, d.Day);
    return d;
}

struct Hms {
    int Hour, Min, Sec, MSec;
};

Hms DecodedTime(TDateTime value) {
    Hms t{};
    DecodeTime(value, t.Hour, t.Min, t.Sec, t.MSec);
    return t;
}

} // namespace

// Each row is checked in both directions. Day 2 is 1900-01-01, and adding 31 days of January and
// 28 of February gives 61 for 1 March, which holds only if 1900 is no leap year.
TEST(EncodeDate, CountsDaysFromTheEndOf1899) {
    struct Case {
        int Year, Month, Day;
        double Expected;
    } cases[] = {
        {1899, 12, 30, 0},       {1899, 12, 31, 1},      {1900, 1, 1, 2},    {1900, 3, 1, 61},
        {2000, 1, 1, 36526},     {2024, 2, 29, 45351},   {1899, 12, 29, -1}, {1, 1, 1, -693593},
        {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                     std::to_string(c.Day));
        // Exact comparison is right here, because whole day numbers of this size have an exact
        // double.
        EXPECT_EQ(EncodeDate(c.Year, c.Month, c.Day), c.Expected);
        const Ymd back = Decoded(c.Expected);
        EXPECT_EQ(back.Year, c.Year);
        EXPECT_EQ(back.Month, c.Month);
        EXPECT_EQ(back.Day, c.Day);
    }
}

TEST(EncodeDate, RefusesDatesThatDoNotExist) {
    struct Case {
        int Year, Month, Day;
    } cases[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
                 {2024, 1, 0},  {0, 1, 1},     {10000, 1, 1}, {2024, 1, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month) + "-" +
                     std::to_string(c.Day));
        EXPECT_THROW(EncodeDate(c.Year, c.Month, c.Day), EConvertError);
        // The 42 is a marker: a refused date must leave the output parameter as the caller set it.
        TDateTime untouched = 42;
        EXPECT_FALSE(TryEncodeDate(c.Year, c.Month, c.Day, untouched));
        EXPECT_EQ(untouched, 42);
    }
}

TEST(EncodeTime, IsTheFractionOfTheDayAndRefusesOutOfRangeFields) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    // 23:59:59.999 is 82800000 + 3540000 + 59000 + 999 = 86399999 ms of the day's 86400000. The
    // quotient has no exact binary form, hence the tolerant comparison, while 0.5 and 0.25 above
    // are exact.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    // Each row has just one field out of range, so no other field can cause the refusal. Second 60
    // is refused too, which matters for leap seconds.
    struct Case {
        int Hour, Min, Sec, MSec;
    } bad[] = {{24, 0, 0, 0}, {-1, 0, 0, 0},   {0, 60, 0, 0},
               {0, 0, 60, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1}};
    for (const Case& c : bad) {
        SCOPED_TRACE(std::to_string(c.Hour) + ":" + std::to_string(c.Min) + ":" +
                     std::to_string(c.Sec) + "." + std::to_string(c.MSec));
        EXPECT_THROW(EncodeTime(c.Hour, c.Min, c.Sec, c.MSec), EConvertError);
    }
}

TEST(DecodeTime, RoundsToTheMillisecondAndCarriesIntoTheNextDay) {
    const TDateTime day = EncodeDate(2024, 2, 28);
    // One millisecond as a fraction of a day, used to place values just beside a millisecond or
    // midnight.
    const double ms = 1.0 / 86400000.0;
    struct Case {
        const char* Label;
        TDateTime Value;
        Ymd Date;
        Hms Time;
    } cases[] = {
        {"exact time", day + EncodeTime(13, 45, 30, 250), {2024, 2, 28}, {13, 45, 30, 250}},
        {"just under a millisecond rounds up",
         day + EncodeTime(10, 0, 0, 0) - 0.1 * ms,
         {2024, 2, 28},
         {10, 0, 0, 0}},
        {"half a millisecond before midnight carries",
         day + 1 - 0.4 * ms,
         {2024, 2, 29},
         {0, 0, 0, 0}},
        {"last millisecond stays", day + 1 - ms, {2024, 2, 28}, {23, 59, 59, 999}},
        {"carry over a year end",
         EncodeDate(2023, 12, 31) + 1 - 0.2 * ms,
         {2024, 1, 1},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // Date and time are decoded by separate calls, so both must round alike. For 0.4 ms before
        // midnight the time becomes 00:00:00.000 and the date must move on to 29 February; if only
        // one of them carried, the result would be a whole day off.
        const Ymd d = Decoded(c.Value);
        const Hms t = DecodedTime(c.Value);
        EXPECT_EQ(d.Year, c.Date.Year);
        EXPECT_EQ(d.Month, c.Date.Month);
        EXPECT_EQ(d.Day, c.Date.Day);
        EXPECT_EQ(t.Hour, c.Time.Hour);
        EXPECT_EQ(t.Min, c.Time.Min);
        EXPECT_EQ(t.Sec, c.Time.Sec);
        EXPECT_EQ(t.MSec, c.Time.MSec);
    }
}

// The whole part picks the day and the fraction counts forward from its midnight, even below zero.
// CombineDateTime therefore has to subtract the time from a negative day: -2 with 0.75 gives
// -2.75, not -1.25.
TEST(DecodeDate, NegativeValuesKeepTheDayAndTakeTheTimeFromTheAbsoluteFraction) {
    // -1.25 is 1899-12-29 06:00, not 1899-12-28 18:00.
    const Ymd d = Decoded(-1.25);
    EXPECT_EQ(d.Year, 1899);
    EXPECT_EQ(d.Month, 12);
    EXPECT_EQ(d.Day, 29);
    const Hms t = DecodedTime(-1.25);
    EXPECT_EQ(t.Hour, 6);
    EXPECT_EQ(t.Min, 0);
    // Between -1 and 0 the day is 1899-12-30 itself.
    EXPECT_EQ(Decoded(-0.5).Day, 30);
    EXPECT_EQ(DecodedTime(-0.5).Hour, 12);
    EXPECT_EQ(CombineDateTime(-2, 0.75), -2.75);
    EXPECT_EQ(CombineDateTime(3, 0.75), 3.75);
}

// The finite limits lie one day beyond the calendar: 2958465 is 9999-12-31 and -693593 is
// 0001-01-01. NaN and the infinities need their own check, since a NaN fails every ordered
// comparison.
TEST(DecodeDate, RefusesValuesOutsideTheCalendar) {
    for (double bad :
         {double(NAN), double(INFINITY), -double(INFINITY), 2958466.0, -693594.0, 1e300}) {
        SCOPED_TRACE(bad);
        int y = 0, m = 0, d = 0;
        EXPECT_THROW(DecodeDate(bad, y, m, d), EConvertError);
        EXPECT_THROW(DayOfWeek(bad), EConvertError);
    }
}

TEST(IsCalendarDate, AgreesWithWhatDecodingAccepts) {
    const double first = EncodeDate(1, 1, 1), last = EncodeDate(9999, 12, 31);
    // first - 0.99 is still on 0001-01-01, because the fraction of a negative value is only its
    // time. A plain comparison with `first` would wrongly reject it.
    for (double value : {first, first - 0.99, last, last + 0.99, 0.0, -1.25, first - 1.0,
                         last + 1.0, -693594.0, 1e300, double(NAN), double(INFINITY)}) {
        SCOPED_TRACE(value);
        int y = 0, m = 0, d = 0;
        bool decodes = true;
        // Only EConvertError counts as a refusal; another exception type would escape and fail the
        // test.
        try {
            DecodeDate(value, y, m, d);
        } catch (const EConvertError&) {
            decodes = false;
        }
        EXPECT_EQ(IsCalendarDate(value), decodes);
    }
}

// Sunday is 1 and Saturday is 7. The rows at zero and below matter because the C++ remainder of a
// negative number is not positive: -1 must give 6, and -7 must land on Saturday again.
TEST(DayOfWeek, CountsFromSunday) {
    struct Case {
        TDateTime Value;
        int Expected;
    } cases[] = {
        {EncodeDate(2007, 1, 7), 1},         // a Sunday
        {EncodeDate(2007, 1, 13) + 0.99, 7}, // the Saturday after, late evening
        {0, 7},                              // 1899-12-30
        {-1, 6},                             // 1899-12-29
        {-7, 7},                             //
        {EncodeDate(1, 1, 1), 2},            // a Monday in the proleptic calendar
        {EncodeDate(2024, 2, 29), 5},        //
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(DayOfWeek(c.Value), c.Expected);
    }
}

// A day missing from the target month becomes that month's last day, so 31 January plus 1 gives 29
// February in 2024 and 28 in 2023. Negative steps borrow years: January 2024 minus 25 months is
// December 2021.
TEST(IncMonth, ClampsTheDayAndKeepsTheTime) {
    const TDateTime time = EncodeTime(9, 30, 0, 0);
    struct Case {
        Ymd From;
        int Months;
        Ymd Expected;
    } cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},    {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 3, 31}, -1, {2024, 2, 29}},   {{2024, 5, 31}, 1, {2024, 6, 30}},
        {{2024, 11, 15}, 2, {2025, 1, 15}},   {{2024, 1, 15}, -1, {2023, 12, 15}},
        {{2024, 1, 15}, -25, {2021, 12, 15}}, {{2024, 2, 29}, 12, {2025, 2, 28}},
        {{2024, 6, 10}, 0, {2024, 6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.From.Year) + "-" + std::to_string(c.From.Month) + "-" +
                     std::to_string(c.From.Day) + " + " + std::to_string(c.Months));
        const TDateTime result =
            IncMonth(EncodeDate(c.From.Year, c.From.Month, c.From.Day) + time, c.Months);
        EXPECT_DOUBLE_EQ(result,
                         EncodeDate(c.Expected.Year, c.Expected.Month, c.Expected.Day) + time);
    }
    // A step past the year 9999 raises an error instead of clamping.
    EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DaysInMonth, KnowsLeapYears) {
    struct Case {
        int Year, Month, Days;
    } cases[] = {{2024, 2, 29}, {2023, 2, 28},  {1900, 2, 28}, {2000, 2, 29},
                 {2024, 4, 30}, {2024, 12, 31}, {2024, 1, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Year) + "-" + std::to_string(c.Month));
        EXPECT_EQ(DaysInMonth(c.Year, c.Month), c.Days);
    }
    EXPECT_THROW(DaysInMonth(2024, 13), EConvertError);
}

// Frozen clocks nest like a stack. Each one puts back the previous state when its scope ends, so
// the scopes here are part of the test.
TEST(Clock, FrozenClockSetsNowAndDateAndRestoresWhatWasBefore) {
    const TDateTime outer = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0);
    {
        FrozenClock clock(outer);
        EXPECT_EQ(Now(), outer);
        EXPECT_EQ(Date(), EncodeDate(2024, 5, 6));
        {
            FrozenClock inner(2030, 1, 2, 3, 4, 5);
            EXPECT_EQ(Date(), EncodeDate(2030, 1, 2));
            // Advance takes days, so 1/24 moves 03:04:05 to 04:04:05.
            inner.Advance(1.0 / 24);
            EXPECT_EQ(DecodedTime(Now()).Hour, 4);
        }
        EXPECT_EQ(Now(), outer); // the outer clock is back
    }
    EXPECT_FALSE(ClockFrozen());
}

TEST(Clock, LiveClockFollowsTheSystemClock) {
    const TDateTime before = Now();
    const time_t seconds = time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The C library counts years from 1900 and months from 0. Its seconds can reach 60 on a leap
    // second, which EncodeTime refuses, hence the cap at 59.
    const TDateTime expected =
        EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
        EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), 0);
    // Within two seconds of the C library's local time.
    EXPECT_LT(std::fabs(before - expected) * 86400, 2.0);
    // Now is read before Date, so if midnight falls between the two calls the date can only be one
    // day ahead.
    const TDateTime now = Now();
    const TDateTime today = Date();
    EXPECT_TRUE(today == std::trunc(now) || today == std::trunc(now) + 1); // midnight between
}
