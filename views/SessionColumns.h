#pragma once
// Captions that every grid of sessions shares, so the same column reads the same everywhere, and
// the usual texts its columns are sized for.
#include "platform/core/AnsiString.h"

class Period;
class QFont;
class TextMeasure;

// The column of the bar that shows where a session lies in its day: "Time span (0 - 24 h)", told
// apart from the column of the time span's text.
AnsiString DayBarCaption();

// A session's time span within one day as the lists write it, in the user's date and time
// formats: the width a time span column is made for.
AnsiString UsualTimeSpanText();

// The longest length a length column is made for, "999:59".
AnsiString UsualLengthText();

// The pixels a running session's clock picture takes in front of its time span.
constexpr int ClockRoom = 18;

// The pixels of `session`'s time span as the lists draw it (Period::TimeSpanText), after the
// clock of a running session: what a time span cell holds besides its margins.
int TimeSpanWidth(const Period& session, const TextMeasure& measure, const QFont& font);
