#pragma once
// Text forms of dates, times and numbers. Every conversion reads the one global FormatSettings,
// which starts with fixed defaults (below) so that results do not depend on the machine; the GUI
// layer fills it from the user's locale at start (date formats translated into the tokens of
// FormatDateTime) and tests set it to the values they need.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

#include <array>

struct TFormatSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    // Stand for '/' and ':' in date and time formats.
    char DateSeparator = '-';
    char TimeSeparator = ':';
    AnsiString ShortDateFormat = "yyyy/mm/dd";
    AnsiString LongDateFormat = "dddd, d mmmm yyyy";
    AnsiString ShortTimeFormat = "hh:nn";
    AnsiString LongTimeFormat = "hh:nn:ss";
    AnsiString TimeAMString = "AM";
    AnsiString TimePMString = "PM";
    // Index 0 = January / Sunday.
    std::array<AnsiString, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<AnsiString, 12> LongMonthNames{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};
    std::array<AnsiString, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<AnsiString, 7> LongDayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    // The shortest day names, for headings one letter wide.
    std::array<AnsiString, 7> DayInitials{"S", "M", "T", "W", "T", "F", "S"};
    // A two-digit year in StrToDate lies within this many years after the current year, else in
    // the century before.
    int TwoDigitYearWindow = 50;
};

// The process-wide settings; assign a fresh TFormatSettings{} to get the defaults back.
extern TFormatSettings FormatSettings;

// Tokens (case-insensitive; text in '...' or "..." is copied as is, any other character too):
//   d dd       day 1..31, two digits      ddd dddd     short / long day name
//   ddddd      ShortDateFormat            dddddd       LongDateFormat
//   m mm       month, or minutes right after an h token (hh:mm)
//   mmm mmmm   short / long month name    yy yyyy      two- / four-digit year
//   h hh       hour (12-hour when am/pm, a/p or ampm is in the format, before or after it)
//   n nn       minutes    s ss   seconds    z zzz   milliseconds
//   t tt       ShortTimeFormat / LongTimeFormat    c   short date, then long time unless midnight
//   am/pm a/p  the half of the day as written     ampm   TimeAMString / TimePMString
//   /  :       DateSeparator / TimeSeparator
AnsiString FormatDateTime(const AnsiString& format, TDateTime value);
// Whether `format` has an am/pm, a/p or ampm token (outside quoted text), which makes its h
// tokens count to 12. Some languages write the half of the day before the hour.
bool TwelveHourClock(const AnsiString& format);
AnsiString DateToStr(TDateTime value);
// A date or time in `format` as a text of its own. `drawn`, for screen and paper: a text that
// turns right to left is one isolated run (IsolatedRun), so that it reads as the locale writes it
// beside other text. Not drawn, for files and file names: the plain text without the direction
// marks of right-to-left locales' formats, which other programs do not read as part of a date.
AnsiString DateTimeText(TDateTime value, bool drawn, const AnsiString& format);
// The short date and the short time, drawn or for files, as DateTimeText writes them.
AnsiString DateText(TDateTime value, bool drawn);
AnsiString TimeText(TDateTime value, bool drawn);
AnsiString TimeToStr(TDateTime value);
AnsiString DateTimeToStr(TDateTime value);

// Dates are read as numbers separated by DateSeparator in the order of d, m and y in
// ShortDateFormat; a missing year is the current one. Times are h:n[:s[.z]] with an optional
// AM/PM. Anything else raises EConvertError naming the text.
TDateTime StrToDate(const AnsiString& text);
TDateTime StrToTime(const AnsiString& text);
// A date, optionally followed by a blank and a time.
TDateTime StrToDateTime(const AnsiString& text);
bool TryStrToDate(const AnsiString& text, TDateTime& value);
bool TryStrToTime(const AnsiString& text, TDateTime& value);
bool TryStrToDateTime(const AnsiString& text, TDateTime& value);

enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// The value is first rounded to `precision` significant digits (1..18, at most 17 are
// meaningful); digits then rounds halfway cases away from zero on those decimal digits, so 0.15
// with one decimal is "0.2".
//   ffGeneral: shortest form; scientific ("1.5E-7") when the exponent is outside -4..precision.
//   ffExponent: "d.dddE+XX" with `precision` digits and at least `digits` (0..4) exponent digits.
//   ffFixed: `digits` decimals (0..18); scientific when the value has more than `precision`
//            digits before the decimal point. ffNumber adds ThousandSeparator to ffFixed.
// Not-a-number and infinities read "NAN", "INF" and "-INF".
AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
// ffGeneral with 15 significant digits.
AnsiString FloatToStr(double value);
// Fixed-point text with `decimals` decimals (0..18) and DecimalSeparator, no thousands separator
// and no significant-digit limit: "12.50".
AnsiString FloatToFixed(double value, int decimals);

// Blanks around, an optional sign, digits with at most one DecimalSeparator, an optional
// exponent (E or e). No thousands separators. Otherwise EConvertError
// "'<text>' is not a valid floating point value".
double StrToFloat(const AnsiString& text);
double StrToFloatDef(const AnsiString& text, double defaultValue);
bool TryStrToFloat(const AnsiString& text, double& value);
