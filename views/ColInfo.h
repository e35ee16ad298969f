#pragma once
// One column a list view defines: its caption and its default width in units of 5 pixels. A
// column with 0 units has no header section (the view keeps it for its own use).
#include "platform/core/AnsiString.h"

struct ColInfo {
    AnsiString Caption;
    int WidthUnits = 0;
};
