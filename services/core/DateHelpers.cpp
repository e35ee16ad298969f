/*
 * Works on dates and spans held as doubles that count days. The span texts and rounded counts all
 * pass through Split, which rounds once to whole milliseconds; after that only integers are used,
 * and Sign or ToInt puts the sign back at the end. The overlap and slot functions compare the raw
 * doubles without that rounding. Timestamps are cut out by position, checked for digits and only
 * then converted.
 */
#include "services/core/DateHelpers.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/Text.h"

#include <cmath>
#include <cstdint>
#include <limits>

const TDateTime OverlapMargin = EncodeTime(0, 0, 59, 999);

namespace {

constexpr int64_t MsPerSecond = 1000;
constexpr int64_t MsPerMinute = 60 * MsPerSecond;
constexpr int64_t MsPerHour = 60 * MsPerMinute;
constexpr double MsPerDay = 24.0 * MsPerHour;
// Far beyond any real span (about 2.7 million years); keeps the millisecond count in range.
constexpr double LargestSpanDays = 1e9;

// A span split into its parts after rounding it to whole milliseconds in 64-bit integers.
struct SpanParts {
    bool Negative = false;
    int64_t Hours = 0; // whole days included
    int64_t Minutes = 0;
    int64_t Seconds = 0;
    int64_t Milliseconds = 0;
};

SpanParts Split(TDateTime span) {
    SpanParts parts;
    // An infinite span or one that is not a number counts as zero, as llround has no defined
    // result for it.
    if (!std::isfinite(span))
        return parts;
    // At the cap the count is 1e9 * 86,400,000 = 8.64e16 ms, well inside 64 bits.
    double days = std::fabs(span) < LargestSpanDays ? span : std::copysign(LargestSpanDays, span);
    int64_t ms = std::llround(days * MsPerDay);
    // The sign comes from the rounded count, so a span of -0.3 ms becomes plain zero without a
    // "-".
    parts.Negative = ms < 0;
    if (ms < 0)
        ms = -ms;
    parts.Hours = ms / MsPerHour;
    // Each remainder drops the larger units first: 97,509,000 ms gives 27 hours, leaves 309,000 ms
    // for 5 minutes, and 9,000 ms past the minute for 9 seconds.
    parts.Minutes = ms % MsPerHour / MsPerMinute;
    parts.Seconds = ms % MsPerMinute / MsPerSecond;
    parts.Milliseconds = ms % MsPerSecond;
    return parts;
}

AnsiString Sign(const SpanParts& parts) {
    return parts.Negative ? "-" : "";
}

int ToInt(const SpanParts& parts, int64_t value) {
    // Long spans overflow an int when counted in seconds (from about 24,855 days). The magnitude
    // is capped before the sign is applied, so the lowest result is -2147483647.
    if (value > std::numeric_limits<int>::max())
        value = std::numeric_limits<int>::max();
    return static_cast<int>(parts.Negative ? -value : value);
}

AnsiString Field(const AnsiString& text, size_t position, size_t length) {
    // A position at or past the end gives an empty text, which TimestampField then rejects by its
    // length.
    return position < text.size() ? text.substr(position, length) : AnsiString();
}

int TimestampField(const AnsiString& text, size_t position, size_t length) {
    AnsiString field = Field(text, position, length);
    // A field cut short by the end of the text fails here, and the digit test keeps signs and
    // blanks such as "-5" from reaching StrToInt.
    bool digits = field.size() == length;
    for (char c : field)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        throw EConvertError("'" + text + "' is not a valid timestamp (yyyy-mm-dd hh:nn:ss)");
    return StrToInt(field);
}

} // namespace

AnsiString DurationHMS(TDateTime span) {
    SpanParts parts = Split(span);
    return Sign(parts) + IntToStr(parts.Hours) + ":" + PadZeros(IntToStr(parts.Minutes), 2) + ":" +
           PadZeros(IntToStr(parts.Seconds), 2);
}

AnsiString DurationHM(TDateTime span) {
    SpanParts parts = Split(span);
    // Milliseconds take no part, so 29.999 seconds still round down.
    int64_t minutes = parts.Minutes + (parts.Seconds >= 30 ? 1 : 0);
    int64_t hours = parts.Hours;
    // Rounding can lift 59 minutes to 60: 0:59:45 has to read "1:00", not "0:60".
    if (minutes == 60) {
        minutes = 0;
        ++hours;
    }
    return Sign(parts) + IntToStr(hours) + ":" + PadZeros(IntToStr(minutes), 2);
}

int SpanSecondsCeil(TDateTime span) {
    SpanParts parts = Split(span);
    int64_t seconds = parts.Hours * 3600 + parts.Minutes * 60 + parts.Seconds;
    // Rounding up acts on the magnitude, so -1.2 s gives -2.
    return ToInt(parts, seconds + (parts.Milliseconds != 0 ? 1 : 0));
}

int SpanHoursRounded(TDateTime span) {
    SpanParts parts = Split(span);
    return ToInt(parts, parts.Hours + (parts.Minutes > 30 ? 1 : 0));
}

TDateTime OverlapSpan(TDateTime start1, TDateTime stop1, TDateTime start2, TDateTime stop2) {
    if (start1 > stop2 || stop1 < start2)
        return 0;
    // Earlier stop minus later start: 1 to 3 and 2 to 5 share 3 - 2 = 1. Both spans need start <=
    // stop, otherwise the result can be negative.
    return (stop1 < stop2 ? stop1 : stop2) - (start1 > start2 ? start1 : start2);
}

bool IntervalsOverlap(TDateTime start1, TDateTime stop1, TDateTime start2, TDateTime stop2,
                      TDateTime margin) {
    // With a margin of 0, spans that only touch count as overlapping, unlike in OverlapSpan, where
    // they give zero.
    return start1 + margin <= stop2 && start2 + margin <= stop1;
}

int TimeOfDaySlot(int n, int day, TDateTime t) {
    double whole = std::trunc(t);
    // With n = 24, a t at 18:00 has the fraction 0.75 and gives slot 18. For a t that is not
    // negative the fraction stays below 1, so the slot never reaches n.
    if (whole == day)
        return static_cast<int>(n * (t - whole));
    return day > whole ? 0 : n - 1;
}

TDateTime DatePart(TDateTime t) {
    return std::trunc(t);
}

int DayNumberOf(TDateTime t) {
    // Converting a double outside the int range is undefined, so the bounds are checked first.
    constexpr double Lowest = std::numeric_limits<int>::min();
    constexpr double Highest = std::numeric_limits<int>::max();
    // Written as a negation so that a value that is not a number, for which every comparison is
    // false, also ends here.
    if (!(t > Lowest))
        return std::numeric_limits<int>::min();
    if (t >= Highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

int LastDayNumberOf(TDateTime start, TDateTime stop) {
    int day = DayNumberOf(stop);
    // A stop of exactly 12.0 after a start of 10.5 gives day 11, while 12.25 gives 12. The last
    // test keeps --day from overflowing.
    if (TDateTime(day) == stop && stop > start && day > std::numeric_limits<int>::min())
        --day;
    return day;
}

TDateTime TimePart(TDateTime t) {
    // Keeps the sign of t: -1.25 gives -0.25.
    return t - std::trunc(t);
}

bool SameToSecond(TDateTime a, TDateTime b) {
    // Equal values are settled before the calendar test, so two equal values outside the calendar
    // still match.
    if (a == b)
        return true;
    if (!IsCalendarDate(a) || !IsCalendarDate(b))
        return false;
    // The decoders round to the millisecond and carry into the next day together, so the day
    // and the second are compared after the same rounding.
    int ya, ma, da, yb, mb, db, ha, na, sa, hb, nb, sb, msa, msb;
    DecodeDate(a, ya, ma, da);
    DecodeDate(b, yb, mb, db);
    DecodeTime(a, ha, na, sa, msa);
    DecodeTime(b, hb, nb, sb, msb);
    return ya == yb && ma == mb && da == db && ha == hb && na == nb && sa == sb;
}

int DayOfMonth(TDateTime t) {
    int year, month, day;
    DecodeDate(t, year, month, day);
    return day;
}

AnsiString ShortTimeText(TDateTime t) {
    return FormatDateTime(FormatSettings.ShortTimeFormat, t);
}

void DateToEdits(TDateTime date, AnsiString& year, AnsiString& month, AnsiString& day) {
    int y, m, d;
    DecodeDate(date, y, m, d);
    year = IntToStr(y);
    month = IntToStr(m);
    day = IntToStr(d);
}

TDateTime ParseTimestamp(const AnsiString& text) {
    // A text holding only a date throws at the hour, since position 11 lies past its end.
    int year = TimestampField(text, 0, 4);
    int month = TimestampField(text, 5, 2);
    int day = TimestampField(text, 8, 2);
    int hour = TimestampField(text, 11, 2);
    int minute = TimestampField(text, 14, 2);
    int second = TimestampField(text, 17, 2);
    return CombineDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, 0));
}

AnsiString IsoDateText(TDateTime day) {
    int year = 0, month = 0, dayOfMonth = 0;
    DecodeDate(day, year, month, dayOfMonth);
    return PadZeros(IntToStr(year), 4) + "-" + PadZeros(IntToStr(month), 2) + "-" +
           PadZeros(IntToStr(dayOfMonth), 2);
}

AnsiString PadZeros(const AnsiString& text, int width) {
    // A negative width would turn into a huge size_t in the cast below.
    if (width < 0)
        width = 0;
    size_t size = static_cast<size_t>(width);
    // Returning here also keeps the subtraction below from wrapping around. The leading characters
    // are kept, so "123" at width 2 gives "12".
    if (text.size() > size)
        return text.substr(0, size);
    return AnsiString(size - text.size(), '0') + text;
}
