#pragma once
// One column a list view defines: its caption and its default width in units of 5 pixels. A
// column with 0 units has no header section (the view keeps it for its own use). A column sized
// to its caption and content also keeps the pixels they need.
#include "platform/core/AnsiString.h"

struct ColInfo {
    AnsiString Caption;
    int WidthUnits = 0;
    // Fitting the columns to the list's width keeps the column this wide (0: no need).
    int NeededWidth = 0;
};
