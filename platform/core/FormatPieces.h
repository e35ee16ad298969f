#pragma once
// A date or time format in the tokens of FormatDateTime as its fields and texts, walked once for
// everything that writes, reads or rewrites such a format.
#include "platform/core/AnsiString.h"

#include <vector>

struct TFormatPiece {
    enum TKind {
        // A run of one token letter, any case. Letter is upper-case: D M Y H N S Z T C, where an m
        // (or mm) right after an hour field is N, the minutes.
        Field,
        // am/pm, a/p or ampm: the half of the day.
        HalfDay,
        // '/' or ':' (Letter), standing for DateSeparator or TimeSeparator.
        Separator,
        // Text shown as it is: quoted text without its quotes, and every other character
        // (letters that are no token included).
        Literal,
    };
    TKind Kind = Literal;
    char Letter = 0;
    // How often the letter or separator is repeated.
    size_t Count = 0;
    // Field and Separator: as written. HalfDay: the marker as written ("AM/PM"). Literal: the
    // text to show.
    AnsiString Text;
    // The bytes of the format the piece came from, quotes included.
    AnsiString Source;
};

// The pieces of `format` in order; neighbouring texts are one piece. Text in '...' or "..." is
// text up to the same quote, or to the end when it is not closed.
std::vector<TFormatPiece> FormatPieces(const AnsiString& format);

// The markers of the half of the day, longest first where one starts another.
inline constexpr const char* HalfDayMarkers[] = {"am/pm", "a/p", "ampm"};
