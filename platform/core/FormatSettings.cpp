/*
 * Writes dates, times and numbers as text and reads them back, following the global
 * FormatSettings, which is read anew in each call. Writing a date splits the value into parts and
 * walks the format's pieces, nested formats included. Reading moves a position through the text
 * with small Scan functions; the TryStr functions then demand that nothing is left and set the
 * result only on success, and StrToDate and its like turn a failure into EConvertError. Numbers
 * are written from a rounded digit string with an exponent, which fixed, scientific and general
 * texts share.
 */
#include "platform/core/FormatSettings.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatPieces.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

TFormatSettings FormatSettings;

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Fills with zeros on the left and never cuts: 7 to width 2 gives 07, 12345 to width 4 stays as it
// is.
AnsiString Padded(long long value, int width) {
    AnsiString text = std::to_string(value);
    if (static_cast<int>(text.size()) < width)
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text;
}

} // namespace

// Looks only at the format's own pieces. Quoted am/pm is text and does not count, and neither does
// a marker in a format that t or c brings in.
bool TwelveHourClock(const AnsiString& format) {
    const std::vector<TFormatPiece> pieces = FormatPieces(format);
    return std::any_of(pieces.begin(), pieces.end(), [](const TFormatPiece& piece) {
        return piece.Kind == TFormatPiece::HalfDay;
    });
}

namespace {

struct DateTimeParts {
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0, MSec = 0;
    int Weekday = 0; // 1 = Sunday
    // True at midnight to the millisecond; the c token then leaves the time out.
    bool TimeIsZero = true;
};

// Each nested format is written by a call of its own with its own 12-hour test, so the h in "h tt"
// runs from 0 to 23 even when the long time format has am/pm.
void AppendDateTime(AnsiString& out, const AnsiString& format, const DateTimeParts& parts,
                    int depth) {
    // Nested formats (ddddd, t, c) may name each other; a loop stops here instead of recursing.
    if (depth > 3)
        return;
    const TFormatSettings& fs = FormatSettings;
    const bool twelveHour = TwelveHourClock(format);
    for (const TFormatPiece& piece : FormatPieces(format)) {
        const size_t count = piece.Count;
        if (piece.Kind == TFormatPiece::Literal) {
            out += piece.Text;
            continue;
        }
        if (piece.Kind == TFormatPiece::Separator) {
            out.append(count, piece.Letter == '/' ? fs.DateSeparator : fs.TimeSeparator);
            continue;
        }
        if (piece.Kind == TFormatPiece::HalfDay) {
            // am/pm and a/p write the half they stand for in the case they are written in.
            const bool pm = parts.Hour >= 12;
            // The halves start at 0 and 3 in am/pm and at 0 and 2 in a/p. The ampm marker takes
            // the strings of the settings instead.
            if (StartsWithNoCase(piece.Text, 0, "am/pm"))
                out.append(piece.Text, pm ? 3 : 0, 2);
            else if (StartsWithNoCase(piece.Text, 0, "a/p"))
                out += piece.Text[pm ? 2 : 0];
            else
                out += pm ? fs.TimePMString : fs.TimeAMString;
            continue;
        }
        switch (piece.Letter) {
        case 'Y':
            out += count <= 2 ? Padded(parts.Year % 100, 2) : Padded(parts.Year, 4);
            break;
        case 'M':
            if (count == 1)
                out += std::to_string(parts.Month);
            else if (count == 2)
                out += Padded(parts.Month, 2);
            else if (count == 3)
                out += fs.ShortMonthNames[static_cast<size_t>(parts.Month - 1)];
            else
                out += fs.LongMonthNames[static_cast<size_t>(parts.Month - 1)];
            break;
        case 'N':
            out += count == 1 ? std::to_string(parts.Minute) : Padded(parts.Minute, 2);
            break;
        case 'D':
            if (count == 1)
                out += std::to_string(parts.Day);
            else if (count == 2)
                out += Padded(parts.Day, 2);
            else if (count == 3)
                out += fs.ShortDayNames[static_cast<size_t>(parts.Weekday - 1)];
            else if (count == 4)
                out += fs.LongDayNames[static_cast<size_t>(parts.Weekday - 1)];
            else if (count == 5)
                AppendDateTime(out, fs.ShortDateFormat, parts, depth + 1);
            else
                AppendDateTime(out, fs.LongDateFormat, parts, depth + 1);
            break;
        case 'H': {
            int hour = parts.Hour;
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += count == 1 ? std::to_string(hour) : Padded(hour, 2);
            break;
        }
        case 'S':
            out += count == 1 ? std::to_string(parts.Second) : Padded(parts.Second, 2);
            break;
        case 'Z':
            out += count < 3 ? std::to_string(parts.MSec) : Padded(parts.MSec, 3);
            break;
        case 'T':
            AppendDateTime(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, parts,
                           depth + 1);
            break;
        case 'C':
            for (size_t k = 0; k < count; ++k) {
                AppendDateTime(out, fs.ShortDateFormat, parts, depth + 1);
                if (!parts.TimeIsZero) {
                    out += ' ';
                    AppendDateTime(out, fs.LongTimeFormat, parts, depth + 1);
                }
            }
            break;
        default:
            out += piece.Text;
            break;
        }
    }
}

// ---- reading dates and times

// Moves past blanks and direction marks.
void SkipBlanks(const AnsiString& text, size_t& pos) {
    // Direction marks can sit between the parts of a date in right-to-left text, so they must not
    // stop the Scan functions, which skip blanks through this one.
    while (pos < text.size()) {
        if (IsBlank(text[pos]))
            ++pos;
        else if (const size_t mark = DirectionMarkLength(text, pos))
            pos += mark;
        else
            break;
    }
}

// The decimal digit at `pos`, an ASCII one or one of another script, with its length in bytes;
// false when there is none. What a user types in the locale's own digits reads as the program's.
bool DecimalDigitAt(const AnsiString& text, size_t pos, int& value, size_t& length) {
    if (pos >= text.size())
        return false;
    value = DecimalDigitValue(Utf8CharAt(text, pos, length));
    return value >= 0;
}

// Reads an unsigned decimal number after optional blanks; `digits` tells how many it had.
bool ScanNumber(const AnsiString& text, size_t& pos, int& value, int& digits) {
    SkipBlanks(text, pos);
    value = 0;
    digits = 0;
    int digit = 0;
    size_t length = 0;
    while (DecimalDigitAt(text, pos, digit, length)) {
        // Nine digits at most keep value below 1,000,000,000, within an int; a tenth digit fails
        // the number instead of overflowing. Leading zeros are counted in digits, which lets
        // ScanDate tell 26 from 0026.
        if (digits >= 9)
            return false;
        value = value * 10 + digit;
        pos += length;
        ++digits;
    }
    return digits > 0;
}

// Moves past `wanted` and the blanks before it; leaves `pos` alone when it is not there.
bool ScanChar(const AnsiString& text, size_t& pos, char wanted) {
    // Works on a copy so that a missing character costs nothing: the caller can try something else
    // from the same place.
    size_t at = pos;
    SkipBlanks(text, at);
    if (at < text.size() && text[at] == wanted) {
        pos = at + 1;
        return true;
    }
    return false;
}

bool AtTextEnd(const AnsiString& text, size_t pos) {
    SkipBlanks(text, pos);
    return pos == text.size();
}

bool IsDateLetter(char letter) {
    return letter == 'D' || letter == 'M' || letter == 'Y';
}

// The order of day, month and year in the short date format, such as "MDY".
AnsiString DateOrder() {
    // The format d/mm/yyyy gives DMY. Fields the format lacks are added in the order Y, M, D, so
    // there are always three letters, which ScanDate relies on when it indexes by number and
    // erases the Y.
    AnsiString order;
    for (const TFormatPiece& piece : FormatPieces(FormatSettings.ShortDateFormat))
        if (piece.Kind == TFormatPiece::Field && IsDateLetter(piece.Letter) &&
            order.find(piece.Letter) == AnsiString::npos)
            order += piece.Letter;
    for (char u : {'Y', 'M', 'D'})
        if (order.find(u) == AnsiString::npos)
            order += u;
    return order;
}

int CurrentYear() {
    int year = 0, month = 0, day = 0;
    DecodeDate(Now(), year, month, day);
    return year;
}

// Picks the year with these last two digits in the hundred years ending TwoDigitYearWindow years
// after the current one. With 2026 and a window of 50 that is 1977 to 2076: 76 gives 2076, while
// 77 starts as 2077 and drops to 1977. In 2080, 10 starts as 2010 and rises to 2110.
int ExpandTwoDigitYear(int year) {
    const int current = CurrentYear();
    int candidate = current / 100 * 100 + year;
    if (candidate > current + FormatSettings.TwoDigitYearWindow)
        candidate -= 100;
    else if (candidate <= current + FormatSettings.TwoDigitYearWindow - 100)
        candidate += 100;
    return candidate;
}

// The text the short date format writes after each of its day, month and year fields, as
// FormatDateTime writes it ('/' as DateSeparator, quotes taken off): "." and " г." after the
// month and the year of d/mm/yyyy "г.".
std::vector<AnsiString> ShortDateTexts() {
    // Text k is what follows the k-th date field of the format. Text before the first field is
    // dropped, because there is no entry to hold it.
    std::vector<AnsiString> texts;
    for (const TFormatPiece& piece : FormatPieces(FormatSettings.ShortDateFormat)) {
        if (piece.Kind == TFormatPiece::Field && IsDateLetter(piece.Letter))
            texts.emplace_back();
        else if (texts.empty())
            continue;
        else if (piece.Kind == TFormatPiece::Separator && piece.Letter == '/')
            texts.back().append(piece.Count, FormatSettings.DateSeparator);
        else
            texts.back() += piece.Text;
    }
    return texts;
}

// Moves past the separator after a number of a date: DateSeparator, or blanks where the short
// date format puts only blanks between those fields (05/03 2026).
bool ScanDateSeparator(const AnsiString& text, size_t& pos, const AnsiString& formatText) {
    if (ScanChar(text, pos, FormatSettings.DateSeparator))
        return true;
    // Blanks separate only where the format itself has nothing but blanks, and only when an ASCII
    // digit follows, so blanks at the end of the text are not taken for a separator.
    if (formatText.empty() || !Trim(formatText).empty())
        return false;
    size_t at = pos;
    SkipBlanks(text, at);
    if (at == pos || at == text.size() || !IsDigit(text[at]))
        return false;
    pos = at;
    return true;
}

bool ScanDate(const AnsiString& text, size_t& pos, TDateTime& value) {
    const std::vector<AnsiString> formatTexts = ShortDateTexts();
    const auto formatText = [&formatTexts](int field) {
        return size_t(field) < formatTexts.size() ? formatTexts[size_t(field)] : AnsiString();
    };
    int numbers[3] = {0, 0, 0}, digits[3] = {0, 0, 0};
    int count = 0;
    while (count < 3) {
        // A missing separator ends the loop, not the date: after two numbers the year is left out,
        // and after one the count check below fails.
        if (count > 0 && !ScanDateSeparator(text, pos, formatText(count - 1)))
            break;
        if (!ScanNumber(text, pos, numbers[count], digits[count]))
            return false;
        ++count;
    }
    // A trailing separator ("5.3." in some locales) is allowed, and so are the words the short
    // date format ends with ("5.03.2026 г.").
    if (count == 3 || count == 2)
        ScanChar(text, pos, FormatSettings.DateSeparator);
    if (const AnsiString words = formatTexts.empty() ? "" : Trim(formatTexts.back());
        !words.empty()) {
        size_t at = pos;
        SkipBlanks(text, at);
        if (text.compare(at, words.size(), words) == 0)
            pos = at + words.size();
    }
    if (count < 2)
        return false;
    AnsiString order = DateOrder();
    int year = 0, month = 0, day = 0;
    bool yearDigitsShort = false;
    if (count == 2) {
        // Without a year: the other two keep their order and the year is this one.
        order.erase(order.find('Y'), 1);
        year = CurrentYear();
    }
    // The k-th number belongs to the k-th letter. Under MDY, 3/5/26 is month 3, day 5 and year 26;
    // a year of one or two digits is expanded, while 0026 is taken as it stands.
    for (int k = 0; k < count; ++k) {
        switch (order[static_cast<size_t>(k)]) {
        case 'Y':
            year = numbers[k];
            yearDigitsShort = digits[k] <= 2;
            break;
        case 'M':
            month = numbers[k];
            break;
        default:
            day = numbers[k];
            break;
        }
    }
    if (yearDigitsShort)
        year = ExpandTwoDigitYear(year);
    return TryEncodeDate(year, month, day, value);
}

// Matches an AM or PM marker at `pos`: returns 1 for AM, 2 for PM, 0 for none.
int ScanHalfDay(const AnsiString& text, size_t& pos) {
    SkipBlanks(text, pos);
    const AnsiString* names[4] = {&FormatSettings.TimeAMString, &FormatSettings.TimePMString,
                                  nullptr, nullptr};
    static const AnsiString Am = "AM", Pm = "PM";
    names[2] = &Am;
    names[3] = &Pm;
    // Even places hold AM and odd ones PM. The strings of the settings are tried first, an empty
    // one is skipped, and the English AM and PM come after them.
    for (int k = 0; k < 4; ++k) {
        const AnsiString& name = *names[k];
        if (!name.empty() && StartsWithNoCase(text, pos, name.c_str())) {
            pos += name.size();
            return k % 2 == 0 ? 1 : 2;
        }
    }
    return 0;
}

// The words the time formats write before their hours (index 0) and after their hours, minutes
// and seconds (1, 2, 3), in place of or beside the time separator: "kl." of "kl. 14:07:09", "h"
// of "14 h 07", "ч." of "14:07:09 ч.", "時" of "14時07分09秒".
using TimeWords = std::array<std::vector<AnsiString>, 4>;

// Both formats contribute, the long one first. A field's index in HNS plus one is the slot of the
// word after it; only literal text counts, so the ':' of hh:nn:ss adds nothing.
TimeWords TimeFormatWords() {
    TimeWords words;
    for (const AnsiString* format :
         {&FormatSettings.LongTimeFormat, &FormatSettings.ShortTimeFormat}) {
        const std::vector<TFormatPiece> pieces = FormatPieces(*format);
        const auto add = [&words](size_t index, const TFormatPiece& piece) {
            if (piece.Kind != TFormatPiece::Literal)
                return;
            if (const AnsiString word = Trim(piece.Text); !word.empty())
                words[index].push_back(word);
        };
        for (size_t k = 0; k < pieces.size(); ++k) {
            if (pieces[k].Kind != TFormatPiece::Field)
                continue;
            const size_t field = AnsiString("HNS").find(pieces[k].Letter);
            if (field == AnsiString::npos)
                continue;
            if (field == 0 && k > 0)
                add(0, pieces[k - 1]);
            if (k + 1 < pieces.size())
                add(field + 1, pieces[k + 1]);
        }
    }
    return words;
}

// Moves past one of `words` and the blanks before it; leaves `pos` alone when none is there.
bool ScanWord(const AnsiString& text, size_t& pos, const std::vector<AnsiString>& words) {
    size_t at = pos;
    SkipBlanks(text, at);
    for (const AnsiString& word : words) {
        if (StartsWithNoCase(text, at, word.c_str())) {
            pos = at + word.size();
            return true;
        }
    }
    return false;
}

bool ScanTime(const AnsiString& text, size_t& pos, TDateTime& value) {
    const TimeWords words = TimeFormatWords();
    // The marker may stand before the hours, so it is tried here and, if not found, again after
    // the time. Only one is read: AM 5 PM leaves PM behind and the caller's end check fails.
    int halfDay = ScanHalfDay(text, pos);
    ScanWord(text, pos, words[0]);
    // Hours, minutes, seconds.
    int numbers[3] = {0, 0, 0};
    int msec = 0, digits = 0, count = 0;
    if (!ScanNumber(text, pos, numbers[0], digits))
        return false;
    count = 1;
    // Here count is both the index of the next number and the slot of the word that follows the
    // last one read. A separator demands another number; a word does not.
    while (count < 3) {
        if (ScanChar(text, pos, FormatSettings.TimeSeparator)) {
            if (!ScanNumber(text, pos, numbers[count], digits))
                return false;
        } else if (ScanWord(text, pos, words[size_t(count)])) {
            // A word may end the time: "14 h 07" has no seconds after the minutes' word.
            size_t at = pos;
            if (!ScanNumber(text, at, numbers[count], digits))
                break;
            pos = at;
        } else {
            break;
        }
        ++count;
        // The fraction must touch the seconds. Its digits are tenths, hundredths and thousandths:
        // .5 is 500 ms, .05 is 50 ms and so is .050; more than three digits fail.
        if (count == 3 && pos < text.size() &&
            (text[pos] == FormatSettings.DecimalSeparator || text[pos] == '.')) {
            ++pos;
            int fraction = 0;
            if (!ScanNumber(text, pos, fraction, digits) || digits > 3)
                return false;
            msec = fraction * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
        }
    }
    if (count == 3)
        ScanWord(text, pos, words[3]);
    int hour = numbers[0];
    if (halfDay == 0)
        halfDay = ScanHalfDay(text, pos);
    // A lone number is an hour only beside a marker: 5 PM is a time, 5 is not.
    if (count < 2 && halfDay == 0)
        return false;
    // 12 becomes 0 before PM adds its 12, so 12 AM is 0, 12 PM is 12 and 5 PM is 17. With a
    // marker, 13 and above fail.
    if (halfDay != 0) {
        if (hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        if (halfDay == 2)
            hour += 12;
    }
    return TryEncodeTime(hour, numbers[1], numbers[2], msec, value);
}

// ---- numbers

// A value rounded to some significant digits: 0.<Digits> x 10^Exponent, no trailing zeros;
// zero has no digits.
struct DecimalDigits {
    bool Negative = false;
    AnsiString Digits;
    int Exponent = 0;
};

void RoundDigits(DecimalDigits& d, int keep);

// The value's 17 significant digits (enough to tell every double apart), then rounded half up to
// `precision` digits, so that ties in the decimal text (1234.5 to four digits) go up.
DecimalDigits ToDecimal(double value, int precision) {
    DecimalDigits d;
    d.Negative = std::signbit(value);
    // to_chars, unlike printf, ignores the C locale, which a GUI program may have changed.
    char buffer[64];
    // 1234.5 prints as 1.2345000000000000e+03, which gives the digits 12345 and, with the point
    // moved in front of them, exponent 4.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, 16);
    const AnsiString text(buffer, result.ptr);
    const size_t e = text.find('e');
    for (size_t k = 0; k < e; ++k)
        if (IsDigit(text[k]))
            d.Digits += text[k];
    d.Exponent = std::atoi(text.c_str() + e + 1) + 1;
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    // Zero loses its sign here, so negative zero is written as 0.
    if (d.Digits.empty())
        return DecimalDigits{};
    RoundDigits(d, std::clamp(precision, 1, 17));
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero.
void RoundDigits(DecimalDigits& d, int keep) {
    if (keep >= static_cast<int>(d.Digits.size()))
        return;
    if (keep < 0) {
        d = DecimalDigits{};
        return;
    }
    const bool up = d.Digits[static_cast<size_t>(keep)] >= '5';
    d.Digits.resize(static_cast<size_t>(keep));
    // A carry runs left through nines: 99.96 to one decimal is 9996 with keep 3, the three nines
    // turn to zeros, a 1 goes in front and Exponent rises from 2 to 3, giving 100.0. With keep 0,
    // as for 0.6 to no decimals, the 1 is the only digit.
    if (up) {
        int k = keep - 1;
        while (k >= 0 && d.Digits[static_cast<size_t>(k)] == '9') {
            d.Digits[static_cast<size_t>(k)] = '0';
            --k;
        }
        if (k >= 0) {
            ++d.Digits[static_cast<size_t>(k)];
        } else {
            d.Digits.insert(d.Digits.begin(), '1');
            ++d.Exponent;
        }
    }
    while (!d.Digits.empty() && d.Digits.back() == '0')
        d.Digits.pop_back();
    // Nothing left means zero, and the sign goes too, so -0.04 to one decimal is 0.0.
    if (d.Digits.empty())
        d = DecimalDigits{};
}

// Places outside the stored digits are zeros on both sides: 0.05 has the digit 5 and Exponent -1,
// so its first decimal is index -1 and its second is index 0.
char DigitAt(const DecimalDigits& d, int index) {
    return index >= 0 && index < static_cast<int>(d.Digits.size())
               ? d.Digits[static_cast<size_t>(index)]
               : '0';
}

AnsiString FixedText(DecimalDigits d, int decimals, bool thousands) {
    // Exponent digits stand before the point, so this sum keeps the wanted decimals after it. It
    // runs before the whole part is built because rounding can raise Exponent.
    RoundDigits(d, d.Exponent + decimals);
    AnsiString whole;
    if (d.Exponent <= 0)
        whole = "0";
    else
        for (int k = 0; k < d.Exponent; ++k)
            whole += DigitAt(d, k);
    // Separators go in from the right so that the places still to come stay valid, and before the
    // sign is added: 1234567 gets one at 4, then at 1.
    if (thousands && FormatSettings.ThousandSeparator != 0)
        for (int k = static_cast<int>(whole.size()) - 3; k > 0; k -= 3)
            whole.insert(static_cast<size_t>(k), 1, FormatSettings.ThousandSeparator);
    AnsiString text = d.Negative ? "-" + whole : whole;
    if (decimals > 0) {
        text += FormatSettings.DecimalSeparator;
        for (int k = 0; k < decimals; ++k)
            text += DigitAt(d, d.Exponent + k);
    }
    return text;
}

AnsiString ExponentText(int exponent, bool plusSign, int minDigits) {
    AnsiString text = "E";
    if (exponent < 0)
        text += '-';
    else if (plusSign)
        text += '+';
    text += Padded(std::abs(exponent), minDigits);
    return text;
}

AnsiString ScientificText(const DecimalDigits& d, int mantissaDigits, bool plusSign,
                          int minExponentDigits) {
    AnsiString text = d.Negative ? "-" : "";
    text += DigitAt(d, 0);
    if (mantissaDigits > 1) {
        text += FormatSettings.DecimalSeparator;
        for (int k = 1; k < mantissaDigits; ++k)
            text += DigitAt(d, k);
    }
    // The mantissa has one digit before the point, while Exponent counts from 0.<Digits>, hence
    // one less: 1234.5 to four digits is 1.235E+3.
    return text + ExponentText(d.Digits.empty() ? 0 : d.Exponent - 1, plusSign, minExponentDigits);
}

AnsiString GeneralText(const DecimalDigits& d, int precision, int minExponentDigits) {
    if (d.Digits.empty())
        return "0";
    // 0.0001 has Exponent -3 and stays plain; 0.00001 has -4 and becomes 1E-5.
    if (d.Exponent > precision || d.Exponent < -3)
        return ScientificText(d, static_cast<int>(d.Digits.size()), false, minExponentDigits);
    // The decimals are what the digits leave after the whole part: 1234.5 has 5 digits and
    // Exponent 4, so one; 1200 has 2 and 4, so none.
    return FixedText(d, std::max(0, static_cast<int>(d.Digits.size()) - d.Exponent), false);
}

} // namespace

AnsiString FormatDateTime(const AnsiString& format, TDateTime value) {
    DateTimeParts parts;
    DecodeDate(value, parts.Year, parts.Month, parts.Day);
    DecodeTime(value, parts.Hour, parts.Minute, parts.Second, parts.MSec);
    parts.Weekday = DayOfWeek(value);
    parts.TimeIsZero = parts.Hour == 0 && parts.Minute == 0 && parts.Second == 0 && parts.MSec == 0;
    AnsiString out;
    AppendDateTime(out, format, parts, 0);
    return out;
}

// Five d's select ShortDateFormat; in the functions below, t selects the short time format, tt the
// long one, and c the date with the time.
AnsiString DateToStr(TDateTime value) {
    return FormatDateTime("ddddd", value);
}
AnsiString DateTimeText(TDateTime value, bool drawn, const AnsiString& format) {
    const AnsiString text = FormatDateTime(format, value);
    return drawn ? IsolatedRun(text) : WithoutDirectionMarks(text);
}
AnsiString DateText(TDateTime value, bool drawn) {
    return DateTimeText(value, drawn, "ddddd");
}
AnsiString TimeText(TDateTime value, bool drawn) {
    return DateTimeText(value, drawn, "t");
}

AnsiString TimeToStr(TDateTime value) {
    return FormatDateTime("tt", value);
}
AnsiString DateTimeToStr(TDateTime value) {
    return FormatDateTime("c", value);
}

bool TryStrToDate(const AnsiString& text, TDateTime& value) {
    size_t pos = 0;
    TDateTime date = 0;
    if (!ScanDate(text, pos, date) || !AtTextEnd(text, pos))
        return false;
    value = date;
    return true;
}

bool TryStrToTime(const AnsiString& text, TDateTime& value) {
    size_t pos = 0;
    TDateTime time = 0;
    if (!ScanTime(text, pos, time) || !AtTextEnd(text, pos))
        return false;
    value = time;
    return true;
}

bool TryStrToDateTime(const AnsiString& text, TDateTime& value) {
    size_t pos = 0;
    TDateTime date = 0, time = 0;
    // A date followed by anything but a blank and a time fails at once. The time alone is tried
    // only when no date could be read, so 14:07 still works.
    if (ScanDate(text, pos, date)) {
        if (AtTextEnd(text, pos)) {
            value = date;
            return true;
        }
        if (pos < text.size() && IsBlank(text[pos]) && ScanTime(text, pos, time) &&
            AtTextEnd(text, pos)) {
            value = CombineDateTime(date, time);
            return true;
        }
        return false;
    }
    return TryStrToTime(text, value);
}

TDateTime StrToDate(const AnsiString& text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError("'" + text + "' is not a valid date");
    return value;
}

TDateTime StrToTime(const AnsiString& text) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        throw EConvertError("'" + text + "' is not a valid time");
    return value;
}

TDateTime StrToDateTime(const AnsiString& text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw EConvertError("'" + text + "' is not a valid date and time");
    return value;
}

AnsiString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    precision = std::clamp(precision, 1, 18);
    const DecimalDigits d = ToDecimal(value, precision);
    switch (format) {
    case TFloatFormat::ffExponent:
        return ScientificText(d, precision, true, std::clamp(digits, 0, 4));
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
        // A whole part longer than precision would need digits already rounded away, so the
        // scientific form is written: 12345 with precision 3 gives 1.23E4.
        if (d.Exponent > precision)
            return GeneralText(d, precision, 0);
        return FixedText(d, std::clamp(digits, 0, 18), format == TFloatFormat::ffNumber);
    case TFloatFormat::ffGeneral:
        break;
    }
    return GeneralText(d, precision, std::clamp(digits, 0, 4));
}

AnsiString FloatToStr(double value) {
    // Fifteen digits hide the noise of binary fractions: 0.1 + 0.2 gives 0.3, not
    // 0.30000000000000004.
    return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0);
}

AnsiString FloatToFixed(double value, int decimals) {
    if (!std::isfinite(value))
        return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0);
    // With all 17 digits kept, FixedText does the only shortening, to the decimals asked for.
    // Large values are written out in full, not in scientific form.
    return FixedText(ToDecimal(value, 17), std::clamp(decimals, 0, 18), false);
}

bool TryStrToFloat(const AnsiString& text, double& value) {
    // The text is checked by hand and copied to plain with DecimalSeparator turned into '.'.
    // Thousand separators are not skipped, and with ',' as the decimal separator 1.5 fails.
    const AnsiString trimmed = Trim(text);
    AnsiString plain; // the text in the C locale's form, for strtod
    size_t i = 0;
    if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
        plain += trimmed[i++];
    int mantissaDigits = 0;
    while (i < trimmed.size() && IsDigit(trimmed[i])) {
        plain += trimmed[i++];
        ++mantissaDigits;
    }
    if (i < trimmed.size() && trimmed[i] == FormatSettings.DecimalSeparator) {
        plain += '.';
        ++i;
        while (i < trimmed.size() && IsDigit(trimmed[i])) {
            plain += trimmed[i++];
            ++mantissaDigits;
        }
    }
    // One digit on either side of the separator is enough, so 5. and .5 pass, while a lone sign or
    // separator does not.
    if (mantissaDigits == 0)
        return false;
    if (i < trimmed.size() && (trimmed[i] == 'e' || trimmed[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < trimmed.size() && (trimmed[i] == '+' || trimmed[i] == '-'))
            plain += trimmed[i++];
        int exponentDigits = 0;
        while (i < trimmed.size() && IsDigit(trimmed[i])) {
            plain += trimmed[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return false;
    }
    if (i != trimmed.size())
        return false;
    // from_chars takes no '+' and, unlike strtod, ignores the C locale.
    const size_t start = plain[0] == '+' ? 1 : 0;
    double parsed = 0;
    const auto result = std::from_chars(plain.data() + start, plain.data() + plain.size(), parsed);
    // A value out of range for a double, such as 1e999, fails here rather than becoming infinity.
    if (result.ec != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(const AnsiString& text) {
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

// Empty or unreadable text gives defaultValue without an exception.
double StrToFloatDef(const AnsiString& text, double defaultValue) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}
