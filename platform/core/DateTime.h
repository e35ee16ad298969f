#pragma once
// Dates and times as one number: days since 1899-12-30 in local time, the fraction is the time of
// day. Values before 1899-12-30 are negative: the integer part is the day and the absolute value
// of the fraction is the time (so -1.25 is 1899-12-29 06:00), as stored files expect.
#include <cstdint>

using TDateTime = double;

// Supported years are 1..9999; anything outside raises EConvertError.
TDateTime EncodeDate(int year, int month, int day);
// hour 0..23, min 0..59, sec 0..59, msec 0..999; anything else raises EConvertError.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// The non-throwing forms answer false and leave `result` alone.
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);

// Decoding rounds the time to the nearest millisecond; a time that rounds to 24:00 moves to 00:00
// of the next day, so DecodeDate and DecodeTime always agree. A value that is not a number or lies
// outside years 1..9999 raises EConvertError.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);

// Whether `value` names a moment of the years 1..9999, which the conversions to text accept; a
// damaged file may hold a time far outside them, or not a number.
bool IsCalendarDate(TDateTime value);

// Milliseconds of a number of minutes, kept within what a timer's int interval holds.
int MinutesToInterval(int minutes);

// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime value);
// Moves by whole months keeping the time; the day is clamped to the last day of the target month
// (31 January + 1 month = 28 or 29 February).
TDateTime IncMonth(TDateTime value, int months = 1);
bool IsLeapYear(int year);
// 28..31; raises EConvertError for a month outside 1..12.
int DaysInMonth(int year, int month);

// The date part alone (midnight) and the time part alone (0 <= result < 1).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
// A date plus a time of day, in the signed scheme above (a negative date subtracts the time).
TDateTime CombineDateTime(TDateTime date, TDateTime time);

// The local clock, or the frozen value while the clock is frozen.
TDateTime Now();
// Today at midnight, from Now().
TDateTime Date();
// Makes Now() answer `at` until UnfreezeClock(); for tests and replays. Thread-safe.
void FreezeClock(TDateTime at);
void UnfreezeClock();
bool ClockFrozen();
