#pragma once
// Date and duration helpers shared by the model, the views and the reports: texts of spans,
// rounding of spans, overlap of two spans, the slot of a time of day, comparison to the second
// and the timestamp form of the exchange files. A span is the difference of two TDateTime values.
#include "platform/core/AnsiString.h"
#include "platform/core/DateTime.h"

// Just under one minute (59.999 s): spans that share less than this do not overlap.
extern const TDateTime OverlapMargin;

// Spans are taken to the nearest millisecond first, so a sum of sessions that lies a hair under a
// whole number of milliseconds still counts as that number. A negative span gives the text of
// its absolute value with a leading "-".

// "27:05:09": hours without leading zeros, then minutes and seconds; milliseconds are dropped.
AnsiString DurationHMS(TDateTime span);
// "27:05": seconds of 30 and more round the minutes up (1:59:30 gives 2:00).
AnsiString DurationHM(TDateTime span);
// Whole seconds, one more when any milliseconds are left.
int SpanSecondsCeil(TDateTime span);
// Whole hours, one more when the minutes are 31 or more; seconds are ignored.
int SpanHoursRounded(TDateTime span);

// The length of the intersection of two spans; zero when they do not meet or only touch.
TDateTime OverlapSpan(TDateTime start1, TDateTime stop1, TDateTime start2, TDateTime stop2);
// True when each span starts at least `margin` before the other one stops.
bool IntervalsOverlap(TDateTime start1, TDateTime stop1, TDateTime start2, TDateTime stop2,
                      TDateTime margin);
// The index of t's time of day among n equal slots of day number `day`; 0 when t lies on an
// earlier day, n - 1 when it lies on a later one.
int TimeOfDaySlot(int n, int day, TDateTime t);

// The whole days of t (truncated toward zero) and t minus them.
TDateTime DatePart(TDateTime t);
// The day number of t as an int, truncated toward zero like DatePart. A damaged file can hold
// any double: values past the int range give the nearest int, and a value that is not a number
// gives the lowest one.
int DayNumberOf(TDateTime t);
// The day number of the last instant of a span from start to stop: a span that ends exactly at
// midnight ran on the day before and has no instant on the day that begins then (a span of no
// length keeps its one day). The calendar and the day lists count a session on the days from
// DayNumberOf(start) to this one.
int LastDayNumberOf(TDateTime start, TDateTime stop);
TDateTime TimePart(TDateTime t);
// True when a equals b, or both fall on the same day and second (milliseconds ignored).
bool SameToSecond(TDateTime a, TDateTime b);
int DayOfMonth(TDateTime t);
// t in the user's short time format.
AnsiString ShortTimeText(TDateTime t);
// The year, month and day of a date as decimal texts without leading zeros, for the three edits
// of a date entry.
void DateToEdits(TDateTime date, AnsiString& year, AnsiString& month, AnsiString& day);

// Reads "yyyy-mm-dd hh:nn:ss" by fixed positions (the separators are not examined, anything after
// the seconds is ignored). A field that is not a decimal number, or a date or time that does not
// exist, raises EConvertError.
TDateTime ParseTimestamp(const AnsiString& text);
// "yyyy-mm-dd" in ASCII digits whatever the locale: a date for pages and files that any reader
// takes as the same day.
AnsiString IsoDateText(TDateTime day);
// The first `width` characters of a longer text; a shorter one gets "0"s in front up to `width`.
AnsiString PadZeros(const AnsiString& text, int width);
