/*
 * Converts between calendar fields and a day count whose fraction is the time of day. Encoding
 * checks the fields and goes through DaysFromCivil; decoding goes through Split, which rounds to
 * milliseconds and checks the range, and then CivilFromDays. DateOf, TimeOf, DayOfWeek and
 * IncMonth use Split too, so they agree on which day a moment near midnight belongs to. Now reads
 * the system clock unless the shared frozen value is switched on, and Date follows it.
 */
#include "platform/core/DateTime.h"

#include "platform/core/Exception.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <ctime>
#include <string>

namespace {

constexpr long long MSecsPerDay = 86400000;
// Day numbers of 0001-01-01 and 9999-12-31 in the 1899-12-30 scheme.
constexpr long long MinDay = -693593;
constexpr long long MaxDay = 2958465;
// 1899-12-30 counted from 1970-01-01.
constexpr long long EpochOffset = -25569;

std::atomic<bool> Frozen{false};
std::atomic<double> FrozenAt{0.0};

// Days since 1970-01-01 of a proleptic Gregorian date (valid for all years used here).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. For 1970-01-01 this gives y 1969, era 4, yoe 369, doy 306 and doe 135080; 4
    // * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so a negative y is shifted first to round down; yoe then
    // stays within 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The 153 formula gives the days before a month counted from March: 0 for March, 31 for April,
    // 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same March years and eras of 146097 days.
void CivilFromDays(long long z, int& year, int& month, int& day) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters on the final day of an
    // era: doe 146096 gives 145999 / 365 = 399, while without it 146000 / 365 would give year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year.
    year = static_cast<int>(y + (month <= 2));
}

// Splits a value into its day number and its time of day in whole milliseconds, carrying a time
// that rounds to 24:00 into the next day.
void Split(TDateTime value, long long& day, long long& msec) {
    // Rejects NaN, infinities and far values before the cast to an integer, which is undefined for
    // them. The bounds are a day wide on each side because -693593.5 is still noon of the first
    // day.
    if (!std::isfinite(value) || value < static_cast<double>(MinDay - 1) ||
        value > static_cast<double>(MaxDay + 1))
        throw EConvertError("The date and time value is out of range");
    double whole = 0;
    const double fraction = std::modf(value, &whole);
    day = static_cast<long long>(whole);
    // The fraction's sign is dropped because time runs forward even on negative days: -1.25 is day
    // -1 at 21600000 ms, 06:00.
    msec = std::llround(std::fabs(fraction) * static_cast<double>(MSecsPerDay));
    if (msec >= MSecsPerDay) {
        msec -= MSecsPerDay;
        ++day;
    }
    // The exact check comes after the carry, which can push the last moment of 9999-12-31 past
    // MaxDay.
    if (day < MinDay || day > MaxDay)
        throw EConvertError("The date and time value is out of range");
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw EConvertError("Invalid month " + std::to_string(month));
    return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    // The month is tested before DaysInMonth is called, since that throws for a bad month and this
    // function must answer false.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month))
        return false;
    result = static_cast<double>(
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
        EpochOffset);
    return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
        msec > 999)
        return false;
    // The largest total is 86399999, so the result stays below 1. 06:00 gives 21600000 / 86400000
    // = 0.25.
    const long long total = ((hour * 60LL + min) * 60 + sec) * 1000 + msec;
    result = static_cast<double>(total) / static_cast<double>(MSecsPerDay);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid date " + std::to_string(year) + "-" + std::to_string(month) +
                            "-" + std::to_string(day));
    return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError("Invalid time " + std::to_string(hour) + ":" + std::to_string(min) +
                            ":" + std::to_string(sec) + "." + std::to_string(msec));
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    long long dayNumber = 0, msec = 0;
    Split(value, dayNumber, msec);
    CivilFromDays(dayNumber + EpochOffset, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
    long long dayNumber = 0, total = 0;
    Split(value, dayNumber, total);
    msec = static_cast<int>(total % 1000);
    total /= 1000;
    sec = static_cast<int>(total % 60);
    total /= 60;
    min = static_cast<int>(total % 60);
    hour = static_cast<int>(total / 60);
}

int DayOfWeek(TDateTime value) {
    long long dayNumber = 0, msec = 0;
    // Day 0 gives 6 + 1 = 7. The second modulo lifts negative remainders: day -8 gives -2, then 5,
    // and the result 6, Friday.
    Split(value, dayNumber, msec);
    // Day 0 (1899-12-30) was a Saturday.
    return static_cast<int>(((dayNumber + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value) {
    long long dayNumber = 0, msec = 0;
    // Split rather than truncation, so a time that rounds to 24:00 yields the next day, as in
    // DecodeDate.
    Split(value, dayNumber, msec);
    return static_cast<double>(dayNumber);
}

TDateTime TimeOf(TDateTime value) {
    long long dayNumber = 0, msec = 0;
    Split(value, dayNumber, msec);
    return static_cast<double>(msec) / static_cast<double>(MSecsPerDay);
}

TDateTime CombineDateTime(TDateTime date, TDateTime time) {
    const double day = std::trunc(date);
    // Any time in date and any whole days in time are dropped. Day -1 with 0.25 gives -1.25;
    // adding would give -0.75, which is 18:00 on day 0.
    const double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

bool IsCalendarDate(TDateTime value) {
    static const TDateTime First = EncodeDate(1, 1, 1);
    static const TDateTime Last = EncodeDate(9999, 12, 31);
    // Before 1899 the day is the integer part truncated toward zero, so the whole open interval
    // around the first and the last day belongs to them.
    return std::isfinite(value) && value > First - 1 && value < Last + 1;
}

int MinutesToInterval(int minutes) {
    // Multiplied in 64 bits so that the clamp sees the true product: 35791 minutes fit, 35792 give
    // INT_MAX, and negative minutes give 0.
    const long long milliseconds = static_cast<long long>(minutes) * 60000;
    return static_cast<int>(std::clamp<long long>(milliseconds, 0, INT_MAX));
}

TDateTime IncMonth(TDateTime value, int months) {
    long long dayNumber = 0, msec = 0;
    Split(value, dayNumber, msec);
    int year = 0, month = 0, day = 0;
    CivilFromDays(dayNumber + EpochOffset, year, month, day);
    // Months are counted from year 0, so year ends need no special case: January 2024 plus 1 is
    // 24289, which splits into year 2024 and month 2. The shift by 11 below rounds negative
    // indexes down.
    long long monthIndex = static_cast<long long>(year) * 12 + (month - 1) + months;
    const long long newYear = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int newMonth = static_cast<int>(monthIndex - newYear * 12) + 1;
    if (newYear < 1 || newYear > 9999)
        throw EConvertError("The date is out of range after moving by " + std::to_string(months) +
                            " months");
    // 31 January 2024 plus one month becomes the 29th. The clamp is not undone by moving back,
    // which gives 29 January.
    const int newDay = std::min(day, DaysInMonth(static_cast<int>(newYear), newMonth));
    const TDateTime date = EncodeDate(static_cast<int>(newYear), newMonth, newDay);
    return CombineDateTime(date, static_cast<double>(msec) / static_cast<double>(MSecsPerDay));
}

TDateTime Now() {
    if (Frozen.load())
        return FrozenAt.load();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    const TDateTime date = EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    // A leap second (tm_sec 60) is shown as the last second of the minute.
    const TDateTime time = EncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59),
                                      static_cast<int>(now.tv_nsec / 1000000));
    return date + time;
}

TDateTime Date() {
    return DateOf(Now());
}

void FreezeClock(TDateTime at) {
    // The value is stored before the flag, so a thread that sees the clock newly frozen also finds
    // the new time.
    FrozenAt.store(at);
    Frozen.store(true);
}

void UnfreezeClock() {
    Frozen.store(false);
}

bool ClockFrozen() {
    return Frozen.load();
}
