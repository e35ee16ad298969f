#pragma once
// Captions that every grid of sessions shares, so the same column reads the same everywhere.
#include "platform/core/AnsiString.h"

// The column of the bar that shows where a session lies in its day: "Time span (0 - 24 h)", told
// apart from the column of the time span's text.
AnsiString DayBarCaption();
