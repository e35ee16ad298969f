#pragma once
// Byte-string helpers: UTF-8 checks and display, case folding, trimming, integer conversion and a
// formatter that is safe for texts read from language files.
#include "platform/core/AnsiString.h"

#include <cstddef>
#include <initializer_list>

// True when `bytes` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(const AnsiString& bytes);
// Valid UTF-8 is returned as is; anything else is taken as Windows-1252 (texts written by older
// builds) and converted to UTF-8, so no byte is ever dropped.
AnsiString ToDisplayUtf8(const AnsiString& bytes);
// The length of the UTF-8 sequence that `lead` starts: 1..4, or 1 for a byte that cannot start one
// (a continuation byte or an invalid lead), so a scan always moves forward.
size_t Utf8SequenceLength(unsigned char lead);
// Stands for a byte that starts no well-formed UTF-8 sequence (one byte long, where a U+FFFD of
// the text is three).
inline constexpr char32_t InvalidUtf8Byte = 0xFFFD;
// The character whose UTF-8 sequence starts at `pos` (which must lie inside `text`), with the
// sequence's length in bytes. A byte that starts no well-formed sequence (a continuation byte, a
// lead without its continuation bytes, an overlong form, a surrogate, a code point past
// U+10FFFF) is InvalidUtf8Byte with length 1: the bytes after it are not part of it, so
// Windows-1252 text never reads as letters of other scripts.
char32_t Utf8CharAt(const AnsiString& text, size_t pos, size_t& length);

// The invisible characters that set the direction of the text beside them: the left-to-right,
// right-to-left and Arabic letter marks, the embeddings and overrides with their end, and the
// isolates with theirs. Right-to-left locales write marks beside their date separators; drawn
// texts get isolates (IsolatedRun).
struct TDirectionMark {
    char32_t Code;
    // Whether it turns the text after it right to left.
    bool RightToLeft;
};
inline constexpr TDirectionMark DirectionMarks[] = {
    {0x200E, false}, {0x200F, true},  {0x061C, true},  {0x202A, false},
    {0x202B, true},  {0x202C, false}, {0x202D, false}, {0x202E, true},
    {0x2066, false}, {0x2067, true},  {0x2068, false}, {0x2069, false},
};
bool IsDirectionMark(char32_t c);
// The length in bytes of the direction mark at `pos` of UTF-8 text, 0 when there is none.
size_t DirectionMarkLength(const AnsiString& text, size_t pos);
// `text` without its direction marks: what files and file names take, so that other programs
// read a date in them as a date.
AnsiString WithoutDirectionMarks(const AnsiString& text);

// The value of the decimal digit `c`, an ASCII one or one of another script (Arabic-Indic,
// Persian, Devanagari, fullwidth and so on); -1 for any other character. The one list of digits
// that the program reads and converts to ASCII.
int DecimalDigitValue(char32_t c);

// `text` drawn as one run in its own direction, whatever text stands beside it: a text that holds
// a right-to-left letter or direction mark comes back between a first-strong isolate (U+2068)
// and its end (U+2069), any other as it is. Only for texts that are drawn: files keep the plain
// text.
AnsiString IsolatedRun(const AnsiString& text);

// Case folding and comparison touch A-Z/a-z only; every other byte is left alone.
AnsiString UpperCase(const AnsiString& text);
AnsiString LowerCase(const AnsiString& text);
// True when `text` holds `word` at `at`, ASCII letters in either case, as format tokens are read.
bool StartsWithNoCase(const AnsiString& text, size_t at, const char* word);
// < 0, 0 or > 0 like strcmp, after folding a-z to A-Z.
int CompareText(const AnsiString& a, const AnsiString& b);
bool SameText(const AnsiString& a, const AnsiString& b);

// Trimming removes bytes <= 32 (spaces and control characters).
AnsiString Trim(const AnsiString& text);
AnsiString TrimLeft(const AnsiString& text);
AnsiString TrimRight(const AnsiString& text);

// Decimal or hexadecimal ("$1F", "0x1F") with surrounding blanks and an optional sign, within the
// range of int. Anything else raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const AnsiString& text);
int StrToIntDef(const AnsiString& text, int defaultValue);
bool TryStrToInt(const AnsiString& text, int& value);
AnsiString IntToStr(long long value);

// One argument of Format: an integer, a floating-point number or a text.
class FormatArg {
public:
    enum class Kind { Integer, Float, Text };
    FormatArg(int value) : ArgKind(Kind::Integer), Integer(value) {}
    FormatArg(unsigned value) : ArgKind(Kind::Integer), Integer(value) {}
    FormatArg(long value) : ArgKind(Kind::Integer), Integer(value) {}
    FormatArg(long long value) : ArgKind(Kind::Integer), Integer(value) {}
    FormatArg(unsigned long value)
        : ArgKind(Kind::Integer), Integer(static_cast<long long>(value)) {}
    FormatArg(unsigned long long value)
        : ArgKind(Kind::Integer), Integer(static_cast<long long>(value)) {}
    FormatArg(double value) : ArgKind(Kind::Float), Float(value) {}
    FormatArg(const char* value) : ArgKind(Kind::Text), Text(value ? value : "") {}
    FormatArg(AnsiString value) : ArgKind(Kind::Text), Text(std::move(value)) {}

    Kind ArgKind;
    long long Integer = 0;
    double Float = 0;
    AnsiString Text;
};

// printf-like formatting for texts that come from language files, where a translator may have
// made a mistake. Directives: %s %d %u %x %X %f %.Nf %%, with an optional '-' flag, '0' flag,
// width and precision, and an optional argument index ("%1:s", 0-based).
// It never throws and never reads past its arguments:
//   - a directive with no argument left, or an unknown or unfinished directive, is copied as is;
//   - an argument of another kind is converted: %s shows numbers as text, %d/%u/%x of a float
//     truncate it, %d/%u/%x/%f of a text show the text as it is;
//   - widths and precisions are capped at 256.
// %f writes FormatSettings.DecimalSeparator and 2 decimals unless a precision is given; %s of a
// float is FloatToStr's text.
AnsiString Format(const AnsiString& format, std::initializer_list<FormatArg> args);
