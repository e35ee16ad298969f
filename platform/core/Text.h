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
// The character whose UTF-8 sequence starts at `pos` (which must lie inside `text`), with the
// sequence's length in bytes; a sequence cut by the end of the text is decoded as far as it goes.
char32_t Utf8CharAt(const AnsiString& text, size_t pos, size_t& length);

// `text` drawn as one run in its own direction, whatever text stands beside it: a text that holds
// a right-to-left letter or direction mark comes back between a first-strong isolate (U+2068)
// and its end (U+2069), any other as it is. Only for texts that are drawn: files keep the plain
// text.
AnsiString IsolatedRun(const AnsiString& text);

// Case folding and comparison touch A-Z/a-z only; every other byte is left alone.
AnsiString UpperCase(const AnsiString& text);
AnsiString LowerCase(const AnsiString& text);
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
