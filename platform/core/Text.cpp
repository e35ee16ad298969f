/*
 * Byte-level text helpers: UTF-8 decoding and repair, ASCII case and trimming, strict integer
 * parsing, and a printf-like formatter. The Unicode loops rest on Utf8CharAt, which reports how
 * many bytes it used, so each caller steps through the text by that length. Case folding,
 * comparison and trimming work on single bytes and treat only ASCII letters and blanks specially,
 * so multi-byte characters pass through them unchanged. Format parses a directive, picks its
 * argument, turns it into text and hands that to Pad. The functions keep no state between calls
 * and return new strings or values.
 */
#include "platform/core/Text.h"

#include "platform/core/Exception.h"
#include "platform/core/FormatSettings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace {

// Code points of Windows-1252 bytes 0x80..0x9F; the five unassigned bytes keep their C1 control
// code point so that no byte is lost.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The cast matters where char is signed: without it bytes from 0x80 up would be negative, count as
// blanks, and be trimmed off the ends of UTF-8 text.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Returns -1 for a character that is no hexadecimal digit, which TryStrToInt takes as the end of a
// valid number.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = Upper(c);
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Writes at most three bytes, so `cp` must be below 0x10000. ToDisplayUtf8 passes nothing higher:
// its largest code point is 0x2122 from the table. For example 0x20AC becomes E2 82 AC.
void AppendUtf8(AnsiString& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

// Judges by the lead byte alone. Continuation bytes, C0, C1 and F5 to FF can start no sequence and
// also give 1, so a result of 1 does not mean ASCII; Utf8CharAt tests for that separately.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// `pos` must lie inside the text. On malformed input the result is InvalidUtf8Byte and `length`
// stays 1, so a loop that adds `length` moves on by one byte and cannot stall. E2 82 AC gives 2,
// then 0x82, then 0x20AC, with `length` 3.
char32_t Utf8CharAt(const AnsiString& text, size_t pos, size_t& length) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    length = 1;
    const size_t size = Utf8SequenceLength(p[0]);
    if (size == 1)
        return p[0] < 0x80 ? p[0] : InvalidUtf8Byte;
    // A sequence cut off by the end of the text is refused before its later bytes are read.
    if (size > text.size() - pos)
        return InvalidUtf8Byte;
    // The second byte's range excludes overlong forms, surrogates and code points past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (p[0] == 0xE0)
        low = 0xA0;
    else if (p[0] == 0xED)
        high = 0x9F;
    else if (p[0] == 0xF0)
        low = 0x90;
    else if (p[0] == 0xF4)
        high = 0x8F;
    if (p[1] < low || p[1] > high)
        return InvalidUtf8Byte;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = p[0] & (0xFF >> (size + 1));
    for (size_t k = 1; k < size; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return InvalidUtf8Byte;
        c = (c << 6) | (p[k] & 0x3F);
    }
    // Set only once the whole sequence has passed, so the early returns above leave it at 1.
    length = size;
    return c;
}

bool IsDirectionMark(char32_t c) {
    return std::any_of(std::begin(DirectionMarks), std::end(DirectionMarks),
                       [c](const TDirectionMark& mark) { return mark.Code == c; });
}

// 0 stands for both "no mark here" and "past the end", so the caller must supply its own step in
// that case.
size_t DirectionMarkLength(const AnsiString& text, size_t pos) {
    if (pos >= text.size())
        return 0;
    size_t length = 0;
    return IsDirectionMark(Utf8CharAt(text, pos, length)) ? length : 0;
}

// Other characters are copied one byte at a time. That cannot produce a false match inside a
// character, because a continuation byte on its own decodes as InvalidUtf8Byte. Malformed bytes
// are kept as they are.
AnsiString WithoutDirectionMarks(const AnsiString& text) {
    AnsiString plain;
    plain.reserve(text.size());
    for (size_t i = 0, length = 0; i < text.size(); i += length) {
        length = DirectionMarkLength(text, i);
        if (length == 0) {
            length = 1;
            plain += text[i];
        }
    }
    return plain;
}

namespace {

// The first code point of every run of ten decimal digits (0 to 9) in the scripts that write
// numbers in digits of their own: Arabic-Indic, Devanagari, Bengali, Myanmar and so on, and the
// fullwidth and mathematical digits.
constexpr char32_t ScriptZeros[] = {
    0x0660,  0x06F0,  0x07C0,  0x0966,  0x09E6,  0x0A66,  0x0AE6,  0x0B66,  0x0BE6,  0x0C66,
    0x0CE6,  0x0D66,  0x0DE6,  0x0E50,  0x0ED0,  0x0F20,  0x1040,  0x1090,  0x17E0,  0x1810,
    0x1946,  0x19D0,  0x1A80,  0x1A90,  0x1B50,  0x1BB0,  0x1C40,  0x1C50,  0xA620,  0xA8D0,
    0xA900,  0xA9D0,  0xA9F0,  0xAA50,  0xABF0,  0xFF10,  0x104A0, 0x10D30, 0x11066, 0x110F0,
    0x11136, 0x111D0, 0x112F0, 0x11450, 0x114D0, 0x11650, 0x116C0, 0x11730, 0x118E0, 0x11950,
    0x11C50, 0x11D50, 0x11DA0, 0x11F50, 0x16A60, 0x16AC0, 0x16B50, 0x1D7CE, 0x1D7D8, 0x1D7E2,
    0x1D7EC, 0x1D7F6, 0x1E140, 0x1E2F0, 0x1E4F0, 0x1E950, 0x1FBF0};

// Letters of the right-to-left scripts (Hebrew, Arabic, Syriac, Thaana, N'Ko and their
// presentation forms, and those of the supplementary planes) and the marks, embeddings and
// isolates that turn a run right to left: a date that holds one of them reorders inside a
// left-to-right line.
bool IsRightToLeft(char32_t cp) {
    // The third range stops at 0xFEFE to leave out U+FEFF, the byte order mark, which has no
    // right-to-left direction.
    if ((cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) ||
        (cp >= 0xFE70 && cp <= 0xFEFE) || (cp >= 0x10800 && cp <= 0x10FFF) ||
        (cp >= 0x1E800 && cp <= 0x1EFFF))
        return true;
    return std::any_of(
        std::begin(DirectionMarks), std::end(DirectionMarks),
        [cp](const TDirectionMark& mark) { return mark.Code == cp && mark.RightToLeft; });
}

} // namespace

// Each script's digits are consecutive, so the distance from its zero is the value: U+0665 less
// 0x0660 is 5. The result is -1 for a character that is no decimal digit.
int DecimalDigitValue(char32_t c) {
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    for (const char32_t zero : ScriptZeros)
        if (c >= zero && c <= zero + 9)
            return static_cast<int>(c - zero);
    return -1;
}

// The added bytes are U+2068 (first strong isolate) and U+2069 (pop directional isolate), which
// keep the run from reordering its surroundings. One right-to-left character is enough to wrap the
// whole text. A second call would wrap it again, so apply it once.
AnsiString IsolatedRun(const AnsiString& text) {
    for (size_t i = 0, length = 0; i < text.size(); i += length)
        if (IsRightToLeft(Utf8CharAt(text, i, length)))
            return "\xE2\x81\xA8" + text + "\xE2\x81\xA9";
    return text;
}

bool IsValidUtf8(const AnsiString& bytes) {
    for (size_t i = 0, length = 0; i < bytes.size(); i += length)
        if (Utf8CharAt(bytes, i, length) == InvalidUtf8Byte && length == 1)
            return false;
    return true;
}

// The choice is made for the whole text: one malformed byte makes all of it read as Windows-1252.
// From 0xA0 up that code page matches Unicode, so the byte is its own code point: E9 alone becomes
// C3 A9.
AnsiString ToDisplayUtf8(const AnsiString& bytes) {
    if (IsValidUtf8(bytes))
        return bytes;
    AnsiString out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else if (b < 0xA0)
            AppendUtf8(out, Cp1252High[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

AnsiString UpperCase(const AnsiString& text) {
    AnsiString out = text;
    std::transform(out.begin(), out.end(), out.begin(), Upper);
    return out;
}

AnsiString LowerCase(const AnsiString& text) {
    AnsiString out = text;
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Orders by upper-cased unsigned byte, so '_' (0x5F) sorts after the letters and non-ASCII bytes
// after all ASCII. When one text is the start of the other, the shorter comes first.
int CompareText(const AnsiString& a, const AnsiString& b) {
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const auto ca = static_cast<unsigned char>(Upper(a[i]));
        const auto cb = static_cast<unsigned char>(Upper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

// `word` must be null-terminated. An empty word matches at any position, even past the end.
bool StartsWithNoCase(const AnsiString& text, size_t at, const char* word) {
    for (size_t k = 0; word[k]; ++k)
        if (at + k >= text.size() || Upper(text[at + k]) != Upper(word[k]))
            return false;
    return true;
}

// The length test spares the comparison when the texts cannot be equal.
bool SameText(const AnsiString& a, const AnsiString& b) {
    return a.size() == b.size() && CompareText(a, b) == 0;
}

AnsiString TrimLeft(const AnsiString& text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

AnsiString TrimRight(const AnsiString& text) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1]))
        --end;
    return text.substr(0, end);
}

AnsiString Trim(const AnsiString& text) {
    return TrimLeft(TrimRight(text));
}

// Accepts blanks around an optional sign, then an optional "$" or "0x", then digits up to the end.
// `value` is written only on success, so a caller's default survives a failure. Only spaces and
// tabs are skipped here, fewer characters than Trim removes.
bool TryStrToInt(const AnsiString& text, int& value) {
    size_t i = 0, end = text.size();
    while (i < end && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    while (end > i && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < end && text[i] == '$') {
        hex = true;
        ++i;
    } else if (end - i >= 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches empty text, a lone sign and a bare prefix such as "0x", none of which holds a digit.
    if (i == end)
        return false;
    // Hexadecimal covers the full 32-bit pattern ($FFFFFFFF is -1), as stored colours and flags
    // expect; decimal must fit in int.
    const unsigned long long limit =
        hex ? 0xFFFFFFFFULL : (negative ? 2147483648ULL : 2147483647ULL);
    unsigned long long magnitude = 0;
    for (; i < end; ++i) {
        const int digit =
            hex ? HexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0)
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checking after each digit keeps the magnitude small enough that the next multiplication
        // cannot overflow, however long the text is.
        if (magnitude > limit)
            return false;
    }
    long long signedValue;
    if (hex)
        signedValue =
            static_cast<long long>(static_cast<int32_t>(static_cast<uint32_t>(magnitude)));
    else
        signedValue = static_cast<long long>(magnitude);
    if (negative)
        signedValue = -signedValue;
    // Only a negated hexadecimal number can fail here: "-$80000000" is first read as -2147483648,
    // and its negation is one above INT_MAX. "-$FFFFFFFF" passes and gives 1.
    if (signedValue < INT_MIN || signedValue > INT_MAX)
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

int StrToInt(const AnsiString& text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

int StrToIntDef(const AnsiString& text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

AnsiString IntToStr(long long value) {
    return std::to_string(value);
}

namespace {

constexpr int MaxFormatWidth = 256;

// Width counts bytes, not characters. Text that already fills the width is returned whole, never
// cut, and left alignment overrides zero padding.
AnsiString Pad(AnsiString text, int width, bool leftAlign, bool zeroPad) {
    if (width <= 0 || static_cast<int>(text.size()) >= width)
        return text;
    const size_t fill = static_cast<size_t>(width) - text.size();
    if (leftAlign)
        return text + AnsiString(fill, ' ');
    if (zeroPad) {
        // Zeros go between the sign and the digits: "-5" at width 4 becomes "-005".
        const size_t signLength = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        return text.substr(0, signLength) + AnsiString(fill, '0') + text.substr(signLength);
    }
    return AnsiString(fill, ' ') + text;
}

long long AsInteger(const FormatArg& arg) {
    if (arg.ArgKind == FormatArg::Kind::Integer)
        return arg.Integer;
    // Casting a double outside the range of long long is undefined, so infinities, NaN and values
    // near 2^63 (about 9.22e18) give 0 instead.
    if (!std::isfinite(arg.Float) || std::fabs(arg.Float) >= 9.2e18)
        return 0;
    return static_cast<long long>(arg.Float); // truncates toward zero
}

// Unsigned and hexadecimal views of a negative number show its 32-bit pattern when it fits in
// 32 bits, the 64-bit one otherwise.
unsigned long long AsUnsigned(long long value) {
    if (value < 0 && value >= INT_MIN)
        return static_cast<uint32_t>(static_cast<int32_t>(value));
    return static_cast<unsigned long long>(value);
}

AnsiString ArgText(const FormatArg& arg) {
    switch (arg.ArgKind) {
    case FormatArg::Kind::Integer:
        return std::to_string(arg.Integer);
    case FormatArg::Kind::Float:
        return FloatToStr(arg.Float);
    case FormatArg::Kind::Text:
        break;
    }
    return arg.Text;
}

} // namespace

// Bad input does not raise an error here: an unknown, unfinished or argument-less directive is
// copied to the output as written and uses up no argument. "%%" gives one percent sign.
AnsiString Format(const AnsiString& format, std::initializer_list<FormatArg> args) {
    const FormatArg* argv = args.begin();
    const size_t argc = args.size();
    size_t nextArg = 0;
    AnsiString out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        const size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[index:][-][0][width][.precision]type
        auto readNumber = [&](int& number) {
            bool any = false;
            number = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
                // The cap keeps a long run of digits from overflowing int: the largest value
                // before the cut is 100000 * 10 + 9. All digits are still consumed.
                number = std::min(number * 10 + (format[i] - '0'), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        size_t argIndex = nextArg;
        {
            // A number is an index only when ':' follows; otherwise the position goes back so it
            // can be read again as flags and width. In "%08d" that lets the '0' count as the zero
            // flag and 8 as the width.
            const size_t save = i;
            int index = 0;
            if (readNumber(index) && i < format.size() && format[i] == ':') {
                argIndex = static_cast<size_t>(index);
                ++i;
            } else {
                i = save;
            }
        }
        bool leftAlign = false, zeroPad = false;
        while (i < format.size() && (format[i] == '-' || format[i] == '0')) {
            (format[i] == '-' ? leftAlign : zeroPad) = true;
            ++i;
        }
        // A precision of -1 means none was given. A '.' without digits sets it to 0, because
        // readNumber clears its result first, so "%.s" gives empty text.
        int width = 0, precision = -1;
        readNumber(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            readNumber(precision);
        }
        if (i >= format.size()) {
            out.append(format, start, AnsiString::npos); // unfinished directive at the end
            break;
        }
        const char type = format[i];
        const char lowerType = Lower(type);
        if (lowerType != 's' && lowerType != 'd' && lowerType != 'u' && lowerType != 'x' &&
            lowerType != 'f') {
            // Unknown directive: copy up to and including the offending character.
            out.append(format, start, i - start + 1);
            ++i;
            continue;
        }
        ++i;
        if (argIndex >= argc) {
            out.append(format, start, i - start);
            continue;
        }
        // An explicit index also moves the running position: after "%1:s" a plain "%s" takes
        // argument 2.
        nextArg = argIndex + 1;
        width = std::min(width, MaxFormatWidth);
        // The minimum leaves -1 alone. For strings it is also a ceiling: "%.300s" keeps at most
        // 256 bytes.
        precision = std::min(precision, MaxFormatWidth);
        const FormatArg& arg = argv[argIndex];
        AnsiString text;
        // A text argument is written as text even under a numeric directive, where precision is
        // ignored; a number under "%s" goes through ArgText. Zero padding applies to neither.
        if (lowerType == 's' || arg.ArgKind == FormatArg::Kind::Text) {
            text = ArgText(arg);
            // Precision cuts by bytes, and only for "%s".
            if (lowerType == 's' && precision >= 0 && static_cast<size_t>(precision) < text.size())
                text.resize(static_cast<size_t>(precision));
            out += Pad(text, width, leftAlign, false);
            continue;
        }
        if (lowerType == 'f') {
            const double value = arg.ArgKind == FormatArg::Kind::Float
                                     ? arg.Float
                                     : static_cast<double>(arg.Integer);
            out +=
                Pad(FloatToFixed(value, precision < 0 ? 2 : precision), width, leftAlign, zeroPad);
            continue;
        }
        const long long value = AsInteger(arg);
        bool negative = false;
        unsigned long long magnitude;
        if (lowerType == 'd') {
            negative = value < 0;
            // Negating in unsigned arithmetic also works for the lowest long long, whose positive
            // counterpart does not fit the signed type.
            magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                 : static_cast<unsigned long long>(value);
        } else {
            magnitude = AsUnsigned(value);
        }
        // A 64-bit value needs at most 20 decimal digits; the zeros asked for by the precision are
        // added to the string later, not here.
        char buffer[32];
        if (lowerType == 'x')
            std::snprintf(buffer, sizeof buffer, type == 'X' ? "%llX" : "%llx", magnitude);
        else
            std::snprintf(buffer, sizeof buffer, "%llu", magnitude);
        text = buffer;
        // Precision is the least number of digits and is applied before the sign, so -7 with
        // "%.3d" gives "-007". Pad then adds the width around that.
        if (precision > static_cast<int>(text.size()))
            text.insert(0, static_cast<size_t>(precision) - text.size(), '0');
        if (negative)
            text.insert(0, "-");
        out += Pad(text, width, leftAlign, zeroPad);
    }
    return out;
}
