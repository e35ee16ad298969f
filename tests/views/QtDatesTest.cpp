// Date and time formats of the program shown through Qt's date editor, and dates between the
// two representations.
#include "views/QtDates.h"
#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <gtest/gtest.h>

TEST(QtDisplayFormat, ShowsWhatTheProgramsFormatWould) {
    struct Case {
        const char* Format;
        const char* Qt;
        const char* Why;
    };
    const Case cases[] = {
        {"yyyy/mm/dd", "yyyy-MM-dd", "'/' is the date separator, m is the month"},
        {"d/m/yy", "d-M-yy", "short fields stay short"},
        {"dddd, d mmmm yyyy", "dddd, d MMMM yyyy", "names of days and months"},
        {"hh:nn:ss", "HH:mm:ss", "n is the minutes; hours count to 24"},
        {"hh:mm", "HH:mm", "m right after an hour is the minutes"},
        {"h:nn am/pm", "h:mm AP", "a 12-hour clock when a marker follows"},
        {"h:nn a/p", "h:mm AP", "the short marker"},
        {"ampm h:nn", "AP h:mm", "a marker before the hour counts too"},
        {"ddddd", "yyyy-MM-dd", "the short date format by name"},
        {"t", "HH:mm", "the short time format by name"},
        {"c", "yyyy-MM-dd HH:mm:ss", "date and long time"},
        {"'at' hh", "'at 'HH", "quoted text stays text, quoted as one piece"},
        {"yyyy\"y\"", "yyyy'y'", "double quotes too"},
        {"dd 'o''clock'", "dd' oclock'", "a quote inside a quoted text ends it"},
        {"dd. mm.", "dd. MM.", "punctuation needs no quotes"},
        {"yyyy\xE5\xB9\xB4m\xE6\x9C\x88", "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'",
         "a UTF-8 character stays whole"},
        {"dd w", "dd' w'", "an unknown letter is text"},
    };
    // The table relies on the defaults of this global: "/" gives "-", and ddddd, t and c expand to
    // the default date and time formats.
    FormatSettings = TFormatSettings{};
    for (const Case& c : cases)
        EXPECT_EQ(c.Qt, QtDisplayFormat(c.Format).toStdString()) << c.Format << ": " << c.Why;
}

TEST(QtDates, RoundTripsDaysAndTimesAndRefusesNonDates) {
    // The time has to come back to the millisecond; rounded to whole seconds it would read
    // 23:59:59.
    const TDateTime value = EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 58, 999);
    const QDateTime shown = ToQDateTime(value);
    EXPECT_EQ(QDate(2024, 2, 29), shown.date());
    EXPECT_EQ(QTime(23, 59, 58, 999), shown.time());
    // 1e-9 of a day is 0.0864 milliseconds, so the tolerance absorbs floating point noise but not
    // a lost millisecond.
    EXPECT_NEAR(value, FromQDateTime(shown), 1e-9);
    EXPECT_EQ(EncodeDate(2024, 2, 29), FromQDate(ToQDate(value)));
    // Before 1899-12-30 the time counts the other way.
    const TDateTime early = CombineDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    // December 29 is day -1 and six hours are a quarter, so the value is -1.25; simply adding the
    // fraction would give -0.75, which lies on December 30.
    EXPECT_EQ(QDateTime(QDate(1899, 12, 29), QTime(6, 0)), ToQDateTime(early));
    EXPECT_NEAR(early, FromQDateTime(ToQDateTime(early)), 1e-9);

    EXPECT_THROW(FromQDate(QDate()), EConvertError);
    EXPECT_THROW(ToQDate(1e9), EConvertError);
}

// A field shows a digit in ASCII exactly when the date reader takes it, as the same digit: no
// script's digit is shown converted and then refused when read back, or the other way round.
TEST(WithLatinDigits, ConvertsExactlyTheDigitsTheDateReaderTakes) {
    FormatSettings = TFormatSettings{};
    // With this format "1/1/202" plus one digit is a complete date, so the digit under test ends
    // the year.
    FormatSettings.ShortDateFormat = "d/m/yyyy";
    FormatSettings.DateSeparator = '/';
    int converted = 0;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const QString shown = WithLatinDigits(QString::fromUcs4(&c, 1));
        // An unconverted character above U+FFFF takes two UTF-16 units, so size 1 and a value
        // below 0x80 show a replacement by an ASCII digit.
        const bool toDigit = shown.size() == 1 && shown[0].isDigit() && shown[0].unicode() < 0x80;
        // Skips only what neither side claims: a character converted although Qt calls it no digit
        // still gets tested.
        if (!toDigit && !QChar::isDigit(c))
            continue;
        TDateTime read = 0;
        const bool taken = TryStrToDate("1/1/202" + QString::fromUcs4(&c, 1).toStdString(), read);
        ASSERT_EQ(toDigit, taken) << "U+" << std::hex << uint32_t(c);
        if (toDigit) {
            ++converted;
            // Arabic-Indic three, U+0663, is shown as 3 and must be read as January 1, 2023.
            EXPECT_EQ(EncodeDate(2020 + shown[0].digitValue(), 1, 1), read)
                << "U+" << std::hex << uint32_t(c);
        }
    }
    // Guards against an empty pass: if nothing were converted and nothing read, the comparisons
    // above would all agree.
    EXPECT_GT(converted, 500) << "Arabic-Indic, Persian, Devanagari, fullwidth ...";
    // Puts the shared settings back for the tests that run after this one.
    FormatSettings = TFormatSettings{};
}
