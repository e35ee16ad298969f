/*
 * Tests the conversion between text and dates, times and numbers under the global FormatSettings.
 * The tests set the fields they need, call the formatting or parsing functions, which read those
 * globals, and compare with a table. The fixture resets the settings around each test, while
 * within a test they stay changed from row to row. Several tests feed formatted text back to the
 * parser, so the two sides must agree on separators, words and direction marks.
 */
#include "platform/core/FormatSettings.h"

#include "platform/core/Exception.h"
#include "tests/support/FrozenClock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Every test starts from the fixed defaults and leaves them behind.
class Formats : public testing::Test {
protected:
    // The settings are one global object, so a change left over from one test would alter the
    // results of the next.
    void SetUp() override { FormatSettings = TFormatSettings{}; }
    void TearDown() override { FormatSettings = TFormatSettings{}; }

    // A German-looking locale: dd.mm.yyyy, comma decimals.
    static void UseDottedDayFirst() {
        // The '/' in a format is not literal: it stands for DateSeparator, so this pattern writes
        // 05.03.2024.
        FormatSettings.ShortDateFormat = "dd/mm/yyyy";
        FormatSettings.DateSeparator = '.';
        FormatSettings.DecimalSeparator = ',';
        // The default thousand separator is a comma and would clash with the decimal comma set
        // above.
        FormatSettings.ThousandSeparator = '.';
    }
};

// Day, month, minute and second are below ten, so padded and unpadded tokens differ. The afternoon
// hour separates the 12-hour from the 24-hour clock.
const TDateTime Sample = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);

} // namespace

// The meaning of a token can depend on its neighbours: mm is minutes after an hour but the month
// elsewhere, and an am/pm marker switches the hour to 12-hour form even when it comes first.
// Taking 1e-9 days off midnight is about 0.09 ms, which rounds up, so both hh and dd must show the
// next day.
TEST_F(Formats, FormatDateTimeTokens) {
    struct Case {
        const char* Format;
        TDateTime Value;
        const char* Expected;
    } cases[] = {
        {"yyyy-mm-dd", Sample, "2024-03-05"},
        {"yyyy-mm-dd hh:mm", Sample, "2024-03-05 14:07"}, // mm after hh is minutes
        {"d mmm", Sample, "5 Mar"},
        {"d", Sample, "5"},
        {"dd", Sample, "05"},
        {"ddd", EncodeDate(2007, 1, 7), "Sun"},
        {"dddd", EncodeDate(2007, 1, 13), "Saturday"},
        {"mmm yyyy", Sample, "Mar 2024"},
        {"mmmm", Sample, "March"},
        {"m/d/yy", Sample, "3-5-24"}, // '/' is the date separator
        {"h:n:s.z", EncodeDate(2024, 1, 1) + EncodeTime(8, 5, 3, 7), "8:5:3.7"},
        {"hh:nn:ss.zzz", Sample, "14:07:09.045"},
        {"HH:MM", Sample, "14:07"}, // tokens ignore case
        {"h:nn am/pm", Sample, "2:07 pm"},
        {"h:nn AM/PM", EncodeTime(0, 30, 0, 0), "12:30 AM"},
        {"hh a/p", EncodeTime(12, 0, 0, 0), "12 p"},
        {"h ampm", EncodeTime(9, 0, 0, 0), "9 AM"},
        {"ampm h:nn", Sample, "PM 2:07"}, // a marker before the hour counts too
        {"am/pm hh:nn", EncodeTime(0, 30, 0, 0), "am 12:30"},
        {"'am/pm' hh:nn", Sample, "am/pm 14:07"}, // quoted, it is only text
        {"ddddd", Sample, "2024-03-05"},
        {"dddddd", Sample, "Tuesday, 5 March 2024"},
        {"t|tt", Sample, "14:07|14:07:09"},
        {"c", Sample, "2024-03-05 14:07:09"},
        {"c", EncodeDate(2024, 3, 5), "2024-03-05"}, // no time at midnight
        {"'day' d \"of\" m", Sample, "day 5 of 3"},
        {"'unclosed", Sample, "unclosed"},
        {"yy", EncodeDate(2009, 1, 1), "09"},
        {"yyyy", EncodeDate(987, 1, 1), "0987"},
        {"hh:nn", EncodeDate(2024, 1, 1) - 1e-9, "00:00"}, // rounds into the next day
        {"dd", EncodeDate(2024, 1, 1) - 1e-9, "01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Format);
        EXPECT_EQ(FormatDateTime(c.Format, c.Value), c.Expected);
    }
}

TEST_F(Formats, DateAndTimeTextsFollowTheSettings) {
    UseDottedDayFirst();
    FormatSettings.ShortTimeFormat = "h:nn";
    FormatSettings.LongTimeFormat = "h:nn:ss";
    FormatSettings.TimeSeparator = '.';
    // Day names count from 0 for Sunday, while DayOfWeek counts from 1.
    FormatSettings.ShortDayNames[0] = "So";
    EXPECT_EQ(DateToStr(Sample), "05.03.2024");
    EXPECT_EQ(TimeToStr(Sample), "14.07.09");
    EXPECT_EQ(DateTimeToStr(Sample), "05.03.2024 14.07.09");
    // Here t expands to the short time format and its ':' becomes the time separator, so half a
    // day prints as 12.00.
    EXPECT_EQ(FormatDateTime("ddd t", EncodeDate(2007, 1, 7) + 0.5), "So 12.00");
}

// ddddd expands to the short date format, which here contains ddddd again, and c expands to a long
// time format that is c itself. The expansion has to stop on its own. Only the absence of an
// exception is checked, not the text.
TEST_F(Formats, SelfReferringFormatsStop) {
    FormatSettings.ShortDateFormat = "ddddd!";
    FormatSettings.LongTimeFormat = "c";
    EXPECT_NO_THROW(DateTimeToStr(Sample));
    EXPECT_NO_THROW(DateToStr(Sample));
}

TEST_F(Formats, StrToDateReadsTheShortDateOrder) {
    // The year is pinned because missing and two-digit years are read relative to now. From 2024,
    // "30" is 2030, six years ahead, but "99" would be 75 years ahead and so becomes 1999.
    FrozenClock clock(2024, 6, 1);
    // Some literals below are split in two because a hex escape takes in as many hex digits as
    // follow it, and a date digit right after it would be swallowed.
    struct Case {
        const char* Label;
        const char* ShortFormat;
        char Separator;
        const char* Text;
        TDateTime Expected;
    } cases[] = {
        {"year first", "yyyy/mm/dd", '-', "2024-03-05", EncodeDate(2024, 3, 5)},
        {"single digits and blanks", "yyyy/mm/dd", '-', " 2024 - 3 - 5 ", EncodeDate(2024, 3, 5)},
        {"day first", "dd/mm/yyyy", '.', "5.3.2024", EncodeDate(2024, 3, 5)},
        {"trailing separator", "d/m/yyyy", '.', "5.3.2024.", EncodeDate(2024, 3, 5)},
        {"month first", "m/d/yyyy", '/', "3/5/2024", EncodeDate(2024, 3, 5)},
        {"no year is this year", "dd/mm/yyyy", '.', "24.12", EncodeDate(2024, 12, 24)},
        {"two-digit year near now", "dd/mm/yy", '.', "5.3.30", EncodeDate(2030, 3, 5)},
        {"two-digit year far ahead is last century", "dd/mm/yy", '.', "5.3.99",
         EncodeDate(1999, 3, 5)},
        // Right-to-left locales write an invisible mark (U+200F) before the separator; U+200E and
        // U+061C are read past too.
        {"right-to-left marks", "d\xE2\x80\x8F/m\xE2\x80\x8F/yyyy", '/',
         "5\xE2\x80\x8F/3\xE2\x80\x8F/2024", EncodeDate(2024, 3, 5)},
        // What the short date format writes reads back: its closing words, a blank as separator.
        {"words after the year", "d/mm/yyyy \xD0\xB3.", '.', "5.03.2024 \xD0\xB3.",
         EncodeDate(2024, 3, 5)},
        {"a blank between month and year", "dd/mm yyyy", '/', "05/03 2024", EncodeDate(2024, 3, 5)},
        {"other direction marks", "d/m/yyyy", '/',
         "\xE2\x80\x8E"
         "5/\xD8\x9C"
         "3/2024",
         EncodeDate(2024, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        // The format gives the order of the fields and the separator is set apart from it, so both
        // must be in place before parsing.
        FormatSettings.ShortDateFormat = c.ShortFormat;
        FormatSettings.DateSeparator = c.Separator;
        EXPECT_EQ(StrToDate(c.Text), c.Expected);
    }
}

// Digits after the seconds are a decimal fraction, so ".5" is 500 ms, not 5. Twelve is special: 12
// am is hour 0 and 12 pm stays 12. An hour alone is accepted only with a marker. The round trip at
// the end loses Sample's 45 ms, because the default long format does not write them.
TEST_F(Formats, StrToTimeAndDateTime) {
    struct Case {
        const char* Text;
        TDateTime Expected;
    } cases[] = {
        {"14:07", EncodeTime(14, 7, 0, 0)},        {"14:07:09", EncodeTime(14, 7, 9, 0)},
        {"14:07:09.5", EncodeTime(14, 7, 9, 500)}, {"2:07 PM", EncodeTime(14, 7, 0, 0)},
        {"12:00 am", EncodeTime(0, 0, 0, 0)},      {"12 PM", EncodeTime(12, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(StrToTime(c.Text), c.Expected);
    }
    EXPECT_DOUBLE_EQ(StrToDateTime("2024-03-05 14:07:09"),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
    EXPECT_EQ(StrToDateTime("2024-03-05"), EncodeDate(2024, 3, 5));
    // A round trip through the texts of the settings.
    EXPECT_DOUBLE_EQ(StrToDateTime(DateTimeToStr(Sample)),
                     EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 0));
}

TEST_F(Formats, TimesWithWordsOfTheTimeFormatReadBack) {
    // Both time formats are set in each row because a text may follow either one: "14 h 07" fits
    // the short format and "14 h 07 min 09 s" the long one. The words are optional for the reader,
    // as the last row shows with a plain "14:07".
    struct Case {
        const char* Label;
        const char* LongTime;
        const char* ShortTime;
        char Separator;
        const char* Text;
        TDateTime Expected;
    } cases[] = {
        {"words after the hour and minutes", "hh\" h \"nn\" min \"ss\" s\"", "hh\" h \"nn", ':',
         "14 h 07", EncodeTime(14, 7, 0, 0)},
        {"a word after the seconds", "hh\" h \"nn\" min \"ss\" s\"", "hh\" h \"nn", ':',
         "14 h 07 min 09 s", EncodeTime(14, 7, 9, 0)},
        {"closing words", "h:nn:ss\" \xD1\x87.\"", "h:nn\" \xD1\x87.\"", ':', "14:07:09 \xD1\x87.",
         EncodeTime(14, 7, 9, 0)},
        {"closing words of the short format", "h:nn:ss\" \xD1\x87.\"", "h:nn\" \xD1\x87.\"", ':',
         "14:07 \xD1\x87.", EncodeTime(14, 7, 0, 0)},
        {"a word before the hour", "\"kl. \"hh:nn:ss", "hh:nn", '.', "kl. 14.07.09",
         EncodeTime(14, 7, 9, 0)},
        {"half day, then a word", "ampm\" ga \"h:nn:ss", "ampm\" ga \"h:nn", ':', "PM ga 2:07:09",
         EncodeTime(14, 7, 9, 0)},
        {"a word in place of one separator", "hh.nn:ss\" h\"", "hh:nn", ':', "14.07:09 h",
         EncodeTime(14, 7, 9, 0)},
        // 14時07分09秒
        {"signs after each field", "h\xE6\x99\x82nn\xE5\x88\x86ss\xE7\xA7\x92", "h:nn", ':',
         "14\xE6\x99\x82"
         "07\xE5\x88\x86"
         "09\xE7\xA7\x92",
         EncodeTime(14, 7, 9, 0)},
        {"typed without the words", "hh\" h \"nn\" min \"ss\" s\"", "hh\" h \"nn", ':', "14:07",
         EncodeTime(14, 7, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FormatSettings.LongTimeFormat = c.LongTime;
        FormatSettings.ShortTimeFormat = c.ShortTime;
        FormatSettings.TimeSeparator = c.Separator;
        EXPECT_DOUBLE_EQ(StrToTime(c.Text), c.Expected);
    }
    // A word alone is no time, and a word needs its number.
    FormatSettings.LongTimeFormat = "hh\" h \"nn";
    // The hour's word is there but the minutes are missing, just as "14" alone is refused as a
    // time. In the next line the word has no hour in front of it.
    EXPECT_THROW(StrToTime("14 h"), EConvertError);
    EXPECT_THROW(StrToTime("h 07"), EConvertError);
}

// These digits take two, three or four bytes in UTF-8, so the parser has to work on whole
// characters. Scripts may be mixed within one number, and the separators stay ASCII.
TEST_F(Formats, DigitsOfOtherScriptsReadAsTheirValues) {
    FormatSettings.ShortDateFormat = "d/m/yyyy";
    FormatSettings.DateSeparator = '/';
    struct Case {
        const char* Label;
        const char* Date;
        const char* Time;
    } cases[] = {
        // 5/3/2024 and 14:07
        {"Arabic-Indic", "\xD9\xA5/\xD9\xA3/\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA4",
         "\xD9\xA1\xD9\xA4:\xD9\xA0\xD9\xA7"},
        {"Extended Arabic-Indic", "\xDB\xB5/\xDB\xB3/\xDB\xB2\xDB\xB0\xDB\xB2\xDB\xB4",
         "\xDB\xB1\xDB\xB4:\xDB\xB0\xDB\xB7"},
        {"Devanagari", "\xE0\xA5\xAB/\xE0\xA5\xA9/\xE0\xA5\xA8\xE0\xA5\xA6\xE0\xA5\xA8\xE0\xA5\xAA",
         "\xE0\xA5\xA7\xE0\xA5\xAA:\xE0\xA5\xA6\xE0\xA5\xAD"},
        {"mixed with ASCII", "5/\xD9\xA3/2024", "1\xD9\xA4:07"},
        {"mathematical bold", "\U0001D7D3/\U0001D7D1/\U0001D7D0\U0001D7CE\U0001D7D0\U0001D7D2",
         "\U0001D7CF\U0001D7D2:\U0001D7CE\U0001D7D5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(StrToDate(c.Date), EncodeDate(2024, 3, 5));
        EXPECT_DOUBLE_EQ(StrToTime(c.Time), EncodeTime(14, 7, 0, 0));
    }
    // A sign that is no digit stays refused: U+0669 is nine, U+066A the Arabic percent sign.
    EXPECT_THROW(StrToDate("5/3/202\xD9\xAA"), EConvertError);
    // Windows-1252 text: a U with grave before a blank is no Arabic-Indic zero.
    EXPECT_THROW(StrToDate("5/3/202\xD9 "), EConvertError);
}

// Drawn, a date is one isolated run where it turns right to left; in files it is the plain date,
// which reads back.
TEST_F(Formats, DateTextIsIsolatedWhereDrawnAndPlainInFiles) {
    // The date separator has to be set because the formats below use '/' and the default is a
    // hyphen.
    FormatSettings.DateSeparator = '/';
    const TDateTime day = EncodeDate(2026, 12, 13) + EncodeTime(9, 5, 0, 0);
    // U+2068 opens an isolated run and U+2069 closes it. The drawn text gets them when it holds a
    // right-to-left mark or an Arabic letter; a left-to-right mark alone does not call for them.
    // The plain text also drops the direction marks that come from the format, but keeps the
    // letters of a month name.
    struct Case {
        const char* Label;
        AnsiString ShortDate;
        const char* Format;
        AnsiString Drawn;
        AnsiString Plain;
    } cases[] = {
        {"right-to-left marks", "d\u200F/m\u200F/yyyy", "ddddd",
         "\u206813\u200F/12\u200F/2026\u2069", "13/12/2026"},
        {"left-to-right mark", "\u200Ed/m/yyyy", "ddddd", "\u200E13/12/2026", "13/12/2026"},
        {"plain format", "dd/mm/yyyy", "ddddd", "13/12/2026", "13/12/2026"},
        {"date and time", "d\u200F/m\u200F/yyyy", "c",
         "\u206813\u200F/12\u200F/2026 09:05:00\u2069", "13/12/2026 09:05:00"},
        {"Arabic month name", "d mmmm yyyy", "dddddd",
         "\u2068"
         "13 \u062F 2026\u2069",
         "13 \u062F 2026"},
    };
    FormatSettings.LongDateFormat = "d mmmm yyyy";
    // Month names count from 0, so index 11 is December, the month of the day tested here.
    FormatSettings.LongMonthNames[11] = "\u062F";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        FormatSettings.ShortDateFormat = c.ShortDate;
        EXPECT_EQ(DateTimeText(day, true, c.Format), c.Drawn);
        EXPECT_EQ(DateTimeText(day, false, c.Format), c.Plain);
    }
    FormatSettings.ShortDateFormat = "d\u200F/m\u200F/yyyy";
    // The time of day is lost on the way, as only the date is written. The drawn form must read
    // back as well, so the parser has to skip the isolating characters around it.
    EXPECT_EQ(StrToDate(DateText(day, false)), EncodeDate(2026, 12, 13));
    EXPECT_EQ(StrToDate(DateText(day, true)), EncodeDate(2026, 12, 13));
}

TEST_F(Formats, BadDateAndTimeTextsRaiseConvertErrors) {
    // These run under the default format, year first with hyphens, so "2024/03/05" fails for its
    // separator alone. The others miss a field, have one too many, name a day that does not exist
    // or carry stray letters.
    const char* badDates[] = {"",           "2024",  "2024-02-30",  "2024-13-01",
                              "2024/03/05", "a-b-c", "2024-03-05x", "2024-03-05-06"};
    for (const char* text : badDates) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToDate(text), EConvertError);
        // The 7 shows that a failed TryStrToDate does not write to its output.
        TDateTime untouched = 7;
        EXPECT_FALSE(TryStrToDate(text, untouched));
        EXPECT_EQ(untouched, 7);
    }
    // "14" could be a number as well as an hour, so it needs minutes or a marker. "13:00 PM" mixes
    // the two clocks, and "10:00:00.1234" has more fraction digits than milliseconds can hold.
    const char* badTimes[] = {"",        "14",       "24:00",         "12:60",
                              "1:2:3:4", "13:00 PM", "10:00:00.1234", "x"};
    for (const char* text : badTimes) {
        SCOPED_TRACE(text);
        EXPECT_THROW(StrToTime(text), EConvertError);
    }
    EXPECT_THROW(StrToDateTime("2024-03-05 25:00"), EConvertError);
    // The message must quote the text exactly as typed, including its trailing separator.
    try {
        StrToDate("31.2.");
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'31.2.' is not a valid date");
    }
}

TEST_F(Formats, FloatToStrFFixedRoundsHalfUpOnDecimalDigits) {
    // Rounding works on the decimal digits a reader sees, not on the stored binary value: 1.005 is
    // stored slightly below itself, yet gives 1.01. Halves move away from zero, so -1.25 becomes
    // -1.3. A carry may add a digit, as 9.96 gives 10.0, and a negative value that rounds to zero
    // loses its sign.
    struct Case {
        double Value;
        int Digits;
        const char* Expected;
    } cases[] = {
        {7.25, 1, "7.3"},
        {0.15, 1, "0.2"}, // 0.15 is stored just below 0.15
        {0.05, 1, "0.1"},
        {2.449, 1, "2.4"},
        {0.0, 1, "0.0"},
        {-0.04, 1, "0.0"},
        {-1.25, 1, "-1.3"},
        {9.96, 1, "10.0"},
        {1234567.25, 1, "1234567.3"},
        {3, 0, "3"},
        {1.005, 2, "1.01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(FloatToStrF(c.Value, TFloatFormat::ffFixed, 10, c.Digits), c.Expected);
    }
    // More digits before the point than the precision: scientific, as the classic rule has it.
    EXPECT_EQ(FloatToStrF(12345678901.0, TFloatFormat::ffFixed, 10, 1), "1.23456789E10");
    FormatSettings.DecimalSeparator = ',';
    // 24 * 0.3125 is exactly 7.5, so only the separator is under test.
    EXPECT_EQ(FloatToStrF(24 * 0.3125, TFloatFormat::ffFixed, 10, 1), "7,5");
}

TEST_F(Formats, OtherFloatTexts) {
    // The results are computed while the table is built, so they use the default settings.
    // FloatToStr keeps 15 significant digits, which turns 0.30000000000000004 into "0.3". For
    // ffExponent the last argument is the least number of exponent digits: 2 gives E+03 and 1
    // gives E-4.
    struct Case {
        const char* Label;
        std::string Result, Expected;
    } cases[] = {
        {"general shortest", FloatToStr(0.1 + 0.2), "0.3"},
        {"general integer", FloatToStr(1500), "1500"},
        {"general fraction", FloatToStr(-12.125), "-12.125"},
        {"general small stays fixed", FloatToStr(0.0001), "0.0001"},
        {"general tiny is scientific", FloatToStr(0.00001), "1E-5"},
        {"general huge is scientific", FloatToStr(1.5e20), "1.5E20"},
        {"general 15 digits", FloatToStr(123456789012345.0), "123456789012345"},
        {"exponent", FloatToStrF(1234.5, TFloatFormat::ffExponent, 4, 2), "1.235E+03"},
        {"exponent negative", FloatToStrF(-0.00012, TFloatFormat::ffExponent, 3, 1), "-1.20E-4"},
        {"number", FloatToStrF(1234567.891, TFloatFormat::ffNumber, 15, 2), "1,234,567.89"},
        {"number small", FloatToStrF(999.5, TFloatFormat::ffNumber, 15, 0), "1,000"},
        {"fixed helper", FloatToFixed(12.5, 2), "12.50"},
        {"fixed helper beyond 15 digits", FloatToFixed(1e17, 1), "100000000000000000.0"},
        {"not a number", FloatToStr(std::nan("")), "NAN"},
        {"infinity", FloatToStrF(-INFINITY, TFloatFormat::ffFixed, 10, 1), "-INF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        EXPECT_EQ(c.Result, c.Expected);
    }
}

TEST_F(Formats, StrToFloatUsesTheDecimalSeparator) {
    FormatSettings.DecimalSeparator = ',';
    // Digits may be missing on one side of the separator but not on both: ",5" and "7," are read,
    // while "," alone is refused below.
    struct Case {
        const char* Text;
        double Expected;
    } cases[] = {{"1,5", 1.5},  {" -2,25 ", -2.25}, {"+3", 3}, {",5", 0.5},
                 {"1e3", 1000}, {"1,5E-2", 0.015},  {"7,", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_DOUBLE_EQ(StrToFloat(c.Text), c.Expected);
    }
    // With a decimal comma the point is refused, not taken as grouping, and so is a blank between
    // digits. "nan" and "inf" are no numbers here, and "1e999" is too large for a double.
    const char* bad[] = {"", "1.5", "1,5,0", "1 000", "e3", "1e", "nan", "inf", "1e999", ","};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // None of these texts contains a -1, so getting it back shows that the default was used.
        EXPECT_EQ(StrToFloatDef(text, -1), -1);
        EXPECT_THROW(StrToFloat(text), EConvertError);
    }
}

TEST_F(Formats, FloatTextsRoundTrip) {
    // The dotted locale is the harder case, as the point is now the thousand separator. It works
    // because FloatToStr writes no grouping: 98765.4321 becomes "98765,4321", which StrToFloat
    // accepts.
    UseDottedDayFirst();
    for (double value : {0.1, 2.5, -1234.0625, 1e-3, 98765.4321}) {
        SCOPED_TRACE(value);
        EXPECT_DOUBLE_EQ(StrToFloat(FloatToStr(value)), value);
    }
}
